// The daily-gift wheel, its spin button with the claims and the extra spins, and its close button.
#include "rewards/ruleta_diaria.h"

#include <string>

#include "core/anuncio_recompensado.h"
#include "core/control_anuncios.h"
#include "core/datos_guardados.h"
#include "core/interfaz.h"
#include "core/juego.h"
#include "core/mensajes.h"
#include "core/monedas.h"
#include "core/sonido.h"
#include "online/registros.h"
#include "online/servidor_web.h"
#include "rewards/misiones.h"
#include "rewards/recompensa_diaria.h"
#include "runtime/engine.h"
#include "runtime/push.h"
#include "runtime/system_services.h"

namespace juego {

namespace {

constexpr int kBlanco = 16777215;
constexpr int kPasosBrillo = 5;    // frames per frame of the shine
constexpr double kHundido = 5;     // overlay units the pressed labels sink
constexpr double kActivo = 1;      // a button's opacity while it takes taps
constexpr double kInactivo = 0.5;  // and while it does not
constexpr std::string_view kEtiqueta = "NuevoTiempoRecompensa.php: ";
constexpr const char* kSinFicha = "Aún no han pasado 24 horas despúes de tu última ficha.";

// Sectors are equal, so 700 holds four of the eight, 1400 two, and 3500 and 350 one each. A single
// impulse of 12 to 15 degrees per frame brakes by 0.2 a frame down to 10, then by 0.1.
ConfiguracionRuleta configuracion_diaria() {
    ConfiguracionRuleta c;
    c.min_value = 12;
    c.max_value = 15;
    c.premios = {700, 700, 1400, 700, 1400, 3500, 700, 350};
    c.titulo = "Recompensas diaria";
    c.se_rearma_sola = false;  // its spin button re-arms it, on each advert reward
    return c;
}

// Without system services the notice is dropped silently.
void aviso(const rt::Instance& self, const std::string& texto) {
    if (rt::SystemServices* s = self.engine().services().system) s->toast(texto);
}

// The opacity is also the switch: BtnCerrarRuleta ignores taps below kActivo. Before the close
// button exists this does nothing.
void atenuar_cerrar(rt::Engine& e) {
    e.for_each<BtnCerrarRuleta>([](BtnCerrarRuleta& b) { b.image_alpha = kInactivo; });
}

}  // namespace

// Called after a prize, a refused claim or a failed one, the moments when no spin is pending. It
// may run several times per wheel: the spin button's place is set, not shifted, and an existing
// close button is lit again instead of being doubled.
void ofrecer_cerrar_ruleta(const rt::Instance& self) {
    rt::Engine& e = self.engine();
    const rt::View& v = e.view();
    e.for_each<BtnGirarRuleta>([&](BtnGirarRuleta& b) { b.x = v.x + 67; });
    if (e.exists<BtnCerrarRuleta>())
        e.for_each<BtnCerrarRuleta>([](BtnCerrarRuleta& b) { b.image_alpha = kActivo; });
    else
        e.create<BtnCerrarRuleta>(v.x + 150, v.y + 280, -2);
}

// ---- the wheel ----

Ruleta::Ruleta() : RuletaBase(configuracion_diaria()) {}

// RuletaBase calls this once the wheel has stopped. The wheel then stays stopped, since it does
// not re-arm itself, until giro_extra_ganado() calls rearmar().
void Ruleta::entregar_premio(std::int64_t premio) {
    rt::Engine& e = engine();
    // The prize and its mission count reach the file in one save.
    LoteDeGuardado lote(juego_de(*this).almacen(), e.log());
    // Scheduled on every prize, extra spins included, so the delay counts from this prize and not
    // from the claim.
    if (rt::Push* push = e.services().push)
        push->schedule_local({"play_again", kSegundosEntreRegalos, "Ruleta lista",
                              "¡Vuelve a girar la ruleta pare recibir premios!", "{}"});
    celebrar_premio();
    // The prizes in configuracion_diaria() are all positive, so the cast to unsigned keeps their
    // value.
    aumentar_moneda(*this, static_cast<std::uint64_t>(premio));
    mostrar_mensaje(*this, "Ganaste " + std::to_string(premio));
    // NumeroDeMonedas is 0 by now, so lighting the button offers the advert path of on_tap(). With
    // no extra spin left or no video ready it stays dimmed.
    if (global(*this).anuncio_ruleta < BtnGirarRuleta::kGirosExtra && anuncio_recompensado_listo(*this))
        e.for_each<BtnGirarRuleta>([](BtnGirarRuleta& b) { b.image_alpha = kActivo; });
    ofrecer_cerrar_ruleta(*this);
    contabilizar_premio_ruleta_en_misiones(*this);
}

// ---- the spin button ----

void BtnGirarRuleta::on_create() {
    // The spin in hand, 1 or 0. It drops to 0 only on the server's answer, not on the tap.
    NumeroDeMonedas = 1;
    EnviarDatos = false;
    ConectandoAlServidor = false;
    animacion = 0;
    image_alpha = kActivo;
    // The count is global and outlives this button; without the reset, extra spins used on an
    // earlier wheel would count against this one.
    global(*this).anuncio_ruleta = 0;
    alarm[0] = kPasosBrillo;
    // The extra spins need a video in the slot by the time the first prize comes.
    if (!anuncio_recompensado_listo(*this)) cargar_anuncio_recompensado(*this);
}

void BtnGirarRuleta::on_alarm(int i) {
    if (i != 0) return;
    const rt::SpriteInfo* info =
        engine().assets().sprite_info_or_null(engine().assets().sprite("spr_brillo_72x40"));
    const int cuadros = info ? info->frames : 1;
    // Shows frames 0 to cuadros − 2: with 8 frames, 6 is followed by 0. With no sprite info it
    // stays at 0.
    animacion = animacion + 1 >= cuadros - 1 ? 0 : animacion + 1;
    alarm[0] = kPasosBrillo;
}

void BtnGirarRuleta::on_step() {
    if (!engine().exists<MensajeGeneral>() && image_alpha >= kActivo)
        efecto_precionar_boton_libre(*this);
    else
        image_index = 0;  // the press that posted a claim does not stay on the dimmed button
}

void BtnGirarRuleta::on_tap(const rt::Gesture&) {
    rt::Engine& e = engine();
    // The opacity test is what stops a second tap from posting another claim while the first is
    // out.
    if (e.exists<MensajeGeneral>() || image_alpha < kActivo) return;
    reproducir_sonido(*this, "snd_boton_seleccion");
    EstadoGlobal& g = global(*this);
    // A spin earned with a video takes this path too, since giro_extra_ganado() puts
    // NumeroDeMonedas back to 1: each spin is asked of the server before the wheel turns.
    if (NumeroDeMonedas != 0) {
        Juego& juego = juego_de(*this);
        const std::uint64_t id = ArchivoDatosGuardados(juego.almacen(), e.log()).leer(&DatosGuardados::ID);
        post = enviar_al_servidor(*this, "NuevoTiempoRecompensa.php", {{"ID", std::to_string(id)}});
        ConectandoAlServidor = true;
        EnviarDatos = true;
        image_alpha = kInactivo;
        // A wheel closed while its claim is out would lose a spin the server may grant.
        atenuar_cerrar(e);
    } else if (g.anuncio_ruleta < kGirosExtra) {
        // Showing the video uses up nothing: anuncio_ruleta rises only when the reward arrives, so
        // a failed show can be tried again.
        if (!anuncio_.mostrar(*this)) avisar_anuncio_no_cargado(*this);
    } else {
        aviso(*this, "No hay giros disponibles.");
    }
}

void BtnGirarRuleta::on_async(const rt::AsyncEvent& e) {
    if (e.kind == rt::AsyncKind::Http)
        leer_reclamo(e);
    else if (e.kind == rt::AsyncKind::Advert)
        leer_anuncio(e);
}

void BtnGirarRuleta::leer_reclamo(const rt::AsyncEvent& e) {
    // EnviarDatos stays true after the first claim, so the id is what picks out the reply. It must
    // be compared first: an empty text below then means that this claim failed, and another
    // request's event cannot take the connecting layer away.
    if (!EnviarDatos || !post || e.str("id") != std::to_string(*post)) return;
    const std::optional<std::string> texto = respuesta_propia(*this, e, post, kEtiqueta);
    ConectandoAlServidor = false;
    if (!texto || es_respuesta_de_fallo(*texto)) {
        // No answer to the claim: the spin is kept for another try, and the wheel can be left.
        engine().log().write(std::string(kEtiqueta) + "no usable reply, the spin can be claimed again");
        image_alpha = kActivo;
        ofrecer_cerrar_ruleta(*this);
        return;
    }
    // Only the exact text "1" grants the spin; any other text that is not a failure counts as a
    // refusal.
    if (*texto == "1") {
        rt::Engine& en = engine();
        // This only sets the wheel's request alarm. If the wheel's re-arm is still on its way,
        // RuletaBase keeps the request and spins after it.
        if (Ruleta* ruleta = en.first<Ruleta>()) ruleta->pedir_giro();
        NumeroDeMonedas -= 1;
        en.for_each<BtnRecompensaDiaria>([](BtnRecompensaDiaria& b) { b.reiniciar_cuenta(); });
        // The close button stays dimmed through the spin, so the wheel cannot be destroyed before
        // its prize; entregar_premio() lights it again.
        atenuar_cerrar(en);
        return;
    }
    // Refused: that spin is gone, and the button stays dimmed, but the wheel can be left.
    NumeroDeMonedas = 0;
    aviso(*this, kSinFicha);
    engine().log().write(kSinFicha);
    ofrecer_cerrar_ruleta(*this);
}

void BtnGirarRuleta::leer_anuncio(const rt::AsyncEvent& e) {
    engine().log().write("BtnGirarRuleta: " + datos_del_anuncio(e));
    // Every screen hears every advert event: only the video this button showed pays a spin.
    if (anuncio_.atender(*this, e) == RespuestaAnuncio::Recompensa) giro_extra_ganado();
}

void BtnGirarRuleta::giro_extra_ganado() {
    rt::Engine& e = engine();
    EstadoGlobal& g = global(*this);
    // Read before the increment below: 0 is the first extra spin and 1 the second, each registered
    // under its own number. Later ones register nothing.
    if (g.anuncio_ruleta == 0)
        registrar_en_bd(*this, "Anuncios", 8);
    else if (g.anuncio_ruleta == 1)
        registrar_en_bd(*this, "Anuncios", 9);
    // Without the re-arm the wheel would still count as stopped after its prize and would drop the
    // next request. Its angle is kept, so the next spin starts where the last one ended.
    if (Ruleta* ruleta = e.first<Ruleta>()) ruleta->rearmar();
    // Set, not added: there is never more than one spin in hand.
    NumeroDeMonedas = 1;
    image_alpha = kActivo;
    g.anuncio_ruleta += 1;
    // The earned spin has to be tried before the wheel can be left; the claim's failure or
    // refusal, or the prize, lights the close button again.
    atenuar_cerrar(e);
    contabilizar_anuncio_en_misiones(*this);
    // Asked for now so that a video can be ready when the next prize decides whether to light the
    // button.
    cargar_anuncio_recompensado(*this);
}

void BtnGirarRuleta::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& g = e.gfx();
    rt::Assets& a = e.assets();
    const EstadoGlobal& estado = global(*this);
    const PuntoGui p = posicion_gui(*this);
    const double hundido = image_index >= 1 ? kHundido : 0;

    if (sprite_index != rt::kNone)
        g.draw_sprite(sprite_index, image_index, p.x, p.y, kEscalaGui, kEscalaGui, 0, kBlanco, image_alpha);
    texto_blanco_centrado(g, estado.FuenteCaracteres, image_alpha);
    // The label follows the order of on_tap(): a claim first, then a video. It still reads "Girar"
    // while a claim is out, because the spin is not yet spent.
    if (NumeroDeMonedas != 0) {
        g.draw_text(p.x, p.y + hundido, "Girar", kEscalaGui, kEscalaGui);
    } else if (anuncio_recompensado_listo(*this) && estado.anuncio_ruleta < kGirosExtra) {
        g.draw_text(p.x - 40, p.y - 25 + hundido, "Giro", 4, 4);
        g.draw_text(p.x - 40, p.y + 10 + hundido, "extra", 4, 4);
        if (rt::AssetId icono = a.sprite("spr_anuncio"); icono != rt::kNone)
            g.draw_sprite(icono, 0, p.x + 80, p.y - 5 + hundido, kEscalaGui, kEscalaGui, 0, kBlanco,
                          image_alpha);
        if (rt::AssetId brillo = a.sprite("spr_brillo_72x40"); brillo != rt::kNone)
            g.draw_sprite(brillo, animacion, p.x, p.y, kEscalaGui, kEscalaGui, 0, kBlanco, image_alpha);
    } else {
        g.draw_text(p.x, p.y - 25, "Sin giros", 3, 3);
        g.draw_text(p.x, p.y + 10, "disponibles", 3, 3);
    }
    // Drawn after the button and its labels so that the dark layer covers them.
    if (ConectandoAlServidor) {
        dibujar_fondo_negro(*this);
        g.draw_text(540, 960, "Conectando a\nel servidor...", kEscalaGui, kEscalaGui);
    }
    alineacion_y_opacidad_por_defecto(g);
    mostrar_particulas_gui(*this);
}

// ---- the close button ----

void BtnCerrarRuleta::on_step() {
    if (image_alpha >= kActivo && !engine().exists<MensajeGeneral>())
        efecto_precionar_boton_libre(*this);
    else
        image_index = 0;
}

void BtnCerrarRuleta::on_tap(const rt::Gesture&) {
    rt::Engine& e = engine();
    // A dimmed button means a claim, a spin or an unused extra spin is pending, and closing would
    // lose it.
    if (image_alpha < kActivo || e.exists<MensajeGeneral>()) return;
    reproducir_sonido(*this, "snd_boton_seleccion");
    // All three parts of the popup go together. The daily gift button is left alone, and its
    // countdown runs on.
    e.for_each<BtnGirarRuleta>([](BtnGirarRuleta& b) { b.destroy(); });
    e.for_each<Ruleta>([](Ruleta& r) { r.destroy(); });
    destroy();
}

void BtnCerrarRuleta::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& g = e.gfx();
    const EstadoGlobal& estado = global(*this);
    const PuntoGui p = posicion_gui(*this);
    if (sprite_index != rt::kNone)
        g.draw_sprite(sprite_index, image_index, p.x, p.y, kEscalaGui, kEscalaGui, 0, kBlanco, image_alpha);
    texto_blanco_centrado(g, estado.FuenteCaracteres, image_alpha);
    g.draw_text(p.x, p.y, "Cerrar", estado.EscalaFuente, estado.EscalaFuente);
    alineacion_y_opacidad_por_defecto(g);
    mostrar_particulas_gui(*this);
}

}  // namespace juego
