// The run controller: the run's start, the level assembly, the speed schedule, the HUD; and
// comenzar_partida, the way into a run.
#include "run/control_juego.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "chunks/catalogo.h"
#include "chunks/seleccionar_bloques.h"
#include "core/datos_guardados.h"
#include "core/interfaz.h"
#include "core/juego.h"
#include "core/transiciones.h"
#include "rewards/ruleta_revivir.h"
#include "run/fin_partida.h"
#include "run/mensaje_bonus.h"
#include "run/menu_pausa.h"
#include "run/objetos_nivel.h"
#include "run/pantallas_fin_partida.h"
#include "run/personaje.h"
#include "runtime/adverts.h"
#include "runtime/audio.h"
#include "runtime/engine.h"

namespace juego {

namespace {

constexpr int kBlanco = 16777215;     // white
constexpr int kGrisOscuro = 4605510;  // dark grey: the empty bar
constexpr int kGrisClaro = 12698049;  // light grey: the upper bar
constexpr int kGrisMedio = 8618883;   // mid grey: the lower bar
constexpr const char* kCancion = "CancionJuego";
constexpr int kXPrimerBloque = 224;
constexpr int kTamanoBanner = 6;

// Speeds of the schedule's six bands. Level 1 is slower only in the first three.
constexpr double kVelocidadesNivel1[6] = {0.75, 0.8, 0.85, 1.85, 2.05, 2.25};
constexpr double kVelocidades[6] = {1.25, 1.45, 1.65, 1.85, 2.05, 2.25};

ArchivoDatosGuardados archivo(const rt::Instance& self) {
    return {juego_de(self).almacen(), self.engine().log()};
}

}  // namespace

// ---- the way into a run ----

void comenzar_partida(Juego& juego, std::int64_t nivel) {
    rt::Engine& e = juego.engine();
    EstadoGlobal& g = juego.estado();
    if (e.exists<Transicion>()) {
        e.log().write("comenzar_partida: a fade is running, nothing charged");
        return;
    }
    ArchivoDatosGuardados(juego.almacen(), e.log()).modificar([&](DatosGuardados& d) {
        for (int i = 0; i < 6; ++i) {
            const int valor = g.boostersActivados[size_t(i)];
            const int k = i + 1;
            if (valor > 0 && (i != g.boosterExtra || valor == 2)) {
                // The stock is an unsigned count: a booster chosen with none left costs nothing.
                const std::uint64_t stock = d.CantidadDeBoosterDisponible(k);
                if (stock == 0)
                    e.log().write("comenzar_partida: booster " + std::to_string(k) + " has no stock");
                d.set_CantidadDeBoosterDisponible(k, stock > 0 ? stock - 1 : 0);
                d.set_UltimaVezQueSeUsoElBooster(k, 1);
            } else if (valor == 0) {
                d.set_UltimaVezQueSeUsoElBooster(k, 0);
            }
            // Granted free and not chosen: neither the stock nor the last-used flag changes.
        }
    });
    g.nivelActual = nivel;
    const std::string sala = nivel == 1 ? "rm_nivel_" + std::to_string(nivel) : "rm_nivel_procedural";
    room_goto_fade(e, sala, kBlanco, rt::Fixed(0.05));
}

void comenzar_partida(const rt::Instance& self, std::int64_t nivel) {
    comenzar_partida(juego_de(self), nivel);
}

int cantidad_de_bloques(std::int64_t nivel) {
    if (nivel <= 4) return 20;
    if (nivel <= 8) return 22;
    if (nivel <= 12) return 24;
    if (nivel <= 16) return 26;
    if (nivel <= 20) return 28;
    return 30;
}

// ---- the controller ----

void ControlJuego::on_create() {
    rt::Engine& e = engine();
    EstadoGlobal& g = global(*this);

    // 1. Adverts for the run's screens.
    mostrarAnuncios = archivo(*this).leer(&DatosGuardados::MostrarAnuncios);
    if (rt::Adverts* anuncios = e.services().adverts) {
        if (mostrarAnuncios == 1) anuncios->load_interstitial();
        anuncios->load_rewarded();
    }

    // 2. The run's state.
    g.anunciosVistos = 0;
    g.oportunidadesRevivir = 0;
    g.partidasJugadas += 1;
    quitar_marca_partida_terminada(*this);

    // 3. The song starts silent and fades in when music is on.
    if (rt::Audio* a = e.services().audio) {
        a->manager_pitch(kCancion, 1, 1);
        a->manager_play_looped(kCancion);
        a->manager_volume(kCancion, 0, 0);
        if (g.musica) a->manager_volume(kCancion, 1, 30);
    }

    // 4. Boosters 1 to 3 become lives, the ammunition threshold and the magnet, once.
    g.vidas = 3 + g.boostersActivados[0];
    g.boostersActivados[0] = 0;
    g.municionLimite = int(16.0 / (1 + g.boostersActivados[1]));
    g.boostersActivados[1] = 0;
    g.municion = 0;
    g.poderIman = g.boostersActivados[2];
    g.boostersActivados[2] = 0;

    // 5. Score, speed and the schedule's thresholds.
    g.puntajePartida = 0;
    controladorVelocidad = 1;
    g.velocidad = 1;
    pasos = 0;
    const int rs = e.room_speed();
    tiempoDificultad1 = rs * 5;
    tiempoDificultad2 = rs * 15;
    tiempoDificultad3 = rs * 25;
    tiempoDificultad4 = rs * 35;
    tiempoDificultad5 = rs * 45;
    pasos_barra = 0;

    // 6-7. The tutorial level is laid out in its room; every other level here.
    if (g.nivelActual != 1) armar_nivel(cantidad_de_bloques(g.nivelActual));

    // 8. Every tenth level is played invincible.
    g.invencibilidad = g.nivelActual % 10 == 0;
    if (g.invencibilidad) e.create<MensajeBonus>(e.room().width / 2, e.room().height / 2, -5);

    // 9. The run's mission counters.
    g.misiones.fill(0);
}

void ControlJuego::armar_nivel(int n) {
    rt::Engine& e = engine();
    rt::Random& azar = e.random();
    const rt::SpriteInfo* fondo = e.assets().sprite_info_or_null(e.assets().sprite("spr_fondo_1"));
    const int cuadros_fondo = fondo ? fondo->frames : 1;

    // A lost or abandoned level comes back with the same chunks and picture until it is passed.
    int cuadro = 0;
    bloques.assign(size_t(n), 0);
    archivo(*this).modificar([&](DatosGuardados& d) {
        if (d.GenerarNivel() == 0) {
            cuadro = int(azar.irandom_range(0, cuadros_fondo - 1));
            d.set_FondoActual(std::uint8_t(cuadro));
            for (int i = 0; i < n; ++i) {
                bloques[size_t(i)] = int(azar.irandom_range(chunks::kPrimerId, chunks::kUltimoIdLleno));
                d.set_Bloque(i, std::uint16_t(bloques[size_t(i)]));
            }
            d.set_GenerarNivel(1);
        } else {
            cuadro = d.FondoActual();
            for (int i = 0; i < n; ++i) bloques[size_t(i)] = d.Bloque(i);
        }
    });
    if (rt::BackgroundLayer* capa = e.background("Fondo_1")) capa->frame = cuadro;

    xPosicion = kXPrimerBloque;
    for (int id : bloques) {
        chunks::seleccionar_bloques(*this, xPosicion, id);
        xPosicion += chunks::kAnchoBloque;
        e.log().write("Bloque " + std::to_string(id));
    }
    e.create<CactusBonus>(xPosicion + 40, 0, 0);
    e.create<Meta>(xPosicion + 120, 0, 0);
}

void ControlJuego::on_alarm(int i) {
    if (i != 0) return;
    if (rt::Audio* a = engine().services().audio) a->manager_pitch(kCancion, 1, 30);
}

void ControlJuego::on_step() {
    rt::Engine& e = engine();
    // The run-end screens and the revive wheel stop the clock; the run end has set the speed to 0.
    if (e.exists<BtnTerminarPartida>() || e.exists<BtnSuperarPartidaContinuar>() || e.exists<RuletaRevivir>())
        return;
    EstadoGlobal& g = global(*this);
    pasos += 1;
    const int banda = pasos < tiempoDificultad1   ? 0
                      : pasos < tiempoDificultad2 ? 1
                      : pasos < tiempoDificultad3 ? 2
                      : pasos < tiempoDificultad4 ? 3
                      : pasos < tiempoDificultad5 ? 4
                                                  : 5;
    const double v = g.nivelActual == 1 ? kVelocidadesNivel1[banda] : kVelocidades[banda];
    controladorVelocidad = v;
    if (rt::BackgroundLayer* capa = e.background("Fondo_1")) capa->hspeed = -0.5 * v;
    if (rt::BackgroundLayer* capa = e.background("Fondo_2")) capa->hspeed = -0.5 * v;
    if (rt::BackgroundLayer* capa = e.background("Fondo_3")) capa->hspeed = -0.3 * v;
    g.velocidad = v;
}

void ControlJuego::on_async(const rt::AsyncEvent& e) {
    if (e.kind != rt::AsyncKind::Advert || !e.has("type")) return;
    if (e.str("type") != rt::advert_event::kInitialised || mostrarAnuncios != 1) return;
    if (rt::Adverts* anuncios = engine().services().adverts) anuncios->create_banner(kTamanoBanner, true);
}

void ControlJuego::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& gr = e.gfx();
    rt::Assets& a = e.assets();
    const EstadoGlobal& g = global(*this);

    gr.state.colour = kBlanco;
    gr.state.alpha = 1;
    gr.state.font = g.FuenteCaracteresV2;
    gr.state.font_is_sprite = true;

    // Lives and the run's score, top left.
    if (rt::AssetId vida = a.sprite("spr_icono_vida"); vida != rt::kNone)
        gr.draw_sprite(vida, 0, 70, 70, 5, 5);
    if (rt::AssetId moneda = a.sprite("spr_moneda"); moneda != rt::kNone)
        gr.draw_sprite(moneda, 0, 30, 125, 5, 5);
    gr.state.halign = rt::HAlign::Left;
    gr.state.valign = rt::VAlign::Middle;
    gr.draw_text(120, 70, std::to_string(g.vidas), 7.5, 7.5);
    gr.draw_text(120, 165, std::to_string(g.puntajePartida), 7.5, 7.5);

    // The ammunition bar, bottom centre.
    const double p = g.municionLimite > 0 ? g.municion * 100.0 / g.municionLimite : 0;
    bool blanco = false;
    if (p >= 100) {
        pasos_barra = pasos_barra + 1 >= 10 ? 0 : pasos_barra + 1;
        blanco = pasos_barra <= 4;
    }
    if (rt::AssetId icono = a.sprite("spr_icono_municion"); icono != rt::kNone)
        gr.draw_sprite(icono, 0, 280, 1732, 5, 5);
    gr.draw_bar(330, 1715, 870, 1730, p, kGrisOscuro, blanco ? kBlanco : kGrisClaro, true);
    gr.draw_bar(330, 1730, 870, 1750, p, kGrisOscuro, blanco ? kBlanco : kGrisMedio, true);
    if (rt::AssetId contorno = a.sprite("spr_contorno_barra"); contorno != rt::kNone)
        gr.draw_sprite(contorno, blanco ? 1 : 0, 600, 1732, 5, 5);
    gr.state.halign = rt::HAlign::Center;
    // Halves round up: 12.5 shows as 13.
    const std::string texto = p >= 100 ? "DISPARA" : std::to_string(std::lround(p)) + "%";
    gr.draw_text(600, 1732, texto, 5, 5);
    alineacion_por_defecto(gr);
}

// ---- the level rooms ----

rt::RoomDef sala_de_nivel(std::string nombre, std::function<void(rt::Engine&)> colocar) {
    rt::RoomDef sala;
    sala.name = std::move(nombre);
    sala.width = 216;
    sala.height = 384;
    sala.view = rt::View{};
    for (const char* capa : {"Fondo_1", "Fondo_2", "Fondo_3"}) {
        rt::BackgroundLayer fondo;
        fondo.name = capa;
        fondo.sprite_name = std::string("spr_fondo_") + capa[6];
        sala.backgrounds.push_back(fondo);
    }
    sala.place_instances = [colocar = std::move(colocar)](rt::Engine& e) {
        e.create<ControlJuego>(0, 0, 0);
        e.create<Suelo>(0, kYSuelo, 0);
        e.create<Personaje>(kXPersonaje, kYSuelo, -3);
        // Top right, clear of the HUD, and in front of the level objects passing under it.
        e.create<BtnPausa>(198, 18, -4);
        if (colocar) colocar(e);
    };
    return sala;
}

}  // namespace juego
