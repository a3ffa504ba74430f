// The coin balance and the booster stock in the save file. Each call is one load, change and save;
// the coin helpers keep EstadoGlobal.TotalMonedas in step with the file.
#pragma once

#include <cstdint>

#include "runtime/instance.h"

namespace juego {

class Juego;
class DatosGuardados;

// Adds n coins to the balance (it stops at the largest value the field holds).
void aumentar_moneda(Juego& juego, std::uint64_t n);
// The same inside the caller's own access to the file, so the coins are saved with whatever else
// that access writes. Returns the new balance; the caller sets the mirror (EstadoGlobal.TotalMonedas)
// once the access has saved it.
std::uint64_t sumar_monedas(DatosGuardados& d, std::uint64_t n);
// Takes n coins from the balance. Callers test the balance first; a price above it leaves 0, never a
// balance wrapped round to an enormous one.
void quitar_moneda(Juego& juego, std::uint64_t n);
// Banks a finished run's score: as coins, and as the personal best when it beats the saved one, in
// one save; both mirrors follow. The best never falls.
void cobrar_partida(Juego& juego, std::uint64_t puntaje);
// Adds n boosters of kind k (1 to 10) to the stock. Any other kind changes nothing and returns false.
bool aumentar_boosters(Juego& juego, std::int64_t k, std::uint64_t n);

void aumentar_moneda(const rt::Instance& self, std::uint64_t n);
void quitar_moneda(const rt::Instance& self, std::uint64_t n);
void cobrar_partida(const rt::Instance& self, std::uint64_t puntaje);
bool aumentar_boosters(const rt::Instance& self, std::int64_t k, std::uint64_t n);

}  // namespace juego
