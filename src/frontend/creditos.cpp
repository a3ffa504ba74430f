// The credits' scrolling art and its texts.
#include "frontend/creditos.h"

#include <algorithm>
#include <string>

#include "core/interfaz.h"
#include "core/juego.h"
#include "core/umbral_arrastre.h"
#include "frontend/redes_sociales.h"
#include "runtime/engine.h"

namespace juego {

namespace {

constexpr double kUmbralArrastre = 0.05;  // inches
constexpr double kAnchoParrafo = 140;     // font units
constexpr double kSeparacionLineas = 12;  // font units

}  // namespace

std::string FondoCreditos::parrafo() {
    const std::string n(kCreditos.nombre);
    return "PROGRAMACI%N POR: " + n + ", DISE<O POR: " + n + ", M&SICA POR: " + n +
           ", S$GUENOS EN NUESTRAS REDES:";
}

void FondoCreditos::on_create() {
    set_depth(1);
    drag_offsetY = 0;
    flickVelY = 0;
    movimiento = 0;
    umbral_arrastre_en_sala(*this, kUmbralArrastre);
    // Art shorter than the room does not scroll: both limits are then the top.
    LimiteDerecha = std::min(engine().room().height - sprite_height(), 0.0);  // sprite_height is scaled
    LimiteIzquierda = 0;
    texto = {"TESTERS (EN ORDEN",
             "ALFAB#TIC0):",
             std::string(kCreditos.testers[0]),
             std::string(kCreditos.testers[1]),
             std::string(kCreditos.testers[2]),
             std::string(kCreditos.testers[3])};
}

void FondoCreditos::on_step() {
    y += flickVelY;
    flickVelY /= 2;
    y = std::clamp(y, LimiteDerecha, LimiteIzquierda);
}

void FondoCreditos::on_drag_start(const rt::Gesture& g) {
    drag_offsetY = y - g.y;
}

void FondoCreditos::on_dragging(const rt::Gesture& g) {
    movimiento = g.dy;
    // Pushing past a limit re-anchors the drag there, so turning back moves the art at once.
    if ((movimiento >= 0 && y >= LimiteIzquierda) || (movimiento <= 0 && y <= LimiteDerecha))
        drag_offsetY = y - g.y;
    y = g.y + drag_offsetY;
}

// The speed handed over is the finger's movement in its last frame (kept when it is lifted where it
// last was).
void FondoCreditos::on_drag_end(const rt::Gesture& g) {
    isFlick = g.is_flick;
    flickVelY = isFlick ? g.velocity_y : 0;
    movimiento = 0;
}

void FondoCreditos::on_flick(const rt::Gesture& g) {
    flickVelY = g.velocity_y;
}

void FondoCreditos::on_draw_overlay() {
    rt::Graphics& gr = engine().gfx();
    const EstadoGlobal& estado = global(*this);
    const PuntoGui p = posicion_gui(*this);
    texto_blanco_centrado(gr, estado.FuenteAcentos, 1);
    const double escala = estado.EscalaFuente;
    gr.draw_text(p.x, p.y + 300, parrafo(), escala, escala, 0, kSeparacionLineas, kAnchoParrafo);
    for (size_t i = 0; i < texto.size(); ++i)
        gr.draw_text(p.x, p.y + 900 + 50 * double(i), texto[i], escala, escala);
    alineacion_por_defecto(gr);
}

void colocar_fondo_creditos(rt::Engine& e) {
    e.create<FondoCreditos>(108, 0, 0);
    e.create<BtnRedesFacebook>(54, 124, 0);
    e.create<BtnRedesInstagram>(90, 124, 0);
    e.create<BtnRedesTwitter>(126, 124, 0);
    e.create<BtnRedesTiktok>(162, 124, 0);
    e.create<BtnRedesTienda>(72, 156, 0);
    e.create<BtnRedesSitioWeb>(108, 156, 0);
    e.create<BtnRedesYoutube>(144, 156, 0);
}

}  // namespace juego
