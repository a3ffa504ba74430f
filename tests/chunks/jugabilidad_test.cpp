// Playability: the real player gets through every authored chunk at the run's lowest and highest
// world speeds, and through the tutorial level at its own speeds.
#include "jugabilidad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "chunks/catalogo.h"
#include "run/control_juego.h"

namespace {

using chunks::Colocacion;
using chunks::Tipo;
using jugabilidad::Accion;

constexpr double kVelocidadMinima = 1.25, kVelocidadMaxima = 2.25;
// The sample of whole levels; chunks_niveles searches the same one by default.
constexpr std::uint64_t kSemillaNiveles = 20260527;

// The entries the level design fixes cell for cell (or up to their order, or, for 197 to 200,
// the diamond pit they share): a way through is not ours to draw, so these are reported, not failed.
const std::set<int> kFijados = {1,   4,   7,   33,  34,  35,  36,  39,  179, 197, 198, 199,
                                200, 218, 225, 226, 227, 252, 263, 292, 293, 294, 295, 309};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kConSanitizador = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kConSanitizador = true;
#else
constexpr bool kConSanitizador = false;
#endif
#else
constexpr bool kConSanitizador = false;
#endif

// Under the sanitizers the game runs several times slower: there every third id and every fixed
// one are searched, unless JUGABILIDAD_COMPLETA=1 asks for all of them.
bool se_busca(int id) {
    static const bool completa = [] {
        const char* v = std::getenv("JUGABILIDAD_COMPLETA");
        return !kConSanitizador || (v && std::string(v) == "1");
    }();
    return completa || id % 3 == 0 || kFijados.count(id) > 0;
}

// JUGABILIDAD_REJILLA=6 searches on a coarser grid of decisions, for a check that the ways through
// do not hang on a frame-exact touch.
jugabilidad::Opciones opciones() {
    jugabilidad::Opciones o;
    if (const char* v = std::getenv("JUGABILIDAD_REJILLA")) o.rejilla = std::max(o.rejilla, std::atoi(v));
    return o;
}

std::vector<Colocacion> columna_de_picos(int dx, int desde, int hasta) {
    std::vector<Colocacion> v;
    for (int y = desde; y <= hasta; y += 16)
        v.push_back({Tipo::Picos, std::uint8_t(dx), std::uint16_t(y), 0});
    return v;
}

// The search itself, on layouts whose answer is known: a way found is a real one, the actions
// a layout needs are found, and a wall is reported as a wall, with what hit the player.
TEST(Jugabilidad, TheSearchFindsRealWaysAndReportsAWall) {
    struct Case {
        const char* name;
        std::vector<Colocacion> colocaciones;
        bool municion_llena;
        bool superado;
        std::vector<Accion> necesarias;  // actions every way through takes
        bool doble = false;              // every way through jumps twice in the air
    };
    // A wall from the top down to a floor cactus: only a shot opens it, at the cactus.
    std::vector<Colocacion> muro_con_cactus = columna_de_picos(96, 16, 272);
    muro_con_cactus.push_back({Tipo::Captus, 96, 288, 0});
    const Case cases[] = {
        {"one floor spike is jumped", {{Tipo::Picos, 96, 304, 0}}, false, true, {Accion::Salto}},
        {"a spike column higher than one jump is double jumped",
         columna_de_picos(96, 240, 304),
         false,
         true,
         {Accion::Salto},
         true},
        {"a missile above a standing player needs nothing", {{Tipo::Misil, 176, 272, 0}}, false, true, {}},
        {"a wall from the top to the floor cannot be passed",
         columna_de_picos(96, 16, 304),
         false,
         false,
         {}},
        {"a wall on a cactus is shot open with a full bar", muro_con_cactus, true, true, {Accion::Disparo}},
        {"a wall on a cactus cannot be passed with the bar empty", muro_con_cactus, false, false, {}},
    };
    for (const Case& c : cases) {
        for (double v : {kVelocidadMinima, kVelocidadMaxima}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(v));
            jugabilidad::Opciones o;
            o.municion_llena = c.municion_llena;
            const jugabilidad::Resultado r = jugabilidad::buscar_colocaciones(c.colocaciones, v, o);
            EXPECT_EQ(r.desvios, 0);
            EXPECT_EQ(r.superado, c.superado) << r.causa;
            if (!r.superado) {
                EXPECT_FALSE(r.agotado) << "every reachable state was tried";
                EXPECT_NE(r.causa.find("at dx 96"), std::string::npos) << r.causa;
                continue;
            }
            for (Accion a : c.necesarias) EXPECT_TRUE(jugabilidad::usa(r.plan, a));
            if (c.doble) {
                EXPECT_GT(r.dobles_saltos, 0);
            }
            if (!c.necesarias.empty()) {
                EXPECT_FALSE(jugabilidad::reproducir_colocaciones(c.colocaciones, v, {}, o))
                    << "doing nothing fails";
            }
            EXPECT_TRUE(jugabilidad::reproducir_colocaciones(c.colocaciones, v, r.plan, o))
                << jugabilidad::describir(r.plan, o.rejilla);
        }
    }
}

TEST(Jugabilidad, EveryAuthoredChunkHasAWayThroughAtBothSpeeds) {
    std::vector<std::string> fijados_sin_salida, con_disparo;
    std::vector<std::pair<int, std::string>> mas_dificiles;  // decisions tried, search
    int buscados = 0, sin_accion = 0, con_doble = 0;
    std::vector<std::string> con_deslizar;
    std::int64_t cuadros = 0;
    for (int id = chunks::kPrimerId; id <= chunks::kUltimoIdLleno; ++id) {
        if (!se_busca(id)) continue;
        for (double v : {kVelocidadMinima, kVelocidadMaxima}) {
            const std::string nombre =
                "chunk " + std::to_string(id) + " at " + std::to_string(v).substr(0, 4);
            SCOPED_TRACE(nombre);
            ++buscados;
            // First with the bar empty, as most chunks are met; then with a full bar for the shot.
            jugabilidad::Opciones o = opciones();
            o.municion_llena = false;
            jugabilidad::Resultado r = jugabilidad::buscar_bloque(id, v, o);
            EXPECT_EQ(r.desvios, 0);
            cuadros += r.cuadros;
            if (!r.superado) {
                o.municion_llena = true;
                jugabilidad::Resultado lleno = jugabilidad::buscar_bloque(id, v, o);
                EXPECT_EQ(lleno.desvios, 0);
                cuadros += lleno.cuadros;
                if (lleno.superado)
                    con_disparo.push_back(nombre + ", without it hit by " + r.causa);
                else
                    lleno.causa = r.causa;  // the hit without a shot says more
                r = lleno;
            }
            if (!r.superado) {
                const std::string porque = nombre + ": " + (r.agotado ? "search budget spent; " : "") +
                                           "farthest try hit by " + r.causa;
                if (kFijados.count(id)) {
                    fijados_sin_salida.push_back(porque);
                } else {
                    ADD_FAILURE() << porque;
                }
                continue;
            }
            mas_dificiles.push_back({r.nodos, nombre + ": " + jugabilidad::describir(r.plan, o.rejilla)});
            EXPECT_TRUE(jugabilidad::reproducir_bloque(id, v, r.plan, o))
                << "the way found replays in a game of its own: "
                << jugabilidad::describir(r.plan, o.rejilla);
            sin_accion += r.plan.empty() || jugabilidad::describir(r.plan, o.rejilla) == "no action";
            if (jugabilidad::usa(r.plan, Accion::Deslizar)) con_deslizar.push_back(nombre);
            con_doble += r.dobles_saltos > 0;
        }
    }
    std::printf(
        "playability: %d chunk searches (%s), %d need no action, %d use a double jump, %d a drop; %lld "
        "frames simulated\n",
        buscados,
        se_busca(1) && se_busca(2) ? "all ids" : "every third id and the fixed ones, under the sanitizers",
        sin_accion, con_doble, int(con_deslizar.size()), static_cast<long long>(cuadros));
    for (const std::string& s : con_deslizar) std::printf("  drops in %s\n", s.c_str());
    std::sort(mas_dificiles.rbegin(), mas_dificiles.rend());
    std::printf("most decisions tried:\n");
    for (size_t i = 0; i < std::min<size_t>(5, mas_dificiles.size()); ++i)
        std::printf("  %d, %s\n", mas_dificiles[i].first, mas_dificiles[i].second.c_str());
    std::printf("needing the shot of a full bar: %zu\n", con_disparo.size());
    for (const std::string& s : con_disparo) std::printf("  %s\n", s.c_str());
    std::printf("fixed entries without a way through: %zu\n", fijados_sin_salida.size());
    for (const std::string& s : fijados_sin_salida) std::printf("  %s\n", s.c_str());
}

// Going back to forked snapshots is the same search as replaying from the start: the same
// decisions tried in the same order, the same way found or the same farthest hit, on chunks whose
// search goes back past a snapshot many times and on a wall that sends it back to the first decision.
// (Chunk 254 at the lowest speed, the longest search of all, would take seconds of forks.)
TEST(Jugabilidad, TheSnapshotSearchFindsWhatTheReplaySearchFinds) {
    struct Case {
        const char* name;
        int primero, segundo;  // chunk ids; 0 for the test's wall
        double velocidad;
    };
    const Case cases[] = {
        {"chunk 65, four jumps", 65, 0, kVelocidadMinima},
        {"chunks 1 and 2 side by side", 1, 2, kVelocidadMaxima},
        {"a wall", 0, 0, kVelocidadMinima},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        jugabilidad::Opciones o;
        o.municion_llena = false;
        auto buscar = [&](bool instantaneas) {
            o.instantaneas = instantaneas;
            if (c.primero == 0)
                return jugabilidad::buscar_colocaciones(columna_de_picos(96, 16, 304), c.velocidad, o);
            if (c.segundo == 0) return jugabilidad::buscar_bloque(c.primero, c.velocidad, o);
            return jugabilidad::buscar_par(c.primero, c.segundo, c.velocidad, o);
        };
        const jugabilidad::Resultado repetida = buscar(false), instantanea = buscar(true);
        EXPECT_EQ(instantanea.desvios, 0);
        EXPECT_EQ(instantanea.superado, repetida.superado);
        EXPECT_EQ(instantanea.superado, c.primero != 0);
        EXPECT_EQ(instantanea.nodos, repetida.nodos);
        EXPECT_EQ(jugabilidad::describir(instantanea.plan, o.rejilla),
                  jugabilidad::describir(repetida.plan, o.rejilla));
        EXPECT_EQ(instantanea.causa, repetida.causa);
        EXPECT_EQ(instantanea.cuadro_mas_lejano, repetida.cuadro_mas_lejano);
        EXPECT_LE(instantanea.cuadros, repetida.cuadros);
    }
}

// Whole levels as the run controller draws and lays them, each at its own speed schedule, with the
// run's three lives and a bar filled only by what the player picks up: a chunk that passes alone can
// still trap the player where it meets the next one. A seeded sample of levels 2 to 60, bonus levels
// among them; chunks_niveles (tools/chunks/niveles_main.cpp) searches a thousand and more.
TEST(Jugabilidad, SampledWholeLevelsHaveAWayToTheirGoal) {
    // Indices into the sample: levels 2 (20 chunks), 10 (a bonus level) and 21 (30 chunks), about a
    // second each; under the sanitizers levels 2 and 10 only, unless JUGABILIDAD_COMPLETA=1.
    std::vector<int> indices = {0, 8, 19};
    if (!se_busca(1) || !se_busca(2)) indices = {0, 8};
    std::int64_t cuadros = 0;
    int decisiones = 0, bonus = 0;
    for (int i : indices) {
        const jugabilidad::Busqueda b = jugabilidad::buscar_nivel_de_muestra(kSemillaNiveles, i);
        const int n = b.nivel.numero;
        std::string bloques;
        for (int id : b.bloques) bloques += (bloques.empty() ? "" : " ") + std::to_string(id);
        SCOPED_TRACE("level " + std::to_string(n) + ", chunks " + bloques);
        cuadros += b.r.cuadros;
        decisiones += b.r.nodos;
        ASSERT_EQ(int(b.bloques.size()), juego::cantidad_de_bloques(n));
        EXPECT_EQ(b.r.desvios, 0);
        EXPECT_TRUE(b.r.superado) << "hit by " << b.r.causa << "; chunk " << b.antes << " then chunk "
                                  << b.bloque << " at " << b.velocidad << ", the pair alone "
                                  << (b.par_falla_vacia ? "fails" : "gets through") << " with an empty bar, "
                                  << (b.par_falla_llena ? "fails" : "gets through") << " with a full one";
        if (!b.r.superado) continue;
        EXPECT_TRUE(b.repetido) << jugabilidad::describir(b.r.plan, 4);
        if (n % 10 == 0) {
            // Played invincible: nothing can cost a life, so the way through needs no touch.
            ++bonus;
            EXPECT_EQ(jugabilidad::describir(b.r.plan, 4), "no action");
        } else {
            EXPECT_FALSE(jugabilidad::reproducir_nivel(n, b.nivel.semilla, {}))
                << "doing nothing loses a life";
        }
    }
    std::printf("whole levels: %zu searched (%d bonus), %d decisions tried, %lld frames simulated\n",
                indices.size(), bonus, decisiones, static_cast<long long>(cuadros));
}

// The tutorial at its own schedule (0.75, 0.8 and 0.85 for its first 25 seconds), the bar filled
// only by the coins picked up. Its drop lesson cannot be skipped, so every way through drops.
TEST(Jugabilidad, TheTutorialHasAWayThroughAtItsOwnSpeeds) {
    jugabilidad::Opciones o = opciones();
    o.municion_llena = false;
    const jugabilidad::Resultado r = jugabilidad::buscar_nivel_1(o);
    EXPECT_EQ(r.desvios, 0);
    ASSERT_TRUE(r.superado) << r.causa;
    EXPECT_TRUE(jugabilidad::usa(r.plan, Accion::Deslizar));
    EXPECT_TRUE(jugabilidad::reproducir_nivel_1(r.plan, o));
    std::printf("level 1: %s (%d decisions tried, %lld frames)\n",
                jugabilidad::describir(r.plan, o.rejilla).c_str(), r.nodos,
                static_cast<long long>(r.cuadros));
}

}  // namespace
