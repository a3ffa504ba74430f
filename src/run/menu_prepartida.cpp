// The pre-run booster menu: opening, the boosters' choice, the start button and the closing.
#include "run/menu_prepartida.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/datos_guardados.h"
#include "core/interfaz.h"
#include "core/intro.h"
#include "core/juego.h"
#include "core/mensajes.h"
#include "core/sonido.h"
#include "run/booster_azar.h"
#include "run/compra_boosters.h"
#include "run/control_juego.h"
#include "run/tutoriales.h"
#include "runtime/adverts.h"
#include "runtime/engine.h"

namespace juego {

namespace {

// Opens, draws, runs and closes the booster menu shown before a level. The opener clears the
// previous choice and then creates the panel, the booster buttons and the start button at offsets
// from the view's corner. The booster buttons share two arrays in EstadoGlobal,
// boostersDisponibles and boostersActivados, indexed by BoosterID - 1: creation fills a slot from
// the save file, drawing reads it and a tap flips the choice or opens the buy dialog. The start
// button passes its level to comenzar_partida. The panel watches for a touch outside itself and
// then destroys the whole group.
constexpr int kBlanco = 16777215;  // white
constexpr int kFramesCierre = 3;

ArchivoDatosGuardados archivo(const rt::Instance& self) {
    return {juego_de(self).almacen(), self.engine().log()};
}

// The stock as the menu keeps it; a count beyond what the mirror holds shows as its largest.
std::int64_t como_stock(std::uint64_t n) {
    // Without the cap, a count above the signed maximum would turn negative in the cast, and the
    // tests for stock above 0 would take a huge stock for none.
    constexpr auto kMaximo = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    return std::int64_t(std::min(n, kMaximo));
}

}  // namespace

bool dialogo_de_boosters_abierto(const rt::Instance& self) {
    const rt::Engine& e = self.engine();
    return e.exists<CerrarComprarBoosters>() || e.exists<BtnComenzarPartidaBoosterExtra>();
}

// ---- opening ----

void crear_menu_prepartida(const rt::Instance& self, std::int64_t nivel) {
    rt::Engine& e = self.engine();
    // Must run before the buttons are created: their on_create only ever sets a choice to 1, so an
    // old choice would survive without this, and clearing afterwards would wipe the pre-chosen
    // ones.
    iniciar_booster_en_0(self);
    const rt::View& v = e.view();
    const double x = v.x, y = v.y;
    // The level given here replaces the one on_create took from nivelActual, so the title follows
    // the caller's argument.
    e.create<FondoMenuPrepartida>(x + 108, y + 192, -1).nivel = nivel;
    e.create<BtnUsarBooster1>(x + 85, y + 168, -2);
    e.create<BtnUsarBooster2>(x + 123, y + 168, -2);
    e.create<BtnUsarBooster3>(x + 85, y + 198, -2);
    e.create<BtnUsarBooster4>(x + 123, y + 198, -2);
    // Asked once: a video that loads later does not add the random booster to this opening.
    const rt::Adverts* anuncios = e.services().adverts;
    // With a video ready, two buttons sit 36 to each side of the panel's centre (108 - 36 = 72,
    // 108 + 36 = 144); otherwise, or with no advert service, the start button stands alone at 108.
    if (anuncios && anuncios->rewarded_loaded()) {
        e.create<BtnComenzarPartida>(x + 72, y + 240, -2).nivel = nivel;
        e.create<BtnBoosterAzarAnuncio>(x + 144, y + 240, -3).nivel = nivel;
    } else {
        e.create<BtnComenzarPartida>(x + 108, y + 240, -2).nivel = nivel;
    }
}

// ---- the panel ----

void FondoMenuPrepartida::on_create() {
    nivel = global(*this).nivelActual;
}

void FondoMenuPrepartida::on_step() {
    const rt::Input& in = engine().input();
    // Set only on the frame a touch begins and dropped on release, so a finger already down at
    // opening must lift and touch again before it counts.
    if (in.began()) toque_propio = true;
    if (!in.held()) {
        toque_propio = false;
        return;
    }
    if (!toque_propio || dialogo_de_boosters_abierto(*this)) return;
    // Each frame held outside winds the alarm back to 3, so the menu stays while the finger does.
    // Held outside up to frame 14, it closes 3 frames after that one. Sliding back inside stops
    // the rewinding but does not cancel the alarm.
    if (toque_fuera_del_panel(*this)) alarm[0] = kFramesCierre;
}

void FondoMenuPrepartida::on_alarm(int i) {
    if (i != 0) return;
    rt::Engine& e = engine();
    // One pass over the base kind removes the four booster buttons. The random booster's button
    // and the tutorial may not exist, and then their passes do nothing.
    e.for_each<BtnUsarBoosterBase>([](rt::Instance& b) { b.destroy(); });
    e.for_each<BtnBoosterAzarAnuncio>([](rt::Instance& b) { b.destroy(); });
    e.for_each<BtnComenzarPartida>([](rt::Instance& b) { b.destroy(); });
    e.for_each<Tutorial5>([](rt::Instance& t) { t.destroy(); });
    destroy();
}

void FondoMenuPrepartida::on_draw_overlay() {
    rt::Graphics& g = engine().gfx();
    const EstadoGlobal& estado = global(*this);
    const PuntoGui p = posicion_gui(*this);
    // Drawn first, so that the panel and its texts land on top of the dark layer.
    dibujar_fondo_negro(*this);
    if (sprite_index != rt::kNone) g.draw_sprite(sprite_index, 0, p.x, p.y, kEscalaGui, kEscalaGui);
    texto_blanco_centrado(g, estado.FuenteCaracteres);
    g.draw_text(p.x, p.y - 300, "Nivel " + std::to_string(nivel), estado.EscalaFuente, estado.EscalaFuente);
    g.draw_text(p.x, p.y - 240, "Selecciona un booster", 4, 4);
    alineacion_por_defecto(g);
    mostrar_particulas_gui(*this);
}

// ---- the boosters ----

void BtnUsarBoosterBase::on_create() {
    EstadoGlobal& g = global(*this);
    // Boosters are numbered from 1 and the arrays from 0: booster 3 uses slot 2. BoosterID must
    // therefore be set before this runs.
    const size_t i = size_t(BoosterID - 1);
    archivo(*this).leer([&](const DatosGuardados& d) {
        g.boostersDisponibles[i] = como_stock(d.CantidadDeBoosterDisponible(BoosterID));
        // Reads the stock stored just above, so a booster used last time but now at 0 is not
        // pre-chosen.
        if (d.UltimaVezQueSeUsoElBooster(BoosterID) > 0 && g.boostersDisponibles[i] > 0)
            g.boostersActivados[i] = 1;
    });
}

void BtnUsarBooster1::on_create() {
    BoosterID = 1;
    precioDelBooster = 900;
    nombreBooter = "Vida extra";
    descripcionBooster = "Aumenta una vida al comenzar la partida.";
    BtnUsarBoosterBase::on_create();
    // The booster tutorial, from level 2 until a booster is first tapped.
    if (global(*this).nivelActual < 2) return;
    // Stays 0 until a booster is tapped with the tutorial on screen; from then on neither the
    // message nor the spotlight is created.
    if (archivo(*this).leer(&DatosGuardados::TutorialDeBoosters) != 0) return;
    mostrar_mensaje_gui(*this, "Activa un boosters");
    engine().create<Tutorial5>(x - 6, y - 6, -6);
}

void BtnUsarBooster2::on_create() {
    BoosterID = 2;
    precioDelBooster = 500;
    nombreBooter = "Munici%n extra";
    descripcionBooster = "Disminuye la cantidad de monedas recolectadas para disparar.";
    // Called last, as in the other kinds: with BoosterID still at its default of 1, it would load
    // booster 1's stock into slot 0.
    BtnUsarBoosterBase::on_create();
}

void BtnUsarBooster3::on_create() {
    BoosterID = 3;
    precioDelBooster = 1100;
    nombreBooter = "Im\"n";
    descripcionBooster = "Atrae las monedas hacia t$.";
    BtnUsarBoosterBase::on_create();
}

void BtnUsarBooster4::on_create() {
    BoosterID = 4;
    precioDelBooster = 500;
    nombreBooter = "Patas largas";
    descripcionBooster = "Aumenta la altura del salto.";
    BtnUsarBoosterBase::on_create();
}

void BtnUsarBoosterBase::on_step() {
    // Under a dialog the look keeps its last value.
    if (!dialogo_de_boosters_abierto(*this)) efecto_precionar_boton_alfa_libre(*this);
}

void BtnUsarBoosterBase::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& g = e.gfx();
    const EstadoGlobal& estado = global(*this);
    const PuntoGui p = posicion_gui(*this);
    const size_t i = size_t(BoosterID - 1);
    const bool elegido = estado.boostersActivados[i] != 0;
    const std::int64_t stock = estado.boostersDisponibles[i];
    const double a = image_alpha;
    // The booster's frame in both icon sprites, chosen and not chosen: booster 4 draws frame 3.
    const double cuadro = BoosterID - 1;

    const rt::AssetId icono =
        e.assets().sprite(elegido ? "spr_icono_boosters_selecionado" : "spr_icono_booster_sin_seleccionar");
    if (icono != rt::kNone) g.draw_sprite(icono, cuadro, p.x, p.y, kEscalaGui, kEscalaGui, 0, kBlanco, a);
    if (rt::AssetId insignia = e.assets().sprite("spr_btn_total_boosters"); insignia != rt::kNone)
        g.draw_sprite(insignia, elegido ? 1 : 0, p.x + 64, p.y + 52, kEscalaGui, kEscalaGui, 0, kBlanco, a);

    texto_blanco_centrado(g, estado.FuenteCaracteres);
    // Text takes its opacity from the shared graphics state, unlike the sprites above, which
    // receive it as an argument. It goes back to 1 below so that later drawing does not fade too.
    g.state.alpha = a;
    // With 3 in stock the badge reads "3", or "@" once chosen; with none it reads "+", whatever
    // the choice.
    if (stock > 0)
        g.draw_text(p.x + 67, p.y + 55, elegido ? "@" : std::to_string(stock), estado.EscalaFuente,
                    estado.EscalaFuente);
    else
        g.draw_text(p.x + 67, p.y + 50, "+", estado.EscalaFuente, estado.EscalaFuente);
    g.state.alpha = 1;
    alineacion_por_defecto(g);
    mostrar_particulas_gui(*this);
}

void BtnUsarBoosterBase::on_tap(const rt::Gesture&) {
    if (dialogo_de_boosters_abierto(*this)) return;
    rt::Engine& e = engine();
    EstadoGlobal& g = global(*this);
    reproducir_sonido(*this, "snd_boton_seleccion");
    // Any booster ends the tutorial; the banner closes by itself.
    if (e.exists<Tutorial5>()) {
        // Saved before the stock is looked at, so a tap that only leads to the buy dialog ends the
        // tutorial as well.
        archivo(*this).modificar(&DatosGuardados::set_TutorialDeBoosters, std::uint8_t(1));
        e.for_each<Tutorial5>([](rt::Instance& t) { t.destroy(); });
    }
    const size_t i = size_t(BoosterID - 1);
    // Returns without touching the choice, so a tap here cannot choose a booster that has no
    // stock.
    if (g.boostersDisponibles[i] <= 0) {
        abrir_compra_boosters(*this, BoosterID, precioDelBooster, nombreBooter, descripcionBooster);
        return;
    }
    // Only flips the choice; the stock count is left as it is.
    g.boostersActivados[i] = g.boostersActivados[i] == 0 ? 1 : 0;
}

// ---- the start button ----

void BtnComenzarPartida::on_create() {
    global(*this).boosterExtra = -1;
}

void BtnComenzarPartida::on_step() {
    if (!engine().exists<BtnComenzarPartidaBoosterExtra>()) efecto_precionar_boton_libre(*this);
}

void BtnComenzarPartida::on_draw_overlay() {
    rt::Graphics& g = engine().gfx();
    const EstadoGlobal& estado = global(*this);
    const PuntoGui p = posicion_gui(*this);
    const double f = image_index;
    if (sprite_index != rt::kNone)
        g.draw_sprite(sprite_index, f, p.x, p.y, kEscalaGui, kEscalaGui, 0, kBlanco, image_alpha);
    texto_blanco_centrado(g, estado.FuenteCaracteres);
    const double escala = estado.EscalaFuente - 1;
    // The label sinks with the button: at frame 0 it is drawn 5 above the centre, at frame 1
    // exactly on it.
    g.draw_text(p.x, p.y - 5 + 5 * f, "Comenzar", escala, escala);
    alineacion_por_defecto(g);
    mostrar_particulas_gui(*this);
}

void BtnComenzarPartida::on_tap(const rt::Gesture&) {
    if (dialogo_de_boosters_abierto(*this)) return;
    reproducir_sonido(*this, "snd_boton_seleccion");
    // A second tap while the fade runs is charged nothing: comenzar_partida drops it.
    comenzar_partida(*this, nivel);
}

}  // namespace juego
