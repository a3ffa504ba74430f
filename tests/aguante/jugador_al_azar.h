// The random player's long run: many seeds of `runner --monkey` against local web servers, a few at
// a time, and one record of everything they found: frames played, the rooms reached and how often,
// the dead ends, the saves that broke a save rule, and the sanitizers' reports.
//
// The seeds take turns at the ways a player can start (an empty data folder; a player with coins
// and missions to cash; a player at an invincible level), all against a web server whose daily
// gift comes back every few seconds; a share play against a server that demands an update, and a
// share are banned by the server after a first session. A share of the seeds draws through the
// real renderer (headless OpenGL ES), the rest through none.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace prueba {

struct Corrida {
    enum class Inicio { Nuevo, ConMonedas, Invencible, Actualizar, Baneado };
    std::uint64_t semilla = 1;
    long long frames = 100000;
    Inicio inicio = Inicio::Nuevo;
    bool dibuja = false;  // through the real renderer
};

// `cuantas` runs from seed `semilla` on, `frames` each; one in every `cada_dibujo` draws (0: none does),
// a different start in each block.
std::vector<Corrida> corridas(std::uint64_t semilla, int cuantas, long long frames, int cada_dibujo);

struct OpcionesAlAzar {
    std::string runner;             // the game binary
    std::string servidor;           // the runner-server binary
    std::filesystem::path carpeta;  // a work folder, emptied at the start
    int trabajos = 1;
    std::vector<Corrida> corridas;
};

struct Sala {
    std::uint64_t entradas = 0, frames = 0, mas_larga = 0;
};

struct ResultadoAlAzar {
    std::uint64_t frames = 0, frames_dibujados = 0, reinicios = 0;
    std::map<std::string, Sala> salas;    // every room of the game, those never reached with 0
    std::vector<std::string> callejones;  // dead ends: "ROOM (seed S, entered at frame F)"
    std::uint64_t guardados = 0, guardados_rotos = 0, ilegibles = 0;
    std::map<std::string, std::uint64_t> varios_guardados_por_frame;  // by room
    std::uint64_t envios = 0, rechazados = 0, lentos = 0, basura = 0, cortes = 0;
    int sanitizadores = 0;            // runs whose output holds a sanitizer's report
    std::vector<std::string> fallos;  // runs that failed, with why
    std::vector<std::uint64_t> semillas;

    // The whole record as text, for the closing note and the test's messages.
    std::string informe() const;
};

ResultadoAlAzar jugar_al_azar(const OpcionesAlAzar& o);

}  // namespace prueba
