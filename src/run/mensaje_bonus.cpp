// The bonus banner's opening, hold and closing.
#include "run/mensaje_bonus.h"

#include "core/sonido.h"

namespace juego {

namespace {
constexpr int kUltimoCuadroApertura = 7;
constexpr int kPasosEspera = 180;  // steps, not seconds: the hold is longer at a slower room speed
}  // namespace

void MensajeBonus::on_create() {
    reproducir_sonido(*this, "snd_mensaje_bonus");
    mostrarMensaje = true;
}

void MensajeBonus::on_step() {
    if (mostrarMensaje && image_index >= kUltimoCuadroApertura) {
        image_speed = 0;
        mostrarMensaje = false;
        alarm[0] = kPasosEspera;
    }
    // Tested in the hold too, where the frame stands still on the opening's last frame.
    if (!mostrarMensaje && image_index >= frame_count() - 1) destroy();
}

void MensajeBonus::on_alarm(int i) {
    if (i == 0) image_speed = 1;
}

}  // namespace juego
