// The camera helpers: the drag scroll's glide, its stop on a new press, its clamp to the room and
// its two anchor rules; the culling's sleep and wake by overlap, and records of vanished instances.
#include "core/vista.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "escena_interfaz.h"
#include "runtime/engine.h"

namespace {

using namespace juego;
using prueba::EscenaInterfaz;

class Desplazador : public rt::Instance {
    RT_KIND(Desplazador, rt::Instance)
  public:
    DesplazamientoVista scroll;
    void on_step() override { step_scroll(*this, scroll); }
};

TEST(Vista, ArrastrarDeslizaFrenaConUnToqueYSeDetieneEnLosBordesDeLaSala) {
    EscenaInterfaz e(60, nullptr, 648, 384);
    rt::Engine& en = e.engine();
    rt::Input& in = en.input();
    auto& d = en.create<Desplazador>(0, 0);
    iniciar_scroll(d, d.scroll, true, 1, 0.1, 0);
    rt::View& v = en.view();

    // The finger moves 20 room units left in one frame: the camera moves twice that at once.
    in.touch_down(800, 960);
    e.frames(1);
    EXPECT_EQ(v.x, 0);
    in.touch_move(700, 960);
    e.frames(1);
    EXPECT_EQ(v.x, 40);
    in.touch_up(700, 960);

    // After the release it glides on, slowing, and comes to rest on a whole unit.
    std::vector<double> posiciones{v.x};
    for (int f = 0; f < 80; ++f) {
        e.frames(1);
        posiciones.push_back(v.x);
        ASSERT_EQ(v.y, 0);
        ASSERT_EQ(v.x, std::round(v.x));
    }
    int pasos_con_movimiento = 0;
    for (size_t i = 1; i < posiciones.size(); ++i) {
        ASSERT_GE(posiciones[i], posiciones[i - 1]) << "a glide never turns back";
        pasos_con_movimiento += posiciones[i] > posiciones[i - 1];
    }
    EXPECT_GT(pasos_con_movimiento, 10);
    EXPECT_EQ(posiciones.back(), posiciones[posiciones.size() - 10]) << "at rest";
    EXPECT_GT(v.x, 100);
    EXPECT_LT(v.x, 432);

    // A new press stops a glide at once, and leaves none after its release.
    const double antes = v.x;
    in.touch_down(900, 960);
    e.frames(1);
    in.touch_move(800, 960);
    e.frames(1);
    in.touch_up(800, 960);
    e.frames(1);
    const double lanzado = v.x;
    EXPECT_GT(lanzado, antes + 40);
    in.touch_down(540, 960);
    e.frames(1);
    EXPECT_EQ(v.x, lanzado);
    e.frames(5);
    EXPECT_EQ(v.x, lanzado);
    in.touch_up(540, 960);
    e.frames(5);
    EXPECT_EQ(v.x, lanzado);

    // A long drag to the right end stops there, and one back past the start stops at 0.
    for (double hacia : {-2000.0, 4000.0}) {
        in.touch_down(540, 960);
        e.frames(1);
        for (int i = 1; i <= 4; ++i) {
            in.touch_move(540 + hacia * i / 4, 960);
            e.frames(1);
        }
        in.touch_up(540 + hacia, 960);
        e.frames(20);
        EXPECT_EQ(v.x, hacia < 0 ? 648 - 216 : 0);
        EXPECT_EQ(d.scroll.velocidad, 0);
    }
}

TEST(Vista, UnDedoQuietoTrasMoverseDetieneElDesplazamientoHorizontalPeroNoElVertical) {
    struct Caso {
        const char* nombre;
        bool horizontal;
        double ancho, alto;
    };
    for (const Caso& c : {Caso{"horizontal", true, 648, 384}, Caso{"vertical", false, 216, 1152}}) {
        SCOPED_TRACE(c.nombre);
        EscenaInterfaz e(60, nullptr, c.ancho, c.alto);
        rt::Engine& en = e.engine();
        auto& d = en.create<Desplazador>(0, 0);
        iniciar_scroll(d, d.scroll, c.horizontal, 1, 0.1, 0);
        const rt::View& v = en.view();
        auto camara = [&] { return c.horizontal ? v.x : v.y; };
        en.input().touch_down(540, 960);
        e.frames(1);
        en.input().touch_move(c.horizontal ? 490 : 540, c.horizontal ? 960 : 910);
        e.frames(1);
        const double tras_mover = camara();
        EXPECT_EQ(tras_mover, 20);
        e.frames(3);  // the finger stays where it is
        // Horizontally the anchor followed the finger: no speed. Vertically it stayed at the press:
        // the finger's distance from it keeps the camera going.
        if (c.horizontal)
            EXPECT_EQ(camara(), tras_mover);
        else
            EXPECT_EQ(camara(), tras_mover + 3 * 20);
        EXPECT_EQ(c.horizontal ? v.y : v.x, 0);
    }
}

TEST(Vista, ElCullingDuermeLoLejanoLoDespiertaAlAcercarseYOlvidaLoQueYaNoExiste) {
    EscenaInterfaz e(60, nullptr, 1200, 384);
    rt::Engine& en = e.engine();
    struct Objeto : rt::Instance {};
    auto crear = [&](double x, const char* sprite) -> Objeto& {
        auto& o = en.create<Objeto>(x, 100);
        o.set_sprite(sprite);
        return o;
    };
    // The view widened by 32 spans x -32 to 248.
    Objeto& ancho = crear(150, "spr_piso");    // 150 to 366: sticks out, but reaches in
    Objeto& borde = crear(248, "spr_moneda");  // starts where the widened view ends
    Objeto& lejos = crear(600, "spr_moneda");
    Objeto& perdido = crear(1000, "spr_moneda");  // out of every view below
    Objeto& mas_lejos = crear(1100, "spr_moneda");
    const rt::InstanceId ids[] = {ancho.id(), borde.id(), lejos.id(), perdido.id(), mas_lejos.id()};

    incializarCulling(e.llamador());
    for (Objeto* o : {&ancho, &borde, &lejos, &perdido, &mas_lejos}) EliminarObjetoCulling(*o);
    EXPECT_TRUE(ancho.active());
    EXPECT_FALSE(borde.active());
    EXPECT_FALSE(lejos.active());
    auto& lista = e.estado().instancias_desactivadas;
    ASSERT_EQ(lista.size(), 4u);
    EXPECT_EQ(lista[1].id, ids[2]);
    EXPECT_EQ(lista[1].izquierda, 600);
    EXPECT_EQ(lista[1].arriba, 100);
    EXPECT_EQ(lista[1].derecha, 616);
    EXPECT_EQ(lista[1].abajo, 116);

    // One of them goes while asleep; the view moves on to x 500 (widened: 468 to 748).
    en.destroy(perdido);
    e.frames(1);
    en.view().x = 500;
    RevivirObjetoCulling(e.llamador());
    EXPECT_NE(en.get(ids[2]), nullptr) << "awake again";
    EXPECT_EQ(en.get(ids[1]), nullptr) << "left behind";
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0].id, ids[1]);
    EXPECT_EQ(lista[1].id, ids[4]);

    // Nearer the start, the one left behind wakes; the far one stays recorded.
    en.view().x = 100;
    RevivirObjetoCulling(e.llamador());
    EXPECT_NE(en.get(ids[1]), nullptr);
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0].id, ids[4]);
    eliminarCulling(e.llamador());
    EXPECT_TRUE(lista.empty());
}

}  // namespace
