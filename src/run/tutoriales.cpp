// The spotlights: when the missions spotlight stays, and how every spotlight darkens the screen
// around its hole.
#include "run/tutoriales.h"

#include "core/datos_guardados.h"
#include "core/interfaz.h"
#include "core/juego.h"
#include "rewards/panel_misiones.h"
#include "runtime/engine.h"

namespace juego {

namespace {

// Each spotlight works out its own hole and hands it to one shared drawing routine, which dims the
// rest of the overlay and adds the sprite. Two holes depend on the instance, through its row
// number or its position, and are computed afresh at each draw. Only Tutorial3 consults the save
// file, once, at creation.
constexpr int kNegro = 0;
constexpr int kBlanco = 16777215;

// The four dark bands around the hole at half opacity, then the spotlight's sprite over them.
void dibujar_foco(const rt::Instance& self, const HuecoFoco& h) {
    rt::Graphics& g = self.engine().gfx();
    const double ancho = rt::kOverlayWidth, alto = rt::kOverlayHeight;
    g.state.colour = kNegro;
    g.state.alpha = 0.5;
    g.draw_rectangle(0, 0, ancho, h.arriba);
    g.draw_rectangle(0, h.abajo, ancho, alto);
    g.draw_rectangle(0, h.arriba + 1, h.izquierda, h.abajo - 1);
    g.draw_rectangle(h.derecha, h.arriba + 1, ancho, h.abajo - 1);
    // Colour and opacity are shared drawing state, so both are put back before the sprite and
    // whatever is drawn next.
    g.state.colour = kBlanco;
    g.state.alpha = 1;
    // Without a sprite the bands are already drawn, so the screen still darkens.
    if (self.sprite_index == rt::kNone) return;
    const PuntoGui p = posicion_gui(self);
    g.draw_sprite(self.sprite_index, self.image_index, p.x, p.y, kEscalaGui, kEscalaGui);
}

}  // namespace

void Tutorial3::on_create() {
    const bool mostrar =
        ArchivoDatosGuardados(juego_de(*this).almacen(), engine().log()).leer([](const DatosGuardados& d) {
            return misiones_por_cobrar(d) > 0 && d.TutorialMisiones() == 0;
        });
    if (!mostrar) destroy();
}

HuecoFoco Tutorial3::hueco() const {
    return {630, 270, 1010, 450};
}

void Tutorial3::on_draw_overlay() {
    dibujar_foco(*this, hueco());
}

HuecoFoco Tutorial4::hueco() const {
    // Rows are 320 apart and the hole is 280 high: row 2 gives 360 + 640 = 1000 down to 1280.
    const double arriba = 360 + 320.0 * numMisionCumplida;
    return {70, arriba, 1010, arriba + 280};
}

void Tutorial4::on_draw_overlay() {
    dibujar_foco(*this, hueco());
}

HuecoFoco Tutorial5::hueco() const {
    const PuntoGui p = posicion_gui(*this);
    return {p.x - 40, p.y - 40, p.x + 105, p.y + 100};
}

void Tutorial5::on_draw_overlay() {
    dibujar_foco(*this, hueco());
}

}  // namespace juego
