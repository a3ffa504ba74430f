// The random booster, its reward, and the booster-extra dialog.
#include "run/booster_azar.h"

#include <string>
#include <vector>

#include "core/control_anuncios.h"
#include "core/estado_global.h"
#include "core/interfaz.h"
#include "core/juego.h"
#include "online/registros.h"
#include "rewards/misiones.h"
#include "run/control_juego.h"
#include "run/menu_prepartida.h"
#include "runtime/engine.h"
#include "runtime/random.h"

namespace juego {

namespace {

// Turns a rewarded advert into one free booster and then into a run. A tap shows the advert, its
// events come back through on_async, and the reward of this button's own show reaches recompensa,
// which grants the booster, opens the dialog and destroys the button. The grant lives in two
// shared fields, boostersActivados and boosterExtra: the dialog takes its icon from the second,
// and comenzar_partida compares both so that the free unit is not charged to the stock.
constexpr int kPasosBrillo = 5;
constexpr int kCodigoAnuncio = 7;  // the random booster's code among the advert records
constexpr int kBoostersOfrecidos = 4;

}  // namespace

int otorgar_booster_al_azar(EstadoGlobal& g, rt::Random& azar) {
    // Booster 1 always qualifies, as a second free unit when it is chosen already; the others only
    // when not chosen, so no entry but the first ever holds 2.
    std::vector<int> candidatos{0};
    for (int i = 1; i < kBoostersOfrecidos; ++i)
        if (g.boostersActivados[size_t(i)] == 0) candidatos.push_back(i);
    // Both ends of the range can be drawn, hence the size less 1; index 0 is in the list from the
    // start, so the range is never empty. With boosters 2 and 4 chosen the list is {0, 2}, and
    // boosters 1 and 3 have one chance in two each.
    const int elegido = candidatos[size_t(azar.irandom_range(0, std::int64_t(candidatos.size()) - 1))];
    int& entrada = g.boostersActivados[size_t(elegido)];
    // Booster 1 already chosen goes from 1 to 2: comenzar_partida then charges one unit and the
    // run starts with 3 + 2 = 5 lives. Not chosen, it goes from 0 to 1, nothing is charged and the
    // run starts with 4.
    entrada = elegido == 0 && entrada >= 1 ? 2 : 1;
    // Must go with the entry above: without this index comenzar_partida would take the free unit
    // for a chosen one and lower its stock.
    g.boosterExtra = elegido;
    return elegido;
}

// ---- the random booster ----

void BtnBoosterAzarAnuncio::on_create() {
    alarm[0] = kPasosBrillo;
}

void BtnBoosterAzarAnuncio::on_alarm(int i) {
    if (i != 0) return;
    // Every frame of the shine but the last, 5 steps each.
    const rt::Assets& a = engine().assets();
    const rt::SpriteInfo* brillo = a.sprite_info_or_null(a.sprite("spr_brillo_72x40"));
    const int cuadros = brillo ? brillo->frames : 1;
    // With 6 frames the values run 0 to 4 and the step to 5 returns to 0. With one frame, or no
    // sprite, the limit is 0 and the value stays 0.
    if (++animacion >= cuadros - 1) animacion = 0;
    // An alarm fires once, so the shine stops unless each firing sets the next.
    alarm[0] = kPasosBrillo;
}

void BtnBoosterAzarAnuncio::on_step() {
    if (!engine().exists<BtnComenzarPartidaBoosterExtra>()) efecto_precionar_boton_libre(*this);
}

void BtnBoosterAzarAnuncio::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& g = e.gfx();
    const EstadoGlobal& estado = global(*this);
    const PuntoGui p = posicion_gui(*this);
    const double f = image_index;
    if (sprite_index != rt::kNone) g.draw_sprite(sprite_index, f, p.x, p.y, kEscalaGui, kEscalaGui);
    if (rt::AssetId brillo = e.assets().sprite("spr_brillo_72x40"); brillo != rt::kNone)
        g.draw_sprite(brillo, animacion, p.x, p.y, kEscalaGui, kEscalaGui);
    texto_blanco_centrado(g, estado.FuenteCaracteres);
    const double escala = estado.EscalaFuente - 2;
    // The button's frame shifts its labels and icon too: frame 0 puts this line at p.y - 25, frame
    // 1 at p.y - 20, so they move with the pressed face.
    g.draw_text(p.x - 50, p.y - 25 + 5 * f, "Booster", escala, escala);
    g.draw_text(p.x - 50, p.y + 20 + 5 * f, "al azar", escala, escala);
    alineacion_por_defecto(g);
    if (rt::AssetId icono = e.assets().sprite("spr_anuncio"); icono != rt::kNone)
        g.draw_sprite(icono, 0, p.x + 90, p.y - 5 + 5 * f, kEscalaGui, kEscalaGui);
    mostrar_particulas_gui(*this);
}

void BtnBoosterAzarAnuncio::on_tap(const rt::Gesture&) {
    if (dialogo_de_boosters_abierto(*this)) return;
    // The button stays for another try.
    if (!anuncio.mostrar(*this)) avisar_anuncio_no_cargado(*this);
}

void BtnBoosterAzarAnuncio::on_async(const rt::AsyncEvent& e) {
    if (e.kind != rt::AsyncKind::Advert || !e.has("type")) return;
    engine().log().write("BtnBoosterAzarAnuncio: " + datos_del_anuncio(e));
    if (anuncio.atender(*this, e) == RespuestaAnuncio::Recompensa) recompensa();
}

void BtnBoosterAzarAnuncio::recompensa() {
    rt::Engine& e = engine();
    EstadoGlobal& g = global(*this);
    // The grant comes before the dialog, which reads boosterExtra whenever it draws.
    otorgar_booster_al_azar(g, e.random());
    const rt::View& v = e.view();
    // The level has to be handed over here, since the dialog's own default is 1 and its tap starts
    // whatever level it holds.
    e.create<BtnComenzarPartidaBoosterExtra>(v.x + 108, v.y + 210, -5).nivel = nivel;
    e.for_each<BtnComenzarPartida>([&](rt::Instance& b) { b.x = v.x + 108; });
    registrar_en_bd(*this, "Anuncios", kCodigoAnuncio);
    contabilizar_anuncio_en_misiones(*this);
    cargar_anuncio_recompensado(*this);
    // Later events of this advert, its dismissal among them, no longer reach it.
    destroy();
}

// ---- the booster-extra dialog ----

void BtnComenzarPartidaBoosterExtra::on_step() {
    efecto_precionar_boton_libre(*this);
}

void BtnComenzarPartidaBoosterExtra::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& g = e.gfx();
    const EstadoGlobal& estado = global(*this);
    const PuntoGui p = posicion_gui(*this);
    const double f = image_index;
    // Later draws cover earlier ones, so the dark backdrop comes first, then the panel, then the
    // button and texts.
    dibujar_fondo_negro(*this);
    if (rt::AssetId panel = e.assets().sprite("spr_fondo_140x80"); panel != rt::kNone)
        g.draw_sprite(panel, 0, 540, 960, kEscalaGui, kEscalaGui);
    if (sprite_index != rt::kNone) g.draw_sprite(sprite_index, f, p.x, p.y, kEscalaGui, kEscalaGui);
    texto_blanco_centrado(g, estado.FuenteCaracteres);
    g.draw_text(p.x, p.y - 5 + 5 * f, "Comenzar", estado.EscalaFuente, estado.EscalaFuente);
    g.draw_text(p.x, p.y - 210, "Booster extra", estado.EscalaFuente, estado.EscalaFuente);
    alineacion_por_defecto(g);
    // Only a booster the menu offers has an icon.
    if (estado.boosterExtra >= 0 && estado.boosterExtra < kBoostersOfrecidos)
        if (rt::AssetId icono = e.assets().sprite("spr_icono_booster_sin_seleccionar"); icono != rt::kNone)
            g.draw_sprite(icono, estado.boosterExtra, p.x, p.y - 120, kEscalaGui, kEscalaGui);
}

void BtnComenzarPartidaBoosterExtra::on_tap(const rt::Gesture&) {
    // The dialog stays while the fade runs, yet a second tap costs nothing: comenzar_partida
    // returns before touching the stock when a Transicion exists.
    comenzar_partida(*this, nivel);
}

}  // namespace juego
