// Sound effects through the runtime's audio service.
#include "core/sonido.h"

#include "core/juego.h"
#include "runtime/audio.h"

namespace juego {

void reproducir_sonido(const rt::Instance& self, std::string_view nombre, int prioridad) {
    if (!global(self).sonido) return;
    rt::Engine& e = self.engine();
    rt::Audio* audio = e.services().audio;
    rt::AssetId s = e.assets().sound(nombre);
    if (audio && s != rt::kNone) audio->play(s, prioridad, false);
}

}  // namespace juego
