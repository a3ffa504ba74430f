// The run: comenzar_partida, which charges the chosen boosters and fades into the level, and the
// run controller ControlJuego, one in each level room, which starts the run, lays a generated level
// out, sets the world speed from the time run and draws the HUD.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/instance.h"
#include "runtime/room.h"

namespace juego {

class Juego;

// Takes the chosen boosters out of the saved stock, sets the level and fades into its room. While a
// fade is already running (a second tap on a start button) it does nothing: the fade would drop
// this request, so nothing may be charged for it.
void comenzar_partida(Juego& juego, std::int64_t nivel);
void comenzar_partida(const rt::Instance& self, std::int64_t nivel);

// Chunks in a generated level of this number.
int cantidad_de_bloques(std::int64_t nivel);

class ControlJuego : public rt::Instance {
    RT_KIND(ControlJuego, rt::Instance)
  public:
    std::uint8_t mostrarAnuncios = 0;
    double controladorVelocidad = 1;
    int pasos = 0;  // frames of the run counted so far
    int tiempoDificultad1 = 0, tiempoDificultad2 = 0, tiempoDificultad3 = 0, tiempoDificultad4 = 0,
        tiempoDificultad5 = 0;
    int pasos_barra = 0;  // phase of the full bar's blink, 0 to 9
    std::vector<int> bloques;
    int xPosicion = 0;  // chunk cursor: room x of the slot being laid

    void on_create() override;
    void on_alarm(int i) override;
    void on_step() override;
    void on_async(const rt::AsyncEvent& e) override;
    void on_draw() override {}
    void on_draw_overlay() override;

  private:
    void armar_nivel(int n);
};

// The player stands at this x in both level rooms; the world comes to it.
inline constexpr double kXPersonaje = 48;

// A level room: view-sized with the view at the origin, the three background layers, and the
// controller, the ground and the player placed in that order, then `colocar` (the hand-built level).
rt::RoomDef sala_de_nivel(std::string nombre, std::function<void(rt::Engine&)> colocar = {});

}  // namespace juego
