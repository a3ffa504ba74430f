// The boot: a new save file from an empty folder, the routing to the title room, the main menu or
// the blocked screen, the mission-slot repair, the game-wide record it fills, and the skin fallback.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/datos_guardados.h"
#include "core/intro.h"
#include "core/transiciones.h"
#include "runtime/adverts.h"
#include "runtime/audio_fake.h"
#include "runtime/particles.h"
#include "runtime/push.h"
#include "runtime/random.h"
#include "support/arnes.h"

namespace {

using juego::ArchivoDatosGuardados;
using juego::DatosGuardados;

// Boots the game in a test harness and checks what the boot leaves behind: the room, the shared
// state, the log, the save file and the calls made on the services. A test that needs a particular
// player first changes the record through archivo(), which works on the harness's own storage, so
// the change has to come before arrancar(). After the boot, frames(n) moves the game on. Fake
// services are locals declared ahead of the harness, because it is handed only pointers to them
// and must be destroyed first.
ArchivoDatosGuardados archivo(prueba::Arnes& h) {
    return {h.juego().almacen(), h.engine().log()};
}

TEST(Arranque, CarpetaVaciaCreaElArchivoYVaAlInicio) {
    prueba::Arnes h;
    h.arrancar();
    const auto ruta = h.datos() / "DoNotErase.bin";
    ASSERT_TRUE(std::filesystem::exists(ruta));
    EXPECT_EQ(std::filesystem::file_size(ruta), 16'000'000u);
    // Lines of this kind are printed only while a new file is filled in, so finding it shows that
    // the boot took the creation path.
    EXPECT_TRUE(h.engine().log().contains("ID: [0]"));
    EXPECT_EQ(h.engine().room_name(), "rm_arranque");
    EXPECT_TRUE(h.engine().exists<juego::Intro>());

    // The defaults reach the mirrors.
    const auto& g = h.estado();
    EXPECT_EQ(g.TotalMonedas, 0u);
    // A new player's name is fifteen spaces, not an empty string; the sixteenth byte of the slot
    // is left for the NUL.
    EXPECT_EQ(g.NombreUsuario, std::string(15, ' '));
    EXPECT_EQ(g.nivelActual, 1);
    EXPECT_EQ(g.skinActual, 1);

    // The fade leaves 120 frames after the boot and changes room in its 10th step (step 0.1).
    h.frames(129);
    EXPECT_EQ(h.engine().room_name(), "rm_arranque");
    // After 129 frames the target is already pending while the old room is still current. Together
    // with the check one frame later, this pins the change to frame 130 exactly.
    EXPECT_EQ(h.engine().pending_room(), "rm_inicio");
    h.frames(1);
    EXPECT_EQ(h.engine().room_name(), "rm_inicio");
    EXPECT_FALSE(h.engine().exists<juego::Intro>());
}

// Each case starts from a newly created file and changes only the fields named in preparar, so
// everything else that the routing reads has its default value.
TEST(Arranque, RutaSegunElArchivo) {
    struct Case {
        const char* name;
        std::function<void(DatosGuardados&)> preparar;
        const char* sala_final;
    };
    const Case cases[] = {
        {"a level passed goes to the main menu", [](DatosGuardados& d) { d.set_Tutorial(1); },
         "rm_menu_principal"},
        {"a named player who passed nothing sees the title",
         [](DatosGuardados& d) { d.set_NombreDeUsuario("Ana"); }, "rm_inicio"},
        {"a banned player stays on the blocked screen",
         [](DatosGuardados& d) {
             // The level is passed as well, which alone would lead to the main menu as in the
             // first case. The ban has to win over it.
             d.set_UsuarioBaneado(1);
             d.set_Tutorial(1);
         },
         "rm_juego_bloqueado"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prueba::Arnes h;
        archivo(h).modificar(c.preparar);
        h.arrancar();
        // The fade to the title needs 130 frames, so 400 leave time for the route to settle and
        // for a wrong second change to show.
        h.frames(400);
        EXPECT_EQ(h.engine().room_name(), c.sala_final);
        // Without this check, a room that is about to be left would pass as the final one.
        EXPECT_FALSE(h.engine().room_change_pending());
    }
}

// The ban changes the destination but must not cut the start-up short, so the file is also put in
// a state that needs the mission repair, and the repair is looked for afterwards.
TEST(Arranque, JugadorBaneadoCorreTodoElArranqueYNoSaleNunca) {
    prueba::Arnes h;
    archivo(h).modificar([](DatosGuardados& d) {
        d.set_UsuarioBaneado(1);
        d.set_SiguienteMision(0);
        // Five equal rows with a cursor of 0 are what the repair reacts to. The cursor of 4 read
        // after the boot proves that it ran.
        for (int fila = 0; fila < 5; ++fila) d.set_MisionActual(fila, 0);
    });
    h.arrancar();
    // The start-up still ran to its end: settings, repair, server settings.
    EXPECT_EQ(h.estado().tipoDeBloqueo, 4);
    EXPECT_TRUE(h.estado().sonido);
    EXPECT_EQ(h.estado().NombreDelSubdominio, "morvelantia");
    EXPECT_EQ(archivo(h).leer(&DatosGuardados::SiguienteMision), 4);
    // This room is requested by the boot itself, with no fade before it, so a single frame is
    // enough to enter it.
    EXPECT_EQ(h.engine().pending_room(), "rm_juego_bloqueado");
    h.frames(1);
    EXPECT_EQ(h.engine().room_name(), "rm_juego_bloqueado");
    // Ten rounds of a tap, the back key and 60 frames make 600 frames, far more than the 130 after
    // which another player has left the boot room.
    for (int i = 0; i < 10; ++i) {
        h.tap(540, 960);
        h.engine().input().back_key();
        h.frames(60);
        ASSERT_EQ(h.engine().room_name(), "rm_juego_bloqueado");
    }
    // No transition may be alive at the end either, since one still counting down would leave the
    // room later than the loop looks.
    EXPECT_FALSE(h.engine().exists<juego::Transicion>());
}

// The repair needs both signs at once: a cursor of 0 and a kind that stands in two rows. Rows 3,
// 5, 6, 2, 4 with cursor 0 are a normal game in progress and stay, while 1, 1, 2, 3, 4 with cursor
// 0 are reset to 0, 1, 2, 3, 4 and cursor 4.
TEST(Arranque, ReparacionDeLasMisiones) {
    struct Case {
        const char* name;
        std::array<std::uint8_t, 5> filas;
        std::uint8_t cursor;
        bool reparar;
    };
    const Case cases[] = {
        {"a new file", {0, 1, 2, 3, 4}, 4, false},
        {"a file in play whose cursor wrapped to 0", {3, 5, 6, 2, 4}, 0, false},
        {"an old file that never wrote the missions", {0, 0, 0, 0, 0}, 0, true},
        {"a cursor of 0 with a kind in two rows", {1, 1, 2, 3, 4}, 0, true},
        {"a cursor other than 0 is never repaired", {0, 0, 0, 0, 0}, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::MemoryStorage almacen;
        rt::Services servicios;
        servicios.storage = &almacen;
        prueba::Arnes h(servicios);
        archivo(h).modificar([&](DatosGuardados& d) {
            for (int fila = 0; fila < 5; ++fila) d.set_MisionActual(fila, c.filas[fila]);
            d.set_SiguienteMision(c.cursor);
            // Progress and completion are given values other than their defaults, so a repair that
            // reset more than the rows and the cursor would be caught.
            d.set_ProgresoDeMision(5, 7);
            d.set_MisionCumplida(2, 1);
        });
        // Taken as a copy, because the boot may replace the stored bytes that are compared with it
        // later.
        const rt::ByteBuffer antes = *almacen.file("DoNotErase.bin");
        const int guardados = almacen.saves();
        h.arrancar();
        const rt::ByteBuffer& despues = *almacen.file("DoNotErase.bin");
        if (!c.reparar) {
            // Counting saves is stricter than comparing bytes: it also catches a boot that writes
            // the same content back.
            EXPECT_EQ(almacen.saves(), guardados);
            EXPECT_TRUE(despues == antes);
            continue;
        }
        archivo(h).leer([](const DatosGuardados& d) {
            for (int fila = 0; fila < 5; ++fila) EXPECT_EQ(d.MisionActual(fila), fila);
            EXPECT_EQ(d.SiguienteMision(), 4);
            EXPECT_EQ(d.ProgresoDeMision(5), 7);
            EXPECT_EQ(d.MisionCumplida(2), 1);
        });
    }
}

// The four numbers saved here differ from each other, so a value copied into the wrong mirror
// cannot go unnoticed.
TEST(Arranque, RegistroGlobalYServicios) {
    prueba::Arnes h;
    archivo(h).modificar([](DatosGuardados& d) {
        d.set_TotalDeMonedas(1234);
        d.set_MejorPuntajePersonal(99);
        d.set_PuntajeDeTemporada(55);
        d.set_NivelActual(42);
    });
    auto& g = h.estado();
    // These start at the opposite of what the boot must leave, so the checks below fail if the
    // boot skips any of them. As g is a reference, it shows the state after the boot too.
    g.sonido = g.musica = g.vibracion = false;
    g.seleccionandoSkin = true;
    g.partidasJugadas = 3;
    h.arrancar();
    EXPECT_EQ(g.TotalMonedas, 1234u);
    EXPECT_EQ(g.MejorPuntajePersonal, 99u);
    EXPECT_EQ(g.puntajeTemporada, 55u);
    EXPECT_EQ(g.nivelActual, 42);
    EXPECT_TRUE(g.sonido && g.musica && g.vibracion);
    EXPECT_FALSE(g.seleccionandoSkin);
    EXPECT_EQ(g.partidasJugadas, 0);
    EXPECT_TRUE(g.ModoDesarrollador);
    EXPECT_EQ(g.EscalaFuente, 5);
    EXPECT_EQ(g.FuenteCaracteres, h.engine().assets().sprite_font("fnt_caracteres"));
    EXPECT_EQ(g.FuenteCaracteresV2, h.engine().assets().sprite_font("fnt_caracteres_v2"));
    EXPECT_EQ(g.FuenteAcentos, h.engine().assets().sprite_font("fnt_acentos"));
    // The comparisons above also hold when both sides find no font. Only with the generated assets
    // present can the test demand real ones.
    if (!prueba::carpeta_recursos().empty() &&
        std::filesystem::exists(prueba::carpeta_recursos() / "manifest.txt")) {
        EXPECT_NE(g.FuenteCaracteres, rt::kNone);
        EXPECT_NE(g.FuenteAcentos, rt::kNone);
    }
    // The runner's fixed seed replays the same game.
    rt::Random esperado(12345);
    // Both generators must give the same first number, so a draw added to the boot after its
    // seeding would break this check.
    EXPECT_EQ(h.engine().random().next_u64(), esperado.next_u64());
}

TEST(Arranque, IntroAparecePorPasosExactos) {
    prueba::Arnes h;
    h.arrancar();
    // The pointer is good only while the boot room lasts. This test runs 50 frames in all, well
    // before the change at frame 130 that removes the instance.
    auto* intro = h.engine().first<juego::Intro>();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->alfa, rt::Fixed(0));
    h.frames(19);
    // The opacity grows by 0.05 a frame: 19 frames give 0.95 and the 20th gives 1, where it stays.
    // Equality without a tolerance works because the steps are in fixed point.
    EXPECT_EQ(intro->alfa, rt::Fixed(0.95));
    h.frames(1);
    EXPECT_EQ(intro->alfa, rt::Fixed(1));
    h.frames(30);
    EXPECT_EQ(intro->alfa, rt::Fixed(1));
}

// The fallback concerns only the skin carried in the state: a saved 200 or 0 plays as skin 1,
// while the byte in the file is left as it was.
TEST(Arranque, SkinSinSpriteVuelveALaSkin1) {
    const bool con_recursos = std::filesystem::exists(prueba::carpeta_recursos() / "manifest.txt");
    if (!con_recursos) GTEST_SKIP() << "needs the generated assets (runner_assets)";
    struct Case {
        const char* name;
        std::uint8_t guardada;
        int llevada;
    };
    const Case cases[] = {
        {"a skin with its sprites", 3, 3},
        {"a number no skin has", 200, 1},
        {"zero", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prueba::Arnes h;
        archivo(h).modificar(&DatosGuardados::set_SkinActual, c.guardada);
        h.arrancar();
        EXPECT_EQ(h.estado().skinActual, c.llevada);
        // The file keeps what it held.
        EXPECT_EQ(archivo(h).leer(&DatosGuardados::SkinActual), c.guardada);
    }
}

TEST(Arranque, IniciarBoosterEn0) {
    prueba::Arnes h;
    h.arrancar();
    // The values mix 0, 1 and 2 so that clearing only one kind of mark would be noticed.
    h.estado().boostersActivados = {1, 2, 0, 1, 1, 2};
    // The function needs a live instance to work from, and the intro is one that exists right
    // after the boot.
    juego::iniciar_booster_en_0(*h.engine().first<juego::Intro>());
    for (int b : h.estado().boostersActivados) EXPECT_EQ(b, 0);
}

}  // namespace

namespace {

// Keeps what the boot asked of the particle service.
class ParticulasGrabadas : public rt::Particles {
  public:
    struct Sistema {
        int depth;
        bool auto_draw;
    };
    std::vector<Sistema> sistemas;
    std::vector<rt::ParticleType> tipos;
    std::vector<rt::ParticleSystemId> emisores;
    // The id handed out is the position in the list, so the first system is 0 and a test can look
    // up what was created under an id.
    rt::ParticleSystemId create_system(int depth, bool auto_draw) override {
        sistemas.push_back({depth, auto_draw});
        return int(sistemas.size()) - 1;
    }
    rt::ParticleTypeId create_type(const rt::ParticleType& t) override {
        tipos.push_back(t);
        return int(tipos.size()) - 1;
    }
    // Only the owning system is kept, which is enough to check that the emitter was attached to
    // the right one.
    rt::EmitterId create_emitter(rt::ParticleSystemId s) override {
        emisores.push_back(s);
        return int(emisores.size()) - 1;
    }
    // The remaining calls do nothing and count reports 0, as the boot is judged here by what it
    // creates.
    void emitter_region(rt::ParticleSystemId, rt::EmitterId, double, double, double, double) override {}
    void burst(rt::ParticleSystemId, rt::EmitterId, rt::ParticleTypeId, int) override {}
    int count(rt::ParticleSystemId) const override { return 0; }
    void update(rt::Random&) override {}
    void draw(rt::ParticleSystemId, rt::Graphics&) override {}
    void clear(rt::ParticleSystemId) override {}
};

TEST(Arranque, ConfetiYCancionDeLaPartida) {
    ParticulasGrabadas particulas;
    rt::FakeAudio audio;
    rt::Services servicios;
    servicios.particles = &particulas;
    servicios.audio = &audio;
    prueba::Arnes h(servicios);
    h.arrancar();

    ASSERT_EQ(particulas.sistemas.size(), 1u);
    EXPECT_EQ(particulas.sistemas[0].depth, 0);
    EXPECT_FALSE(particulas.sistemas[0].auto_draw);  // drawn on the overlay by its owners
    ASSERT_EQ(particulas.tipos.size(), 1u);
    const rt::ParticleType& t = particulas.tipos[0];
    EXPECT_EQ(t.sprite, h.engine().assets().sprite("spr_particula_accion_exitosa"));
    EXPECT_TRUE(t.animate);
    EXPECT_FALSE(t.stretch);
    EXPECT_FALSE(t.random_frame);
    EXPECT_EQ(t.dir_min, 0);
    EXPECT_EQ(t.dir_max, 360);
    EXPECT_EQ(t.dir_incr, 0);
    EXPECT_EQ(t.dir_wiggle, 10);
    EXPECT_EQ(t.speed_min, 0.05);
    EXPECT_EQ(t.speed_max, 0.2);
    EXPECT_EQ(t.speed_incr, 0.05);
    EXPECT_EQ(t.speed_wiggle, 0.05);
    EXPECT_EQ(t.life_min, 120);
    EXPECT_EQ(t.life_max, 300);
    EXPECT_EQ(t.alpha_start, 0.8);
    EXPECT_EQ(t.alpha_end, 1);
    EXPECT_EQ(t.xscale, 5);
    EXPECT_EQ(t.yscale, 5);
    ASSERT_EQ(particulas.emisores.size(), 1u);
    // The system id kept in the state must be the one the emitter was created on, or later bursts
    // would use a mismatched pair.
    EXPECT_EQ(particulas.emisores[0], h.estado().SistemAccionExitosa);
    EXPECT_EQ(h.estado().ParticleAccionExitosa, 0);
    EXPECT_EQ(h.estado().EmisorAccionExitosa, 0);

    // The song answers to its manager name (an unknown name is ignored by the manager).
    audio.manager_play_looped("CancionJuego");
    EXPECT_TRUE(audio.manager_is_playing("CancionJuego"));
}

TEST(Arranque, SinServicioDeParticulasSeSaltaElConfeti) {
    prueba::Arnes h;
    h.arrancar();
    // Absence is marked with -1, since 0 is a valid id, as the recording service above shows.
    EXPECT_EQ(h.estado().SistemAccionExitosa, -1);
    h.frames(130);
    EXPECT_EQ(h.engine().room_name(), "rm_inicio");
}

}  // namespace

namespace {

TEST(Arranque, AnunciosPushYContrasenaDeLosAjustes) {
    rt::MemoryStorage almacen;
    const std::string ajustes = "# server of the tests\npassword = clave_de_prueba_1234567\n";
    almacen.put("settings.ini",
                rt::ByteBuffer(std::vector<std::uint8_t>(ajustes.begin(), ajustes.end()), ajustes.size()));
    rt::FakeAdverts anuncios;
    rt::FakePush push;
    rt::Services servicios;
    servicios.storage = &almacen;
    servicios.adverts = &anuncios;
    servicios.push = &push;
    prueba::Arnes h(servicios);
    h.arrancar();

    EXPECT_TRUE(anuncios.test_device());
    EXPECT_FALSE(anuncios.targeting().child_directed);
    EXPECT_FALSE(anuncios.targeting().under_age_of_consent);
    EXPECT_EQ(anuncios.targeting().max_content_rating, 0);
    bool iniciado = false;
    // A match at position 0 is a prefix test, and the flag stays true once any call has matched.
    for (const auto& c : anuncios.calls()) iniciado |= c.rfind("initialise", 0) == 0;
    EXPECT_TRUE(iniciado);

    EXPECT_EQ(push.topics(), std::vector<std::string>{"morvelantia"});
    EXPECT_EQ(h.estado().Contrasena, "clave_de_prueba_1234567");
    // The search uses only the beginning of the password, so a shortened copy in the log is caught
    // too.
    for (const auto& linea : h.engine().log().lines())
        EXPECT_EQ(linea.find("clave_de_prueba"), std::string::npos);
}

}  // namespace
