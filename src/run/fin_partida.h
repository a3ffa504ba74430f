// The two ways a run ends, and the guard that lets a run end only once.
#pragma once

#include "runtime/instance.h"

namespace juego {

// True once the run has ended (last life lost or goal reached) and until it resumes or restarts.
bool partida_terminada(const rt::Instance& self);
// Sets the guard; false when the run had already ended, so the caller must not end it again.
bool marcar_partida_terminada(rt::Instance& self);
// Lifts the guard: the run controller's start and the resume after a revive call it.
void quitar_marca_partida_terminada(rt::Instance& self);

// Out of lives. A second call in the same run does nothing (no second revive offer, no second bank).
void terminar_partida(rt::Instance& self);
// The goal. A second call, or a call after the run was lost, does nothing.
void superar_partida(rt::Instance& self);

// The run-end signal the player and the hazards test: a run-end screen or the revive wheel.
bool hay_pantalla_fin_partida(const rt::Instance& self);  // BtnTerminarPartida or BtnSuperarPartidaContinuar
bool hay_boton_terminar_partida(const rt::Instance& self);
bool hay_ruleta_revivir(const rt::Instance& self);

}  // namespace juego
