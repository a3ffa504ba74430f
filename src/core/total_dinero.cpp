// The coin balance widget's drawing.
#include "core/total_dinero.h"

#include "core/interfaz.h"
#include "core/juego.h"
#include "runtime/engine.h"

namespace juego {

namespace {
constexpr int kBlanco = 16777215;
}  // namespace

void TotalDinero::on_draw_overlay() {
    rt::Graphics& g = engine().gfx();
    const EstadoGlobal& estado = global(*this);
    const PuntoGui p = posicion_gui(*this);
    // A missing sprite leaves out only the icon; the balance is still written, 30 units right of
    // the widget's point.
    if (sprite_index != rt::kNone)
        g.draw_sprite(sprite_index, image_index, p.x, p.y, kEscalaGui, kEscalaGui, 0, kBlanco, image_alpha);
    // The text takes its colour, font and alignment from the shared drawing state, so all are set
    // before draw_text.
    g.state.colour = kBlanco;
    g.state.font = estado.FuenteCaracteres;
    g.state.font_is_sprite = true;
    g.state.halign = rt::HAlign::Left;
    g.state.valign = rt::VAlign::Middle;
    g.draw_text(p.x + 30, p.y, dar_formato_al_precio(estado.TotalMonedas), estado.EscalaFuente,
                estado.EscalaFuente);
    // Puts the vertical alignment back to the top, so text drawn later is not centred on its line.
    g.state.valign = rt::VAlign::Top;
    mostrar_particulas_gui(*this);
}

}  // namespace juego
