// The one-room drag threshold.
#include "core/umbral_arrastre.h"

#include "runtime/engine.h"

namespace juego {

void UmbralArrastreDeSala::on_room_start() {
    if (engine().room_name() != sala) restaurar();
}

void UmbralArrastreDeSala::restaurar() {
    engine().input().set_drag_threshold_units(umbral_previo);
    destroy();
}

void umbral_arrastre_en_sala(const rt::Instance& self, double pulgadas) {
    rt::Engine& e = self.engine();
    // The new room's instances are created before anyone hears of the room start, so an earlier
    // room's keeper may still be waiting: it gives its value back first.
    UmbralArrastreDeSala* guardian = e.first<UmbralArrastreDeSala>();
    if (guardian && guardian->sala != e.room_name()) {
        guardian->restaurar();
        guardian = nullptr;
    }
    if (!guardian) {
        auto& nuevo = e.create<UmbralArrastreDeSala>(0, 0, 0);
        nuevo.persistent = true;
        nuevo.sala = e.room_name();
        nuevo.umbral_previo = e.input().drag_threshold_units();
    }
    e.input().set_drag_threshold_inches(pulgadas);
}

void devolver_umbral_arrastre(const rt::Instance& self) {
    rt::Engine& e = self.engine();
    UmbralArrastreDeSala* guardian = e.first<UmbralArrastreDeSala>();
    if (guardian && guardian->sala == e.room_name()) guardian->restaurar();
}

}  // namespace juego
