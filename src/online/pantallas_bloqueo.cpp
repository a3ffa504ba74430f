// The blocked and update-required screens.
#include "online/pantallas_bloqueo.h"

#include "core/interfaz.h"
#include "core/juego.h"
#include "runtime/dialogs.h"
#include "runtime/engine.h"
#include "runtime/system_services.h"

namespace juego {

namespace {
constexpr int kBlanco = 16777215;  // white
// The game's page in the phone's store.
constexpr const char* kPaginaTienda = "market://details?id=com.morvelantia.runner";
}  // namespace

void ControlJuegoBloqueado::on_draw_overlay() {
    // 4 is the value banear_jugador stores before it opens this room; with another value the
    // screen draws no text.
    if (global(*this).tipoDeBloqueo != 4) return;
    rt::Graphics& g = engine().gfx();
    // The graphics state outlives a draw, so colour, font and alignment are set before the text
    // instead of relying on what was drawn earlier.
    g.state.colour = kBlanco;
    g.state.font = engine().assets().font("ftn_arial_30");
    g.state.font_is_sprite = false;
    g.state.halign = rt::HAlign::Center;
    g.state.valign = rt::VAlign::Middle;
    g.draw_text(540, 960, kTextoBaneado, 1, 1, 0, 40, 1000);
}

void ControlActualizarJuego::on_draw_overlay() {
    const EstadoGlobal& estado = global(*this);
    rt::Graphics& g = engine().gfx();
    texto_blanco_centrado(g, estado.FuenteCaracteres);
    g.draw_text(540, 960, kTextoActualizar, 5, 5, 0, 11, 180);
}

void ControlActualizarJuego::on_global_tap(const rt::Gesture&) {
    rt::SystemServices* sistema = engine().services().system;
    rt::Dialogs* dialogos = engine().services().dialogs;
    // Without a system service the platform counts as Other. The Android branch is therefore
    // entered only when sistema is not null, which is why it calls open_url with no test of its
    // own.
    const rt::OsKind os = sistema ? sistema->os_kind() : rt::OsKind::Other;
    if (os == rt::OsKind::Android) {
        sistema->open_url(kPaginaTienda);
    } else if (dialogos) {
        // Every platform but Android comes here, and so does a missing system service; with no
        // dialog service either, the tap does nothing.
        dialogos->show_message(os == rt::OsKind::IOS ? "Ingresa a App Store y actualiza el juego"
                                                     : "El jugador debe de actualizar el juego.",
                               "OK");
    }
}

}  // namespace juego
