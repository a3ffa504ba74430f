// SDL keyboard input for the desktop dialogs.
#include "runtime/dialogs_sdl.h"

#include <SDL.h>

#include "runtime/dialogs.h"

namespace rt {

bool dialogs_handle_sdl_event(DesktopDialogs& dialogs, const SDL_Event& event) {
    // With nothing on screen every event is left to the caller.
    if (!dialogs.captures_input()) return false;
    if (event.type == SDL_TEXTINPUT) {
        dialogs.type_text(event.text.text);
        return true;
    }
    // Key releases are taken as well as presses while a dialog is up; event types other than text
    // and keys are reported as not taken.
    if (event.type != SDL_KEYDOWN) return event.type == SDL_KEYUP;
    switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE:
            dialogs.backspace();
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            dialogs.confirm();
            break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            dialogs.dismiss();
            break;
        default:
            break;
    }
    // Keys without a use here are taken too, so they do not act on the game behind the dialog.
    return true;
}

void dialogs_use_sdl_text_input(DesktopDialogs& dialogs) {
    dialogs.set_text_input_switch([](bool on) {
        if (on)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    });
}

}  // namespace rt
