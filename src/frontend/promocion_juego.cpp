// The promotion popup and its button.
#include "frontend/promocion_juego.h"

#include <string>

#include "core/interfaz.h"
#include "core/juego.h"
#include "frontend/redes_sociales.h"
#include "runtime/engine.h"
#include "runtime/system_services.h"

namespace juego {

namespace {

// Shows a panel promoting one game, with a button that leads to that game's page.
// abrir_promocion_juego creates both and then writes the same tipoJuego into each; the panel turns
// that number into an icon frame, the button into an address. The two hold no reference to each
// other: the panel's alarm 0 finds the button by kind and destroys it along with itself, while a
// tap on the button leaves both in place.
constexpr int kBlanco = 16777215;
constexpr int kPasosCierre = 3;
constexpr int kJuegosPromocionados = 6;

}  // namespace

std::optional<std::string_view> direccion_juego_promocion(int tipoJuego) {
    switch (tipoJuego) {
        case 1:
            return "https://example.com/tienda/otro-juego-1";
        case 2:
            return "https://example.com/tienda/otro-juego-2";
        default:
            return std::nullopt;
    }
}

// ---- the popup ----

void FondoPromocionJuego::on_create() {
    tipoJuego = 1;
}

void FondoPromocionJuego::on_alarm(int i) {
    if (i != 0) return;
    engine().for_each<BtnJuegoPromocion>([](BtnJuegoPromocion& b) { b.destroy(); });
    destroy();
}

void FondoPromocionJuego::on_step() {
    // Each step with the touch still outside sets the alarm back to 3, so the countdown only runs
    // out once the touch has ended or moved onto the panel.
    if (toque_fuera_del_panel(*this)) alarm[0] = kPasosCierre;
}

void FondoPromocionJuego::on_draw_overlay() {
    dibujar_fondo_negro(*this);
    dibujar_sprite_gui(*this);
    // A game outside the six has no icon to show.
    if (tipoJuego < 1 || tipoJuego > kJuegosPromocionados) return;
    const rt::AssetId iconos = engine().assets().sprite("spr_iconos_otros_juegos");
    if (iconos != rt::kNone)
        engine().gfx().draw_sprite(iconos, tipoJuego - 1, 540, 900, kEscalaGui, kEscalaGui, 0, kBlanco, 1);
}

// ---- "Jugar" ----

void BtnJuegoPromocion::on_create() {
    tipoJuego = 1;
}

void BtnJuegoPromocion::on_step() {
    efecto_precionar_boton_libre(*this);
}

void BtnJuegoPromocion::on_tap(const rt::Gesture&) {
    rt::Engine& e = engine();
    const auto direccion = direccion_juego_promocion(tipoJuego);
    // Games 3 to 6 have an icon but no address, so their panel draws as usual and a tap only
    // writes to the log.
    if (!direccion) {
        e.log().write("Promotion: game " + std::to_string(tipoJuego) + " has no store page; nothing opened");
        return;
    }
    if (rt::SystemServices* s = e.services().system) s->open_url(std::string(*direccion));
}

void BtnJuegoPromocion::on_async(const rt::AsyncEvent& e) {
    atender_evento_vista_web(*this, e);
}

void BtnJuegoPromocion::on_draw_overlay() {
    rt::Graphics& g = engine().gfx();
    const EstadoGlobal& estado = global(*this);
    const PuntoGui p = posicion_gui(*this);
    dibujar_sprite_gui(*this);
    texto_blanco_centrado(g, estado.FuenteCaracteres, 1);
    // The label drops 5 units per image frame to follow the button's art: at image_index 1 it is
    // drawn at p.y + 5.
    g.draw_text(p.x, p.y + 5 * image_index, "Jugar", estado.EscalaFuente, estado.EscalaFuente);
    alineacion_por_defecto(g);
}

void abrir_promocion_juego(const rt::Instance& self, int tipo) {
    rt::Engine& e = self.engine();
    const double x = e.view().x, y = e.view().y;
    // tipoJuego is set after create because on_create has already put 1 there. The button's lower
    // depth, -2 against -1, keeps it in front of the panel.
    e.create<FondoPromocionJuego>(x + 108, y + 192, -1).tipoJuego = tipo;
    e.create<BtnJuegoPromocion>(x + 108, y + 240, -2).tipoJuego = tipo;
}

}  // namespace juego
