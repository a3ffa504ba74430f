// The desktop dialogs' keyboard, from SDL events. Only the runner's window code includes this; the
// rest of the runtime builds without SDL.
#pragma once

union SDL_Event;

namespace rt {

class DesktopDialogs;

// Feeds typed text (SDL_TEXTINPUT, UTF-8) and Backspace, Enter and Escape to the open dialog or
// message box. True when the event was taken.
bool dialogs_handle_sdl_event(DesktopDialogs& dialogs, const SDL_Event& event);

// Lets the dialogs switch SDL's text input on while one is open.
void dialogs_use_sdl_text_input(DesktopDialogs& dialogs);

}  // namespace rt
