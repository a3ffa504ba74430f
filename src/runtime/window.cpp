// SDL2 window and events, and the OpenGL ES context the renderer draws with.
#include "runtime/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "runtime/gl_graphics.h"
#include "runtime/input.h"

namespace rt {

// Opens an SDL window with an OpenGL ES context and turns SDL events into input calls. open sets
// its hints before the video system starts, starts that system once per process, and then makes
// the window and its context. pump drains the event queue into handle, which maps positions
// through the letterbox and follows one pointer at a time, mouse or finger. A close request sets a
// flag that pump reports as false, and present puts a finished picture on screen.
std::unique_ptr<Window> Window::open(bool headless, const std::string& title, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    // An explicit SDL_VIDEODRIVER (a test's environment) wins over our choice.
    if (headless && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Makes the Android back button arrive as SDLK_AC_BACK, which handle turns into the back key.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Touches arrive as finger events; the mouse copies SDL makes of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The video system and the GL library stay loaded until the process ends: unloading the GL
    // driver with the last window throws away its one-time allocations unfreed (leak checkers
    // then fail every test that drew), and a second window would pay the load again.
    static bool video_started = false;
    if (!video_started) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start the video system");
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            // Shutting the subsystem down can overwrite SDL's error, so the text is copied first
            // and put back for fail to read.
            std::string why = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_SetError("%s", why.c_str());
            return fail("cannot load OpenGL ES");
        }
        video_started = true;
    }

    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    int w = 64, h = 64;
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (headless) {
        flags |= SDL_WINDOW_HIDDEN;
    } else {
        // These values stand in if SDL cannot tell the usable area, as the call's result is not
        // checked.
        SDL_Rect usable{0, 0, 1280, 800};
        SDL_GetDisplayUsableBounds(0, &usable);
        window_size_for_desktop(usable.w, usable.h, w, h);
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    }
    std::unique_ptr<Window> win(new Window);
    win->headless_ = headless;
    win->window_ =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win->window_) return fail("cannot open a window");
    win->context_ = SDL_GL_CreateContext(win->window_);
    if (!win->context_) {
        SDL_DestroyWindow(win->window_);
        // win is destroyed on return, and its destructor would destroy the window a second time if
        // the pointer stayed.
        win->window_ = nullptr;
        return fail("cannot create an OpenGL ES 3.0 context");
    }
    SDL_GL_MakeCurrent(win->window_, win->context_);
    if (!headless) SDL_GL_SetSwapInterval(1);
    return win;
}

Window::~Window() {
    // The context belongs to the window's surface, so it goes first. Either pointer can be null
    // after a failed open.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

void Window::window_size(int& w, int& h) const {
    SDL_GetWindowSize(window_, &w, &h);
}

Letterbox Window::letterbox() const {
    int w = 0, h = 0;
    window_size(w, h);
    return Letterbox::fit(w, h);
}

bool Window::pump(Input& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, input);
    // quit_ is not reset, so later calls return false too; events queued behind the close are
    // still handled.
    return !quit_;
}

void Window::handle(const SDL_Event& e, Input& input) {
    // Computed anew for each event, so a resize takes effect from the next one.
    Letterbox lb = letterbox();
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Skips mouse events that SDL made from touches, and a real press while a finger is
            // down.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_down_)
                break;
            mouse_down_ = true;
            input.touch_down(lb.overlay_x(e.button.x), lb.overlay_y(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouse_down_) break;
            input.touch_move(lb.overlay_x(e.motion.x), lb.overlay_y(e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // Needs a press accepted above, so a click refused during a touch does not send a
            // stray touch_up.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouse_down_)
                break;
            mouse_down_ = false;
            input.touch_up(lb.overlay_x(e.button.x), lb.overlay_y(e.button.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int w = 0, h = 0;
            window_size(w, h);
            // SDL gives finger positions as fractions of the window: 0.5 in a window 800 wide is
            // 400, which the letterbox then maps.
            double ox = lb.overlay_x(e.tfinger.x * w), oy = lb.overlay_y(e.tfinger.y * h);
            if (e.type == SDL_FINGERDOWN) {
                // Further fingers are ignored until the followed pointer lifts; motion and release
                // must also match finger_.
                if (finger_down_ || mouse_down_) break;
                finger_down_ = true;
                finger_ = e.tfinger.fingerId;
                input.touch_down(ox, oy);
            } else if (finger_down_ && e.tfinger.fingerId == finger_) {
                if (e.type == SDL_FINGERMOTION) {
                    input.touch_move(ox, oy);
                } else {
                    finger_down_ = false;
                    input.touch_up(ox, oy);
                }
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK) {
                // Acts once, on the first press; repeats and the release are swallowed.
                if (down && !e.key.repeat) input.back_key();
                break;
            }
            Key key;
            switch (k) {
                case SDLK_UP:
                    key = Key::Up;
                    break;
                case SDLK_DOWN:
                    key = Key::Down;
                    break;
                case SDLK_LEFT:
                    key = Key::Left;
                    break;
                case SDLK_RIGHT:
                    key = Key::Right;
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    key = Key::Enter;
                    break;
                default:
                    // Leaves the method, because key has no value for other keys.
                    return;
            }
            // A held key gives one key_down until it is released.
            if (e.key.repeat) break;
            if (down)
                input.key_down(key);
            else
                input.key_up(key);
            break;
        }
        default:
            break;
    }
}

void Window::present(GlGraphics& g) {
    if (headless_) return;
    int w = 0, h = 0;
    // On a high-DPI display the drawable has more pixels than the window has units, so drawing
    // uses this size while letterbox uses the window's.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    g.present(w, h);
    SDL_GL_SwapWindow(window_);
}

}  // namespace rt
