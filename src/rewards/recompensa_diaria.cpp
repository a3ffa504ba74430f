// The daily gift button: the timer request, the countdown and the opening of the daily wheel.
#include "rewards/recompensa_diaria.h"

#include <cstdio>

#include "core/datos_guardados.h"
#include "core/interfaz.h"
#include "core/juego.h"
#include "core/sonido.h"
#include "online/servidor_web.h"
#include "rewards/ruleta_diaria.h"
#include "runtime/engine.h"
#include "runtime/http.h"

namespace juego {

namespace {

constexpr int kPasosAnimacion = 5;  // frames per frame of the loading animation and the shine
constexpr int kPrimerTic = 30;      // frames from the reply to the first tick of the countdown
constexpr double kHundido = 5;      // overlay units the pressed labels sink
constexpr std::string_view kEtiqueta = "TiempoParaRecompensa.php: ";

// With no HTTP service in the engine the button counts as offline, just as when the network is
// down.
bool en_linea(const rt::Instance& self) {
    rt::HttpClient* http = self.engine().services().http;
    return http && http->is_online();
}

// The next frame of an animation that shows frames 0 to count − 2 of its sprite.
int siguiente_cuadro(const rt::Instance& self, const char* sprite, int cuadro) {
    const rt::SpriteInfo* info =
        self.engine().assets().sprite_info_or_null(self.engine().assets().sprite(sprite));
    // A sprite of 8 frames runs from 0 to 6: after 6, 7 >= 7 goes back to 0, so the last frame is
    // not shown. With no sprite info the count is 1 and the result stays 0.
    const int cuadros = info ? info->frames : 1;
    return cuadro + 1 >= cuadros - 1 ? 0 : cuadro + 1;
}

}  // namespace

std::optional<std::int64_t> segundos_para_regalo(std::string_view respuesta) {
    const std::optional<std::uint64_t> s = leer_decimal(respuesta);
    // Empty and 0 must stay apart: empty keeps the button waiting, 0 shows the gift as due.
    if (!s) return std::nullopt;
    // The server never sends 86,400 or more; such a reply shows the gift as due and the claim decides.
    if (*s >= static_cast<std::uint64_t>(kSegundosEntreRegalos) || *s == 0) return 0;
    // Here s is 1 to 86,399, so the cast loses nothing and the result is at least 1: a claim 3,600
    // seconds ago leaves 82,800. The limit is tested on the unsigned value, so a huge reply cannot
    // turn negative here.
    return kSegundosEntreRegalos - static_cast<std::int64_t>(*s);
}

std::string texto_de_cuenta(std::int64_t horas, std::int64_t minutos, std::int64_t segundos) {
    // Room for three numbers of 20 characters, two colons and the closing zero: 63 bytes.
    char texto[64];
    std::snprintf(texto, sizeof texto, "%02lld:%02lld:%02lld", static_cast<long long>(horas),
                  static_cast<long long>(minutos), static_cast<long long>(segundos));
    return texto;
}

// Must follow every change of segundos, because regalo_listo() and the drawing read these three
// fields instead. 3,725 seconds give 1, 62 % 60 = 2 and 5, shown as 01:02:05.
void BtnRecompensaDiaria::calcular_campos() {
    horas = segundos / 3600;
    minutos = (segundos / 60) % 60;
    segun2 = segundos % 60;
}

// The spin button calls this when the server grants a claim. The fields become 24:00:00, so
// regalo_listo() turns false at once. Setting alarm[0] revives a countdown that ended at zero and
// replaces a pending tick instead of adding a second one.
void BtnRecompensaDiaria::reiniciar_cuenta() {
    segundos = kSegundosEntreRegalos;
    calcular_campos();
    MostrarCotador = true;
    alarm[0] = 1;
}

void BtnRecompensaDiaria::on_create() {
    Juego& juego = juego_de(*this);
    const std::uint64_t id = ArchivoDatosGuardados(juego.almacen(), engine().log()).leer(&DatosGuardados::ID);
    if (id == 0) {
        destroy();
        // Without this return the request would still go out with ID 0.
        return;
    }
    post = enviar_al_servidor(*this, "TiempoParaRecompensa.php", {{"ID", std::to_string(id)}});
    MostrarCotador = false;
    segundos = kSegundosEntreRegalos;
    // Three zeros read as a due gift; only MostrarCotador, false until the reply, holds
    // regalo_listo() back.
    horas = minutos = segun2 = 0;
    animacion = animacionBrillo = 0;
    alarm[1] = kPasosAnimacion;
    alarm[2] = kPasosAnimacion;
    // A button created offline goes away at once. If the network drops later, before the reply, it
    // stays and draws the no-connection text.
    if (!en_linea(*this)) destroy();
}

void BtnRecompensaDiaria::on_async(const rt::AsyncEvent& e) {
    const std::optional<std::string> texto = respuesta_propia(*this, e, post, kEtiqueta);
    if (!texto || es_respuesta_de_fallo(*texto)) return;
    const std::optional<std::int64_t> restantes = segundos_para_regalo(*texto);
    if (!restantes) {
        engine().log().write(std::string(kEtiqueta) + "not a decimal number, still waiting");
        return;
    }
    segundos = *restantes;
    calcular_campos();
    MostrarCotador = true;
    // With 0 left the gift is already due and no tick is started.
    if (segundos > 0) alarm[0] = kPrimerTic;
}

void BtnRecompensaDiaria::on_alarm(int i) {
    switch (i) {
        case 0:
            if (segundos > 0) --segundos;
            calcular_campos();
            // The tick from 1 to 0 sets no further alarm: the gift is due and the countdown rests
            // until reiniciar_cuenta().
            if (segundos > 0) alarm[0] = engine().room_speed();
            break;
        case 1:
            animacion = siguiente_cuadro(*this, "spr_cargando_tabla_mejores_puntajes", animacion);
            alarm[1] = kPasosAnimacion;
            break;
        case 2:
            animacionBrillo = siguiente_cuadro(*this, "spr_brillo_72x40", animacionBrillo);
            alarm[2] = kPasosAnimacion;
            break;
        default:
            break;
    }
}

void BtnRecompensaDiaria::on_step() {
    if (no_hay_objetos(*this) && regalo_listo())
        efecto_precionar_boton(*this);
    else
        image_index = 0;  // a press that opened the wheel does not stay on the countdown
}

void BtnRecompensaDiaria::on_tap(const rt::Gesture&) {
    // The same two conditions as in on_step(), so a button that shows no press effect takes no tap
    // either.
    if (!no_hay_objetos(*this) || !regalo_listo()) return;
    reproducir_sonido(*this, "snd_boton_seleccion");
    rt::Engine& e = engine();
    const rt::View& v = e.view();
    // Opening the wheel claims nothing: the countdown restarts only when the spin button's claim
    // is granted. No close button is created here; ofrecer_cerrar_ruleta() adds it later.
    e.create<Ruleta>(v.x + 108, v.y + 170, -1);
    e.create<BtnGirarRuleta>(v.x + 108, v.y + 280, -2);
}

void BtnRecompensaDiaria::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& g = e.gfx();
    rt::Assets& a = e.assets();
    const EstadoGlobal& estado = global(*this);
    const PuntoGui p = posicion_gui(*this);
    const double hundido = image_index >= 1 ? kHundido : 0;

    // Tested before MostrarCotador, which is true for a due gift as well.
    if (regalo_listo()) {
        texto_blanco_centrado(g, estado.FuenteCaracteres, 1);
        const double escala = estado.EscalaFuente - 1.2;
        g.draw_text(p.x - 40, p.y - 25 + hundido, "Regalo", escala, escala);
        g.draw_text(p.x - 40, p.y + 15 + hundido, "listo", escala, escala);
        if (rt::AssetId regalo = a.sprite("spr_regalo"); regalo != rt::kNone)
            g.draw_sprite(regalo, 0, p.x + 95, p.y - 5 + hundido, kEscalaGui, kEscalaGui);
        if (rt::AssetId brillo = a.sprite("spr_brillo_72x40"); brillo != rt::kNone)
            g.draw_sprite(brillo, animacionBrillo, p.x, p.y, kEscalaGui, kEscalaGui);
    } else if (MostrarCotador) {
        texto_blanco_centrado(g, estado.FuenteCaracteres, 1);
        g.draw_text(p.x, p.y - 30 + hundido, "Regalo en", 3, 3);
        g.draw_text(p.x, p.y + 10 + hundido, texto_de_cuenta(horas, minutos, segun2), kEscalaGui, kEscalaGui);
    } else if (en_linea(*this)) {
        if (rt::AssetId cargando = a.sprite("spr_cargando_tabla_mejores_puntajes"); cargando != rt::kNone)
            g.draw_sprite(cargando, animacion, p.x, p.y - 5, 2, 2);
    } else {
        texto_blanco_centrado(g, estado.FuenteAcentos, 1);
        g.draw_text(p.x, p.y - 5 + hundido, "Sin\nconexi%n", 4, 4);
    }
    alineacion_por_defecto(g);
    mostrar_particulas_gui(*this);
}

}  // namespace juego
