// The quit popup.
#include "frontend/salir_juego.h"

#include "core/interfaz.h"
#include "core/juego.h"
#include "core/sonido.h"
#include "runtime/engine.h"

namespace juego {

namespace {

// Steps the popup stays after the last step a touch was held outside its panel.
constexpr int kPasosCierre = 2;

}  // namespace

// The popup's three instances know each other only by kind, so closing sweeps both button kinds
// before the background destroys itself. Alarms other than 0 are ignored.
void FondoSalirJuego::on_alarm(int i) {
    if (i != 0) return;
    rt::Engine& e = engine();
    e.for_each<ConfirmarSalirJuego>([](ConfirmarSalirJuego& b) { b.destroy(); });
    e.for_each<RechazarSalirJuego>([](RechazarSalirJuego& b) { b.destroy(); });
    destroy();
}

void FondoSalirJuego::on_step() {
    // Setting the alarm again on each such step holds the countdown at 2 for as long as the touch
    // stays outside.
    if (toque_fuera_del_panel(*this)) alarm[0] = kPasosCierre;
}

void FondoSalirJuego::on_draw_overlay() {
    const EstadoGlobal& g = global(*this);
    rt::Graphics& gr = engine().gfx();
    dibujar_fondo_negro(*this);
    dibujar_sprite_gui(*this);
    const PuntoGui p = posicion_gui(*this);
    gr.state.font = g.FuenteCaracteres;
    gr.state.font_is_sprite = true;
    // The graphics state outlives this call, so the centring set here has to be undone by
    // alineacion_por_defecto once the text is drawn.
    gr.state.halign = rt::HAlign::Center;
    gr.state.valign = rt::VAlign::Middle;
    gr.draw_text(p.x, p.y - 100, "QUIERES SALIR?", g.EscalaFuente, g.EscalaFuente);
    alineacion_por_defecto(gr);
}

void ConfirmarSalirJuego::on_step() {
    efecto_precionar_boton_libre(*this);
}

void ConfirmarSalirJuego::on_tap(const rt::Gesture&) {
    engine().log().write("Quit popup: the game ends");
    engine().request_end();
}

void ConfirmarSalirJuego::on_draw_overlay() {
    dibujar_sprite_gui(*this);
}

void RechazarSalirJuego::on_step() {
    efecto_precionar_boton_libre(*this);
}

void RechazarSalirJuego::on_tap(const rt::Gesture&) {
    reproducir_sonido(*this, "snd_boton_seleccion");
    rt::Engine& e = engine();
    // "No" closes the popup within the tap itself, without going through the background's alarm,
    // so it has to remove the other two instances as well.
    e.for_each<FondoSalirJuego>([](FondoSalirJuego& f) { f.destroy(); });
    e.for_each<ConfirmarSalirJuego>([](ConfirmarSalirJuego& b) { b.destroy(); });
    destroy();
}

void RechazarSalirJuego::on_draw_overlay() {
    dibujar_sprite_gui(*this);
}

void abrir_salir_juego(const rt::Instance& self) {
    rt::Engine& e = self.engine();
    const rt::View& v = e.view();
    // Positions are offsets from the view, so the popup follows the camera: with v.x at 200 the
    // background is at 308 and the buttons at 280 and 336, 28 to either side.
    e.create<FondoSalirJuego>(v.x + 108, v.y + 192, -2);
    e.create<ConfirmarSalirJuego>(v.x + 80, v.y + 205, -3);
    e.create<RechazarSalirJuego>(v.x + 136, v.y + 205, -3);
}

}  // namespace juego
