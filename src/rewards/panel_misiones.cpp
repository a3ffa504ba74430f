// The missions button with its badge and the spotlight hand-over, and the missions panel: its rows
// read once from the file, its closing and its drawing.
#include "rewards/panel_misiones.h"

#include <algorithm>
#include <string>

#include "core/anuncio_recompensado.h"
#include "core/datos_guardados.h"
#include "core/interfaz.h"
#include "core/juego.h"
#include "core/sonido.h"
#include "rewards/cobrar_mision.h"
#include "rewards/ruleta_misiones.h"
#include "run/tutoriales.h"
#include "runtime/engine.h"

namespace juego {

namespace {

constexpr int kNegro = 0;
constexpr int kBlanco = 16777215;
// Counted in steps by alarm 0, which on_step sets and on_alarm answers.
constexpr int kFramesCierre = 3;
constexpr int kFilaSinCumplida = 1;  // the row the spotlight lights when none is completed

ArchivoDatosGuardados archivo(const rt::Instance& self) {
    return {juego_de(self).almacen(), self.engine().log()};
}

// Guards each lookup by a kind taken from the file or from a caller, since the panel's text arrays
// are indexed by kind.
bool tipo_valido(std::int64_t tipo) {
    return tipo >= 0 && tipo < kTiposDeMision;
}

// The kind's panel text with its target.
std::string texto_de_mision(std::int64_t tipo, std::int64_t n) {
    const std::string N = std::to_string(n);
    switch (tipo) {
        case 0:
            return "Recoge " + N + " cofres.";
        case 1:
            return "Elimina " + N + " captus con el disparo.";
        case 2:
            return "Elimina " + N + " misiles con el disparo.";
        case 3:
            return "Elimina " + N + " espinas con el disparo.";
        case 4:
            return "Dispara " + N + " tanques.";
        case 5:
            return "Elimina " + N + " captus bonus con el disparo.";
        case 6:
            return "Mira " + N + " anuncios recompensados.";
        case 7:
            return "Gira la ruleta de recompensas diarias " + N + " veces.";
        // The skin texts carry no number because one unlock completes them, so the n passed in is
        // ignored.
        case 8:
            return "Adquiere una skin comun";
        case 9:
            return "Adquiere una skin premium";
        default:
            return "";
    }
}

}  // namespace

bool mision_por_cobrar(const DatosGuardados& d, std::int64_t tipo) {
    // The range test comes first, so a kind outside the table is not used to look up a completion
    // flag.
    return tipo_valido(tipo) && d.MisionCumplida(tipo) == 1;
}

// Counts kinds, not rows, for the button's badge.
int misiones_por_cobrar(const DatosGuardados& d) {
    int n = 0;
    for (int r = 0; r < kFilasDeMisiones; ++r) {
        const std::int64_t k = d.MisionActual(r);
        bool repetida = false;
        // Looks back over the earlier rows. With rows 6, 6, 2, 3 and only kind 6 completed, the
        // second row is marked as repeated and the result is 1.
        for (int s = 0; s < r; ++s) repetida = repetida || d.MisionActual(s) == k;
        if (!repetida && mision_por_cobrar(d, k)) ++n;
    }
    return n;
}

// Chooses the row for the spotlight; on -1 the caller falls back to kFilaSinCumplida.
int primera_fila_por_cobrar(const DatosGuardados& d) {
    for (int r = 0; r < kFilasDeMisiones; ++r)
        if (mision_por_cobrar(d, d.MisionActual(r))) return r;
    return -1;
}

// ---- the missions button ----

void BtnVerMisiones::on_create() {
    // The count is taken once, so the step and draw events need no access to the file.
    misionesCumplidas = archivo(*this).leer([](const DatosGuardados& d) { return misiones_por_cobrar(d); });
    alfa = 0.5;
    // So that the panel's skip buttons find a video ready.
    cargar_anuncio_recompensado(*this);
}

void BtnVerMisiones::on_step() {
    efecto_precionar_boton(*this);
    if (misionesCumplidas > 0) {
        // The badge brightens from half to full opacity in about fifty steps, then drops back to
        // half and starts again.
        alfa += 0.01;
        if (alfa > rt::Fixed(1)) alfa = 0.5;
    }
}

void BtnVerMisiones::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& g = e.gfx();
    const EstadoGlobal& estado = global(*this);
    const PuntoGui p = posicion_gui(*this);
    texto_blanco_centrado(g, estado.FuenteCaracteres);
    // The label moves with the sprite's frame: 5 units lower on frame 1 than on frame 0.
    g.draw_text(p.x, p.y + 5 * image_index, "Misiones", 4, 4);
    if (misionesCumplidas > 0) {
        // Set for the number as well, so that it pulses together with the badge sprite, which gets
        // alfa as an argument.
        g.state.alpha = alfa;
        if (rt::AssetId insignia = e.assets().sprite("spr_notificacion"); insignia != rt::kNone)
            g.draw_sprite(insignia, 0, p.x + 150, p.y - 50, kEscalaGui, kEscalaGui, 0, kBlanco, alfa);
        g.draw_text(p.x + 150, p.y - 50, std::to_string(misionesCumplidas), kEscalaGui, kEscalaGui);
        // Put back to opaque, or the particles and whatever is drawn next would inherit the
        // badge's opacity.
        g.state.alpha = 1;
    }
    alineacion_por_defecto(g);
    mostrar_particulas_gui(*this);
}

void BtnVerMisiones::on_tap(const rt::Gesture&) {
    rt::Engine& e = engine();
    // The spotlight lets the tap past a running skin draw, never past an open popup: the panel must
    // not open over the daily wheel or a message.
    if (!no_hay_objetos(*this)) return;
    // Read before the Tutorial3 instances are destroyed below, as both the draw check and the
    // hand-over depend on it.
    const bool con_foco = e.exists<Tutorial3>();
    if (global(*this).seleccionandoSkin && !con_foco) return;
    const rt::View& v = e.view();
    if (con_foco) {
        // The tutorial flag and the row to light come from one access, so the row matches the file
        // as it was when the flag was saved.
        const int fila = archivo(*this).modificar([](DatosGuardados& d) {
            d.set_TutorialMisiones(1);
            const int f = primera_fila_por_cobrar(d);
            return f < 0 ? kFilaSinCumplida : f;
        });
        // Rows lie 64 apart: row 0 gives v.y + 80 and row 2 gives v.y + 208. While this Tutorial4
        // exists, the panel's on_step does not close on a touch outside.
        e.create<Tutorial4>(v.x + 160, v.y + 80 + 64.0 * fila, -6).numMisionCumplida = fila;
        e.for_each<Tutorial3>([](rt::Instance& t) { t.destroy(); });
    }
    reproducir_sonido(*this, "snd_boton_seleccion");
    e.create<FondoControlMisiones>(v.x + 108, v.y + 192, -4);
}

// ---- the panel ----

void FondoControlMisiones::on_create() {
    // Carries the completion flags out of the file access, so the buttons are created after it has
    // ended.
    std::array<bool, kFilasDeMisiones> cumplida{};
    archivo(*this).leer([&](const DatosGuardados& d) {
        for (int k = 0; k < kTiposDeMision; ++k)
            textoProgreso[size_t(k)] = establecer_texto_del_progreso_de_la_mision(k, d.ProgresoDeMision(k));
        // Target and text are worked out together from the capped level, so the number shown is
        // the one the counting functions compare with.
        for (int k = 0; k < int(dificultadMision.size()); ++k) {
            dificultadMision[size_t(k)] = objetivo_de_mision(k, nivel_de_mision(d, k));
            textoMision[size_t(k)] = texto_de_mision(k, dificultadMision[size_t(k)]);
        }
        // The skin texts stay even once their family is complete.
        textoMision[8] = texto_de_mision(8, 0);
        textoMision[9] = texto_de_mision(9, 0);
        for (int r = 0; r < kFilasDeMisiones; ++r) {
            misionActual[size_t(r)] = d.MisionActual(r);
            cumplida[size_t(r)] = mision_por_cobrar(d, misionActual[size_t(r)]);
        }
    });
    rt::Engine& e = engine();
    const rt::View& v = e.view();
    for (int r = 0; r < kFilasDeMisiones; ++r) {
        auto& omitir = e.create<BtnOmitirMisionAnuncio>(v.x + 173, v.y + 113 + 64.0 * r, -5);
        auto& cobrar = e.create<CobrarMision>(v.x + 173, v.y + 87 + 64.0 * r, -5);
        // Both buttons of a row get the same kind and position.
        omitir.numMision = cobrar.numMision = misionActual[size_t(r)];
        omitir.posMision = cobrar.posMision = r;
        // The cash button holds its neighbour's id, so the skip button has to be created first.
        cobrar.id_ = omitir.id();
        // Exactly one button of each row is switched on: cash when the mission is completed, skip
        // otherwise. A row with an invalid kind counts as not completed.
        if (cumplida[size_t(r)])
            cobrar.misionCumplida = true;
        else
            omitir.activarBoton = true;
    }
}

void FondoControlMisiones::on_alarm(int i) {
    if (i != 0) return;
    rt::Engine& e = engine();
    // The buttons are separate instances and do not go with the panel, so they are destroyed here.
    // This removes all instances of both kinds, not just those this panel made.
    e.for_each<BtnOmitirMisionAnuncio>([](rt::Instance& b) { b.destroy(); });
    e.for_each<CobrarMision>([](rt::Instance& b) { b.destroy(); });
    destroy();
}

void FondoControlMisiones::on_step() {
    rt::Engine& e = engine();
    const rt::Input& in = e.input();
    // Leaving early does not cancel an alarm already set: once the touch ends, the countdown runs
    // on to the close. An open wheel or spotlight only prevents a new countdown.
    if (!in.held() || e.exists<RuletaMisiones>() || e.exists<Tutorial4>()) return;
    // Re-armed every frame the touch stays outside: the panel closes 3 frames after it ends.
    if (toque_fuera_del_panel(*this)) alarm[0] = kFramesCierre;
}

void FondoControlMisiones::cambiar_fila(int fila, std::int64_t tipo_que_sale, std::int64_t tipo_nuevo) {
    // A row outside 0 to 3 is ignored whole, the progress line included.
    if (fila < 0 || fila >= kFilasDeMisiones) return;
    // The new kind is stored unchecked; on_draw_overlay tests it before using it as an index.
    misionActual[size_t(fila)] = tipo_nuevo;
    // The line goes back to a count of 0, so the kind does not show its old progress if it returns
    // to a row while the panel is open.
    if (tipo_valido(tipo_que_sale))
        textoProgreso[size_t(tipo_que_sale)] = establecer_texto_del_progreso_de_la_mision(tipo_que_sale, 0);
}

void FondoControlMisiones::on_draw_overlay() {
    rt::Graphics& g = engine().gfx();
    const EstadoGlobal& estado = global(*this);
    const PuntoGui p = posicion_gui(*this);
    // The dark layer goes first, so the panel, title and rows lie on top of it.
    dibujar_fondo_negro(*this);
    if (sprite_index != rt::kNone)
        g.draw_sprite(sprite_index, 0, p.x, p.y, kEscalaGui, kEscalaGui, 0, kBlanco, 1);
    texto_blanco_centrado(g, estado.FuenteAcentos);
    g.draw_text(540, 330, "Misiones", kEscalaGui, kEscalaGui);
    // The title needed centred text, the rows need text that starts at their left edge;
    // alineacion_por_defecto resets this at the end.
    g.state.halign = rt::HAlign::Left;
    for (int i = 0; i < kFilasDeMisiones; ++i) {
        // The rows start at 365, 685, 1005 and 1325; each box is 268 high, which leaves a gap of
        // 52. The buttons are placed by the separate 64-unit spacing in on_create, so change the
        // two together.
        const double arriba = 365 + 320.0 * i;
        g.state.colour = kNegro;
        g.state.alpha = 0.25;
        g.draw_rectangle(80, arriba, 1000, arriba + 268);
        g.state.colour = kBlanco;
        // Opacity returns to full before the text, which would otherwise be as faint as the box.
        g.state.alpha = 1;
        // A damaged file's kind outside the ten has no text.
        const std::int64_t k = misionActual[size_t(i)];
        // The test follows the box, so such a row still appears, just empty.
        if (!tipo_valido(k)) continue;
        // The skin kinds have an empty progress line, so their second line stays blank.
        g.draw_text(95, arriba + 125, textoMision[size_t(k)] + "\n" + textoProgreso[size_t(k)], kEscalaGui,
                    kEscalaGui, 0, 10, 130);
    }
    alineacion_por_defecto(g);
    mostrar_particulas_gui(*this);
}

}  // namespace juego
