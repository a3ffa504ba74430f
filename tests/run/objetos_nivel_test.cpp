// Level objects in small hand-made layouts: scroll and removal, hazards, shots, chests, cannons,
// the magnet, the vertical spikes and the platform tiles.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "frontend/efectos_shader.h"
#include "online/registros.h"
#include "run/efectos.h"
#include "run/escena.h"
#include "run/fin_partida.h"
#include "run/pantallas_fin_partida.h"
#include "run/spawners.h"

using namespace juego;
using prueba::Escena;

namespace {

using Spawner = void (*)(rt::Instance&, double, double);

// Gives each type a plain function with the same signature, so the tables can hold the count as a
// pointer.
template <class T>
int cuantos(rt::Engine& e) {
    return e.count<T>();
}

}  // namespace

TEST(ObjetosNivel, CadaObjetoAvanzaConElMundoYSeVaEnSuLimite) {
    struct Caso {
        const char* nombre;
        std::function<void(rt::Instance&, double, double)> crear;
        int (*contar)(rt::Engine&);
        double paso;    // left per frame at world speed 2, while far right
        double limite;  // it goes once x is below this
    };
    // The limit is minus the object's width, so it goes when its right edge has left the view:
    // three blocks of 16 give -48, a chest of 32 gives -32.
    const Caso casos[] = {
        {"Plataforma de 3", [](rt::Instance& s, double x, double y) { crear_bloque(s, x, y, 3); },
         cuantos<Plataforma>, 2, -48},
        {"BloqueSaltar", crear_bloque_salto, cuantos<BloqueSaltar>, 2, -16},
        {"Moneda", crear_moneda, cuantos<Moneda>, 2, -16},
        {"Diamante", crear_diamante, cuantos<Diamante>, 2, -16},
        {"Picos", crear_picos, cuantos<Picos>, 2, -16},
        {"Captus", crear_cactus, cuantos<Captus>, 2, -16},
        {"PicosVertical", crear_picos_vertical, cuantos<PicosVertical>, 2, -16},
        {"Cofre", crear_cofre, cuantos<Cofre>, 2, -32},
        {"Canon", crear_canon, cuantos<Canon>, 2, -32},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Escena lejos([&](rt::Instance& s) { c.crear(s, 300, 100); });
        lejos.frames(1);
        rt::Instance* obj = nullptr;
        // The scene brings a player, a floor and its own placer; what remains after leaving those
        // out is the object under test.
        for (rt::Instance* i : lejos.engine().all<rt::Instance>())
            if (!i->is<Personaje>() && !i->is<Suelo>() && !i->is<prueba::Colocador>()) obj = i;
        ASSERT_NE(obj, nullptr);
        EXPECT_DOUBLE_EQ(obj->x, 300 - c.paso);

        // Reaching the bound exactly does not pass it.
        Escena borde([&](rt::Instance& s) { c.crear(s, c.limite + c.paso, 100); });
        borde.frames(1);
        EXPECT_EQ(c.contar(borde.engine()), 1);
        borde.frames(1);
        EXPECT_EQ(c.contar(borde.engine()), 0);
    }
}

TEST(ObjetosNivel, ElMisilAceleraDentroDelBordeYSuAvisoSoloSeVeAntesDeEntrar) {
    Escena e([](rt::Instance& s) {
        // One missile on each side of x 232: the first must wait and warn, the second must already
        // be moving and show no sign.
        crear_misil(s, 400, 100);
        crear_misil(s, 210, 150);
    });
    // With the world still, whatever movement is left belongs to the missile itself.
    e.estado().velocidad = 0;
    e.frames(1);
    auto misiles = e.engine().all<Misil>();
    ASSERT_EQ(misiles.size(), 2u);
    EXPECT_DOUBLE_EQ(misiles[0]->x, 400);  // the world stopped: the far one waits
    EXPECT_DOUBLE_EQ(misiles[1]->x, 209);  // inside x 232 it still closes in
    rt::AssetId aviso = e.engine().assets().sprite("spr_aviso_misil");
    // The sign is drawn at a fixed x and at its missile's height, so the set of heights tells
    // which missiles are announced.
    std::set<double> alturas;
    for (auto& d : e.graficos().dibujos)
        if (d.sprite == aviso) {
            EXPECT_DOUBLE_EQ(d.x, 192);
            alturas.insert(d.y);
        }
    EXPECT_EQ(alturas, std::set<double>{100});  // x 400: shown; x 209 is inside the view: none

    // The sign animates: first at frame 15, then every 5 frames.
    e.frames(13);
    EXPECT_EQ(misiles[0]->subimagen, 0);
    e.frames(1);
    EXPECT_EQ(misiles[0]->subimagen, 1);
    e.frames(5);
    EXPECT_EQ(misiles[0]->subimagen, 0);  // two frames, back to the first
}

TEST(ObjetosNivel, GolpeDeUnPeligroAlPersonaje) {
    struct Caso {
        const char* nombre;
        Spawner crear;
        int nivel;
        bool parpadeando, invencible;
        int vidas, vidas_despues;
        bool pierde_vida, reinicia;
    };
    // A hazard takes a life unless the player is blinking or invincible, when it simply breaks.
    // Level 1 restarts the room instead for spikes and cactus, while a missile there still takes a
    // life. With no lives left the count stays at 0, though the hit shows its effects all the
    // same.
    const Caso casos[] = {
        {"picos quitan una vida", crear_picos, 5, false, false, 3, 2, true, false},
        {"cactus quita una vida", crear_cactus, 5, false, false, 3, 2, true, false},
        {"picos verticales", crear_picos_vertical, 5, false, false, 3, 2, true, false},
        {"misil quita una vida", crear_misil, 5, false, false, 3, 2, true, false},
        {"parpadeando solo rompe", crear_picos, 5, true, false, 3, 3, false, false},
        {"invencible solo rompe", crear_misil, 5, false, true, 3, 3, false, false},
        {"nivel 1: los picos reinician", crear_picos, 1, false, false, 3, 3, false, true},
        {"nivel 1: el cactus reinicia", crear_cactus, 1, false, false, 3, 3, false, true},
        {"nivel 1: el misil quita vida", crear_misil, 1, false, false, 3, 2, true, false},
        {"las vidas no bajan de 0", crear_picos, 5, false, false, 0, 0, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The hazard is placed on top of the player, so the first frame already sees the contact.
        Escena e([&](rt::Instance& s) { c.crear(s, 34, 300); }, c.nivel);
        e.estado().vidas = c.vidas;
        e.estado().invencibilidad = c.invencible;
        e.personaje().parpadeoActivo = c.parpadeando;
        e.frames(1);
        EXPECT_EQ(e.estado().vidas, c.vidas_despues);
        // The restart is a room change asked for in this frame and not yet carried out, which is
        // why the scene can still be examined.
        EXPECT_EQ(e.engine().room_change_pending(), c.reinicia);
        EXPECT_EQ(e.engine().exists<ShaderGlitch>(), c.pierde_vida);
        // The hurt sound belongs to both outcomes, a life lost and a restart.
        EXPECT_EQ(e.veces("snd_quitar_vida"), c.pierde_vida || c.reinicia ? 1 : 0);
        if (c.reinicia) {
            // Before a restart the hazard is not broken, so there are no pieces and the checks
            // below do not apply.
            EXPECT_EQ(e.engine().count<BreakableChunk>(), 0);
            continue;
        }
        EXPECT_EQ(e.engine().count<BreakableChunk>(), 10);
        // The count of spikes takes in the vertical ones too, so this line serves both kinds.
        EXPECT_EQ(e.engine().count<Picos>() + e.engine().count<Misil>(), 0);
        // One sound or the other: the breaking sound is left for hits that cost nothing, since the
        // hurt sound covers the rest.
        EXPECT_EQ(e.veces("snd_destruir_objeto"), c.pierde_vida ? 0 : 1);
        if (c.pierde_vida) {
            EXPECT_TRUE(e.personaje().parpadeoActivo);
            EXPECT_EQ(e.personaje().alarm[0], 1);
        }
        // Touching a hazard moves no mission, even when it breaks; shooting one does.
        for (auto k : e.estado().misiones) EXPECT_EQ(k, 0);
    }
}

TEST(ObjetosNivel, ElReinicioDelNivel1RehaceLaSala) {
    Escena e([](rt::Instance& s) { crear_picos(s, 34, 300); }, 1);
    rt::InstanceId antes = e.personaje().id();
    // The first frame asks for the room change and the second has the new room, with a new player
    // in it.
    e.frames(2);
    EXPECT_NE(e.personaje().id(), antes);
    EXPECT_EQ(e.estado().vidas, 3);
}

TEST(ObjetosNivel, LaUltimaVidaTerminaLaPartidaUnaSolaVez) {
    Escena e([](rt::Instance& s) { crear_picos(s, 34, 300); });
    // Set to the last life after the scene is built and before its first frame, when the hit takes
    // place.
    e.estado().vidas = 1;
    e.frames(1);
    EXPECT_EQ(e.estado().vidas, 0);
    EXPECT_TRUE(e.estado().partidaTerminada);
    // Counts the records of lost runs: a result of 0 is a loss, and each comparison adds 1 or 0.
    auto perdidas = [&] {
        int n = 0;
        for (RegistrarNivelEnBd* r : e.engine().all<RegistrarNivelEnBd>()) n += r->_Resultado == 0;
        return n;
    };
    EXPECT_EQ(perdidas(), 1);
    EXPECT_EQ(e.engine().count<BtnTerminarPartida>(), 1);

    // A missile still closing in after the world stopped: no blink, no glitch, no second end.
    e.personaje().parpadeoActivo = false;
    e.personaje().alarm[0] = -1;
    // The first hit's glitch may still be there, so the comparison is with this number and not
    // with 0.
    const int glitches = e.engine().count<ShaderGlitch>();
    crear_misil(e.colocador(), 36, 300);
    e.frames(1);
    EXPECT_EQ(e.estado().vidas, 0);
    EXPECT_FALSE(e.personaje().parpadeoActivo);
    EXPECT_EQ(e.engine().count<ShaderGlitch>(), glitches);
    EXPECT_FALSE(e.engine().exists<Misil>());
    EXPECT_EQ(perdidas(), 1);
    EXPECT_EQ(e.engine().count<BtnTerminarPartida>(), 1);
}

TEST(ObjetosNivel, LaMetaTerminaElNivelUnaVezYEsperaMientrasLaPartidaEstaTerminada) {
    {
        // At x 20 the goal already touches the player, so the first frame finishes the level.
        Escena e([](rt::Instance& s) { s.engine().create<Meta>(20, 0, 0); });
        e.frames(1);
        EXPECT_TRUE(e.estado().partidaTerminada);
        EXPECT_FALSE(e.engine().exists<Meta>());
        EXPECT_EQ(e.engine().count<BtnSuperarPartidaContinuar>(), 1);
    }
    {
        // Touched in the frame the last life went: no second end, and the goal stays for a revive.
        Escena e([](rt::Instance& s) { s.engine().create<Meta>(20, 0, 0); });
        // The flag is raised before any frame runs, so the goal meets a run that is already over
        // and has to wait.
        e.estado().partidaTerminada = true;
        e.frames(2);
        EXPECT_TRUE(e.engine().exists<Meta>());
        EXPECT_FALSE(e.engine().exists<BtnSuperarPartidaContinuar>());
        // Lowering the flag is enough: the goal is still touching the player and finishes the
        // level on the next frame.
        quitar_marca_partida_terminada(e.colocador());
        e.frames(1);
        EXPECT_FALSE(e.engine().exists<Meta>());
        EXPECT_EQ(e.engine().count<BtnSuperarPartidaContinuar>(), 1);
        // A loss asked for after the win must change nothing: no game over button, and every
        // record keeps the result 1.
        terminar_partida(e.colocador());
        EXPECT_FALSE(e.engine().exists<BtnTerminarPartida>());
        for (RegistrarNivelEnBd* r : e.engine().all<RegistrarNivelEnBd>()) EXPECT_EQ(r->_Resultado, 1);
    }
}

TEST(ObjetosNivel, UnaBalaRompeTodoLoQueEncuentraYCuentaLasMisiones) {
    // Bullets fly at y 296 (24 above the feet); everything stands in their path.
    Escena e([](rt::Instance& s) {
        crear_picos(s, 80, 290);
        crear_misil(s, 120, 290);
        crear_cactus(s, 160, 280);
        crear_picos_vertical(s, 200, 200);  // out of the path: untouched
    });
    // The obstacles stay where they were put, save the missile, which keeps closing in by itself
    // inside the view.
    e.estado().velocidad = 0;
    e.engine().create<Bala>(40, 296, -1);
    // Enough for the bullet to break all three and still leave the view: it is not used up by what
    // it hits.
    e.frames(100);
    // Each kind has its own counter: 3 for spikes, 2 for missiles, 1 for cactus.
    EXPECT_EQ(e.estado().misiones[3], 1);
    EXPECT_EQ(e.estado().misiones[2], 1);
    EXPECT_EQ(e.estado().misiones[1], 1);
    // The one left is the vertical spike, which this count includes.
    EXPECT_EQ(e.engine().count<Picos>(), 1);
    EXPECT_EQ(e.engine().count<Misil>(), 0);
    EXPECT_FALSE(e.engine().exists<Bala>());  // gone past x 232
    EXPECT_EQ(e.veces("snd_destruir_objeto"), 3);
    EXPECT_EQ(e.estado().vidas, 3);
}

TEST(ObjetosNivel, LosPicosVerticalesDisparadosCuentanComoPicos) {
    // Placed at 285, the spikes start downwards and are across the bullet's height of 296 when it
    // arrives.
    Escena e([](rt::Instance& s) { crear_picos_vertical(s, 60, 285); });
    e.estado().velocidad = 0;
    e.engine().create<Bala>(40, 296, -1);
    e.frames(20);
    EXPECT_EQ(e.estado().misiones[3], 1);
}

TEST(ObjetosNivel, ElCactusBonusSoloSeRompeConUnDisparo) {
    Escena e([](rt::Instance& s) { s.engine().create<CactusBonus>(30, 0, 0); });
    e.estado().velocidad = 0;
    // The cactus overlaps the player from the start, so three frames of contact are enough to show
    // that touching does not break it.
    e.frames(3);  // the player touching it changes nothing
    ASSERT_TRUE(e.engine().exists<CactusBonus>());
    e.engine().create<Bala>(40, 296, -1);
    e.frames(1);
    EXPECT_FALSE(e.engine().exists<CactusBonus>());
    // The shot itself is worth 20 points; the coins it releases are separate objects.
    EXPECT_EQ(e.estado().puntajePartida, 20);
    EXPECT_EQ(e.estado().misiones[5], 1);
    int n = e.engine().count<MonedaBonus>();
    // The number of coins is drawn at random, so the test holds its range, both ends included.
    EXPECT_GE(n, 50);
    EXPECT_LE(n, 60);
    // Three times the 10 pieces of an ordinary hazard.
    EXPECT_EQ(e.engine().count<BreakableChunk>(), 30);
}

TEST(ObjetosNivel, UnMisilAmigoRompeUnPeligroSinContarNada) {
    Escena e([](rt::Instance& s) {
        crear_picos(s, 150, 100);
        crear_misil(s, 150, 200);
    });
    e.estado().velocidad = 0;
    // One friendly missile for each hazard, 10 units to its left and 4 below its top, flying
    // right.
    for (double y : {104.0, 204.0}) {
        auto& m = e.engine().create<MisilBazuca>(140, y, 0);
        m.set_direction(0);
    }
    e.frames(5);
    // The friendly missiles are used up too, unlike a bullet, which flies on.
    EXPECT_EQ(e.engine().count<Picos>() + e.engine().count<Misil>() + e.engine().count<MisilBazuca>(), 0);
    // 10 pieces for each of the two hazards; the missiles that hit them add none.
    EXPECT_EQ(e.engine().count<BreakableChunk>(), 20);
    for (auto k : e.estado().misiones) EXPECT_EQ(k, 0);
    EXPECT_EQ(e.veces("snd_destruir_objeto"), 0);
}

TEST(ObjetosNivel, ElCofreSeAbreUnaVezYDejaUnaFilaDeMonedas) {
    Escena e([](rt::Instance& s) { crear_cofre(s, 30, 296); });
    e.estado().velocidad = 0;
    e.frames(1);
    // The chest stays in the room once opened, so this reference can be used in the checks that
    // follow.
    Cofre& cofre = *e.engine().first<Cofre>();
    EXPECT_TRUE(cofre.abrirCofre);
    EXPECT_EQ(cofre.sprite_index, e.engine().assets().sprite("spr_cofre_abierto"));
    EXPECT_EQ(e.estado().misiones[0], 1);
    auto monedas = e.engine().all<Moneda>();
    // The length of the row is random, from 5 to 8 coins.
    ASSERT_GE(monedas.size(), 5u);
    ASSERT_LE(monedas.size(), 8u);
    for (size_t i = 0; i < monedas.size(); ++i) {
        // The row starts just past the chest's 32 units and puts a coin every 16: 62, 78, 94 and
        // so on.
        EXPECT_DOUBLE_EQ(monedas[i]->x, 30 + 32 + 16 * double(i));
        EXPECT_DOUBLE_EQ(monedas[i]->y, 304);
        EXPECT_EQ(monedas[i]->depth(), -1);
    }
    // The player is still on the chest, and the open flag is what keeps it from paying again.
    e.frames(3);  // still touching: nothing more
    EXPECT_EQ(e.estado().misiones[0], 1);
    EXPECT_EQ(e.veces("snd_abrir_cofre"), 1);
}

TEST(ObjetosNivel, ElCanonDisparaTresMisilesAmigos) {
    Escena e([](rt::Instance& s) { crear_canon(s, 30, 304); });
    e.estado().velocidad = 0;
    e.frames(1);
    // The cannon breaks as it fires, so contact in later frames cannot fire it twice.
    EXPECT_FALSE(e.engine().exists<Canon>());
    EXPECT_EQ(e.estado().misiones[4], 1);
    EXPECT_EQ(e.engine().count<BreakableChunk>(), 20);
    auto misiles = e.engine().all<MisilBazuca>();
    ASSERT_EQ(misiles.size(), 3u);
    // Directions are kept between 0 and 360, so 35 degrees below the horizontal reads as 325.
    const double dirs[] = {35, 0, 325};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(misiles[i]->direction(), dirs[i], 1e-9);
        // The missiles leave from 8 right and 16 below the cannon's corner, which was at 30, 304.
        EXPECT_DOUBLE_EQ(misiles[i]->xstart, 38);
        EXPECT_DOUBLE_EQ(misiles[i]->ystart, 320);
    }
    // Created during the frame before, they make their first move in this one: 38 plus 4 is 42.
    e.frames(1);
    EXPECT_NEAR(misiles[1]->x, 42, 1e-9);  // speed 4 to the right, whatever the world does
    EXPECT_NEAR(misiles[1]->image_angle, -180, 1e-9);
}

TEST(ObjetosNivel, LosPicosVerticalesOscilanEntreYMenos1YMas33) {
    Escena e([](rt::Instance& s) { crear_picos_vertical(s, 150, 100); });
    e.estado().velocidad = 0;
    auto& p = *e.engine().first<PicosVertical>();
    double minimo = 1e9, maximo = -1e9;
    std::vector<double> ys;
    // 200 frames cover nearly three full swings, enough to see both ends and the repetition.
    for (int i = 0; i < 200; ++i) {
        e.frames(1);
        ys.push_back(p.y);
        minimo = std::min(minimo, p.y);
        maximo = std::max(maximo, p.y);
    }
    EXPECT_DOUBLE_EQ(ys[0], 101);  // first downwards
    EXPECT_DOUBLE_EQ(minimo, 99);
    EXPECT_DOUBLE_EQ(maximo, 133);
    // Between 99 and 133 there are 34 units at one per frame, so a swing down and back takes 68
    // frames.
    for (size_t i = 68; i < ys.size(); ++i) EXPECT_DOUBLE_EQ(ys[i], ys[i - 68]);
}

TEST(ObjetosNivel, ElImanAtraeLasMonedasCercanas) {
    Escena e([](rt::Instance& s) {
        // It is 40 across and 28 down from that point, about 49 away and so in reach; the second
        // coin is some 250 away.
        crear_moneda(s, 80, 280);   // within 60 of (40, 308)
        crear_moneda(s, 180, 100);  // far away
    });
    e.estado().poderIman = 1;
    e.estado().velocidad = 1;
    e.frames(1);
    auto monedas = e.engine().all<Moneda>();
    ASSERT_EQ(monedas.size(), 2u);
    EXPECT_DOUBLE_EQ(monedas[0]->speed(), 6);
    // The direction is worked out from where the coin stood before moving in this frame.
    EXPECT_NEAR(monedas[0]->direction(), rt::point_direction(80, 280, 40, 308), 1e-9);
    // Out of reach, the coin just follows the world one unit to the left and gets no speed of its
    // own.
    EXPECT_DOUBLE_EQ(monedas[1]->x, 179);
    EXPECT_DOUBLE_EQ(monedas[1]->speed(), 0);
    // About 49 units at 6 per frame take some 9 frames, so 20 leave room to spare.
    e.frames(20);
    EXPECT_EQ(e.engine().count<Moneda>(), 1);  // the near one was drawn in and collected
    EXPECT_EQ(e.estado().puntajePartida, 1);
}

TEST(ObjetosNivel, LaPlataformaDibujaSusBloquesDesdeElSegundoCuadro) {
    Escena e([](rt::Instance& s) { crear_bloque(s, 100, 200, 4); });
    e.estado().velocidad = 0;
    Plataforma& p = *e.engine().first<Plataforma>();
    // The number of blocks is not filled in yet, while the collision box already has the full
    // width, 4 times 16.
    EXPECT_EQ(p.bloques, 0);
    EXPECT_DOUBLE_EQ(p.bbox().right - p.bbox().left, 64);
    rt::AssetId tiles = e.engine().assets().sprite("spr_bloques");
    auto dibujados = [&] {
        // Keeps the position and frame of each tile drawn, in drawing order, so both the layout
        // and the choice of art are compared.
        std::vector<std::pair<double, double>> v;  // (x, frame)
        for (auto& d : e.graficos().dibujos)
            if (d.sprite == tiles) v.push_back({d.x, d.frame});
        return v;
    };
    e.frames(1);
    // One less than the four blocks asked for, the index of the last tile.
    EXPECT_EQ(p.bloques, 3);
    using V = std::vector<std::pair<double, double>>;
    // Frame 0 is the left end, 1 is repeated for the middle and 2 is the right end.
    EXPECT_EQ(dibujados(), (V{{100, 0}, {116, 1}, {132, 1}, {148, 2}}));

    Escena dos([](rt::Instance& s) { crear_bloque(s, 100, 200, 2); });
    dos.estado().velocidad = 0;
    dos.frames(1);
    std::vector<std::pair<double, double>> v;
    for (auto& d : dos.graficos().dibujos)
        if (d.sprite == tiles) v.push_back({d.x, d.frame});
    // With two blocks there is no middle: the left end is followed directly by the right end.
    EXPECT_EQ(v, (V{{100, 0}, {116, 2}}));
}

namespace prueba_control {
// Stands in for the run controller, whose alarm 0 brings the song's pitch back after a hit.
class ControlJuego : public rt::Instance {
    // The kind carries the controller's own name, while the separate namespace keeps the class
    // apart from the real one.
    RT_KIND(ControlJuego, rt::Instance)
};
}  // namespace prueba_control

TEST(ObjetosNivel, UnGolpeQueNoEsElUltimoProgramaElRetornoDelTono) {
    struct Caso {
        const char* nombre;
        int vidas;
        bool terminada;
        // The value of alarm 0 after the hit; -1 means that it was not set.
        int alarma;
        double tono;  // the song's pitch once its 30-frame change has run
        int vidas_despues;
    };
    // A hit that leaves lives lowers the song to 0.6 and books its return; the last life takes it
    // to 0.2 with no return; a hit after the end touches neither song nor lives.
    const Caso casos[] = {
        {"quedan vidas", 3, false, 60, 0.6, 2},
        {"la ultima vida termina la partida", 1, false, -1, 0.2, 0},
        // A missile still flying while the run's end stands the world still, against the lives a
        // revive wheel gave: it breaks as against a blinking player.
        {"golpe con la partida ya terminada", 2, true, -1, 1, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Escena e([](rt::Instance& s) { crear_misil(s, 34, 300); });
        // Created before the first frame, so the hit finds a controller whose alarm it can set.
        auto& control = e.engine().create<prueba_control::ControlJuego>(0, 0, 0);
        e.estado().vidas = c.vidas;
        e.estado().partidaTerminada = c.terminada;
        e.frames(1);
        EXPECT_EQ(control.alarm[0], c.alarma);
        // Over either because the case began that way or because the single life has just been
        // spent.
        EXPECT_EQ(e.estado().partidaTerminada, c.terminada || c.vidas == 1);
        EXPECT_EQ(e.estado().vidas, c.vidas_despues);
        EXPECT_FALSE(e.engine().exists<Misil>());
        // The blink starts with the fatal hit too; what prevents it is a run that was already
        // over.
        EXPECT_EQ(e.personaje().parpadeoActivo, !c.terminada);
        // With the first frame these make 30, the length of the pitch change. The alarm of 60 is
        // still running, so the lowered pitch has not been brought back yet.
        e.frames(29);
        EXPECT_NEAR(e.audio().manager_current_pitch("CancionJuego"), c.tono, 1e-9);
    }
}
