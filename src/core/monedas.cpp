// Coins and booster stock.
#include "core/monedas.h"

#include <limits>
#include <string>

#include "core/datos_guardados.h"
#include "core/juego.h"

namespace juego {

namespace {

// Ceiling for the additions to coins and boosters, which stop here instead of wrapping round. Each
// change runs as a function handed to modificar on the save file, and the coin paths then copy the
// resulting balance into EstadoGlobal.
constexpr std::uint64_t kMaximo = std::numeric_limits<std::uint64_t>::max();

ArchivoDatosGuardados archivo(Juego& juego) {
    return {juego.almacen(), juego.engine().log()};
}

}  // namespace

std::uint64_t sumar_monedas(DatosGuardados& d, std::uint64_t n) {
    const std::uint64_t actual = d.TotalDeMonedas();
    // Compares against the room left because actual + n could wrap before a test saw it. With room
    // for 10 more, adding 11 gives kMaximo.
    const std::uint64_t suma = n > kMaximo - actual ? kMaximo : actual + n;
    d.set_TotalDeMonedas(suma);
    return suma;
}

void aumentar_moneda(Juego& juego, std::uint64_t n) {
    const std::uint64_t total =
        archivo(juego).modificar([&](DatosGuardados& d) { return sumar_monedas(d, n); });
    juego.estado().TotalMonedas = total;
}

void quitar_moneda(Juego& juego, std::uint64_t n) {
    std::uint64_t total = archivo(juego).modificar([&](DatosGuardados& d) {
        std::uint64_t actual = d.TotalDeMonedas();
        if (n > actual)
            juego.engine().log().write("quitar_moneda: price " + std::to_string(n) + " above the balance " +
                                       std::to_string(actual) + ", the balance is left at 0");
        // Unsigned subtraction would wrap, so the larger price is caught first: 50 from 30 leaves
        // 0, 30 from 50 leaves 20.
        std::uint64_t resto = n > actual ? 0 : actual - n;
        d.set_TotalDeMonedas(resto);
        return resto;
    });
    juego.estado().TotalMonedas = total;
}

void cobrar_partida(Juego& juego, std::uint64_t puntaje) {
    EstadoGlobal& g = juego.estado();
    archivo(juego).modificar([&](DatosGuardados& d) {
        const std::uint64_t actual = d.TotalDeMonedas();
        d.set_TotalDeMonedas(puntaje > kMaximo - actual ? kMaximo : actual + puntaje);
        // Strictly greater, so a tie writes no new best. Balance 100, best 80 and score 60 give
        // 160 and 80.
        if (puntaje > d.MejorPuntajePersonal()) d.set_MejorPuntajePersonal(puntaje);
        // Read back after both setters, so the mirrors match the record.
        g.TotalMonedas = d.TotalDeMonedas();
        g.MejorPuntajePersonal = d.MejorPuntajePersonal();
    });
}

bool aumentar_boosters(Juego& juego, std::int64_t k, std::uint64_t n) {
    // Checked before the file is touched, so a bad kind costs no load or save.
    if (k < 1 || k > 10) {
        juego.engine().log().write("aumentar_boosters: no booster of kind " + std::to_string(k));
        return false;
    }
    return archivo(juego).modificar([&](DatosGuardados& d) {
        std::uint64_t actual = d.CantidadDeBoosterDisponible(k);
        return d.set_CantidadDeBoosterDisponible(k, n > kMaximo - actual ? kMaximo : actual + n);
    });
}

// The instance overloads need an engine whose user pointer is the Juego, as its constructor sets
// it.
void aumentar_moneda(const rt::Instance& self, std::uint64_t n) {
    aumentar_moneda(juego_de(self), n);
}
void quitar_moneda(const rt::Instance& self, std::uint64_t n) {
    quitar_moneda(juego_de(self), n);
}
void cobrar_partida(const rt::Instance& self, std::uint64_t puntaje) {
    cobrar_partida(juego_de(self), puntaje);
}
bool aumentar_boosters(const rt::Instance& self, std::int64_t k, std::uint64_t n) {
    return aumentar_boosters(juego_de(self), k, n);
}

}  // namespace juego
