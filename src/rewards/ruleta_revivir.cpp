// The revive wheel and its spin button.
#include "rewards/ruleta_revivir.h"

#include <algorithm>
#include <string>

#include "core/interfaz.h"
#include "core/juego.h"
#include "core/mensajes.h"
#include "online/registros.h"
#include "rewards/misiones.h"
#include "runtime/engine.h"

namespace juego {

namespace {

// Turns rewarded videos into wheel spins that add lives and sometimes the magnet. The button shows
// a video on a tap; its reward asks the wheel for a spin at once, dims the button and raises the
// global anunciosVistos, which stops further taps at 3. The wheel's prize step decodes the
// sector's code with premio_revivir and applies it to the global state. Between request and prize
// the wheel's ruleta_girando flag holds the button back, and the button's on_step makes it usable
// again once a video is loaded.
constexpr int kBlanco = 16777215;     // white
constexpr int kNegro = 0;             // black: the dimmed button's cover
constexpr int kGrisBarra = 8618883;   // grey 131: the spins bar's fill
constexpr int kGrisFondo = 12698049;  // grey 193: the spins bar's back
constexpr int kGirosPorOferta = 3;
constexpr int kPasosBrillo = 5;            // frames per shine frame
constexpr int kPrimerCodigoDeAnuncio = 3;  // "Anuncios" 3, 4 and 5 for an offer's adverts
// Added on each overlay draw, so the fade from 0 to 1 takes about 25 draws.
const rt::Fixed kAparicion = 0.04;

ConfiguracionRuleta configuracion_revivir() {
    ConfiguracionRuleta c;
    c.min_value = 13;
    c.max_value = 14;
    c.premios = {1, 2, 3, 4, 5, 6, 7, 8};  // the sector plus 1
    c.titulo = nullptr;                    // the spin button draws the offer's title and bar
    c.se_rearma_sola = true;
    return c;
}

// Never less than 1, even for a missing sprite, because on_draw_overlay uses the result as the
// divisor of a modulo.
int cuadros(const rt::Engine& e, const char* sprite) {
    const rt::SpriteInfo* s = e.assets().sprite_info_or_null(e.assets().sprite(sprite));
    return s ? std::max(1, s->frames) : 1;
}

}  // namespace

// Code 5, for example, gives 2 lives and the magnet, and code 6 gives 6 lives and the magnet. A
// code outside 1 to 8 gives no lives and no magnet, so applying it changes nothing.
PremioRevivir premio_revivir(std::int64_t codigo) {
    switch (codigo) {
        case 1:
        case 3:
            return {2, false};
        case 2:
        case 4:
        case 8:
            return {1, false};
        case 5:
        case 7:
            return {2, true};
        case 6:
            return {6, true};
        default:
            return {};
    }
}

// ---- the wheel ----

RuletaRevivir::RuletaRevivir() : RuletaBase(configuracion_revivir()) {}

void RuletaRevivir::on_alarm(int i) {
    Base::on_alarm(i);
    // Accepted or not: a request met while the wheel waits for its re-arm spins once it comes.
    if (i == 2) ruleta_girando = true;
}

void RuletaRevivir::entregar_premio(std::int64_t premio) {
    celebrar_premio();
    EstadoGlobal& g = global(*this);
    const PremioRevivir p = premio_revivir(premio);
    g.vidas += p.vidas;
    // The magnet, once won, stays on for the rest of the run.
    if (p.iman) g.poderIman = 1;
    mostrar_mensaje(*this, "Recompensa obtenida");
    // If no video is loaded yet, the button stays dimmed here and its on_step restores it when one
    // is.
    if (anuncio_recompensado_listo(*this))
        engine().for_each<BtnGirarRuletaRevivirAnuncio>([](rt::Instance& b) { b.image_alpha = 1; });
    // From here on the button's on_step and on_tap stop returning early.
    ruleta_girando = false;
}

// ---- the spin button ----

void BtnGirarRuletaRevivirAnuncio::on_create() {
    alfaInterfaz = 0;
    animacion = 0;
    image_alpha = 1;
    global(*this).anuncio_ruleta = 0;
    alarm[0] = kPasosBrillo;
}

void BtnGirarRuletaRevivirAnuncio::on_alarm(int i) {
    if (i != 0) return;
    animacion += 1;
    if (animacion >= cuadros(engine(), "spr_brillo_120x32") - 1) animacion = 0;
    alarm[0] = kPasosBrillo;
}

// Without a wheel the answer is false, so a missing wheel does not block the button.
bool BtnGirarRuletaRevivirAnuncio::ruleta_girando() const {
    const RuletaRevivir* r = engine().first<RuletaRevivir>();
    return r && r->ruleta_girando;
}

// Returning early leaves the opacity alone, which is what keeps the 0.5 set by on_async while the
// wheel turns or the next video loads.
void BtnGirarRuletaRevivirAnuncio::on_step() {
    if (ruleta_girando() || !anuncio_recompensado_listo(*this)) return;
    efecto_precionar_boton_libre(*this);
    image_alpha = 1;
}

// Opacity is not tested here, so a tap with no video loaded still gets its notice from
// avisar_anuncio_no_cargado.
void BtnGirarRuletaRevivirAnuncio::on_tap(const rt::Gesture&) {
    if (ruleta_girando() || global(*this).anunciosVistos >= kGirosPorOferta) return;
    if (!anuncio_.mostrar(*this)) avisar_anuncio_no_cargado(*this);
}

void BtnGirarRuletaRevivirAnuncio::on_async(const rt::AsyncEvent& e) {
    if (anuncio_.atender(*this, e) != RespuestaAnuncio::Recompensa) return;
    EstadoGlobal& g = global(*this);
    if (RuletaRevivir* r = engine().first<RuletaRevivir>()) r->pedir_giro();
    image_alpha = 0.5;
    // Uses the count before it is raised: the third video finds 2 and records code 5. The range
    // test keeps other codes from being recorded, though the count rises in either case.
    if (g.anunciosVistos >= 0 && g.anunciosVistos < kGirosPorOferta)
        registrar_en_bd(*this, "Anuncios", kPrimerCodigoDeAnuncio + g.anunciosVistos);
    g.anunciosVistos += 1;
    contabilizar_anuncio_en_misiones(*this);
    cargar_anuncio_recompensado(*this);
}

void BtnGirarRuletaRevivirAnuncio::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& g = e.gfx();
    rt::Assets& a = e.assets();
    const EstadoGlobal& estado = global(*this);
    if (alfaInterfaz < rt::Fixed(1)) alfaInterfaz += kAparicion;
    const double alfa = alfaInterfaz;
    const PuntoGui p = posicion_gui(*this);
    const double hundido = image_index >= 1 ? 5 : 0;
    const bool atenuado = image_alpha < 1;
    // Clamped only for the bar's fill, where 2 videos give about 66.7 percent; the text below
    // prints the count as it is.
    const int vistos = std::clamp(estado.anunciosVistos, 0, kGirosPorOferta);

    if (sprite_index != rt::kNone) g.draw_sprite(sprite_index, image_index, p.x, p.y, kEscalaGui, kEscalaGui);

    texto_blanco_centrado(g, estado.FuenteAcentos);
    // Replaces the opacity set by the call above, so the texts fade in with the rest.
    g.state.alpha = alfa;
    g.draw_text(540, 220, "Perdiste tus vidas...", estado.EscalaFuente, estado.EscalaFuente);
    g.draw_bar(145, 290, 935, 350, vistos * 100.0 / kGirosPorOferta, kGrisFondo, kGrisBarra, true);
    if (rt::AssetId marco = a.sprite("spr_barra_anuncios"); marco != rt::kNone)
        g.draw_sprite(marco, 0, 540, 320, kEscalaGui, kEscalaGui, 0, kBlanco, alfa);
    g.draw_text(540, 320, "Giros " + std::to_string(estado.anunciosVistos) + "/3", 4, 4);

    if (estado.anunciosVistos < kGirosPorOferta) {
        if (sprite_index != rt::kNone)
            g.draw_sprite(sprite_index, image_index, p.x, p.y, kEscalaGui, kEscalaGui, 0, kBlanco, alfa);
        if (rt::AssetId icono = a.sprite("spr_anuncio"); icono != rt::kNone)
            g.draw_sprite(icono, 0, p.x - 80, p.y - 5 + hundido, kEscalaGui, kEscalaGui, 0, kBlanco, alfa);
        // The label starts beside the advert icon, so it is aligned left for this one text and the
        // centring is restored after it.
        g.state.halign = rt::HAlign::Left;
        g.draw_text(p.x - 30, p.y - 5 + hundido, "Girar ruleta", 3.2, 3.2, 0, 12, 60);
        g.state.halign = rt::HAlign::Center;
        // A half-opaque black copy of the button, drawn after the icon and label so that it
        // darkens them too.
        if (atenuado && sprite_index != rt::kNone)
            g.draw_sprite(sprite_index, image_index, p.x, p.y, kEscalaGui, kEscalaGui, 0, kNegro, 0.5);
        // animacion wraps on the frame count of spr_brillo_120x32, not of this sprite, so the
        // modulo keeps the index inside the frames this one has.
        if (rt::AssetId brillo = a.sprite("spr_brillo_72x40"); brillo != rt::kNone)
            g.draw_sprite(brillo, animacion % cuadros(e, "spr_brillo_72x40"), p.x, p.y, kEscalaGui,
                          kEscalaGui, 0, kBlanco, alfa);
    } else {
        if (sprite_index != rt::kNone)
            g.draw_sprite(sprite_index, image_index, p.x, p.y, kEscalaGui, kEscalaGui, 0, kBlanco, 0.5);
        // The state still holds the fade's opacity, which would apply to this text as well.
        g.state.alpha = 1;
        g.draw_text(p.x, p.y - 5 + hundido, "Sin giros disponibles", 3, 3, 0, 12, 80);
        if (sprite_index != rt::kNone)
            g.draw_sprite(sprite_index, image_index, p.x, p.y, kEscalaGui, kEscalaGui, 0, kNegro, 0.5);
    }
    alineacion_y_opacidad_por_defecto(g);
    mostrar_particulas_gui(*this);
}

}  // namespace juego
