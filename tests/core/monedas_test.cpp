// Coins and booster stock: file and mirror in step, the balance's edges, the booster kinds' range.
#include "core/monedas.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/datos_guardados.h"
#include "core/juego.h"
#include "runtime/storage.h"
#include "support/arnes.h"

namespace {

using juego::ArchivoDatosGuardados;
using juego::DatosGuardados;

// A game on a storage held in memory. Member order matters: h is built from servicios(), which
// hands out the address of almacen, so almacen has to be declared first and is destroyed last.
struct Escena {
    rt::MemoryStorage almacen;
    prueba::Arnes h{servicios()};
    rt::Services servicios() {
        rt::Services s;
        s.storage = &almacen;
        return s;
    }
    // Makes a new accessor on each call, so the tests read the stored file and not the mirror in
    // the game state.
    ArchivoDatosGuardados archivo() { return {h.juego().almacen(), h.engine().log()}; }
    // The tests that copy the bytes of DoNotErase.bin right away rely on the file being there once
    // this has run.
    Escena() { archivo(); }
};

TEST(Monedas, SaldoEnArchivoYEspejo) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        const char* name;
        std::uint64_t inicial;
        bool aumentar;
        std::uint64_t n;
        std::uint64_t final;
    };
    // The amounts are unsigned, so the last two cases would wrap without a limit: 10 - 11 would
    // give the largest value, and kMax - 5 + 10 would give 4.
    const Case cases[] = {
        {"add", 100, true, 250, 350},
        {"add nothing", 7, true, 0, 7},
        {"take a part", 500, false, 120, 380},
        {"take the whole balance leaves 0", 300, false, 300, 0},
        {"a price above the balance leaves 0, never wraps", 10, false, 11, 0},
        {"adding past the field's top stops there", kMax - 5, true, 10, kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Escena s;
        // File and mirror start out equal, so a function that changes only one of them fails one
        // of the two checks at the end.
        s.archivo().modificar(&DatosGuardados::set_TotalDeMonedas, c.inicial);
        s.h.estado().TotalMonedas = c.inicial;
        if (c.aumentar)
            juego::aumentar_moneda(s.h.juego(), c.n);
        else
            juego::quitar_moneda(s.h.juego(), c.n);
        EXPECT_EQ(s.archivo().leer(&DatosGuardados::TotalDeMonedas), c.final);
        EXPECT_EQ(s.h.estado().TotalMonedas, c.final);
    }
}

TEST(Monedas, CobrarPartidaSubeElMejorPuntajeSinBajarlo) {
    struct Case {
        const char* name;
        std::uint64_t mejor, puntaje, mejor_final;
    };
    const Case cases[] = {
        {"a better run raises it", 120, 300, 300},
        {"a worse run leaves it", 500, 300, 500},
        {"an equal run leaves it", 300, 300, 300},
        {"a run of nothing on a new file", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Escena s;
        // Only the file is prepared here. The mirror is expected to hold 40 + puntaje afterwards,
        // so it has to follow the file's new balance and not add to its own old one.
        s.archivo().modificar([&](DatosGuardados& d) {
            d.set_TotalDeMonedas(40);
            d.set_MejorPuntajePersonal(c.mejor);
        });
        // Taken after the setup, whose own save must not be counted.
        const int guardados = s.almacen.saves();
        juego::cobrar_partida(s.h.juego(), c.puntaje);
        EXPECT_EQ(s.almacen.saves(), guardados + 1) << "coins and best in one save";
        EXPECT_EQ(s.archivo().leer(&DatosGuardados::TotalDeMonedas), 40 + c.puntaje);
        EXPECT_EQ(s.archivo().leer(&DatosGuardados::MejorPuntajePersonal), c.mejor_final);
        EXPECT_EQ(s.h.estado().TotalMonedas, 40 + c.puntaje);
        EXPECT_EQ(s.h.estado().MejorPuntajePersonal, c.mejor_final);
    }
}

TEST(Monedas, BoostersSoloCambianSuExistencia) {
    Escena s;
    // A copy of the bytes, not a reference, since the file is about to be rewritten.
    const rt::ByteBuffer antes = *s.almacen.file("DoNotErase.bin");
    EXPECT_TRUE(juego::aumentar_boosters(s.h.juego(), 9, 3));
    EXPECT_TRUE(juego::aumentar_boosters(s.h.juego(), 2, 3));
    s.archivo().leer([](const DatosGuardados& d) {
        for (int k = 1; k <= 10; ++k) {
            SCOPED_TRACE(k);
            // A new file holds 3 of each kind except kind 9, which starts at 0. Adding 3 therefore
            // gives 3 for kind 9 and 6 for kind 2, and the others keep their 3.
            EXPECT_EQ(d.CantidadDeBoosterDisponible(k), k == 9 ? 3u : k == 2 ? 6u : 3u);
        }
    });
    // Nothing else in the file moved: undo the two stocks and compare.
    s.archivo().modificar([](DatosGuardados& d) {
        d.set_CantidadDeBoosterDisponible(9, 0);
        d.set_CantidadDeBoosterDisponible(2, 3);
    });
    EXPECT_TRUE(*s.almacen.file("DoNotErase.bin") == antes);
    EXPECT_EQ(s.h.estado().TotalMonedas, 0u);
}

TEST(Monedas, BoosterFueraDeRangoNoEscribe) {
    // Kinds run from 1 to 10, so 0 and 11 are the nearest values outside on either side.
    for (std::int64_t k : {0, 11, -1, 1000}) {
        SCOPED_TRACE(k);
        Escena s;
        const int guardados = s.almacen.saves();
        const rt::ByteBuffer antes = *s.almacen.file("DoNotErase.bin");
        EXPECT_FALSE(juego::aumentar_boosters(s.h.juego(), k, 3));
        // The save count is checked besides the bytes because saving unchanged data would leave
        // the bytes equal.
        EXPECT_EQ(s.almacen.saves(), guardados);
        EXPECT_TRUE(*s.almacen.file("DoNotErase.bin") == antes);
    }
}

}  // namespace
