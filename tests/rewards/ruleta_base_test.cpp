// The wheels' spin machine, driven through a small wheel kind of the test's own: sector bounds and
// rounding, the angle wrap, the final angle of each impulse, requests at full speed, while braking
// and in the frame of the re-arm, the spin sound and the pointer.
#include "rewards/ruleta_base.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/juego.h"
#include "runtime/engine.h"
#include "runtime/gl_graphics.h"
#include "runtime/graphics_null.h"
#include "runtime/particle_world.h"
#include "runtime/png_image.h"
#include "runtime/window.h"
#include "support/arnes.h"
#include "support/sala_de_prueba.h"

namespace {

using juego::ConfiguracionRuleta;
using juego::RuletaBase;

// Each prize is 100 plus its sector, so a test reads the chosen sector straight from what was
// paid. min_value and max_value bound the impulse of a spin; tests that need a known end angle set
// both to one number. A null titulo stands for a wheel with no title, no bar and no count of
// spins.
ConfiguracionRuleta de_prueba(bool se_rearma_sola, bool con_titulo) {
    ConfiguracionRuleta c;
    c.min_value = 13;
    c.max_value = 14;
    c.premios = {100, 101, 102, 103, 104, 105, 106, 107};  // 100 + the sector
    c.titulo = con_titulo ? "Prueba" : nullptr;
    c.se_rearma_sola = se_rearma_sola;
    return c;
}

class RuletaDePrueba : public RuletaBase {
    RT_KIND(RuletaDePrueba, RuletaBase)
  public:
    explicit RuletaDePrueba(bool se_rearma_sola = false, bool con_titulo = true)
        : RuletaBase(de_prueba(se_rearma_sola, con_titulo)) {}
    const char* default_sprite() const override { return "spr_ruleta"; }

    std::vector<std::int64_t> premios;
    std::vector<double> angulos_al_premiar;  // the angle after the result step's rounding

  protected:
    // The machine calls this once per finished spin. Here it records the prize instead of paying
    // it. The prize sound and the confetti come from celebrar_premio(), which the override has to
    // call itself.
    void entregar_premio(std::int64_t premio) override {
        celebrar_premio();
        premios.push_back(premio);
        angulos_al_premiar.push_back(image_angle);
    }
};

struct Escena {
    rt::ParticleWorld particulas;  // declared before the game: it outlives it
    prueba::Arnes arnes;
    rt::InstanceId id = rt::kNoInstance;

    // Order matters: the room has to be added before it can be started by name, and the wheel is
    // created last, inside the running room. sonido is set after the start and before the wheel
    // exists. A null graficos is for tests that do not look at drawing.
    explicit Escena(bool se_rearma_sola = false, bool sonido = true, rt::Graphics* graficos = nullptr,
                    bool con_titulo = true)
        : arnes(servicios(graficos)) {
        particulas.set_assets(&engine().assets());
        arnes.arrancar();
        rt::RoomDef sala = prueba::sala_con_fondo("rm_prueba_ruleta");
        engine().add_room(sala);
        engine().start("rm_prueba_ruleta");
        arnes.estado().sonido = sonido;
        id = engine().create<RuletaDePrueba>(108, 170, -2, se_rearma_sola, con_titulo).id();
    }
    rt::Engine& engine() { return arnes.engine(); }
    RuletaDePrueba& ruleta() { return *static_cast<RuletaDePrueba*>(engine().get(id)); }
    void frames(int n) { arnes.frames(n); }
    // Steps until the next prize, at most `tope` frames; false when none came.
    bool hasta_el_premio(int tope = 2000) {
        const size_t antes = ruleta().premios.size();
        for (int f = 0; f < tope; ++f) {
            frames(1);
            if (ruleta().premios.size() > antes) return true;
        }
        return false;
    }
    rt::AssetId sonido(const char* nombre) { return engine().assets().sound(nombre); }
    int confeti() { return particulas.count(arnes.estado().SistemAccionExitosa); }

  private:
    // Runs while arnes is being constructed, so it may touch particulas, already built, but not
    // arnes or id.
    rt::Services servicios(rt::Graphics* graficos) {
        rt::Services s;
        s.graphics = graficos;
        s.particles = &particulas;
        return s;
    }
};

TEST(RuletaBase, TheWholeDegreeUnderThePointerPicksTheFirstSectorThatHoldsIt) {
    struct Case {
        double angulo;
        int sector;
    };
    // Sector 0 ends at 45, so 45.5 must round up to 46 to give sector 1. Likewise 90.5 must become
    // 91 and give sector 2; rounding halves to even would give 90 and sector 1.
    const Case cases[] = {
        {0, 0},    {0.4, 0}, {44.5, 0}, {45, 0},  {45.5, 1},  {46, 1},  {90, 1},
        {90.5, 2}, {91, 2},  {135, 2},  {315, 6}, {315.5, 7}, {316, 7}, {359, 7},
    };
    Escena s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angulo);
        RuletaDePrueba& r = s.ruleta();
        r.image_angle = c.angulo;
        // Alarm 1 is the result step. Setting it to 1 runs that step in the next frame on a
        // standing wheel, with no spin needed.
        r.alarm[1] = 1;
        s.frames(1);
        ASSERT_FALSE(r.premios.empty());
        EXPECT_EQ(r.premios.back(), 100 + c.sector);
        EXPECT_EQ(r.sector_de(static_cast<std::int64_t>(r.image_angle)), c.sector);
    }
}

TEST(RuletaBase, SectorBoundsCoverEveryWholeDegreeOnce) {
    Escena s;
    const RuletaDePrueba& r = s.ruleta();
    // value[i][1] and value[i][2] are the first and last degree of sector i, both included. Sector
    // 0 takes 0 to 45, one degree more than the others, such as 46 to 90 and 316 to 360; the loop
    // therefore starts at 1.
    EXPECT_EQ(r.value[0][1], 0);
    EXPECT_EQ(r.value[0][2], 45);
    for (int i = 1; i < RuletaBase::kSectores; ++i) {
        EXPECT_EQ(r.value[i][1], r.value[i - 1][2] + 1) << i;
        EXPECT_EQ(r.value[i][2], 45 * (i + 1)) << i;
    }
    EXPECT_EQ(r.sector_de(360), 7) << "never reached, but the last sector ends there";
    EXPECT_EQ(r.sector_de(-1), -1);
}

TEST(RuletaBase, AnAngleAbove359GoesBackToZeroAndDropsTheExcess) {
    struct Case {
        const char* name;
        double angulo, velocidad;
        int rotated;
        double despues;
    };
    // The step adds the speed and then compares with 359: 359.2 + 0.2 = 359.4 goes to 0, 358.8 +
    // 0.2 = 359 stays, and 358 + 7 = 365 goes to 0, not to 5 or 6.
    const Case cases[] = {
        {"a fraction past 359 while stopping", 359.2, 0.2, 1, 0},
        {"359 itself stays", 358.8, 0.2, 1, 359},
        {"the excess is not carried", 358, 7, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Escena s;
        RuletaDePrueba& r = s.ruleta();
        r.image_angle = c.angulo;
        r.rotate_spd = c.velocidad;
        r.rotated = c.rotated;
        s.frames(1);
        EXPECT_NEAR(r.image_angle, c.despues, 1e-9);
    }
    // Stopping at 359.4 gives sector 0.
    Escena s;
    // Unwrapped, 359.4 would round to 359 and pay sector 7; the wrap makes it 0 and pays sector 0.
    // A speed of 0.2 under braking stops within the five frames allowed.
    RuletaDePrueba& r = s.ruleta();
    r.image_angle = 359.2;
    r.rotate_spd = 0.2;
    r.rotated = 1;
    ASSERT_TRUE(s.hasta_el_premio(5));
    EXPECT_EQ(r.premios.back(), 100);
}

// From angle 0 at 60 frames a second, each impulse always ends at the same angle and sector.
TEST(RuletaBase, EachImpulseFromZeroEndsAtItsOwnAngle) {
    struct Case {
        std::int64_t impulso;
        double angulo;
        int sector;
    };
    // The angle is the one at the stop, before rounding: 241.5 lies in sector 5 (226 to 270),
    // 332.1 in 7 (316 to 360), 66.6 in 1 (46 to 90) and 177 in 3 (136 to 180). A change to the
    // braking or the wrap moves these numbers.
    const Case cases[] = {{12, 241.5, 5}, {13, 332.1, 7}, {14, 66.6, 1}, {15, 177.0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.impulso);
        Escena s;
        RuletaDePrueba& r = s.ruleta();
        ASSERT_EQ(r.count, 30);
        r.min_value = r.max_value = c.impulso;
        r.pedir_giro();
        int a_plena_velocidad = 0;
        double al_parar = -1;
        for (int f = 0; f < 2000 && r.premios.empty(); ++f) {
            s.frames(1);
            // rotated stays 0 while the wheel runs at full speed, so this counts that phase; it
            // must last the 30 frames held in count.
            if (r.rotated == 0 && r.rotate_spd > 0) ++a_plena_velocidad;
            // Taken in the first frame with stoped at 1, one frame before the result step rounds
            // the angle.
            if (r.stoped == 1 && al_parar < 0) al_parar = r.image_angle;
        }
        ASSERT_EQ(r.premios.size(), 1u);
        EXPECT_EQ(a_plena_velocidad, 30);
        EXPECT_NEAR(al_parar, c.angulo, 1e-6);
        EXPECT_EQ(r.premios[0], 100 + c.sector);
        EXPECT_EQ(r.girosRuleta, 1);
    }
}

TEST(RuletaBase, TwoRequestsAtFullSpeedAddTwoImpulsesAndGiveOnePrize) {
    Escena s;
    RuletaDePrueba& r = s.ruleta();
    r.min_value = r.max_value = 13;
    r.pedir_giro();
    s.frames(5);
    r.pedir_giro();
    s.frames(1);
    EXPECT_DOUBLE_EQ(r.rotate_spd, 26);
    EXPECT_EQ(r.girosRuleta, 2);
    EXPECT_EQ(s.arnes.audio().times_played(s.sonido("snd_ruleta")), 2) << "a loop for each request";
    // The second request does not lengthen the phase: braking begins 30 frames after the first.
    s.frames(30 - 6);
    // Six frames had run, five before the second request and one after it, so this is frame 30,
    // the last at full speed.
    EXPECT_EQ(r.rotated, 0);
    s.frames(1);
    EXPECT_EQ(r.rotated, 1);
    ASSERT_TRUE(s.hasta_el_premio());
    EXPECT_FALSE(s.arnes.audio().is_playing(s.sonido("snd_ruleta"))) << "both loops stop at the stop";
    EXPECT_EQ(s.arnes.audio().times_played(s.sonido("snd_premio_ruleta")), 1);
    EXPECT_EQ(s.confeti(), 250) << "one burst of reward confetti";
    EXPECT_FALSE(s.hasta_el_premio(300));
    EXPECT_EQ(r.premios.size(), 1u);
}

TEST(RuletaBase, ARequestWhileBrakingOrAfterThePrizeIsIgnored) {
    Escena s;
    RuletaDePrueba& r = s.ruleta();
    r.min_value = r.max_value = 13;
    r.pedir_giro();
    s.frames(40);
    ASSERT_EQ(r.rotated, 1);
    const double velocidad = r.rotate_spd;
    r.pedir_giro();
    s.frames(1);
    EXPECT_LT(r.rotate_spd, velocidad);
    EXPECT_EQ(r.girosRuleta, 1);
    EXPECT_EQ(s.arnes.audio().times_played(s.sonido("snd_ruleta")), 1);
    ASSERT_TRUE(s.hasta_el_premio());
    EXPECT_EQ(r.premios.back(), 107) << "the running spin ends as a lone impulse of 13 does";

    // Not re-armed: a request after the prize is ignored for good.
    r.pedir_giro();
    EXPECT_FALSE(s.hasta_el_premio(300));
    EXPECT_EQ(r.girosRuleta, 1);
    EXPECT_EQ(r.rotate_spd, 0);

    // Re-armed, it spins again from where it stopped.
    r.rearmar();
    // This frame lets the re-arm take effect before the request; the next test puts both in one
    // frame. Of the four requests made here, two count.
    s.frames(1);
    r.pedir_giro();
    ASSERT_TRUE(s.hasta_el_premio());
    EXPECT_EQ(r.premios.size(), 2u);
    EXPECT_EQ(r.girosRuleta, 2);
}

// Alarms fire in number order, so a request (alarm 2) that fires in the frame of the re-arm (alarm 3)
// meets the wheel still stopped after its prize: it waits for the re-arm and spins.
TEST(RuletaBase, ARequestForcedIntoTheReArmFrameStillSpins) {
    struct Case {
        const char* name;
        bool se_rearma_sola;
    };
    const Case cases[] = {
        // The stop's frame sets the prize for the next frame, where the re-arm follows it at once.
        {"a request in the frame where the wheel gives its prize and re-arms itself", true},
        {"a request in the frame where the spin button re-arms the wheel", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Escena s(c.se_rearma_sola);
        RuletaDePrueba& r = s.ruleta();
        r.min_value = r.max_value = 13;
        r.pedir_giro();
        if (c.se_rearma_sola) {
            // Stops in the frame where the wheel halts, with its prize still due. The request made
            // next then shares a frame with the prize (alarm 1) and the re-arm (alarm 3).
            for (int f = 0; f < 2000 && r.stoped == 0; ++f) s.frames(1);
            ASSERT_TRUE(r.premios.empty());
        } else {
            ASSERT_TRUE(s.hasta_el_premio());
            r.rearmar();
        }
        r.pedir_giro();
        s.frames(1);
        EXPECT_EQ(r.premios.size(), 1u);
        // A single frame has to do all of it: the prize is paid, the wheel is re-armed and the
        // parked request is used up. The speed is 13, not 26, so the request was started once.
        EXPECT_EQ(r.rotated, 0);
        EXPECT_EQ(r.stoped, 0);
        EXPECT_EQ(r.giros_en_espera(), 0);
        EXPECT_DOUBLE_EQ(r.rotate_spd, 13);
        EXPECT_EQ(r.girosRuleta, 2);
        EXPECT_EQ(s.arnes.audio().times_played(s.sonido("snd_ruleta")), 2);
        ASSERT_TRUE(s.hasta_el_premio());
        EXPECT_EQ(r.premios.size(), 2u);
    }
}

TEST(RuletaBase, WithSoundOffNoLoopStartsAndThePrizeStillComes) {
    Escena s(false, false);
    RuletaDePrueba& r = s.ruleta();
    r.pedir_giro();
    ASSERT_TRUE(s.hasta_el_premio());
    EXPECT_EQ(s.arnes.audio().times_played(s.sonido("snd_ruleta")), 0);
    EXPECT_EQ(s.arnes.audio().times_played(s.sonido("snd_premio_ruleta")), 0);
}

TEST(RuletaBase, ThePointerTakesItsNextFrameEveryFiveFramesAndWraps) {
    Escena s;
    RuletaDePrueba& r = s.ruleta();
    // The frame count is read from the sprite, so the test does not depend on one number. With
    // three frames, for example, the pointer shows 1 after five game frames and needs 5 * 2 = 10
    // more to go through 2 back to 0.
    const int cuadros =
        s.engine().assets().sprite_info(s.engine().assets().sprite("spr_flecha_ruleta")).frames;
    ASSERT_GT(cuadros, 1);
    s.frames(4);
    EXPECT_EQ(r.subimagen, 0);
    s.frames(1);
    EXPECT_EQ(r.subimagen, 1);
    s.frames(5 * (cuadros - 1));
    EXPECT_EQ(r.subimagen, 0);
}

// What the overlay draw asks for, in order.
class Grabadora : public rt::NullGraphics {
  public:
    // The recorder has to exist before the scene that takes it, while the assets belong to that
    // scene's engine. They are therefore set afterwards, and until then sprites are recorded by
    // number.
    explicit Grabadora(const rt::Assets* assets = nullptr) : assets_(assets) {}
    void set_assets(const rt::Assets* a) { assets_ = a; }
    void draw_sprite(rt::AssetId s, double f, double x, double y, double, double, double angle, int,
                     double) override {
        std::string n = assets_ ? assets_->sprite_info(s).name : std::to_string(s);
        pasos.push_back(n + " " + std::to_string(int(f)) + " at " + std::to_string(int(x)) + "," +
                        std::to_string(int(y)) + (angle != 0 ? " turned " + std::to_string(int(angle)) : ""));
    }
    void draw_bar(double x1, double y1, double x2, double y2, double amount, int back, int fill,
                  bool show) override {
        pasos.push_back("bar " + std::to_string(int(x1)) + "," + std::to_string(int(y1)) + "-" +
                        std::to_string(int(x2)) + "," + std::to_string(int(y2)) + " " +
                        std::to_string(int(amount)) + "% " + std::to_string(fill) + " on " +
                        std::to_string(back) + (show ? "" : " hidden"));
    }
    void draw_text(double x, double y, std::string_view t, double, double, double, double, double) override {
        pasos.push_back("text " + std::string(t) + " at " + std::to_string(int(x)) + "," +
                        std::to_string(int(y)));
    }
    void draw_rectangle(double x1, double y1, double x2, double y2, bool) override {
        pasos.push_back("rectangle " + std::to_string(int(x1)) + "," + std::to_string(int(y1)) + "-" +
                        std::to_string(int(x2)) + "," + std::to_string(int(y2)) + " colour " +
                        std::to_string(state.colour) + " alpha " + std::to_string(state.alpha));
    }
    // Clearing here means pasos holds the last drawn frame alone, whatever number of frames ran
    // before.
    void begin_overlay() override { pasos.clear(); }
    std::vector<std::string> pasos;

  private:
    const rt::Assets* assets_;
};

// The dim layer, the panel, the title and spins bar when the wheel has them, the wheel turned by its
// angle, the pointer, and the reward confetti last.
TEST(RuletaBase, ThePopupDrawsItsPanelTitleBarWheelAndPointer) {
    // Built with std::to_string, as the recorder does, so both sides write 0.500000.
    const std::string kOscuro = "rectangle 0,0-1080,1920 colour 0 alpha " + std::to_string(0.5);
    struct Case {
        const char* name;
        bool con_titulo;
        int giros;
        std::vector<std::string> pasos;
    };
    // Overlay coordinates are five times the room's: the wheel at 108,170 is drawn at 540,850. One
    // spin of three fills 1/3 of the bar, cut to 33%; four spins give 4/3 in the text while the
    // bar stays at 100%. The wheel is turned 332 because an impulse of 13 stops at 332.1 and the
    // result step rounds it.
    const Case cases[] = {
        {"a wheel with a title, one spin",
         true,
         1,
         {kOscuro, "spr_fondo_200x280 0 at 540,840", "text Prueba at 540,220",
          "bar 145,290-935,350 33% 8618883 on 12698049", "spr_barra_anuncios 0 at 540,320",
          "text Giros 1/3 at 540,320", "spr_ruleta 0 at 540,850 turned 332",
          "spr_flecha_ruleta 0 at 540,450"}},
        {"a wheel with a title, its bar full at three spins",
         true,
         4,
         {kOscuro, "spr_fondo_200x280 0 at 540,840", "text Prueba at 540,220",
          "bar 145,290-935,350 100% 8618883 on 12698049", "spr_barra_anuncios 0 at 540,320",
          "text Giros 4/3 at 540,320", "spr_ruleta 0 at 540,850 turned 332",
          "spr_flecha_ruleta 0 at 540,450"}},
        {"a wheel without a title counts no spins and draws no bar",
         false,
         0,
         {kOscuro, "spr_fondo_200x280 0 at 540,840", "spr_ruleta 0 at 540,850 turned 332",
          "spr_flecha_ruleta 0 at 540,450"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grabadora g;
        Escena s(false, false, &g, c.con_titulo);
        g.set_assets(&s.engine().assets());
        RuletaDePrueba& r = s.ruleta();
        r.min_value = r.max_value = 13;
        r.pedir_giro();
        ASSERT_TRUE(s.hasta_el_premio());
        // Without a title girosRuleta is left as the spin made it, so the check after the frame
        // proves that such a wheel does not count.
        r.girosRuleta = c.con_titulo ? c.giros : r.girosRuleta;
        r.subimagen = 0;
        // Alarm 4 moves the pointer on. Putting it off to five frames keeps subimagen at 0 in the
        // frame about to be recorded.
        r.alarm[4] = 5;
        s.frames(1);
        EXPECT_EQ(r.girosRuleta, c.giros);
        ASSERT_EQ(g.pasos.size(), c.pasos.size() + 250);
        EXPECT_EQ(std::vector<std::string>(g.pasos.begin(), g.pasos.begin() + c.pasos.size()), c.pasos);
        for (size_t i = c.pasos.size(); i < g.pasos.size(); ++i)
            ASSERT_EQ(g.pasos[i].rfind("spr_particula_accion_exitosa", 0), 0u) << g.pasos[i];
    }
}

// A picture through the real renderer, to look at: the popup after a spin of 12 from 0, which stops
// in sector 5 (3,500 coins) under the pointer.
TEST(RuletaBase, PictureOfAStoppedWheel) {
    std::string error;
    // Opened before gl and declared ahead of it, so the context exists for the renderer's whole
    // life. Where none can be made the test is skipped, not failed.
    auto ventana = rt::Window::open(true, "captura", &error);
    if (!ventana) GTEST_SKIP() << "no OpenGL ES context: " << error;
    rt::GlGraphics gl;
    Escena s(false, false, &gl);
    gl.attach(&s.engine().assets(), prueba::carpeta_recursos());
    RuletaDePrueba& r = s.ruleta();
    r.min_value = r.max_value = 12;
    r.pedir_giro();
    ASSERT_TRUE(s.hasta_el_premio());
    ASSERT_EQ(r.premios.back(), 105);
    s.frames(1);
    rt::Image img = gl.read_overlay();
    auto carpeta = std::filesystem::path(RUNNER_BINARY_DIR) / "capturas";
    std::filesystem::create_directories(carpeta);
    ASSERT_TRUE(rt::save_png((carpeta / "ruleta_parada.png").string(), img, &error)) << error;
}

}  // namespace
