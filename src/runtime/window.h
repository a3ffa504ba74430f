// The window, its OpenGL ES 3.0 context and the event pump, on SDL2.
//
// Headless, SDL's offscreen video driver gives the same kind of context through Mesa's software
// rasteriser with no display server, so the renderer, tests and screenshots run anywhere.
// Touches: the left mouse button acts as a finger; of real fingers only the first one down is
// followed. Window pixels are mapped through the letterbox into overlay units before they reach
// rt::Input. Keys: Escape, Backspace and the Android back key are the back key; the arrows and
// Enter are Key::Up/Down/Left/Right/Enter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/letterbox.h"

struct SDL_Window;
union SDL_Event;

namespace rt {

class Input;
class GlGraphics;

class Window {
  public:
    // nullptr (and *error set) when no window or no OpenGL ES 3.0 context can be had.
    static std::unique_ptr<Window> open(bool headless, const std::string& title, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles the events that arrived, feeding touches and keys to input. False once the user
    // closed the window.
    bool pump(Input& input);
    // Handles one event (tests feed synthetic events).
    void handle(const SDL_Event& e, Input& input);
    // Shows the renderer's overlay picture letterboxed and swaps buffers (nothing headless).
    void present(GlGraphics& g);

    bool headless() const { return headless_; }
    Letterbox letterbox() const;  // for window coordinates (mouse and touch)
    void window_size(int& w, int& h) const;

  private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool headless_ = false;
    bool mouse_down_ = false;
    bool finger_down_ = false;
    int64_t finger_ = 0;
    bool quit_ = false;
};

}  // namespace rt
