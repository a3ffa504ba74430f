// The random booster: which booster its reward grants, the reward of its own show only and once,
// the booster-extra dialog that follows, and what the run then charges.
#include "run/booster_azar.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "core/datos_guardados.h"
#include "core/transiciones.h"
#include "escena_menu.h"
#include "run/compra_boosters.h"
#include "run/menu_prepartida.h"
#include "runtime/random.h"

namespace {

using namespace juego;
using prueba::EscenaMenu;
using Outcome = rt::FakeAdverts::ShowOutcome;

// All 16 on/off choices of the first four entries are tried with 200 fixed seeds each, so a
// failure can be repeated from the choice and seed it prints.
TEST(BoosterAlAzar, TheGrantRaisesOneEntryWithinTheRun_sBounds) {
    // Every choice of boosters 1 to 4, over many seeds.
    for (int eleccion = 0; eleccion < 16; ++eleccion) {
        std::array<int, 6> antes{};
        // Bit i of eleccion becomes entry i: choice 5 (binary 101) gives {1, 0, 1, 0, 0, 0}. The
        // last two entries stay 0 throughout.
        for (int i = 0; i < 4; ++i) antes[size_t(i)] = (eleccion >> i) & 1;
        SCOPED_TRACE("choice " + std::to_string(eleccion));
        // Entry 0 can be granted even when it is already chosen, the others only while they are 0.
        // Choice 5 leaves {0, 1, 3}, and choice 15 leaves only {0}.
        std::set<int> candidatos{0};
        for (int i = 1; i < 4; ++i)
            if (antes[size_t(i)] == 0) candidatos.insert(i);
        std::set<int> otorgados;
        for (std::uint64_t semilla = 1; semilla <= 200; ++semilla) {
            // The state is fresh for each seed, so grants never add up from one draw to the next.
            EstadoGlobal g;
            g.boostersActivados = antes;
            rt::Random azar(semilla);
            const int i = otorgar_booster_al_azar(g, azar);
            otorgados.insert(i);
            ASSERT_TRUE(candidatos.count(i)) << "seed " << semilla;
            EXPECT_EQ(g.boosterExtra, i);
            for (int k = 0; k < 6; ++k) {
                // Only the drawn entry may move, and by exactly one: with entry 0 already chosen,
                // a draw of 0 takes it from 1 to 2, the upper bound checked below.
                const int esperado = k != i ? antes[size_t(k)] : antes[size_t(k)] + 1;
                EXPECT_EQ(g.boostersActivados[size_t(k)], esperado) << "entry " << k << ", seed " << semilla;
            }
            EXPECT_LE(g.boostersActivados[0], 2);
        }
        // Comparing whole sets also catches a candidate that none of the 200 seeds reaches, which
        // the membership check in the loop would miss.
        EXPECT_EQ(otorgados, candidatos) << "every candidate is drawn";
    }
}

// Opens the menu with a video, taps the random booster and closes the advert after its countdown.
void ver_anuncio_completo(EscenaMenu& m) {
    // The outcome has to be scripted before the tap, because the tap is what starts the show. The
    // caller must already have called abrir.
    m.anuncios().script_show(Outcome::Completed, 3);
    m.tap(prueba::kGuiAzar);
    m.frames(6);
}

TEST(BoosterAlAzar, TheRewardOpensTheBoosterExtraDialog) {
    EscenaMenu m;
    rt::Engine& e = m.engine();
    m.boosters({3, 3, 3, 3}, {0, 1, 1, 1});  // only booster 1 can be granted
    m.archivo().modificar(&DatosGuardados::set_MisionActual, 2, std::uint8_t(6));  // watch adverts
    m.abrir(9);
    EXPECT_EQ(m.veces("snd_boton_seleccion"), 0);
    // Remembers how many advert calls the opening made, so that the later comparison covers only
    // those caused by the tap.
    const size_t llamadas = m.anuncios().calls().size();
    ver_anuncio_completo(m);
    EXPECT_EQ(m.veces("snd_boton_seleccion"), 0) << "the random booster plays no click";

    EXPECT_EQ(m.estado().boostersActivados, (std::array<int, 6>{1, 1, 1, 1, 0, 0}));
    // boosterExtra counts from zero, so 0 stands for booster 1, the entry that has just gone from
    // 0 to 1.
    EXPECT_EQ(m.estado().boosterExtra, 0);
    EXPECT_FALSE(e.exists<BtnBoosterAzarAnuncio>());
    // This must be an ASSERT: the next line dereferences the first dialog, which has to exist.
    ASSERT_EQ(e.count<BtnComenzarPartidaBoosterExtra>(), 1);
    const BtnComenzarPartidaBoosterExtra& extra = *e.first<BtnComenzarPartidaBoosterExtra>();
    EXPECT_DOUBLE_EQ(extra.x, 108);
    EXPECT_DOUBLE_EQ(extra.y, 210);
    EXPECT_EQ(extra.depth(), -5);
    EXPECT_EQ(extra.nivel, 9);
    EXPECT_DOUBLE_EQ(e.first<BtnComenzarPartida>()->x, 108);
    const auto llamadas_despues = m.llamadas_desde(llamadas);
    EXPECT_EQ(llamadas_despues, (std::vector<std::string>{"show_rewarded", "load_rewarded"}));
    m.frames(3);
    int anuncios_7 = 0;
    // Each matching record adds one, so expecting exactly 1 rules out a duplicate as well as a
    // missing record.
    for (const auto& r : m.registros()) anuncios_7 += r.find("&ID=7&Tabla=Anuncios&") != std::string::npos;
    EXPECT_EQ(anuncios_7, 1);
    EXPECT_EQ(m.archivo().leer(&DatosGuardados::ProgresoDeMision, 6), 1) << "counted for the missions";
    const prueba::GrabadoraGui::Texto* titulo = m.graficos().texto("Booster extra");
    ASSERT_NE(titulo, nullptr);
    EXPECT_DOUBLE_EQ(titulo->y, 1050 - 210);

    // The panel cannot close, and nothing behind the dialog takes a tap.
    m.tap(prueba::kGuiFuera);
    m.frames(5);
    EXPECT_TRUE(e.exists<FondoMenuPrepartida>());
    m.tap(prueba::kGuiBooster[1]);
    EXPECT_EQ(m.estado().boostersActivados[1], 1);
    m.tap(prueba::kGuiBooster[0]);
    EXPECT_EQ(m.estado().boostersActivados[0], 1);
    EXPECT_FALSE(e.exists<Transicion>());
}

// Entry 0 counts the player's own choice plus the grant, and only the choice costs stock. From 3
// units, a count of 2 leaves 3 - (2 - 1) = 2, while a count of 1 made by the grant alone leaves 3.
// Both counts still pay out in lives: 5 against 4.
TEST(BoosterAlAzar, TheRunChargesTheGrantRight) {
    struct Case {
        const char* name;
        std::array<std::uint8_t, 4> usado;
        std::array<int, 6> activados;
        std::uint64_t stock_1;
        int vidas;
    };
    const Case cases[] = {
        {"booster 1 chosen and granted: one unit, 5 lives", {1, 1, 1, 1}, {2, 1, 1, 1, 0, 0}, 2, 5},
        {"booster 1 only granted: no unit, 4 lives", {0, 1, 1, 1}, {1, 1, 1, 1, 0, 0}, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EscenaMenu m;
        m.boosters({3, 3, 3, 3}, c.usado);
        m.abrir(4);
        ver_anuncio_completo(m);
        ASSERT_EQ(m.estado().boostersActivados, c.activados);
        // Both taps reach comenzar_partida; the fade takes only the first.
        m.tap(prueba::kGuiBoosterExtra);
        m.tap(prueba::kGuiBoosterExtra);
        // The wait is capped at 200 frames, so a run that never starts fails at the next line
        // instead of hanging the test.
        for (int i = 0; i < 200 && m.engine().room_name() != "rm_nivel_procedural"; ++i) m.frames(1);
        ASSERT_EQ(m.engine().room_name(), "rm_nivel_procedural");
        m.archivo().leer([&](const DatosGuardados& d) {
            EXPECT_EQ(d.CantidadDeBoosterDisponible(1), c.stock_1);
            // Boosters 2 to 4 are chosen in both cases and never granted, so each goes from 3
            // units to 2.
            for (int k = 2; k <= 4; ++k) EXPECT_EQ(d.CantidadDeBoosterDisponible(k), 2u) << "booster " << k;
        });
        EXPECT_EQ(m.estado().vidas, c.vidas);
    }
}

TEST(BoosterAlAzar, OnlyItsOwnRewardPaysAndOnlyOnce) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; everything they
        // touch comes through the scene.
        void (*hacer)(EscenaMenu&);
        std::vector<std::string> llamadas;  // the advert calls after the opening
    };
    const Case cases[] = {
        {"dismissed early",
         [](EscenaMenu& m) {
             m.anuncios().script_show(Outcome::DismissedEarly, 2);
             m.tap(prueba::kGuiAzar);
             m.frames(5);
         },
         {"show_rewarded", "load_rewarded"}},
        {"failed to show",
         [](EscenaMenu& m) {
             m.anuncios().script_show(Outcome::Fails);
             m.tap(prueba::kGuiAzar);
             m.frames(5);
         },
         {"show_rewarded", "load_rewarded"}},
        {"another screen's reward",
         [](EscenaMenu& m) {
             // The show is started directly, not by the button, so the reward that close(true)
             // brings answers a request the button never made.
             m.anuncios().show_rewarded();
             m.frames(2);
             m.anuncios().close(true);
             m.frames(3);
         },
         {"show_rewarded"}},
        {"not loaded: a toast and a load",
         [](EscenaMenu& m) {
             // Another screen's advert empties the slot.
             m.anuncios().show_rewarded();
             m.anuncios().close(false);
             m.frames(2);
             // A failed ASSERT inside the lambda leaves only the lambda; the checks in the loop
             // below still run.
             ASSERT_FALSE(m.anuncios().rewarded_loaded());
             m.tap(prueba::kGuiAzar);
             m.frames(2);
             EXPECT_EQ(
                 m.sistema().toasts(),
                 std::vector<std::string>{"No se ha cargado el anuncio, vuelve a intentarlo por favor."});
         },
         {"show_rewarded", "load_rewarded"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EscenaMenu m;
        m.boosters({3, 3, 3, 3});
        m.abrir();
        const size_t desde = m.anuncios().calls().size();
        c.hacer(m);
        EXPECT_EQ(m.llamadas_desde(desde), c.llamadas);
        EXPECT_EQ(m.estado().boostersActivados, (std::array<int, 6>{}));
        // -1 means that no extra booster was granted; 0 would already name booster 1.
        EXPECT_EQ(m.estado().boosterExtra, -1);
        EXPECT_TRUE(m.engine().exists<BtnBoosterAzarAnuncio>()) << "it stays for another try";
        EXPECT_FALSE(m.engine().exists<BtnComenzarPartidaBoosterExtra>());
    }

    // A reward repeated after the grant finds the button gone.
    EscenaMenu m;
    m.boosters({3, 3, 3, 3}, {0, 1, 1, 1});
    m.archivo().modificar(&DatosGuardados::set_MisionActual, 0, std::uint8_t(6));
    m.abrir();
    m.anuncios().script_show(Outcome::Completed, 2);
    m.tap(prueba::kGuiAzar);
    // The call must be read before any frame runs: once the advert ends, a load_rewarded call
    // follows and would be the last one instead.
    const std::string mostrar = m.anuncios().calls().back();
    ASSERT_EQ(mostrar.rfind("show_rewarded ", 0), 0u);
    // The number after the last space identifies the request. The repeated event carries it too,
    // so it can't be turned away merely as another screen's reward.
    const std::int64_t pedido = std::stoll(mostrar.substr(mostrar.rfind(' ') + 1));
    m.frames(5);
    ASSERT_EQ(m.estado().boostersActivados[0], 1);
    rt::AsyncEvent otra;
    otra.kind = rt::AsyncKind::Advert;
    otra.set("type", std::string(rt::advert_event::kRewardEarned)).set("request", pedido);
    m.engine().post_async(otra);
    m.frames(3);
    // A second grant would show here as 2, and likewise as a second dialog or a mission progress
    // of 2 below.
    EXPECT_EQ(m.estado().boostersActivados[0], 1);
    EXPECT_EQ(m.engine().count<BtnComenzarPartidaBoosterExtra>(), 1);
    EXPECT_EQ(m.archivo().leer(&DatosGuardados::ProgresoDeMision, 6), 1);
}

TEST(BoosterAlAzar, ItTakesNoTapUnderTheBuyDialog) {
    EscenaMenu m;
    // With no units of booster 1, tapping it opens the buy dialog instead of choosing it.
    m.boosters({0, 3, 3, 3});
    m.abrir();
    m.tap(prueba::kGuiBooster[0]);
    ASSERT_TRUE(m.engine().exists<CerrarComprarBoosters>());
    const size_t desde = m.anuncios().calls().size();
    m.tap(prueba::kGuiAzar);
    m.frames(3);
    EXPECT_TRUE(m.llamadas_desde(desde).empty());
    EXPECT_FALSE(m.anuncios().on_screen());
}

TEST(BoosterAlAzar, TheDialogDrawsAnIconOnlyForAnOfferedBooster) {
    for (int extra : {-1, 0, 3, 4, 5}) {
        SCOPED_TRACE("boosterExtra " + std::to_string(extra));
        EscenaMenu m;
        m.engine().create<BtnComenzarPartidaBoosterExtra>(108, 210, -5);
        // The dialog is created without the menu or a grant, so the value is set by hand before
        // the first frame draws it. 4 and 5 are valid entries of the six, yet have no icon.
        m.estado().boosterExtra = extra;
        m.frames(1);
        int iconos = 0;
        for (const auto& s : m.graficos().sprites)
            if (s.sprite == m.sprite("spr_icono_booster_sin_seleccionar")) {
                ++iconos;
                EXPECT_EQ(s.frame, extra);
                EXPECT_DOUBLE_EQ(s.y, 1050 - 120);
            }
        EXPECT_EQ(iconos, extra >= 0 && extra <= 3 ? 1 : 0);
    }
}

TEST(BoosterAlAzar, TheShineShowsEveryFrameButTheLast) {
    EscenaMenu m;
    m.abrir();
    const BtnBoosterAzarAnuncio& b = *m.engine().first<BtnBoosterAzarAnuncio>();
    std::vector<int> vistos;
    for (int i = 0; i < 58; ++i) {
        m.frames(1);
        // Only changes are recorded, so a value held for several frames appears once. The 58
        // frames must give twelve values: two full rounds of 0 to 4, then 0 and 1.
        if (vistos.empty() || vistos.back() != b.animacion) vistos.push_back(b.animacion);
    }
    EXPECT_EQ(vistos, (std::vector<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1}));
}

}  // namespace
