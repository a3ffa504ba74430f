// EstadoGlobal: the one record of state that the whole game shares, alive for the whole process.
// The boot (Intro) fills it; every room reads and writes single fields. Nothing here is saved by
// itself: the progress fields are mirrors of the save file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/assets.h"
#include "runtime/instance.h"

namespace juego {

// One instance put to sleep by the culling: its id and the box it had, in room units.
struct InstanciaDesactivada {
    rt::InstanceId id = rt::kNoInstance;
    double izquierda = 0, arriba = 0, derecha = 0, abajo = 0;
};

struct EstadoGlobal {
    // Settings: on at every start, never saved.
    bool sonido = false;
    bool musica = false;
    bool vibracion = false;

    // Build settings, set at boot. The password comes from the game's settings, never from code.
    bool ModoDesarrollador = false;
    std::string NombreDelSubdominio;
    std::string Contrasena;

    // Presentation.
    rt::AssetId FuenteCaracteres = rt::kNone;
    rt::AssetId FuenteCaracteresV2 = rt::kNone;
    rt::AssetId FuenteAcentos = rt::kNone;
    double EscalaFuente = 5;
    int SistemAccionExitosa = -1;
    int ParticleAccionExitosa = -1;
    int EmisorAccionExitosa = -1;

    // Mirrors of the save file.
    uint64_t TotalMonedas = 0;
    uint64_t MejorPuntajePersonal = 0;
    uint64_t puntajeTemporada = 0;
    std::string NombreUsuario;  // filled up with spaces to 15 bytes; 15 spaces = no name yet
    int64_t nivelActual = 1;
    int skinActual = 1;
    std::string EntradaNombreJugador;

    // The run.
    double velocidad = 0;
    int vidas = 0;
    int municion = 0;
    int municionLimite = 0;
    int poderIman = 0;
    bool invencibilidad = false;
    int64_t puntajePartida = 0;
    std::array<int64_t, 10> misiones{};
    int oportunidadesRevivir = 0;
    int anunciosVistos = 0;
    double xPersonaje = 0, yPersonaje = 0;
    bool personajePausado = false;  // a player stood in the room at the pause (xPersonaje holds it)
    // The run-ended guard: set by the first run end, cleared at run start and by a revive.
    bool partidaTerminada = false;

    // Boosters: entry id - 1 belongs to booster id.
    std::array<int, 6> boostersActivados{};
    int boosterExtra = -1;
    std::array<int64_t, 10> boostersDisponibles{};

    // Adverts, wheels and missions.
    int partidasJugadas = 0;
    int anuncio_ruleta = 0;
    rt::InstanceId id_de_boton_recompensa = rt::kNoInstance;

    // Skin shop.
    bool seleccionandoSkin = false;
    std::vector<rt::InstanceId> skinsDisponibles;
    int posicionSkins = 0;
    int64_t PrecioDelProducto = 0;
    // The save's skin bytes 1 to 75 as one load read them during frame frameEspejoSkins: the 25
    // cells of a new tab read their bytes in the same step and share that one load. An unlock's save
    // drops it.
    std::array<std::uint8_t, 76> espejoSkins{};
    uint64_t frameEspejoSkins = UINT64_MAX;

    // The notification permission: the main menu asks the push service once per process for its
    // report, and asks the player at most once per process.
    bool permisoNotificacionConsultado = false;
    bool permisoNotificacionPedido = false;

    // Blocking and the shared routines.
    int tipoDeBloqueo = 0;
    int TipoDeRuleta = 0;
    std::vector<InstanciaDesactivada> instancias_desactivadas;
    bool ModoDeJuegoInfinito = false;
};

}  // namespace juego
