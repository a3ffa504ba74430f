// The mission reward wheel: its prizes, the extra spins bought with adverts, and its closing.
#include "rewards/ruleta_misiones.h"

#include <string>

#include "core/control_anuncios.h"
#include "core/datos_guardados.h"
#include "core/interfaz.h"
#include "core/juego.h"
#include "core/mensajes.h"
#include "core/monedas.h"
#include "core/sonido.h"
#include "online/registros.h"
#include "rewards/misiones.h"
#include "runtime/engine.h"
#include "runtime/system_services.h"

namespace juego {

namespace {

// Runs a prize wheel and its two buttons, which share two pieces of state: opacity, where exactly
// 1 means a button takes taps, and the global anuncio_ruleta, the extra spins granted so far. A
// tap on the spin button hands its one spin to the wheel and dims the button. The wheel's prize
// step then pays the coins, enables that button again if an advert can buy more, and creates or
// enables the close button. An advert's reward goes through giro_extra, which re-arms the wheel
// and dims the close button until the next prize.
constexpr int kBlanco = 16777215;
constexpr int kGirosExtra = 2;  // extra spins an opening of the wheel sells
constexpr int kPasosBrillo = 5;
constexpr std::int64_t kCodigoPrimerGiroExtra = 10;
constexpr std::int64_t kCodigoSegundoGiroExtra = 11;

// Entry n of premios is the prize of sector n, so sector 5 pays 3500. This wheel does not re-arm
// itself, so giro_extra has to call rearmar before another spin.
ConfiguracionRuleta de_la_ruleta_misiones() {
    ConfiguracionRuleta c;
    c.min_value = 13;
    c.max_value = 14;
    c.premios = {700, 700, 1400, 700, 1400, 3500, 700, 350};
    c.titulo = "Recompensas obtenida";
    c.se_rearma_sola = false;
    return c;
}

void aviso(const rt::Instance& self, const char* texto) {
    if (rt::SystemServices* s = self.engine().services().system) s->toast(texto);
}

bool opaco(const rt::Instance& self) {
    return self.image_alpha == 1;
}

}  // namespace

// ---- the wheel ----

RuletaMisiones::RuletaMisiones() : RuletaBase(de_la_ruleta_misiones()) {}

void RuletaMisiones::entregar_premio(std::int64_t premio) {
    rt::Engine& e = engine();
    EstadoGlobal& g = global(*this);
    celebrar_premio();
    const auto monedas = static_cast<std::uint64_t>(premio);
    if (cobro) {
        // The cash that opened the wheel goes into the file with these coins, in one save.
        const CobroDeMision c = *cobro;
        // Emptied before the save, hence the copy in c: the prize of an extra spin then takes the
        // plain aumentar_moneda path and cannot write the same cash twice.
        cobro.reset();
        bool guardado = false;
        const std::uint64_t total =
            ArchivoDatosGuardados(juego_de(*this).almacen(), e.log()).modificar([&](DatosGuardados& d) {
                // The coins are added whether or not the cash finds its row; guardado carries that
                // answer out of the lambda, and a mismatch is only logged.
                guardado = guardar_cobro_de_mision(d, c);
                return sumar_monedas(d, monedas);
            });
        g.TotalMonedas = total;
        if (!guardado)
            e.log().write("RuletaMisiones: row " + std::to_string(c.fila) +
                          " no longer holds completed kind " + std::to_string(c.tipo) +
                          ", the cash is not saved");
    } else {
        aumentar_moneda(*this, monedas);
    }
    const rt::View& v = e.view();
    if (BtnGirarRuletaMisiones* b = e.first<BtnGirarRuletaMisiones>()) {
        // With both extra spins used, or no video loaded, the button keeps the 0.5 its tap gave
        // it.
        if (g.anuncio_ruleta < kGirosExtra && anuncio_recompensado_listo(*this)) b->image_alpha = 1;
        // Counted from the view, not from the button's old x, so later prizes do not push it
        // further aside.
        b->x = v.x + 67;
    }
    // The first prize creates the close button; later ones find it at the 0.5 set by giro_extra
    // and make it usable again.
    if (BtnCerrarRuletaMisiones* c = e.first<BtnCerrarRuletaMisiones>())
        c->image_alpha = 1;
    else
        e.create<BtnCerrarRuletaMisiones>(v.x + 150, v.y + 280, -9);
    // Last, so that the message box, at the buttons' depth, is drawn over both of them.
    mostrar_mensaje(*this, "Ganaste " + std::to_string(premio));
}

// ---- the spin button ----

void BtnGirarRuletaMisiones::on_create() {
    NumeroDeMonedas = 1;
    // The count is global and outlives the button, so without this reset the extra spins of an
    // earlier wheel would count against the new one.
    global(*this).anuncio_ruleta = 0;
    animacion = 0;
    alarm[0] = kPasosBrillo;
}

// Alarm 0 re-arms itself, or the shine would stop after one change. A missing sprite counts as one
// frame, which keeps animacion at 0.
void BtnGirarRuletaMisiones::on_alarm(int i) {
    if (i != 0) return;
    const rt::AssetId brillo = engine().assets().sprite("spr_brillo_72x40");
    const rt::SpriteInfo* info = engine().assets().sprite_info_or_null(brillo);
    const int cuadros = info ? info->frames : 1;
    if (++animacion >= cuadros - 1) animacion = 0;
    alarm[0] = kPasosBrillo;
}

void BtnGirarRuletaMisiones::on_async(const rt::AsyncEvent& e) {
    if (e.kind != rt::AsyncKind::Advert || !e.has("type")) return;
    engine().log().write("BtnGirarRuletaMisiones: " + datos_del_anuncio(e));
    if (anuncio.atender(*this, e) == RespuestaAnuncio::Recompensa) giro_extra();
}

void BtnGirarRuletaMisiones::giro_extra() {
    rt::Engine& e = engine();
    EstadoGlobal& g = global(*this);
    // The count is read before it is raised below: the first reward finds 0 and records code 10,
    // the second finds 1 and records 11.
    if (g.anuncio_ruleta == 0)
        registrar_en_bd(*this, "Anuncios", kCodigoPrimerGiroExtra);
    else if (g.anuncio_ruleta == 1)
        registrar_en_bd(*this, "Anuncios", kCodigoSegundoGiroExtra);
    if (RuletaMisiones* r = e.first<RuletaMisiones>()) r->rearmar();
    NumeroDeMonedas = 1;
    image_alpha = 1;
    ++g.anuncio_ruleta;
    // A spin just earned has to be used before leaving, as the close button comes back only with
    // its prize.
    if (BtnCerrarRuletaMisiones* c = e.first<BtnCerrarRuletaMisiones>()) c->image_alpha = 0.5;
    contabilizar_anuncio_en_misiones(*this);
    // The next video is requested now because the coming prize enables the button only if one is
    // loaded by then.
    cargar_anuncio_recompensado(*this);
}

void BtnGirarRuletaMisiones::on_step() {
    if (!engine().exists<MensajeGeneral>() && opaco(*this)) efecto_precionar_boton_libre(*this);
}

void BtnGirarRuletaMisiones::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& g = e.gfx();
    const EstadoGlobal& estado = global(*this);
    const PuntoGui p = posicion_gui(*this);
    const double hundido = 5 * image_index;
    const double a = image_alpha;
    if (sprite_index != rt::kNone)
        g.draw_sprite(sprite_index, image_index, p.x, p.y, kEscalaGui, kEscalaGui, 0, kBlanco, a);
    texto_blanco_centrado(g, estado.FuenteCaracteres, a);
    const double escala = estado.EscalaFuente;
    // A held spin takes precedence; the advert offer appears only without one, while a video is
    // loaded and fewer than two extras have been granted.
    if (NumeroDeMonedas != 0) {
        g.draw_text(p.x, p.y + hundido, "Girar", escala, escala);
    } else if (anuncio_recompensado_listo(*this) && estado.anuncio_ruleta < kGirosExtra) {
        g.draw_text(p.x - 40, p.y - 25 + hundido, "Giro", escala - 1, escala - 1);
        g.draw_text(p.x - 40, p.y + 10 + hundido, "extra", escala - 1, escala - 1);
        if (rt::AssetId icono = e.assets().sprite("spr_anuncio"); icono != rt::kNone)
            g.draw_sprite(icono, 0, p.x + 80, p.y - 5 + hundido, kEscalaGui, kEscalaGui, 0, kBlanco, a);
        if (rt::AssetId brillo = e.assets().sprite("spr_brillo_72x40"); brillo != rt::kNone)
            g.draw_sprite(brillo, animacion, p.x, p.y, kEscalaGui, kEscalaGui, 0, kBlanco, a);
    } else {
        g.draw_text(p.x, p.y - 25 + hundido, "Sin giros", escala - 2, escala - 2);
        g.draw_text(p.x, p.y + 10 + hundido, "disponibles", escala - 2, escala - 2);
    }
    alineacion_y_opacidad_por_defecto(g);
    mostrar_particulas_gui(*this);
}

// A held spin is used up; without one the tap tries to show a video. Showing it grants nothing
// yet: the spin arrives through on_async with the reward.
void BtnGirarRuletaMisiones::on_tap(const rt::Gesture&) {
    rt::Engine& e = engine();
    if (e.exists<MensajeGeneral>() || !opaco(*this)) return;
    EstadoGlobal& g = global(*this);
    reproducir_sonido(*this, "snd_boton_seleccion");
    if (NumeroDeMonedas != 0) {
        if (RuletaMisiones* r = e.first<RuletaMisiones>()) r->pedir_giro();
        image_alpha = 0.5;
        image_index = 0;  // dimmed, it takes no press until the prize: not left pressed meanwhile
        NumeroDeMonedas = 0;
        return;
    }
    if (g.anuncio_ruleta >= kGirosExtra) {
        aviso(*this, "No hay giros disponibles.");
    } else if (!anuncio.mostrar(*this)) {
        avisar_anuncio_no_cargado(*this);
    }
}

// ---- the close button ----

void BtnCerrarRuletaMisiones::on_alarm(int i) {
    if (i != 0) return;
    rt::Engine& e = engine();
    // A tap made while the button was dimmed, or while the prize message was open, is lost.
    if (!opaco(*this) || e.exists<MensajeGeneral>()) return;
    reproducir_sonido(*this, "snd_boton_seleccion");
    mostrar_mensaje_gui(*this, "Nueva misi%n desbloqueada");
    e.for_each<BtnGirarRuletaMisiones>([](rt::Instance& b) { b.destroy(); });
    e.for_each<RuletaMisiones>([](rt::Instance& r) { r.destroy(); });
    // Comes last, after the calls that still need this button.
    destroy();
}

void BtnCerrarRuletaMisiones::on_step() {
    if (opaco(*this) && !engine().exists<MensajeGeneral>()) efecto_precionar_boton_libre(*this);
}

void BtnCerrarRuletaMisiones::on_draw_overlay() {
    rt::Graphics& g = engine().gfx();
    const EstadoGlobal& estado = global(*this);
    const PuntoGui p = posicion_gui(*this);
    const double a = image_alpha;
    if (sprite_index != rt::kNone)
        g.draw_sprite(sprite_index, image_index, p.x, p.y, kEscalaGui, kEscalaGui, 0, kBlanco, a);
    texto_blanco_centrado(g, estado.FuenteCaracteres, a);
    g.draw_text(p.x, p.y + 5 * image_index, "Cerrar", estado.EscalaFuente, estado.EscalaFuente);
    alineacion_y_opacidad_por_defecto(g);
    mostrar_particulas_gui(*this);
}

void BtnCerrarRuletaMisiones::on_tap(const rt::Gesture&) {
    // The tap itself checks nothing. on_alarm tests opacity and the message box when the count of
    // 2 runs out, so the state at that moment decides, and another tap before then restarts the
    // count.
    alarm[0] = 2;
}

}  // namespace juego
