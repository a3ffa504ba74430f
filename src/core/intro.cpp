// The boot object and its start-up sequence.
#include "core/intro.h"

#include <string>

#include "core/datos_guardados.h"
#include "core/juego.h"
#include "core/transiciones.h"
#include "runtime/adverts.h"
#include "runtime/audio.h"
#include "runtime/engine.h"
#include "runtime/particles.h"
#include "runtime/push.h"
#include "runtime/random.h"
#include "runtime/settings.h"

namespace juego {

namespace {

constexpr int kBlanco = 16777215;  // white
constexpr int kFramesArranque = 120;
constexpr int kBloqueoBaneado = 4;

// An old file whose mission fields were never written reads 0 in every slot and in the cursor. The
// rotation also leaves the cursor at 0 whenever it hands out kind 0, so the cursor alone cannot tell:
// a file in play always shows four different kinds in its four rows, and is left alone.
bool necesita_reparar_misiones(const DatosGuardados& d) {
    if (d.SiguienteMision() != 0) return false;
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            if (d.MisionActual(a) == d.MisionActual(b)) return true;
    return false;
}

void crear_confeti(rt::Instance& self, EstadoGlobal& g) {
    rt::Particles* p = self.engine().services().particles;
    if (!p) return;
    // Not drawn by the runtime: the reward routines burst it and draw it on the overlay.
    g.SistemAccionExitosa = p->create_system(0, false);
    rt::ParticleType t;
    t.sprite = self.engine().assets().sprite("spr_particula_accion_exitosa");
    t.animate = true;
    t.stretch = false;
    t.random_frame = false;
    t.dir_min = 0;
    t.dir_max = 360;
    t.dir_incr = 0;
    t.dir_wiggle = 10;
    t.speed_min = 0.05;
    t.speed_max = 0.2;
    t.speed_incr = 0.05;
    t.speed_wiggle = 0.05;
    t.life_min = 120;
    t.life_max = 300;
    t.alpha_start = 0.8;
    t.alpha_end = 1;
    t.xscale = 5;
    t.yscale = 5;
    g.ParticleAccionExitosa = p->create_type(t);
    g.EmisorAccionExitosa = p->create_emitter(g.SistemAccionExitosa);
}

}  // namespace

int skin_con_sprite(const rt::Engine& engine, int skin) {
    if (engine.assets().sprite("spr_caminando_" + std::to_string(skin)) != rt::kNone) return skin;
    return 1;
}

void iniciar_booster_en_0(const rt::Instance& self) {
    global(self).boostersActivados.fill(0);
}

void Intro::on_create() {
    Juego& juego = juego_de(*this);
    EstadoGlobal& g = juego.estado();
    rt::Engine& e = engine();

    // 1-2. Developer mode (test adverts on this device), the advert targeting (not for children,
    // general audiences) and the advert service's start.
    g.ModoDesarrollador = true;
    if (rt::Adverts* anuncios = e.services().adverts) {
        if (g.ModoDesarrollador) anuncios->set_test_device(true);
        anuncios->set_targeting(
            {.child_directed = false, .under_age_of_consent = false, .max_content_rating = 0});
        // Its "initialised" event goes to the advert control and the run controller.
        anuncios->initialise();
    }

    // 3. The save file is created with its defaults when missing.
    ArchivoDatosGuardados archivo(juego.almacen(), e.log());

    // 4. The boot picture fades in from nothing.
    alfa = 0;

    // 5-9. One access: the mirrors, the ban, and the mission-slot repair of old files.
    bool baneado = false;
    int skin_guardada = 1;
    archivo.modificar([&](DatosGuardados& d) {
        g.TotalMonedas = d.TotalDeMonedas();
        g.MejorPuntajePersonal = d.MejorPuntajePersonal();
        g.puntajeTemporada = d.PuntajeDeTemporada();
        g.NombreUsuario = d.NombreDeUsuario();
        baneado = d.UsuarioBaneado() == 1;
        g.nivelActual = d.NivelActual();
        skin_guardada = d.SkinActual();
        if (necesita_reparar_misiones(d)) {
            for (int fila = 0; fila < 5; ++fila) d.set_MisionActual(fila, std::uint8_t(fila));
            d.set_SiguienteMision(4);
            e.log().write("Mission slots repaired: rows 0, 1, 2, 3, cursor 4");
        }
    });
    if (baneado) {
        g.tipoDeBloqueo = kBloqueoBaneado;
        // Takes effect after the start-up; the rest of it still runs.
        e.room_goto("rm_juego_bloqueado");
        e.log().write("Boot: banned player, to rm_juego_bloqueado");
    }
    g.skinActual = skin_con_sprite(e, skin_guardada);
    if (g.skinActual != skin_guardada)
        e.log().write("Skin " + std::to_string(skin_guardada) + " has no sprite: skin 1 is worn");

    // 10. The settings are on at every start.
    g.sonido = true;
    g.musica = true;
    g.vibracion = true;

    // 11. A fixed seed from the runner's settings replays a game exactly.
    const std::uint64_t semilla = juego.config().semilla;
    e.random().seed_with(semilla != 0 ? semilla : rt::Random::unpredictable_seed());

    // 12. The way out, 120 frames from now.
    alarm[0] = kFramesArranque;

    // 13. The success confetti.
    crear_confeti(*this, g);

    // 14. The run's song.
    if (rt::Audio* audio = e.services().audio)
        audio->manager_register("CancionJuego", e.assets().sound("snd_cancion_juego"));

    // 15-16. The three sprite fonts and the text scale.
    g.FuenteCaracteres = e.assets().sprite_font("fnt_caracteres");
    g.FuenteCaracteresV2 = e.assets().sprite_font("fnt_caracteres_v2");
    g.FuenteAcentos = e.assets().sprite_font("fnt_acentos");
    g.EscalaFuente = 5;

    // 17. Taps always arrive as taps in this runtime: it never turns a double tap into a double click.

    // 18. The web server and the push topic.
    g.NombreDelSubdominio = "morvelantia";
    // The password lives in the game's settings (file or environment), never in the code.
    g.Contrasena = juego.ajustes().password;
    g.seleccionandoSkin = false;
    g.partidasJugadas = 0;
    if (rt::Push* push = e.services().push) push->subscribe_topic(g.NombreDelSubdominio);
}

void Intro::on_step() {
    if (alfa < rt::Fixed(1)) alfa += rt::Fixed(0.05);
}

void Intro::on_alarm(int i) {
    if (i != 0) return;
    Juego& juego = juego_de(*this);
    ArchivoDatosGuardados archivo(juego.almacen(), engine().log());
    const bool nivel_superado = archivo.leer(&DatosGuardados::Tutorial) == 1;
    const char* sala = nivel_superado ? "rm_menu_principal" : "rm_inicio";
    engine().log().write(std::string("Boot: fade to ") + sala);
    room_goto_fade(*this, sala, kBlanco, rt::Fixed(0.1));
}

void Intro::on_draw() {
    image_alpha = alfa.value();
    draw_self();
}

}  // namespace juego
