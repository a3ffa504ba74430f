// Run end: the guard, the world stop, the revive offer and its second button, the revive, and the
// goal with its banking and level unlock.
#include "run/fin_partida.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/anuncio_recompensado.h"
#include "core/datos_guardados.h"
#include "core/interfaz.h"
#include "core/juego.h"
#include "core/mensajes.h"
#include "core/monedas.h"
#include "core/sonido.h"
#include "core/total_dinero.h"
#include "online/registros.h"
#include "rewards/ruleta_revivir.h"
#include "run/control_juego.h"
#include "run/menu_pausa.h"
#include "run/multiplicar_moneda.h"
#include "run/objetos_nivel.h"
#include "run/pantallas_fin_partida.h"
#include "run/personaje.h"
#include "runtime/audio.h"
#include "runtime/engine.h"

namespace juego {

namespace {

constexpr int kBlanco = 16777215;  // white
constexpr const char* kCancion = "CancionJuego";
constexpr int kRevivesPorPartida = 4;  // the offer is made while fewer have been used
const rt::Fixed kAparicion = 0.04;     // the second button's fade-in per frame

template <class T>
T& crear_en_vista(const rt::Instance& self, double x, double y, int depth) {
    rt::Engine& e = self.engine();
    return e.create<T>(e.view().x + x, e.view().y + y, depth);
}

rt::Audio* audio(const rt::Instance& self) {
    return self.engine().services().audio;
}

void detener_fondos(rt::Engine& e) {
    for (const char* capa : {"Fondo_1", "Fondo_2", "Fondo_3"})
        if (rt::BackgroundLayer* l = e.background(capa)) l->hspeed = 0;
}

// The game-over screen with the coin balance and the multiplier above it, when a video is loaded.
void crear_fin_con_multiplicador(const rt::Instance& self) {
    crear_en_vista<TotalDinero>(self, 130, 24, -3);
    crear_en_vista<BtnTerminarPartida>(self, 108, 290, -2);
    crear_en_vista<BtnMultiplicarMonedaPerder>(self, 108, 240, -3);
}

void cerrar_oferta(rt::Engine& e) {
    e.for_each<BtnGirarRuletaRevivirAnuncio>([](rt::Instance& i) { i.destroy(); });
    e.for_each<RuletaRevivir>([](rt::Instance& i) { i.destroy(); });
}

}  // namespace

bool partida_terminada(const rt::Instance& self) {
    return global(self).partidaTerminada;
}

bool marcar_partida_terminada(rt::Instance& self) {
    EstadoGlobal& g = global(self);
    if (g.partidaTerminada) return false;
    g.partidaTerminada = true;
    return true;
}

void quitar_marca_partida_terminada(rt::Instance& self) {
    global(self).partidaTerminada = false;
}

void terminar_partida(rt::Instance& self) {
    if (!marcar_partida_terminada(self)) return;
    rt::Engine& e = self.engine();
    EstadoGlobal& g = global(self);

    g.velocidad = 0;
    // A pending return of the song's pitch after an earlier hit must not lift it under the offer.
    if (ControlJuego* control = e.first<ControlJuego>()) control->alarm[0] = -1;
    detener_fondos(e);
    if (rt::Audio* a = audio(self)) a->manager_pitch(kCancion, 0.2, 30);
    e.deactivate_kind<BtnPausa>();
    // Every loss of the last life is posted, also one the player then revives.
    registrar_niveles_en_bd(self, g.nivelActual, 0);

    const bool listo = anuncio_recompensado_listo(self);
    if (g.oportunidadesRevivir < kRevivesPorPartida) {
        if (listo) {
            crear_en_vista<RuletaRevivir>(self, 108, 170, -2);
            crear_en_vista<BtnGirarRuletaRevivirAnuncio>(self, 67, 280, -3);
            crear_en_vista<BtnOmitirRuletaContinuarJugando>(self, 150, 280, -4);
        } else {
            crear_en_vista<BtnTerminarPartida>(self, 108, 210, -3);
        }
    } else if (listo) {
        crear_fin_con_multiplicador(self);
    } else {
        crear_en_vista<BtnTerminarPartida>(self, 108, 210, -3);
    }
}

void continuar_partida(rt::Instance& self) {
    rt::Engine& e = self.engine();
    EstadoGlobal& g = global(self);
    // One of each at most, the first the search finds: the rest stay where they are.
    if (Picos* picos = e.collision_rect<Picos>(0, 0, 216, 320)) picos->destroy();
    if (Misil* misil = e.collision_rect<Misil>(0, 0, 216, 320)) misil->destroy();
    if (rt::Audio* a = audio(self)) a->manager_pitch(kCancion, 1, 30);
    g.anunciosVistos = 0;
    g.oportunidadesRevivir += 1;
    e.activate_kind<BtnPausa>();
    cerrar_oferta(e);
    // The wheel is gone before the player hears this tap: it is the button's, not a jump.
    e.for_each<Personaje>([](Personaje& p) { p.ignorar_toque_actual(); });
    quitar_marca_partida_terminada(self);
    self.destroy();
}

void superar_partida(rt::Instance& self) {
    if (!marcar_partida_terminada(self)) return;
    rt::Engine& e = self.engine();
    EstadoGlobal& g = global(self);

    e.for_each<Picos>([](rt::Instance& i) { i.destroy(); });  // Captus and PicosVertical with them
    e.for_each<Misil>([](rt::Instance& i) { i.destroy(); });
    detener_fondos(e);
    mostrar_particulas_recompensas(self);
    g.velocidad = 0;
    if (rt::Audio* a = audio(self)) a->manager_volume_all(0, 15);
    reproducir_sonido(self, "snd_nivel_superado");
    e.deactivate_kind<BtnPausa>();
    crear_en_vista<TotalDinero>(self, 130, 24, -1);

    const std::uint64_t puntaje = static_cast<std::uint64_t>(std::max<std::int64_t>(0, g.puntajePartida));
    {
        // The run's coins and the next level reach the file together: coins without the level
        // would pay the same level twice.
        LoteDeGuardado lote(juego_de(self).almacen(), e.log());
        cobrar_partida(self, puntaje);
        ArchivoDatosGuardados(juego_de(self).almacen(), e.log()).modificar([&](DatosGuardados& d) {
            // Nothing is unlocked past the table's last level, and the level number stops at 65,535.
            g.nivelActual = d.registrar_nivel_superado(g.nivelActual);
            const std::uint64_t tope = std::numeric_limits<std::uint64_t>::max();
            g.puntajeTemporada = puntaje > tope - g.puntajeTemporada ? tope : g.puntajeTemporada + puntaje;
            d.set_PuntajeDeTemporada(g.puntajeTemporada);
            d.set_Tutorial(1);
            d.set_GenerarNivel(0);
        });
    }
    // The level sent is the one just unlocked.
    registrar_niveles_en_bd(self, g.nivelActual, 1);

    if (anuncio_recompensado_listo(self)) {
        crear_en_vista<BtnSuperarPartidaContinuar>(self, 108, 290, -1);
        crear_en_vista<BtnAnuncioMultiplicarMoneda>(self, 108, 240, -2);
    } else {
        crear_en_vista<BtnSuperarPartidaContinuar>(self, 108, 260, -1);
    }
}

bool hay_boton_terminar_partida(const rt::Instance& self) {
    return self.engine().exists<BtnTerminarPartida>();
}

bool hay_pantalla_fin_partida(const rt::Instance& self) {
    return hay_boton_terminar_partida(self) || self.engine().exists<BtnSuperarPartidaContinuar>();
}

bool hay_ruleta_revivir(const rt::Instance& self) {
    return self.engine().exists<RuletaRevivir>();
}

// ---- the offer's second button ----

bool BtnOmitirRuletaContinuarJugando::en_espera() const {
    const rt::Engine& e = engine();
    // The prize box is modal: "Continuar jugando" must not resume the run behind it.
    if (e.exists<MensajeGeneral>()) return true;
    const RuletaRevivir* ruleta = e.first<RuletaRevivir>();
    return ruleta && ruleta->ruleta_girando;
}

void BtnOmitirRuletaContinuarJugando::on_step() {
    // While the wheel spins the button keeps the frame it has; under the prize box it shows none.
    if (engine().exists<MensajeGeneral>())
        image_index = 0;
    else if (!en_espera())
        efecto_precionar_boton_libre(*this);
}

void BtnOmitirRuletaContinuarJugando::on_tap(const rt::Gesture&) {
    if (en_espera()) return;
    if (global(*this).anunciosVistos != 0) {
        continuar_partida(*this);
        return;
    }
    // "Omitir": the game-over screen in place of the offer.
    cerrar_oferta(engine());
    if (anuncio_recompensado_listo(*this))
        crear_fin_con_multiplicador(*this);
    else
        crear_en_vista<BtnTerminarPartida>(*this, 108, 260, -3);
    destroy();
}

void BtnOmitirRuletaContinuarJugando::on_draw_overlay() {
    rt::Graphics& g = engine().gfx();
    const EstadoGlobal& estado = global(*this);
    if (alfa < rt::Fixed(1)) alfa += kAparicion;
    const double opacidad = alfa;
    const PuntoGui p = posicion_gui(*this);
    const bool presionado = image_index >= 1;
    if (sprite_index != rt::kNone)
        g.draw_sprite(sprite_index, image_index, p.x, p.y, kEscalaGui, kEscalaGui, 0, kBlanco, opacidad);
    texto_blanco_centrado(g, estado.FuenteCaracteres, opacidad);
    const bool omitir = estado.anunciosVistos == 0;
    const double escala = omitir ? 4 : 3.5;
    g.draw_text(p.x, presionado ? p.y : p.y - 5, omitir ? "Omitir" : "Continuar jugando", escala, escala, 0,
                12, 60);
    alineacion_y_opacidad_por_defecto(g);
    mostrar_particulas_gui(*this);
}

}  // namespace juego
