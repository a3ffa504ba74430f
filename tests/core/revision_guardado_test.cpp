// The save file's rules as the test tools check them: a new file keeps them all, and each kind of
// damage a fault could leave is named.
#include "core/revision_guardado.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/datos_guardados.h"

namespace {

using juego::ArchivoDatosGuardados;
using juego::DatosGuardados;

// Each test builds its own in-memory save, changes it through `archivo` or directly in `storage`,
// and has `fallos` run the checker over the stored bytes. `storage` and `log` must stay declared
// before `archivo`, since members are built in declaration order and it is constructed from both.
struct Archivo {
    rt::MemoryStorage storage;
    rt::DebugLog log;
    ArchivoDatosGuardados archivo{storage, log};
    rt::Assets recursos;
    Archivo() {
        // These sprites set the limits the cases rely on: skins 1 and 2 can be drawn while 3
        // cannot, and background frames run from 0 to 2.
        recursos.add_sprite({.name = "spr_caminando_1"});
        recursos.add_sprite({.name = "spr_caminando_2"});
        recursos.add_sprite({.name = "spr_fondo_1", .frames = 3});
    }
    // Dereferences the stored file without a check, so it must already exist, even straight after
    // construction.
    std::vector<std::string> fallos() {
        return juego::revisar_datos_guardados(*storage.file(ArchivoDatosGuardados::kNombreArchivo), recursos);
    }
};

TEST(RevisionGuardado, ANewFileKeepsEveryRule) {
    Archivo a;
    EXPECT_EQ(a.fallos(), std::vector<std::string>{});
    // So does one a player has used: coins, a name, a second skin worn, a stored level, missions moved on.
    a.archivo.modificar([](DatosGuardados& d) {
        d.set_TotalDeMonedas(12345);
        // Ñ takes two bytes in UTF-8, so the text is 8 bytes and the 7 spaces bring it to 15.
        d.set_NombreDeUsuario("Ñandu 7" + std::string(7, ' '));
        d.set_Skin(2, 1);
        d.set_SkinActual(2);
        d.registrar_nivel_superado(1);
        d.set_GenerarNivel(1);
        // Frame 2 is the last of the three registered above, and chunk 315 below is the last one
        // accepted, as 316 is reported.
        d.set_FondoActual(2);
        d.set_Bloque(0, 315);
        d.set_MisionActual(1, 9);
        d.set_SiguienteMision(9);
        // Limits differ by index: 9 passes here at index 0, while 6 is already too high at index
        // 5.
        d.set_DificultasDeMision(0, 9);
        d.set_ProgresoDeMision(0, 120);
        d.set_MisionCumplida(0, 1);
    });
    EXPECT_EQ(a.fallos(), std::vector<std::string>{});
}

TEST(RevisionGuardado, EachBrokenRuleIsNamed) {
    struct Case {
        const char* name;
        std::function<void(DatosGuardados&)> dano;
        const char* fallo;  // a piece of the line expected
    };
    // Counters are unsigned, so a balance below zero shows up as a huge value: ~0ull - 4 is 2^64 -
    // 5, what 0 minus 5 wraps to. In the last row, 195 is the first byte of a two-byte UTF-8
    // character whose second byte is absent.
    const Case cases[] = {
        {"coins below zero", [](DatosGuardados& d) { d.set_TotalDeMonedas(~0ull - 4); }, "TotalDeMonedas = 18446744073709551611, went below zero"},
        {"a stock below zero", [](DatosGuardados& d) { d.set_CantidadDeBoosterDisponible(3, ~0ull); }, "CantidadDeBoosterDisponible 3 = "},
        {"season score below zero", [](DatosGuardados& d) { d.set_PuntajeDeTemporada(1ull << 63); }, "PuntajeDeTemporada"},
        {"two rows of one kind", [](DatosGuardados& d) { d.set_MisionActual(3, 1); }, "MisionActual 3 = 1, also in row 1"},
        {"a row of no kind", [](DatosGuardados& d) { d.set_MisionActual(0, 10); }, "MisionActual 0 = 10, no such kind"},
        {"the cursor on no kind", [](DatosGuardados& d) { d.set_SiguienteMision(200); }, "SiguienteMision = 200"},
        {"a mission level past its kind's", [](DatosGuardados& d) { d.set_DificultasDeMision(5, 6); }, "DificultasDeMision 5 = 6, above 5"},
        {"progress past the target", [](DatosGuardados& d) { d.set_ProgresoDeMision(3, 11); }, "ProgresoDeMision 3 = 11, above its target 10"},
        {"a skin worn but not owned", [](DatosGuardados& d) { d.set_SkinActual(2); }, "SkinActual = 2, not owned"},
        {"a skin without a sprite", [](DatosGuardados& d) {
             // Owned first, so that the absent sprite is the only rule broken.
             d.set_Skin(3, 1);
             d.set_SkinActual(3);
         }, "SkinActual = 3, no sprite"},
        {"no skin at all", [](DatosGuardados& d) { d.set_SkinActual(0); }, "SkinActual = 0, no skin"},
        {"a background frame past the sprite's", [](DatosGuardados& d) { d.set_FondoActual(3); }, "FondoActual = 3, spr_fondo_1 has 3 frames"},
        {"a chunk past the catalogue", [](DatosGuardados& d) { d.set_Bloque(7, 316); }, "Bloque 7 = 316, no such chunk"},
        {"the current level locked", [](DatosGuardados& d) { d.set_NivelActual(5); }, "NivelActual = 5, a level not unlocked"},
        {"level 0", [](DatosGuardados& d) { d.set_NivelActual(0); }, "NivelActual = 0, below 1"},
        {"a flag of 2", [](DatosGuardados& d) { d.set_Tutorial(2); }, "Tutorial = 2, not 0 or 1"},
        {"an unlock of 2", [](DatosGuardados& d) { d.set_Nivel(300, 2); }, "Nivel 300 = 2"},
        {"a name with a character the rules drop", [](DatosGuardados& d) { d.set_NombreDeUsuario("Ana!"); }, "NombreDeUsuario byte 3 = 33"},
        {"a name cut inside a character", [](DatosGuardados& d) { d.set_NombreDeUsuario("Ana\xC3"); }, "NombreDeUsuario byte 3 = 195"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh save for each case keeps one case's damage out of the next.
        Archivo a;
        a.archivo.modificar(c.dano);
        const auto fallos = a.fallos();
        // Exactly one line also shows that the damage trips no other rule, and stopping here
        // protects the index below.
        ASSERT_EQ(fallos.size(), 1u) << ::testing::PrintToString(fallos);
        EXPECT_NE(fallos[0].find(c.fallo), std::string::npos) << fallos[0];
    }
}

TEST(RevisionGuardado, AFileOfAnotherLengthIsNamedAtOnce) {
    Archivo a;
    // Replaces the whole stored file, and the single line expected means no field is reported once
    // the length is wrong.
    a.storage.put(ArchivoDatosGuardados::kNombreArchivo, rt::ByteBuffer(21542));
    const auto fallos = a.fallos();
    ASSERT_EQ(fallos.size(), 1u);
    EXPECT_EQ(fallos[0], "length = 21542, not 16000000");
}

}  // namespace
