// The score displays and the leaderboard's info button.
#include "frontend/marcadores.h"

#include "core/interfaz.h"
#include "core/juego.h"
#include "core/mensajes.h"
#include "core/sonido.h"
#include "runtime/engine.h"

namespace juego {

namespace {
// Draws a score from the global state over its sprite, and answers the leaderboard's info button
// with a message. The shared drawing asks the virtual numero() for the value, so each display
// supplies only its number and sprite.
constexpr int kBlanco = 16777215;
}  // namespace

void MarcadorPuntaje::on_draw_overlay() {
    rt::Graphics& g = engine().gfx();
    const EstadoGlobal& estado = global(*this);
    const PuntoGui p = posicion_gui(*this);
    dibujar_sprite_gui(*this);
    // The text state belongs to the graphics object and not to this display, so everything the
    // number depends on is set before drawing.
    g.state.colour = kBlanco;
    g.state.alpha = 1;
    g.state.font = estado.FuenteCaracteres;
    g.state.font_is_sprite = true;
    g.state.halign = rt::HAlign::Left;
    g.state.valign = rt::VAlign::Middle;
    g.draw_text(p.x, p.y, dar_formato_al_precio(numero()), estado.EscalaFuente, estado.EscalaFuente);
    // Middle alignment would otherwise carry over to text drawn later.
    g.state.valign = rt::VAlign::Top;
    mostrar_particulas_gui(*this);
}

std::uint64_t MarcadorMejorPuntajePersonal::numero() const {
    return global(*this).MejorPuntajePersonal;
}

std::uint64_t MarcadorPuntajeDeTemporada::numero() const {
    return global(*this).puntajeTemporada;
}

void BtnInformacionTabla::on_step() {
    efecto_precionar_boton(*this);
}

void BtnInformacionTabla::on_tap(const rt::Gesture&) {
    if (!no_hay_objetos(*this)) return;
    reproducir_sonido(*this, "snd_boton_seleccion");
    mostrar_mensaje(*this, "Los puntajes se reinician los s\"bados");
}

}  // namespace juego
