// The kill test of the save: the game is killed (SIGKILL) at random moments of plays that save, and
// each time the file it leaves must be whole, the state from before a change or from after it,
// never part of one, and the game must start from it.
//
// A play is the random player with a seed, without a network and drawing nothing, so it is the same
// every time: a reference run gives every save it makes, frame by frame, and a killed run is the
// same play up to its kill (checked line by line against the reference's save journal). The file a
// kill leaves must be
//   - what the last save that finished wrote, or what the save under way was writing (a save is all
//     or nothing);
//   - a state the reference had at the end of a frame, or the file from before the play: what the
//     game changes in one frame reaches the file whole, and a state between two saves of one frame
//     is half a change;
//   - a file the game starts from: it reads all of it, runs on, and the file keeps the save rules.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace prueba {

struct Partida {
    std::string nombre;
    std::uint64_t semilla = 1;  // the random player's
    long long frames = 20000;
    // Fills the empty data folder before the play; empty: the play starts with no save file.
    std::function<void(const std::filesystem::path&)> preparar;
};

// Plays that save: a new player's first run; a player with coins, boosters to buy and completed
// missions (purchases, the mission wheel, skips, run ends); and one at an invincible level (a passed
// level, its multiplier and the room after it). `cuantas` plays, seeds from `semilla` on.
std::vector<Partida> partidas_que_guardan(std::uint64_t semilla, int cuantas, long long frames);

struct OpcionesMuerte {
    std::string runner;              // the game binary
    std::filesystem::path recursos;  // its assets, for the save rules
    std::filesystem::path carpeta;   // a work folder, emptied at the start
    int muertes = 1000;
    int trabajos = 1;  // kills run at once
    std::uint64_t semilla = 1;
    std::vector<Partida> partidas;
};

struct ResultadoMuerte {
    int muertes = 0;          // kills made
    int danados = 0;          // files that broke one of the rules above
    int divergentes = 0;      // killed runs that did not follow their reference: the test could not judge
    int referencias = 0;      // plays whose reference run saved something
    long long guardados = 0;  // saves of the save file in the reference runs
    std::vector<std::string> fallos;  // one line for each damaged file or divergent run
};

ResultadoMuerte matar_al_guardar(const OpcionesMuerte& o);

}  // namespace prueba
