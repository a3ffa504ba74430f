// The run controller and comenzar_partida: booster charging, level assembly and the stored level,
// the speed schedule and its freeze, the HUD's ammunition bar, the song, the advert banner and the
// bonus level.
#include "run/control_juego.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/datos_guardados.h"
#include "core/juego.h"
#include "core/transiciones.h"
#include "rewards/ruleta_revivir.h"
#include "run/mensaje_bonus.h"
#include "run/objetos_nivel.h"
#include "run/pantallas_fin_partida.h"
#include "run/personaje.h"
#include "runtime/adverts.h"
#include "runtime/engine.h"
#include "runtime/graphics_null.h"
#include "support/arnes.h"

namespace {

using juego::ControlJuego;

// Keeps the overlay's texts, sprite frames and bars of the last frame.
class HudGrabado : public rt::NullGraphics {
  public:
    struct Barra {
        double amount;
        int fill;
    };
    // Clearing here, and not at the end of a frame, leaves the last overlay's records in place for
    // the test to read between frames.
    void begin_overlay() override {
        textos.clear();
        sprites.clear();
        barras.clear();
        en_overlay = true;
    }
    // World sprites and texts come through the same draw calls as the HUD's; dropping the flag
    // keeps them out of the records.
    void begin_world(const rt::View&, int) override { en_overlay = false; }
    void draw_text(double, double, std::string_view t, double, double, double, double, double) override {
        if (en_overlay) textos.emplace_back(t);
    }
    void draw_sprite(rt::AssetId s, double f, double, double, double, double, double, int, double) override {
        if (en_overlay) sprites.push_back({s, f});
    }
    void draw_bar(double, double, double, double, double amount, int, int fill, bool) override {
        barras.push_back({amount, fill});
    }
    // The frame the sprite was drawn with on the overlay, or -1.
    double cuadro(rt::AssetId s) const {
        // If the sprite was drawn more than once, the first drawing counts. Frame 0 is a real
        // answer, hence -1 for a sprite not drawn.
        for (auto& [id, f] : sprites)
            if (id == s) return f;
        return -1;
    }
    std::vector<std::string> textos;
    std::vector<std::pair<rt::AssetId, double>> sprites;
    std::vector<Barra> barras;
    bool en_overlay = false;
};

// A booted game with the recording HUD and two ways into a level. entrar starts the room directly,
// with no booster charge and no fade, and returns before the run's first frame. comenzar goes
// through comenzar_partida and waits for the fade, so some frames of the run may already have
// passed. A controller reference belongs to its room and must be fetched again after the next
// start.
class Partida {
  public:
    Partida() : arnes_(servicios()) { arnes_.arrancar(); }

    prueba::Arnes& arnes() { return arnes_; }
    rt::Engine& engine() { return arnes_.engine(); }
    juego::EstadoGlobal& estado() { return arnes_.estado(); }
    HudGrabado& hud() { return hud_; }
    juego::ArchivoDatosGuardados archivo() { return {arnes_.juego().almacen(), engine().log()}; }
    ControlJuego* control() { return engine().first<ControlJuego>(); }

    // Enters the level's room at once, as the end of the fade does.
    ControlJuego& entrar(std::int64_t nivel) {
        // Set before the room starts, because the controller lays out the level from nivelActual
        // as the room is entered.
        estado().nivelActual = nivel;
        engine().start(nivel == 1 ? "rm_nivel_1" : "rm_nivel_procedural");
        return *control();
    }
    // Through comenzar_partida and the whole fade.
    void comenzar(std::int64_t nivel) {
        juego::comenzar_partida(arnes_.juego(), nivel);
        esperar_fundido();
    }
    void esperar_fundido() {
        // Bounded at 200 frames, so a fade that never ends shows up as a failed check in the test
        // and not as a hang.
        for (int i = 0; i < 200 && engine().exists<juego::Transicion>(); ++i) arnes_.frames(1);
    }
    void frames(int n) { arnes_.frames(n); }

  private:
    // Runs in the constructor's initialiser list, before arnes_ exists, so it may use hud_ but not
    // arnes_.
    rt::Services servicios() {
        rt::Services s;
        s.graphics = &hud_;
        return s;
    }
    // Must stay declared before arnes_: members are built in this order and destroyed in reverse,
    // and the harness is given a pointer to hud_.
    HudGrabado hud_;
    prueba::Arnes arnes_;
};

// ---- comenzar_partida ----

TEST(ComenzarPartida, ChargesEachChosenBoosterOnceAndTurnsThemIntoTheRun) {
    // activados counts how often each booster applies, the free one included, while extra is the
    // zero-based index of the free one, or -1. The free one is not charged: {1} with extra 0
    // leaves the stock at 3, but {2} with extra 0 means one chosen and one free, so the stock goes
    // from 3 to 2 and the lives from 3 to 5.
    struct Case {
        const char* name;
        std::array<int, 6> activados;
        int extra;
        std::array<std::uint64_t, 6> stock_antes;
        std::array<std::uint64_t, 6> stock_despues;
        std::array<int, 6> bandera_despues;  // 7: left as it was
        int vidas, limite, iman, altura_extra;
    };
    // clang-format off
    const Case cases[] = {
        {"nothing chosen", {0, 0, 0, 0, 0, 0}, -1, {3, 3, 3, 3, 3, 3}, {3, 3, 3, 3, 3, 3}, {0, 0, 0, 0, 0, 0}, 3, 16, 0, 0},
        {"extra life chosen", {1, 0, 0, 0, 0, 0}, -1, {3, 3, 3, 3, 3, 3}, {2, 3, 3, 3, 3, 3}, {1, 0, 0, 0, 0, 0}, 4, 16, 0, 0},
        {"extra life only granted free", {1, 0, 0, 0, 0, 0}, 0, {3, 3, 3, 3, 3, 3}, {3, 3, 3, 3, 3, 3}, {7, 0, 0, 0, 0, 0}, 4, 16, 0, 0},
        {"extra life chosen and granted free", {2, 0, 0, 0, 0, 0}, 0, {3, 3, 3, 3, 3, 3}, {2, 3, 3, 3, 3, 3}, {1, 0, 0, 0, 0, 0}, 5, 16, 0, 0},
        {"all four chosen", {1, 1, 1, 1, 0, 0}, -1, {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1}, {1, 1, 1, 1, 0, 0}, 4, 8, 1, 1},
        {"magnet granted free beside a chosen ammunition", {0, 1, 1, 0, 0, 0}, 2, {2, 2, 2, 2, 2, 2}, {2, 1, 2, 2, 2, 2}, {0, 1, 7, 0, 0, 0}, 3, 8, 1, 0},
        {"chosen with no stock left stays at 0", {0, 0, 0, 1, 0, 0}, -1, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0}, 3, 16, 0, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Partida p;
        p.archivo().modificar([&](juego::DatosGuardados& d) {
            for (int k = 1; k <= 6; ++k) {
                d.set_CantidadDeBoosterDisponible(k, c.stock_antes[size_t(k - 1)]);
                // A 7 is neither of the values a run start writes, so finding it afterwards shows
                // that the flag of a booster granted free was not touched.
                d.set_UltimaVezQueSeUsoElBooster(k, 7);
            }
        });
        p.estado().boostersActivados = c.activados;
        p.estado().boosterExtra = c.extra;
        p.comenzar(3);

        ASSERT_EQ(p.engine().room_name(), "rm_nivel_procedural");
        p.archivo().leer([&](const juego::DatosGuardados& d) {
            for (int k = 1; k <= 6; ++k) {
                SCOPED_TRACE("booster " + std::to_string(k));
                EXPECT_EQ(d.CantidadDeBoosterDisponible(k), c.stock_despues[size_t(k - 1)]);
                EXPECT_EQ(d.UltimaVezQueSeUsoElBooster(k), c.bandera_despues[size_t(k - 1)]);
            }
            EXPECT_EQ(d.NivelActual(), 1) << "the saved level is not written at a run's start";
        });
        EXPECT_EQ(p.estado().nivelActual, 3);
        EXPECT_EQ(p.estado().vidas, c.vidas);
        EXPECT_EQ(p.estado().municionLimite, c.limite);
        EXPECT_EQ(p.estado().poderIman, c.iman);
        EXPECT_EQ(p.engine().first<juego::Personaje>()->alturaExtra, c.altura_extra);
        // The choices are used up once the lives, the limit and the magnet have been taken from
        // them; left set, they would carry into the next run.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(p.estado().boostersActivados[size_t(i)], 0) << "entry " << i;
    }
}

// While the fade runs, further calls are ignored whole. Stock 2 goes to 1 and not to 0, the lives
// are 3 + 1, and the level stays 2 although the last call asks for 7.
TEST(ComenzarPartida, ASecondCallDuringTheFadeChargesNothing) {
    Partida p;
    p.archivo().modificar(&juego::DatosGuardados::set_CantidadDeBoosterDisponible, 1, 2);
    p.estado().boostersActivados = {1, 0, 0, 0, 0, 0};
    juego::comenzar_partida(p.arnes().juego(), 2);
    juego::comenzar_partida(p.arnes().juego(), 2);  // the same frame
    p.frames(5);
    juego::comenzar_partida(p.arnes().juego(), 7);  // mid-fade, another level
    p.esperar_fundido();
    EXPECT_EQ(p.archivo().leer(&juego::DatosGuardados::CantidadDeBoosterDisponible, 1), 1u);
    EXPECT_EQ(p.estado().nivelActual, 2);
    EXPECT_EQ(p.estado().vidas, 4);
}

// The second call starts from inside a run, and is accepted because the first fade is over.
TEST(ComenzarPartida, LevelOneHasItsOwnRoom) {
    Partida p;
    p.comenzar(1);
    EXPECT_EQ(p.engine().room_name(), "rm_nivel_1");
    p.comenzar(12);
    EXPECT_EQ(p.engine().room_name(), "rm_nivel_procedural");
}

// ---- level assembly ----

TEST(ControlJuego, LaysTheLevelsChunksThenTheBonusCactusAndTheGoal) {
    // The levels sit on both sides of a step in the chunk count: 20 chunks at level 4 and 22 at
    // level 5, 28 at level 20 and 30 at level 21.
    struct Case {
        std::int64_t nivel;
        int bloques;
    };
    for (const Case& c : {Case{4, 20}, Case{5, 22}, Case{20, 28}, Case{21, 30}}) {
        SCOPED_TRACE("level " + std::to_string(c.nivel));
        Partida p;
        ControlJuego& control = p.entrar(c.nivel);
        ASSERT_EQ(int(control.bloques.size()), c.bloques);
        // Slots are 208 wide and start at x 224, so xPosicion ends just past the last one. With 20
        // chunks that is 4384; the cactus stands 40 further on at 4424 and the goal 120 further on
        // at 4504.
        EXPECT_EQ(control.xPosicion, 224 + 208 * c.bloques);
        p.archivo().leer([&](const juego::DatosGuardados& d) {
            EXPECT_EQ(d.GenerarNivel(), 1);
            for (int i = 0; i < c.bloques; ++i) {
                EXPECT_EQ(d.Bloque(i), control.bloques[size_t(i)]);
                EXPECT_GE(control.bloques[size_t(i)], 1);
                EXPECT_LE(control.bloques[size_t(i)], 315);
            }
            EXPECT_EQ(d.Bloque(c.bloques), 0) << "nothing stored past the level's chunks";
        });
        auto* meta = p.engine().first<juego::Meta>();
        auto* cactus = p.engine().first<juego::CactusBonus>();
        ASSERT_TRUE(meta && cactus);
        EXPECT_EQ(meta->x, 208.0 * c.bloques + 344);
        EXPECT_EQ(meta->y, 0);
        EXPECT_EQ(cactus->x, 208.0 * c.bloques + 264);
        // Every level object lies inside the chunks' stretch, none before the first slot.
        for (auto* o : p.engine().all<juego::Plataforma>()) EXPECT_GE(o->x, 224);
    }
}

// The first entry draws the chunks and the picture and stores them with GenerarNivel at 1. While
// that flag stays 1, a new entry or a room restart rebuilds the level from the file, so the lists
// must match exactly, order included.
TEST(ControlJuego, ALostLevelComesBackWithTheSameChunksAndPicture) {
    Partida p;
    p.comenzar(6);
    ControlJuego& primero = *p.control();
    // Copied by value, because the controller that owns the list goes away with its room.
    const std::vector<int> bloques = primero.bloques;
    const int fondo = p.engine().background("Fondo_1")->frame;
    std::vector<std::pair<double, double>> plataformas;
    // xstart is where the platform was created. Its x would depend on how many frames the world
    // has already moved.
    for (auto* o : p.engine().all<juego::Plataforma>()) plataformas.emplace_back(o->xstart, o->y);
    EXPECT_EQ(p.archivo().leer(&juego::DatosGuardados::FondoActual), fondo);

    // The run is lost and the level entered again (the stored flag stays until the level is passed).
    p.frames(30);
    p.comenzar(6);
    EXPECT_EQ(p.control()->bloques, bloques);
    EXPECT_EQ(p.engine().background("Fondo_1")->frame, fondo);
    std::vector<std::pair<double, double>> otra_vez;
    for (auto* o : p.engine().all<juego::Plataforma>()) otra_vez.emplace_back(o->xstart, o->y);
    EXPECT_EQ(otra_vez, plataformas);

    // A restart of the room (the pause menu's) reloads it too.
    p.engine().room_restart();
    p.frames(1);
    EXPECT_EQ(p.control()->bloques, bloques);

    // Once passed, the next level is drawn anew.
    p.archivo().modificar(&juego::DatosGuardados::set_GenerarNivel, 0);
    p.comenzar(7);
    EXPECT_NE(p.control()->bloques, bloques);
}

// The drawn ids in the other tests stay within 1 to 315; here the even slots hold 320 and the odd
// ones 65535. Such ids are kept in the list and their slots take up room, but nothing is created
// in them, and the goal and the stored picture 2 still appear.
TEST(ControlJuego, StoredChunkIdsWithoutALayoutLeaveTheirSlotsEmpty) {
    Partida p;
    p.archivo().modificar([](juego::DatosGuardados& d) {
        d.set_GenerarNivel(1);
        d.set_FondoActual(2);
        for (int i = 0; i < 20; ++i) d.set_Bloque(i, i % 2 ? 65535 : 320);
    });
    ControlJuego& control = p.entrar(3);
    EXPECT_EQ(control.bloques.size(), 20u);
    EXPECT_EQ(p.engine().count<juego::Plataforma>() + p.engine().count<juego::Moneda>() +
                  p.engine().count<juego::Picos>(),
              0);
    EXPECT_TRUE(p.engine().exists<juego::Meta>());
    EXPECT_EQ(p.engine().background("Fondo_1")->frame, 2);
}

// Runs with the flag at both values, because either could mislead level 1: at 0 it might draw and
// store a level, at 1 it might load this one. The picture 3 and chunk 263 are marks that must
// survive and must not show.
TEST(ControlJuego, LevelOneNeitherReadsNorWritesTheStoredLevel) {
    for (int generar : {0, 1}) {
        SCOPED_TRACE("GenerarNivel " + std::to_string(generar));
        Partida p;
        p.archivo().modificar([&](juego::DatosGuardados& d) {
            d.set_GenerarNivel(std::uint8_t(generar));
            d.set_FondoActual(3);
            d.set_Bloque(0, 263);
        });
        ControlJuego& control = p.entrar(1);
        EXPECT_TRUE(control.bloques.empty());
        EXPECT_EQ(p.engine().count<juego::Meta>(), 1) << "only the room's own goal";
        EXPECT_FALSE(p.engine().exists<juego::CactusBonus>());
        EXPECT_EQ(p.engine().background("Fondo_1")->frame, 0);
        p.archivo().leer([&](const juego::DatosGuardados& d) {
            EXPECT_EQ(d.GenerarNivel(), generar);
            EXPECT_EQ(d.FondoActual(), 3);
            EXPECT_EQ(d.Bloque(0), 263);
            EXPECT_EQ(d.Bloque(1), 0);
        });
    }
}

// Checks both neighbours of 10, and 20 for the repeat. The banner exists exactly when the level
// divides by ten.
TEST(ControlJuego, EveryTenthLevelIsInvincibleWithTheBonusBanner) {
    for (std::int64_t nivel : {1, 9, 10, 11, 20}) {
        SCOPED_TRACE("level " + std::to_string(nivel));
        Partida p;
        p.entrar(nivel);
        const bool bonus = nivel % 10 == 0;
        EXPECT_EQ(p.estado().invencibilidad, bonus);
        auto* banner = p.engine().first<juego::MensajeBonus>();
        // An assertion and not an expectation, since the lines below dereference the banner on
        // bonus levels.
        ASSERT_EQ(banner != nullptr, bonus);
        if (bonus) {
            EXPECT_EQ(banner->x, 108);
            EXPECT_EQ(banner->y, 192);
            EXPECT_EQ(banner->depth(), -5);
        }
    }
}

// Dirties the state as a finished run could leave it. partidasJugadas is the exception to the
// clearing: it counts across runs and goes from 5 to 6.
TEST(ControlJuego, ARunStartsFromAClearState) {
    Partida p;
    juego::EstadoGlobal& g = p.estado();
    g.puntajePartida = 99;
    g.municion = 12;
    g.misiones.fill(4);
    g.anunciosVistos = 2;
    g.oportunidadesRevivir = 3;
    g.partidaTerminada = true;
    g.partidasJugadas = 5;
    p.entrar(2);
    EXPECT_EQ(g.puntajePartida, 0);
    EXPECT_EQ(g.municion, 0);
    for (auto m : g.misiones) EXPECT_EQ(m, 0);
    EXPECT_EQ(g.anunciosVistos, 0);
    EXPECT_EQ(g.oportunidadesRevivir, 0);
    EXPECT_FALSE(g.partidaTerminada);
    EXPECT_EQ(g.partidasJugadas, 6);
    // No frame has run yet, so this is the starting value; the bands take over from the first
    // counted frame.
    EXPECT_EQ(g.velocidad, 1);
}

// ---- the speed schedule ----

TEST(ControlJuego, TheSpeedFollowsTheBandsOfTheTimeRun) {
    // Each pair of rows brackets a change of band, at frames 300, 900, 1500, 2100 and 2700; a band
    // includes its first frame. Level 1 is slower than level 3 up to frame 1499, and from 1500 on
    // the two share the same speeds. The last band has no end, hence the row at 90000.
    struct Case {
        std::int64_t nivel;
        int pasos;  // the counted frame
        double velocidad;
    };
    const Case cases[] = {
        {1, 1, 0.75},    {1, 299, 0.75},  {1, 300, 0.8},   {1, 899, 0.8},   {1, 900, 0.85},  {1, 1499, 0.85},
        {1, 1500, 1.85}, {1, 2099, 1.85}, {1, 2100, 2.05}, {1, 2699, 2.05}, {1, 2700, 2.25}, {1, 90000, 2.25},
        {3, 1, 1.25},    {3, 299, 1.25},  {3, 300, 1.45},  {3, 899, 1.45},  {3, 900, 1.65},  {3, 1499, 1.65},
        {3, 1500, 1.85}, {3, 2099, 1.85}, {3, 2100, 2.05}, {3, 2699, 2.05}, {3, 2700, 2.25},
    };
    Partida nivel1, nivel3;
    nivel1.entrar(1);
    nivel3.entrar(3);
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.nivel) + ", frame " + std::to_string(c.pasos));
        Partida& p = c.nivel == 1 ? nivel1 : nivel3;
        // The frame counts first and then picks the band: for the row at 300 this sets 299, the
        // frame makes it 300, and the speed is already the new one.
        p.control()->pasos = c.pasos - 1;
        p.frames(1);
        EXPECT_EQ(p.control()->pasos, c.pasos);
        EXPECT_DOUBLE_EQ(p.estado().velocidad, c.velocidad);
        EXPECT_DOUBLE_EQ(p.control()->controladorVelocidad, c.velocidad);
        // Negative speeds scroll to the left, in proportion to the run's speed: at 1.25 the first
        // two layers move at -0.625 and the third at -0.375.
        EXPECT_DOUBLE_EQ(p.engine().background("Fondo_1")->hspeed, -0.5 * c.velocidad);
        EXPECT_DOUBLE_EQ(p.engine().background("Fondo_2")->hspeed, -0.5 * c.velocidad);
        EXPECT_DOUBLE_EQ(p.engine().background("Fondo_3")->hspeed, -0.3 * c.velocidad);
    }
}

// All ten frames fall in level 3's first band, so the goal moves 12.5 to the left.
TEST(ControlJuego, TheWorldMovesAtTheSpeedOfTheBand) {
    Partida p;
    p.entrar(3);
    auto* meta = p.engine().first<juego::Meta>();
    const double antes = meta->x;
    p.frames(10);
    EXPECT_DOUBLE_EQ(antes - meta->x, 10 * 1.25);
}

// Each case opens one screen by hand, leaves it open for a while and then removes it. The count
// and the speed must both hold still meanwhile and resume without a jump.
TEST(ControlJuego, TheScheduleStandsStillWhileARunEndScreenOrTheReviveWheelIsOpen) {
    struct Case {
        const char* name;
        std::function<void(rt::Engine&)> abrir;
    };
    const Case cases[] = {
        {"game over", [](rt::Engine& e) { e.create<juego::BtnTerminarPartida>(0, 0, 0); }},
        {"level passed", [](rt::Engine& e) { e.create<juego::BtnSuperarPartidaContinuar>(0, 0, 0); }},
        {"revive wheel", [](rt::Engine& e) { e.create<juego::RuletaRevivir>(0, 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Partida p;
        p.entrar(3);
        // Five frames short of the change at 300. If the 120 frames below were counted, the run
        // would come back in the next band, at 1.45 and not at 1.25.
        p.control()->pasos = 295;
        p.frames(1);
        // As the run end does: the world stops and the screen opens.
        p.estado().velocidad = 0;
        c.abrir(p.engine());
        p.frames(120);
        EXPECT_EQ(p.control()->pasos, 296);
        EXPECT_EQ(p.estado().velocidad, 0);
        EXPECT_FALSE(p.hud().textos.empty()) << "the HUD is still drawn";
        // Gone (a revive): the count goes on where it stopped and the band's speed is back.
        for (auto* i : p.engine().all<rt::Instance>())
            if (i->is<juego::BtnTerminarPartida>() || i->is<juego::BtnSuperarPartidaContinuar>() ||
                i->is<juego::RuletaRevivir>())
                i->destroy();
        p.frames(1);
        EXPECT_EQ(p.control()->pasos, 297);
        EXPECT_DOUBLE_EQ(p.estado().velocidad, 1.25);
        // From 297 these three frames reach 300, where the second band begins.
        p.frames(3);
        EXPECT_DOUBLE_EQ(p.estado().velocidad, 1.45);
    }
}

// ---- the HUD ----

TEST(ControlJuego, TheAmmunitionBarFillsWithPickUpsAndBlinksWhenFull) {
    // The text is the share of the limit in whole per cent, with halves rounded up: 1 of 16 is
    // 6.25 and shows 6%, 15 of 16 is 93.75 and shows 94%, 1 of 8 is 12.5 and shows 13%. From the
    // limit on, DISPARA replaces the number.
    struct Case {
        const char* name;
        int booster;
        int recogidas;
        std::string texto;
    };
    const Case cases[] = {
        {"no booster, nothing yet", 0, 0, "0%"},
        {"no booster, the first", 0, 1, "6%"},
        {"no booster, 15", 0, 15, "94%"},
        {"no booster, 16", 0, 16, "DISPARA"},
        {"booster, the first (a half rounds up)", 1, 1, "13%"},
        {"booster, 7", 1, 7, "88%"},
        {"booster, 8", 1, 8, "DISPARA"},
        {"booster, more than 8", 1, 11, "DISPARA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Partida p;
        // entrar skips comenzar_partida, so it is the room's start that turns this into a limit of
        // 8. Set after entrar, it would come too late for the limit.
        p.estado().boostersActivados[1] = c.booster;
        p.entrar(1);
        // Real pick-ups: a coin on the player each time.
        auto& jugador = *p.engine().first<juego::Personaje>();
        for (int i = 0; i < c.recogidas; ++i) {
            p.engine().create<juego::Moneda>(jugador.x - 8, jugador.y - 16, 0);
            p.frames(1);
        }
        // One more frame, so that the HUD read below was drawn after the last coin was counted.
        p.frames(1);
        EXPECT_EQ(p.estado().puntajePartida, c.recogidas);
        ASSERT_EQ(p.hud().textos.size(), 3u);
        EXPECT_EQ(p.hud().textos[0], "3");
        EXPECT_EQ(p.hud().textos[1], std::to_string(c.recogidas));
        EXPECT_EQ(p.hud().textos[2], c.texto);
        ASSERT_EQ(p.hud().barras.size(), 2u);
        const double lleno = c.recogidas * 100.0 / (c.booster ? 8 : 16);
        // The first bar stops at 100 even when more was collected: 11 of 8 would be 137.5.
        EXPECT_DOUBLE_EQ(p.hud().barras[0].amount, std::min(lleno, 100.0));
    }
}

// The phase has ten steps and moves on before the frame is drawn, so the first white stretch shows
// steps 1 to 4 and lasts four frames. After that come five grey and five white in turn, and the
// thirtieth frame is step 0, white again.
TEST(ControlJuego, TheFullBarBlinksFiveFramesWhiteAndFiveGrey) {
    Partida p;
    p.entrar(1);
    const rt::AssetId contorno = p.engine().assets().sprite("spr_contorno_barra");
    ASSERT_NE(contorno, rt::kNone);
    p.frames(1);
    EXPECT_EQ(p.hud().cuadro(contorno), 0);
    EXPECT_EQ(p.hud().barras[0].fill, 12698049);
    EXPECT_EQ(p.hud().barras[1].fill, 8618883);

    p.estado().municion = 16;
    std::string visto;
    for (int i = 0; i < 30; ++i) {
        p.frames(1);
        const bool blanco = p.hud().cuadro(contorno) == 1;
        visto += blanco ? 'B' : 'g';
        EXPECT_EQ(p.hud().barras[0].fill, blanco ? 16777215 : 12698049);
        EXPECT_EQ(p.hud().barras[1].fill, blanco ? 16777215 : 8618883);
        EXPECT_EQ(p.hud().textos.back(), "DISPARA");
    }
    EXPECT_EQ(visto, "BBBBgggggBBBBBgggggBBBBBgggggB");

    // Below full the phase keeps its place; the next blink goes on from it.
    p.estado().municion = 3;
    // The phase rests while the bar is not full. Had these seven frames counted, the next full
    // frame would be step 8, a grey one; resting at step 0, it goes on with four white frames and
    // then grey.
    p.frames(7);
    EXPECT_EQ(p.hud().cuadro(contorno), 0);
    p.estado().municion = 16;
    visto.clear();
    for (int i = 0; i < 6; ++i) {
        p.frames(1);
        visto += p.hud().cuadro(contorno) == 1 ? 'B' : 'g';
    }
    EXPECT_EQ(visto, "BBBBgg");
}

// ---- song and adverts ----

TEST(ControlJuego, TheSongStartsSilentAndFadesInWithMusicOn) {
    // The song plays in both cases, and the setting decides the volume alone: after 30 frames it
    // is 1 with music on and still 0 with music off.
    for (bool musica : {true, false}) {
        SCOPED_TRACE(musica ? "music on" : "music off");
        Partida p;
        p.estado().musica = musica;
        p.entrar(2);
        rt::FakeAudio& a = p.arnes().audio();
        EXPECT_TRUE(a.manager_is_playing("CancionJuego"));
        p.frames(30);
        EXPECT_DOUBLE_EQ(a.manager_current_volume("CancionJuego"), musica ? 1 : 0);
        // A hit drops the pitch; alarm 0 brings it back over 30 frames.
        a.manager_pitch("CancionJuego", 0.6, 0);
        // Set to 2, the alarm fires within the next two frames; the 30 after them are the way back
        // from 0.6 to 1. This holds with music off too.
        p.control()->alarm[0] = 2;
        p.frames(2);
        p.frames(30);
        EXPECT_DOUBLE_EQ(a.manager_current_pitch("CancionJuego"), 1);
    }
}

// The flag governs the interstitial and the banner, while a rewarded advert is loaded either way.
// The banner is not asked for on entering the level but when the service reports that it has
// started.
TEST(ControlJuego, AdvertsAreLoadedAtTheStartAndTheBannerComesWithTheServicesStart) {
    for (int mostrar : {1, 0}) {
        SCOPED_TRACE("adverts flag " + std::to_string(mostrar));
        Partida p;
        p.archivo().modificar(&juego::DatosGuardados::set_MostrarAnuncios, std::uint8_t(mostrar));
        rt::Adverts& anuncios = *p.engine().services().adverts;
        auto cuenta = [&](std::string_view que) {
            int n = 0;
            // rfind with position 0 can match only at the start, so this counts the calls whose
            // text begins with que, whatever arguments follow.
            for (const std::string& l : anuncios.calls()) n += l.rfind(que, 0) == 0;
            return n;
        };
        p.frames(5);  // the service's own start, begun by the boot, is over before the run
        // Starting counts are taken because the service's own start may have logged loads already;
        // the checks below look at the difference.
        const int intersticiales = cuenta("load_interstitial"), premiados = cuenta("load_rewarded");
        p.entrar(4);
        EXPECT_EQ(cuenta("load_interstitial") - intersticiales, mostrar);
        EXPECT_EQ(cuenta("load_rewarded") - premiados, 1);

        const int banners = cuenta("banner 6 bottom");
        rt::AsyncEvent otro;
        otro.kind = rt::AsyncKind::Advert;
        otro.set("type", std::string(rt::advert_event::kBannerLoaded));
        p.engine().post_async(otro);
        // An advert event may arrive without a type. Like the banner-loaded one before it, it must
        // pass without asking for a banner.
        rt::AsyncEvent sin_tipo;
        sin_tipo.kind = rt::AsyncKind::Advert;
        p.engine().post_async(sin_tipo);
        p.frames(1);
        EXPECT_EQ(cuenta("banner 6 bottom"), banners);
        rt::AsyncEvent iniciado;
        iniciado.kind = rt::AsyncKind::Advert;
        iniciado.set("type", std::string(rt::advert_event::kInitialised));
        p.engine().post_async(iniciado);
        p.frames(1);
        EXPECT_EQ(cuenta("banner 6 bottom") - banners, mostrar);
    }
}

}  // namespace
