// The tutorial level played through with the real player: the lessons in their order, each passable
// with a timing a new player can hit, and each one needed (skipping it restarts the level).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/juego.h"
#include "run/control_juego.h"
#include "run/fin_partida.h"
#include "run/instrucciones.h"
#include "run/objetos_nivel.h"
#include "run/personaje.h"
#include "runtime/engine.h"
#include "support/arnes.h"

namespace {

// When to act, as how far the world has scrolled (room units); nullopt leaves a lesson out.
struct Ruta {
    const char* name;
    // Distances are compared with the scroll since the start, so they do not depend on how many
    // frames the world took to get there.
    std::optional<double> salto, doble_salto, deslizar, disparo;
    bool segundo_toque = true;  // the second tap of the double jump
};

struct Resultado {
    bool superado = false;
    bool reiniciado = false;
    int vidas = 0;
    // Stays at -1 when the run ends or restarts before the shot is made.
    int municion_al_disparar = -1;
    int cactus_rotos = 0;
    std::vector<std::string> carteles;  // in the order they reached the player
};

// Plays one route on a fresh game and reports how it went. Each gesture goes out once, as soon as
// the scroll reaches its distance, and the run stops at its end, at a restart or at the frame
// limit.
Resultado jugar(const Ruta& ruta) {
    prueba::Arnes arnes;
    arnes.arrancar();
    arnes.estado().nivelActual = 1;
    rt::Engine& e = arnes.engine();
    e.start("rm_nivel_1");
    // A restart rebuilds the room with a new player, so a changed id is how the loop recognises
    // it.
    const rt::InstanceId jugador = e.first<juego::Personaje>()->id();
    juego::Meta* meta = e.first<juego::Meta>();
    // The goal moves with the world, so the distance it has come from here is the scroll: a goal
    // that started at 2000 and stands at 1570 means 430.
    const double meta_x = meta->x;
    rt::InstanceId meta_id = meta->id();
    Resultado r;
    std::vector<rt::InstanceId> carteles_vistos;
    bool salto = false, doble = false, segundo = false, deslizado = false, disparado = false;

    // At 60 frames a second this is a minute of play. A route that gets stuck leaves the loop here
    // with neither flag set.
    for (int f = 0; f < 60 * 60; ++f) {
        if (juego::partida_terminada(*e.first<juego::ControlJuego>())) break;
        auto* p = e.first<juego::Personaje>();
        // Checked before anything else uses the player or the goal, since after a restart the old
        // ids no longer stand for the objects in the room.
        if (!p || p->id() != jugador) {
            r.reiniciado = true;
            break;
        }
        auto* m = static_cast<juego::Meta*>(e.get(meta_id));
        if (!m) break;
        const double avance = meta_x - m->x;
        // A sign counts once its x falls left of the player's. Ids are remembered because it stays
        // in the room for many frames after that.
        for (auto* c : e.all<juego::InstruccionBase>())
            if (c->x < p->x &&
                std::find(carteles_vistos.begin(), carteles_vistos.end(), c->id()) == carteles_vistos.end()) {
                carteles_vistos.push_back(c->id());
                r.carteles.push_back(c->kind().name());
            }

        // One gesture at most goes out per pass, and this chain steps a frame itself just when
        // none was due. Leaving a lesson out makes its condition false and lets the later ones be
        // tested.
        if (ruta.salto && !salto && avance >= *ruta.salto) {
            salto = true;
            arnes.tap(540, 960);
        } else if (ruta.doble_salto && !doble && avance >= *ruta.doble_salto) {
            doble = true;
            arnes.tap(540, 960);
        } else if (ruta.segundo_toque && doble && !segundo && p->vspeed() > -1) {
            // The second tap near the top of the first jump.
            segundo = true;
            arnes.tap(540, 960);
        } else if (ruta.deslizar && !deslizado && avance >= *ruta.deslizar) {
            deslizado = true;
            arnes.arrastrar(540, 800, 540, 1300);
        } else if (ruta.disparo && !disparado && avance >= *ruta.disparo) {
            disparado = true;
            // Read before the drag, because the shot spends it.
            r.municion_al_disparar = arnes.estado().municion;
            arnes.arrastrar(300, 960, 900, 960);
        } else {
            arnes.frames(1);
        }
    }
    // The end of the run alone is not enough: a restarted attempt is never reported as passed.
    r.superado = juego::partida_terminada(*e.first<juego::ControlJuego>()) && !r.reiniciado;
    r.vidas = arnes.estado().vidas;
    r.cactus_rotos = int(arnes.estado().misiones[1]);
    return r;
}

TEST(Nivel1, ANewPlayerGetsThroughWithEarlyMiddleOrLateTimings) {
    // Values follow the order of the fields: jump, double jump, drop, shot. The second tap keeps
    // its default of true.
    const Ruta rutas[] = {
        {"early", 405, 680, 875, 1430},
        {"middle", 430, 720, 905, 1480},
        {"late", 450, 760, 930, 1520},
    };
    for (const Ruta& ruta : rutas) {
        SCOPED_TRACE(ruta.name);
        Resultado r = jugar(ruta);
        EXPECT_FALSE(r.reiniciado);
        EXPECT_TRUE(r.superado);
        // All three lives are left, so the route was clean and did not merely survive a hit.
        EXPECT_EQ(r.vidas, 3);
        EXPECT_GE(r.municion_al_disparar, 16) << "the coins on the way fill the bar before the cactus";
        EXPECT_EQ(r.cactus_rotos, 2) << "one shot breaks both cactus";
        const std::vector<std::string> orden = {"InstruccionSaltar", "InstruccionDobleSalto",
                                                "InstruccionDeslizarAbajo", "InstruccionDisparar"};
        EXPECT_EQ(r.carteles, orden);
    }
}

// Each lesson's timing swept on its own, the others kept at the middle route: the timings that get
// through must form one window of at least half a second at the world speed of that stretch.
TEST(Nivel1, EachLessonLeavesAWindowOfAtLeastHalfASecond) {
    struct Leccion {
        const char* name;
        // Points at the field of the route that this lesson sweeps, so one loop serves all four.
        std::optional<double> Ruta::*momento;
        // The range to sweep in scrolled units, and the world's speed there in units per frame.
        double desde, hasta, velocidad;
    };
    const Ruta media = {"middle", 430, 720, 905, 1480};
    const Leccion lecciones[] = {
        {"jump", &Ruta::salto, 370, 490, 0.75},
        {"double jump", &Ruta::doble_salto, 630, 830, 0.8},
        {"drop", &Ruta::deslizar, 840, 970, 0.85},
        {"shot", &Ruta::disparo, 1050, 1570, 1.85},
    };
    for (const Leccion& l : lecciones) {
        SCOPED_TRACE(l.name);
        double primero = -1, ultimo = -1;
        bool hueco = false;
        for (double a = l.desde; a <= l.hasta; a += 10) {
            // A new copy for every timing, so the other three lessons stay at the middle values.
            Ruta r = media;
            r.*l.momento = a;
            if (!jugar(r).superado) continue;
            // Passing timings sit 10 apart; if 400 and 420 pass but 410 does not, the difference
            // is 20 and the window has a hole.
            if (ultimo >= 0 && a - ultimo > 10) hueco = true;
            if (primero < 0) primero = a;
            ultimo = a;
        }
        ASSERT_GE(primero, 0);
        EXPECT_FALSE(hueco) << "the timings that pass form one window";
        // The first timing tried must fail, otherwise the true start of the window might lie
        // outside the sweep.
        EXPECT_GT(primero, l.desde) << "the sweep reaches below the window";
        EXPECT_LT(ultimo, l.hasta) << "the sweep reaches above the window";
        // The width is taken between the first and last timings that pass. For the jump, 30 frames
        // at 0.75 need 22.5 units, so with steps of 10 the two must be at least 30 apart.
        const double cuadros = (ultimo - primero) / l.velocidad;
        EXPECT_GE(cuadros, 30);
        RecordProperty(std::string(l.name) + " window (frames)", int(cuadros));
        std::printf("level 1, %s: passes from %.0f to %.0f units scrolled, %.0f frames\n", l.name, primero,
                    ultimo, cuadros);
    }
}

TEST(Nivel1, EachLessonIsNeeded) {
    // The second route does tap for the double jump, at 720, but its final false drops the tap in
    // the air.
    const Ruta rutas[] = {
        {"no jump", std::nullopt, 720, 905, 1480},
        {"a single jump for the double", 430, 720, 905, 1480, false},
        {"no drop", 430, 720, std::nullopt, 1480},
    };
    for (const Ruta& ruta : rutas) {
        SCOPED_TRACE(ruta.name);
        Resultado r = jugar(ruta);
        EXPECT_TRUE(r.reiniciado);
        EXPECT_FALSE(r.superado);
    }
}

TEST(Nivel1, ASignLeavesOncePastTheLeftEdge) {
    prueba::Arnes arnes;
    arnes.arrancar();
    rt::Engine& e = arnes.engine();
    e.start("rm_arranque");
    arnes.estado().velocidad = 2;
    auto& cartel = e.create<juego::InstruccionSaltar>(-60, 100, 0);
    // The id is kept because the reference is no longer valid once the sign has been removed.
    const rt::InstanceId id = cartel.id();
    // At speed 2 the sign goes from -60 to -64 in two frames and to -66 in the third, the first
    // position past the limit.
    arnes.frames(2);
    ASSERT_NE(e.get(id), nullptr);
    EXPECT_EQ(static_cast<juego::InstruccionBase*>(e.get(id))->x, -64) << "reaching -64 is not past it";
    arnes.frames(1);
    EXPECT_EQ(e.get(id), nullptr);
}

}  // namespace
