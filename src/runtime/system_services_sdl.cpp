// SDL haptics for the desktop's vibration.
#include "runtime/system_services_sdl.h"

#include <SDL.h>

namespace rt {

namespace {
// Wraps an opened haptic device as a Vibrator. open_sdl_vibrator tries the devices in index order
// and gives the first that can rumble to an SdlVibrator, which owns the handle from then on and
// closes it.
class SdlVibrator final : public Vibrator {
  public:
    explicit SdlVibrator(SDL_Haptic* h) : haptic_(h) {}
    ~SdlVibrator() override { SDL_HapticClose(haptic_); }
    bool available() override { return true; }
    void vibrate(int milliseconds) override { SDL_HapticRumblePlay(haptic_, 0.75f, Uint32(milliseconds)); }

  private:
    SDL_Haptic* haptic_;
};
}  // namespace

std::unique_ptr<Vibrator> open_sdl_vibrator() {
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
            return std::make_unique<SdlVibrator>(h);
        // No SdlVibrator owns this handle, so it is closed before the next device is tried.
        SDL_HapticClose(h);
    }
    return nullptr;
}

}  // namespace rt
