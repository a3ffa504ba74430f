// Mission rules on a real save file: the kinds' table and progress lines, the end-of-run merge, the
// advert, daily-wheel and skin counts, the rotation over every row set and the level raise.
#include "rewards/misiones.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>

#include "core/datos_guardados.h"
#include "core/juego.h"
#include "core/mensajes.h"
#include "runtime/engine.h"
#include "runtime/storage.h"
#include "support/arnes.h"

namespace {

using juego::ArchivoDatosGuardados;
using juego::DatosGuardados;

// The instance on whose behalf the rules run, as a screen or button of the game calls them.
class Llamador : public rt::Instance {
    RT_KIND(Llamador, rt::Instance)
};

// A game over an in-memory save file, standing in a room of its own. The order of the members
// matters: h is built by calling servicios(), which hands out the address of almacen, so almacen
// has to be declared first. It then also outlives h, since members are destroyed in reverse order.
struct Escena {
    rt::MemoryStorage almacen;
    prueba::Arnes h{servicios()};
    rt::InstanceId id = rt::kNoInstance;
    rt::Services servicios() {
        rt::Services s;
        s.storage = &almacen;
        return s;
    }
    // Made anew on every call over the game's own storage, so a test reads what the rules have
    // just saved and holds no archive object across their writes.
    ArchivoDatosGuardados archivo() { return {h.juego().almacen(), h.engine().log()}; }
    Escena() {
        archivo();
        h.arrancar();
        // The room is given nothing but a name, and the one instance the constructor puts in it is
        // the Llamador. The id is kept rather than a reference, and yo() looks the instance up
        // again at each use.
        rt::RoomDef sala;
        sala.name = "rm_prueba_misiones";
        h.engine().add_room(sala);
        h.engine().start("rm_prueba_misiones");
        id = h.engine().create<Llamador>(0, 0, 0).id();
    }
    // Dereferences the lookup without a test, so the Llamador must still be alive: a test that
    // destroys it or changes room can't call this afterwards.
    const rt::Instance& yo() { return *h.engine().get(id); }
    int banners() { return h.engine().count<juego::MensajeGui>(); }
    void cerrar_banners() {
        h.engine().for_each<juego::MensajeGui>([](juego::MensajeGui& m) { m.destroy(); });
    }
    // Looks at the first MensajeGui alone and gives false when there is none. The text is compared
    // literally, with its % sign, so it has to match the rule's string character by character.
    bool banner_de_mision() {
        const auto* m = h.engine().first<juego::MensajeGui>();
        return m && m->texto == "Haz completado una misi%n.";
    }

    // Writes the four rows in a single modificar. The index r is the row and the value is the kind
    // shown there. The cast keeps the low byte, so a kind must lie between 0 and 255 to arrive
    // unchanged.
    void filas(std::array<int, 4> tipos) {
        archivo().modificar([&](DatosGuardados& d) {
            for (int r = 0; r < 4; ++r) d.set_MisionActual(r, static_cast<std::uint8_t>(tipos[r]));
        });
    }
    // This reader and the two below take a kind, not a row: progress, completed flag and level
    // stay with the kind whichever row shows it.
    int progreso(int tipo) { return archivo().leer(&DatosGuardados::ProgresoDeMision, tipo); }
    int cumplida(int tipo) { return archivo().leer(&DatosGuardados::MisionCumplida, tipo); }
    int nivel(int tipo) { return archivo().leer(&DatosGuardados::DificultasDeMision, tipo); }
};

// Pins the table from which targets are worked out: start + min(level, limit) x step. Kind 3 at
// level 250 gives 10 + 10 x 5 = 60. The last two cases, 10 and -1, lie outside the ten kinds and
// must give the fallback 0, 1, 1 with an empty progress line.
TEST(Misiones, KindsTargetsAndProgressLines) {
    struct Case {
        std::int64_t tipo, inicio, aumento, limite;
        const char* linea;  // the progress line for 7
    };
    const Case cases[] = {
        {0, 30, 10, 9, "Haz recogido 7."},
        {1, 30, 10, 9, "Haz eliminado 7."},
        {2, 30, 10, 9, "Haz eliminado 7."},
        {3, 10, 5, 10, "Haz eliminado 7."},
        {4, 30, 10, 9, "Haz disparado 7."},
        {5, 5, 1, 5, "Haz eliminado 7."},
        {6, 3, 1, 3, "Haz visto 7."},
        {7, 3, 1, 3, "Haz girado 7."},
        {8, 0, 1, 2, ""},
        {9, 0, 1, 2, ""},
        {10, 0, 1, 1, ""},
        {-1, 0, 1, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tipo);
        const juego::ConfiguracionMision m = juego::configuracion_misiones(c.tipo);
        EXPECT_EQ(m.inicio, c.inicio);
        EXPECT_EQ(m.aumento, c.aumento);
        EXPECT_EQ(m.limite, c.limite);
        EXPECT_EQ(juego::establecer_texto_del_progreso_de_la_mision(c.tipo, 7), c.linea);
        // Every limit in the table is at least 1, so level 1 isn't capped and adds exactly one
        // step: 30 + 10 = 40 for kind 0.
        EXPECT_EQ(juego::objetivo_de_mision(c.tipo, 1), c.inicio + c.aumento);
        // A level past the cap counts as the cap: 30 + 250 x 10 would not fit a byte.
        EXPECT_EQ(juego::objetivo_de_mision(c.tipo, 250), c.inicio + c.limite * c.aumento);
    }
    EXPECT_EQ(juego::objetivo_de_mision(6, 1), 4) << "kind 6 at level 1";
}

// The merge adds the run's counts to the saved progress of kinds 0 to 5 that stand in a row and
// aren't completed. The sum stops at the target, and reaching it sets the completed flag. At level
// 0 kind 0 aims for 30, so 25 + 12 = 37 is stored as 30, while 10 + 12 = 22 stays open.
TEST(Misiones, TheRunMergeFillsOpenKindsZeroToFiveUpToTheirTarget) {
    // Arrays by kind 0 to 9, unlisted entries 0.
    struct Case {
        const char* name;
        // Indexed by row, unlike the arrays after it, which are indexed by kind. In the last case
        // kind 0 stands in rows 0 and 1, and its 5 must be added once: a merge that went row by
        // row would store 10.
        std::array<int, 4> filas;
        // 64-bit counts, because a run's count may be far larger than the byte that holds the
        // progress. The count of 1'000'000'000'000 for kind 3 at level 2 has to be cut to the
        // target, 10 + 2 x 5 = 20, before it is narrowed.
        std::array<std::int64_t, 10> cuentas;
        std::array<int, 10> progreso, cumplida, nivel;  // saved before the merge
        std::array<int, 10> progreso_despues, cumplida_despues;
        int banners;
    };
    // clang-format off
    const Case cases[] = {
        {"12 chests into 25 complete at 30",
         {0, 1, 2, 3}, {12}, {25}, {}, {}, {30}, {1}, 1},
        {"12 chests into 10 store 22",
         {0, 1, 2, 3}, {12}, {10}, {}, {}, {22}, {0}, 0},
        {"a completed mission takes no more",
         {0, 1, 2, 3}, {12, 5}, {30, 2}, {1}, {}, {30, 7}, {1}, 0},
        {"kinds 6 to 9 take no run counts",
         {6, 7, 8, 9}, {50, 50, 50, 50, 50, 50, 50, 50, 50, 50}, {}, {}, {}, {}, {}, 0},
        {"a kind in no row drops its count",
         {0, 1, 2, 3}, {0, 0, 0, 0, 50, 9}, {}, {}, {}, {}, {}, 0},
        {"a damaged level of 250 counts as 9: the target is 120, never a wrapped byte",
         {0, 1, 2, 3}, {100}, {100}, {}, {250}, {120}, {1}, 1},
        {"a damaged level under a sum that does not complete",
         {0, 1, 2, 3}, {5}, {100}, {}, {250}, {105}, {0}, 0},
        {"a count far past a byte stores the target",
         {3, 1, 2, 0}, {0, 0, 0, 1'000'000'000'000}, {}, {}, {0, 0, 0, 2}, {0, 0, 0, 20}, {0, 0, 0, 1}, 1},
        {"two completions in one merge open one banner",
         {0, 1, 2, 3}, {30, 40, 3}, {}, {}, {}, {30, 30, 3}, {1, 1, 0}, 1},
        {"a kind shown in two rows of a damaged file is merged once",
         {0, 0, 1, 2}, {5}, {}, {}, {}, {5}, {}, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Escena s;
        s.filas(c.filas);
        // All ten kinds are written, zeros included, so a case's unlisted entries really are 0 in
        // the file and don't depend on what a new file holds.
        s.archivo().modificar([&](DatosGuardados& d) {
            for (int k = 0; k < 10; ++k) {
                d.set_ProgresoDeMision(k, static_cast<std::uint8_t>(c.progreso[k]));
                d.set_MisionCumplida(k, static_cast<std::uint8_t>(c.cumplida[k]));
                d.set_DificultasDeMision(k, static_cast<std::uint8_t>(c.nivel[k]));
            }
        });
        // The run's counts live in the global state, not in the save file. The merge takes them
        // from there, so they must be in place before the call.
        s.h.estado().misiones = c.cuentas;
        juego::verificar_superar_misiones(s.yo());
        for (int k = 0; k < 10; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(s.progreso(k), c.progreso_despues[k]);
            EXPECT_EQ(s.cumplida(k), c.cumplida_despues[k]);
            // Completing a mission doesn't raise its level, and a damaged 250 is capped in the
            // calculation without being repaired in the file.
            EXPECT_EQ(s.nivel(k), c.nivel[k]);
        }
        EXPECT_EQ(s.h.estado().misiones, c.cuentas) << "the run's counts are left as they are";
        EXPECT_EQ(s.banners(), c.banners);
        EXPECT_EQ(s.banner_de_mision(), c.banners > 0);
    }
}

// At level 1 kind 6 aims for 3 + 1 x 1 = 4. The call returns the progress after counting, or
// nullopt when no row holds the kind, so the results run 1, 2, 3, 4 and then stay at 4.
TEST(Misiones, AdvertsCountForKindSixUpToItsTarget) {
    Escena s;
    s.filas({0, 6, 2, 3});
    s.archivo().modificar(&DatosGuardados::set_DificultasDeMision, 6, 1);
    for (int anuncio = 1; anuncio <= 3; ++anuncio) {
        EXPECT_EQ(juego::contabilizar_anuncio_en_misiones(s.yo()), anuncio);
        EXPECT_EQ(s.cumplida(6), 0);
    }
    EXPECT_EQ(s.banners(), 0);
    EXPECT_EQ(juego::contabilizar_anuncio_en_misiones(s.yo()), 4) << "the fourth completes it";
    EXPECT_EQ(s.cumplida(6), 1);
    EXPECT_TRUE(s.banner_de_mision());
    // The banner of the completion is removed first, so that the 0 checked after the next advert
    // shows that no new one was opened.
    s.cerrar_banners();
    EXPECT_EQ(juego::contabilizar_anuncio_en_misiones(s.yo()), 4);
    EXPECT_EQ(s.progreso(6), 4);
    EXPECT_EQ(s.banners(), 0) << "no second banner for a completed mission";

    // A damaged level counts as the cap, 3: the target is 6.
    s.archivo().modificar([](DatosGuardados& d) {
        // The level is capped at 3, so the target is 3 + 3 x 1 = 6. From 5 the next advert
        // completes the mission, and the one after it leaves the progress at 6.
        d.set_DificultasDeMision(6, 250);
        d.set_MisionCumplida(6, 0);
        d.set_ProgresoDeMision(6, 5);
    });
    EXPECT_EQ(juego::contabilizar_anuncio_en_misiones(s.yo()), 6);
    EXPECT_EQ(juego::contabilizar_anuncio_en_misiones(s.yo()), 6);
    EXPECT_EQ(s.cumplida(6), 1);

    // No row holds kind 6: nothing counts.
    s.filas({0, 1, 2, 3});
    // Progress goes back to 0, so an advert counted by mistake would be seen as 1.
    s.archivo().modificar(&DatosGuardados::set_ProgresoDeMision, 6, 0);
    EXPECT_EQ(juego::contabilizar_anuncio_en_misiones(s.yo()), std::nullopt);
    EXPECT_EQ(s.progreso(6), 0);
}

// The same counting as for adverts, with kind 7 and a target of 3 + 1 x 1 = 4, but the completion
// is silent: the flag is set on the fourth prize and no banner opens.
TEST(Misiones, DailyWheelPrizesCountForKindSevenWithoutABanner) {
    Escena s;
    s.filas({7, 1, 2, 3});
    s.archivo().modificar(&DatosGuardados::set_DificultasDeMision, 7, 1);
    for (int premio = 1; premio <= 4; ++premio) {
        juego::contabilizar_premio_ruleta_en_misiones(s.yo());
        EXPECT_EQ(s.progreso(7), premio);
        EXPECT_EQ(s.cumplida(7), premio == 4 ? 1 : 0);
    }
    EXPECT_EQ(s.banners(), 0);
    // At the target the progress stays and the flag is written again.
    s.archivo().modificar(&DatosGuardados::set_MisionCumplida, 7, 0);
    juego::contabilizar_premio_ruleta_en_misiones(s.yo());
    EXPECT_EQ(s.progreso(7), 4);
    EXPECT_EQ(s.cumplida(7), 1);

    s.filas({0, 1, 2, 3});
    s.archivo().modificar(&DatosGuardados::set_ProgresoDeMision, 7, 0);
    juego::contabilizar_premio_ruleta_en_misiones(s.yo());
    EXPECT_EQ(s.progreso(7), 0) << "no row holds kind 7";
}

// The second argument is the kind itself, 8 or 9. One unlock is enough, so the flag is set at once
// and progress isn't used.
TEST(Misiones, ASkinUnlockCompletesTheRowOfItsTab) {
    Escena s;
    s.filas({8, 1, 9, 3});
    EXPECT_TRUE(juego::contabilizar_skin_en_misiones(s.yo(), 8));
    EXPECT_EQ(s.cumplida(8), 1);
    EXPECT_EQ(s.cumplida(9), 0);
    EXPECT_EQ(s.progreso(8), 0) << "no progress is stored for the skin kinds";
    EXPECT_TRUE(s.banner_de_mision());
    s.cerrar_banners();
    // The flag of kind 8 is already 1 here, so the call must not announce the mission again.
    juego::contabilizar_skin_en_misiones(s.yo(), 8);
    EXPECT_EQ(s.banners(), 0) << "already completed";
    EXPECT_TRUE(juego::contabilizar_skin_en_misiones(s.yo(), 9));
    EXPECT_EQ(s.cumplida(9), 1);
    EXPECT_TRUE(s.banner_de_mision());
    s.cerrar_banners();
    // A kind that isn't a skin kind is refused with false and its flag is left alone.
    EXPECT_FALSE(juego::contabilizar_skin_en_misiones(s.yo(), 5));
    EXPECT_EQ(s.cumplida(5), 0);

    s.filas({0, 1, 2, 3});
    // The result is true although no row holds kind 8: it tells that the kind is a skin kind, not
    // that a mission was completed.
    EXPECT_TRUE(juego::contabilizar_skin_en_misiones(s.yo(), 8));
    // The flag is still 1 from the first unlock. It is cleared so that the next call would show a
    // wrong write.
    s.archivo().modificar(&DatosGuardados::set_MisionCumplida, 8, 0);
    juego::contabilizar_skin_en_misiones(s.yo(), 8);
    EXPECT_EQ(s.cumplida(8), 0) << "no row holds kind 8";
    EXPECT_EQ(s.banners(), 0);
}

// The search starts one past the cursor, wraps after 9 and takes the first kind that no row holds
// and no complete skin family rules out. With cursor 6, rows 0, 7, 3, 9 and the common family
// complete, it passes 7 (held), 8 (left out), 9 and 0 (held) and gives 1.
TEST(Misiones, TheRotationHandsOutTheNextFreeKind) {
    struct Case {
        const char* name;
        std::int64_t cursor;
        std::array<std::int64_t, 4> filas;
        bool comunes, premium;
        std::int64_t siguiente;
    };
    // In the last case 0 itself is the answer: after a cursor outside the kinds, 0 is the first
    // one tried, not the one after it.
    const Case cases[] = {
        {"2 and 3 are held, 4 is free", 1, {3, 5, 6, 2}, false, false, 4},
        {"the first hand-outs of a new file", 4, {0, 1, 2, 3}, false, false, 5},
        {"past 9 comes 0", 9, {5, 6, 7, 8}, false, false, 0},
        {"7 is held", 6, {0, 7, 3, 9}, false, false, 8},
        {"the common family complete leaves 8 out", 6, {0, 7, 3, 9}, true, false, 1},
        {"and hands out 9 while the premium family is not", 7, {0, 1, 2, 3}, true, false, 9},
        {"both families complete", 7, {0, 1, 2, 3}, true, true, 4},
        {"a damaged cursor starts at 0", 200, {1, 2, 3, 4}, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(juego::siguiente_tipo_de_mision(c.cursor, c.filas, c.comunes, c.premium), c.siguiente);
    }
}

// Runs through all 210 sets of four different kinds, with ten cursors and four family states. At
// most four kinds are held and two left out, so at least four of the ten are free and a result
// exists every time.
TEST(Misiones, TheRotationNeverHandsOutAHeldOrLeftOutKind) {
    for (int familias = 0; familias < 4; ++familias) {
        // Bit 0 of the counter stands for the common family and bit 1 for the premium one, so 0 to
        // 3 cover the four combinations.
        const bool comunes = familias & 1, premium = familias & 2;
        for (int a = 0; a < 10; ++a)
            for (int b = a + 1; b < 10; ++b)
                for (int c = b + 1; c < 10; ++c)
                    for (int d = c + 1; d < 10; ++d)
                        for (int cursor = 0; cursor < 10; ++cursor) {
                            const std::array<std::int64_t, 4> filas{a, b, c, d};
                            const std::int64_t n =
                                juego::siguiente_tipo_de_mision(cursor, filas, comunes, premium);
                            // The range has to be asserted before the walk further down: that loop
                            // steps m modulo 10 until it equals n, and would not end for an n
                            // outside 0 to 9.
                            ASSERT_TRUE(n >= 0 && n < 10);
                            ASSERT_TRUE(n != a && n != b && n != c && n != d)
                                << a << b << c << d << " cursor " << cursor << " gave " << n;
                            ASSERT_FALSE(n == 8 && comunes);
                            ASSERT_FALSE(n == 9 && premium);
                            // Nothing free was jumped over on the way from the cursor.
                            for (std::int64_t m = (cursor + 1) % 10; m != n; m = (m + 1) % 10)
                                ASSERT_TRUE(m == a || m == b || m == c || m == d || (m == 8 && comunes) ||
                                            (m == 9 && premium));
                        }
    }
}

// The same rule fed from the save file. Cursor 6 and rows 0, 7, 3, 9 give 8 while a common skin is
// missing, and 1 as soon as the family is complete.
TEST(Misiones, TheRotationReadsTheSavedRowsCursorAndSkins) {
    Escena s;
    s.filas({0, 7, 3, 9});
    s.archivo().modificar(&DatosGuardados::set_SiguienteMision, 6);
    EXPECT_EQ(s.archivo().leer(&juego::paso_de_rotacion_de_misiones), 8);
    s.archivo().modificar([](DatosGuardados& d) {
        // Stops at 24 on purpose: skin 25 alone keeps the common family incomplete.
        for (int n = 1; n <= 24; ++n) d.set_Skin(n, 1);
    });
    EXPECT_EQ(s.archivo().leer(&juego::paso_de_rotacion_de_misiones), 8) << "one common skin still missing";
    s.archivo().modificar(&DatosGuardados::set_Skin, 25, 1);
    EXPECT_EQ(s.archivo().leer(&juego::paso_de_rotacion_de_misiones), 1)
        << "skins 1 to 25 owned: 8 is skipped";
    // The argument true asks about the premium family, skins 51 to 75. Owning the common ones
    // doesn't count for it.
    EXPECT_FALSE(s.archivo().leer(&juego::familia_de_skins_completa, true));
    s.archivo().modificar([](DatosGuardados& d) {
        for (int n = 51; n <= 75; ++n) d.set_Skin(n, 1);
    });
    EXPECT_TRUE(s.archivo().leer(&juego::familia_de_skins_completa, true));
    EXPECT_EQ(s.archivo().leer(&DatosGuardados::SiguienteMision), 6) << "the step writes nothing";
}

// A raise adds 1 while the level is under the kind's limit: 9 for kind 0, 10 for kind 3, 5 for
// kind 5 and 2 for kind 8. A damaged 250 is over the limit and stays as it is, neither raised nor
// brought down to 9.
TEST(Misiones, TheLevelRaiseStopsAtTheKindsLimit) {
    struct Case {
        int tipo, antes, despues;
    };
    const Case cases[] = {{0, 0, 1}, {0, 8, 9}, {0, 9, 9}, {3, 9, 10},   {3, 10, 10},
                          {5, 5, 5}, {8, 1, 2}, {8, 2, 2}, {0, 250, 250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.tipo << " at " << c.antes);
        Escena s;
        s.archivo().modificar(&DatosGuardados::set_DificultasDeMision, c.tipo, c.antes);
        s.archivo().modificar(&juego::subir_nivel_de_mision, c.tipo);
        EXPECT_EQ(s.nivel(c.tipo), c.despues);
        // Reads a neighbour, kind 1 for kind 0 and kind 0 for the others, to catch a write at the
        // wrong index.
        EXPECT_EQ(s.nivel(c.tipo == 0 ? 1 : 0), 0) << "no other kind's level moves";
    }
}

}  // namespace
