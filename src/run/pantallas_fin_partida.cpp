// The run-end screens, the next-level button and the room after a passed level.
#include "run/pantallas_fin_partida.h"

#include <algorithm>

#include "core/datos_guardados.h"
#include "core/interfaz.h"
#include "core/juego.h"
#include "core/monedas.h"
#include "core/sonido.h"
#include "core/transiciones.h"
#include "rewards/misiones.h"
#include "run/control_juego.h"
#include "run/menu_prepartida.h"
#include "run/multiplicar_moneda.h"
#include "runtime/audio.h"
#include "runtime/engine.h"

namespace juego {

namespace {

constexpr int kBlanco = 16777215;  // white
constexpr int kPasosPanel = 3;     // frames per panel frame
constexpr int kEsperaConteo = 45;  // frames before the count starts
constexpr std::int64_t kPasoConteo = 10;
const rt::Fixed kAparicion = 0.02;  // the texts' fade-in per frame

}  // namespace

// ---- the screens ----

void PantallaFinPartida::on_create() {
    frame = 0;
    alfa = 0;
    monedaObetivo = global(*this).puntajePartida;
    monedasMostrar = 0;
    activarConteo = false;
    textoBoton = "No, gracias";
    alarm[0] = kPasosPanel;
    alarm[1] = kEsperaConteo;
}

void PantallaFinPartida::on_alarm(int i) {
    if (i == 0) {
        const rt::SpriteInfo* panel =
            engine().assets().sprite_info_or_null(engine().assets().sprite("spr_fondo_superar_nivel"));
        const int cuadros = panel ? panel->frames : 1;
        frame += 1;
        // The panel plays once and holds its last frame.
        if (frame < cuadros - 1) alarm[0] = kPasosPanel;
    } else if (i == 1) {
        activarConteo = true;
    }
}

void PantallaFinPartida::on_step() {
    efecto_precionar_boton_libre(*this);
}

void PantallaFinPartida::on_draw() {
    // In the world layer, so the stopped run behind is dimmed and the button stands over it.
    dibujar_fondo_negro(*this);
    draw_self();
}

void PantallaFinPartida::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& g = e.gfx();
    rt::Assets& a = e.assets();
    const EstadoGlobal& estado = global(*this);

    if (alfa < rt::Fixed(1)) alfa += kAparicion;
    // One tick for every frame in which the number rises; it never shows more than the target.
    if (activarConteo && monedasMostrar < monedaObetivo) {
        monedasMostrar = std::min(monedasMostrar + kPasoConteo, monedaObetivo);
        reproducir_sonido(*this, "snd_aumentar_puntaje");
    }

    // With a multiplier the texts stand higher, above its meter; its button lies between.
    const bool con_multiplicador = hay_multiplicador();
    const double panel_y = con_multiplicador ? -800 : -400;
    const PuntoGui p = posicion_gui(*this);
    const double f = image_index >= 1 ? 1 : 0;
    const double opacidad = alfa;

    if (rt::AssetId panel = a.sprite("spr_fondo_superar_nivel"); panel != rt::kNone)
        g.draw_sprite(panel, frame, p.x, p.y + panel_y, kEscalaGui, kEscalaGui);
    texto_blanco_centrado(g, estado.FuenteCaracteres);
    g.state.alpha = opacidad;
    g.draw_text(p.x, p.y + panel_y - 60, titulo(), estado.EscalaFuente + 1, estado.EscalaFuente + 1);
    const std::string cuenta =
        dar_formato_al_precio(static_cast<std::uint64_t>(std::max<std::int64_t>(0, monedasMostrar)));
    g.draw_text(p.x + 50, p.y + panel_y + 70, cuenta, estado.EscalaFuente, estado.EscalaFuente);
    if (rt::AssetId moneda = a.sprite("spr_moneda_juego"); moneda != rt::kNone) {
        // Just left of the number, whatever its width.
        const double w = g.string_width(cuenta);
        g.draw_sprite(moneda, 0, p.x - (w * kEscalaGui) / 2 - 10, p.y + panel_y + 70, kEscalaGui, kEscalaGui,
                      0, kBlanco, opacidad);
    }
    g.state.alpha = 1;
    g.draw_text(p.x, p.y + 5 * f, con_multiplicador ? textoBoton : std::string("Continuar"),
                estado.EscalaFuente, estado.EscalaFuente);
    alineacion_y_opacidad_por_defecto(g);
}

void PantallaFinPartida::on_tap(const rt::Gesture&) {
    // Nothing guards it: the count, the panel and the multiplier need not have finished. A second
    // tap during the transition starts no second one.
    if (rt::Audio* audio = engine().services().audio) audio->manager_stop_all();
    room_goto_transicion_flush(*this, sala_siguiente());
}

void BtnTerminarPartida::on_create() {
    Base::on_create();
    EstadoGlobal& g = global(*this);
    // The run's coins and its missions reach the file in one save.
    LoteDeGuardado lote(juego_de(*this).almacen(), engine().log());
    cobrar_partida(*this, static_cast<std::uint64_t>(std::max<std::int64_t>(0, g.puntajePartida)));
    verificar_superar_misiones(*this);
}

bool BtnTerminarPartida::hay_multiplicador() const {
    return engine().exists<BtnMultiplicarMonedaPerder>();
}

bool BtnSuperarPartidaContinuar::hay_multiplicador() const {
    return engine().exists<BtnAnuncioMultiplicarMoneda>();
}

// ---- the next-level button ----

void BtnSiguienteNivel::on_step() {
    efecto_precionar_boton(*this);
}

void BtnSiguienteNivel::on_tap(const rt::Gesture&) {
    if (!no_hay_objetos(*this)) return;
    reproducir_sonido(*this, "snd_boton_seleccion");
    // The boosters for the level just unlocked are chosen in the pre-run menu.
    crear_menu_prepartida(*this, global(*this).nivelActual);
}

void BtnSiguienteNivel::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& g = e.gfx();
    const EstadoGlobal& estado = global(*this);
    const PuntoGui p = posicion_gui(*this);
    const double f = image_index >= 1 ? 1 : 0;
    if (sprite_index != rt::kNone)
        g.draw_sprite(sprite_index, image_index, p.x, p.y, kEscalaGui, kEscalaGui, 0, kBlanco, image_alpha);
    texto_blanco_centrado(g, estado.FuenteCaracteres);
    g.state.alpha = 1;
    g.draw_text(p.x - 50, p.y - 20 + 5 * f, "Siguiente", estado.EscalaFuente - 1, estado.EscalaFuente - 1);
    g.draw_text(p.x - 50, p.y + 15 + 5 * f, "nivel", estado.EscalaFuente - 1, estado.EscalaFuente - 1);
    if (rt::AssetId play = e.assets().sprite("spr_play"); play != rt::kNone)
        g.draw_sprite(play, 0, p.x + 145, p.y - 5 + 5 * f, kEscalaGui, kEscalaGui);
    alineacion_y_opacidad_por_defecto(g);
    mostrar_particulas_gui(*this);
}

// ---- the room after a passed level ----

void ControlPartidaTerminada::on_back_key() {
    boton_regresar(*this);
}

}  // namespace juego
