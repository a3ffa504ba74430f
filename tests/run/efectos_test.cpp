// Debris bursts and after-image trails.
#include "run/efectos.h"

#include <gtest/gtest.h>

#include <set>

#include "run/escena.h"

using namespace juego;
using prueba::Escena;

TEST(EfectoTrail, MuestraHastaCuatroEstelasQueSeDesvanecen) {
    Escena e;
    auto& g = e.graficos();
    Bala& b = e.engine().create<Bala>(20, 100, -1);
    EstadoTrail t;
    std::vector<std::vector<prueba::Grabadora::Dibujo>> por_llamada;
    for (int llamada = 1; llamada <= 30; ++llamada) {
        g.dibujos.clear();
        efecto_trail(b, t, 5, 4, 0.05, 16777215);
        por_llamada.push_back(g.dibujos);
        b.x += 2;
    }
    // Sampled at call 5 (x 28), first shown at call 6, at opacity 1, then 0.05 less each call.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(por_llamada[size_t(i)].empty()) << i + 1;
    ASSERT_EQ(por_llamada[5].size(), 1u);
    EXPECT_DOUBLE_EQ(por_llamada[5][0].x, 28);
    EXPECT_DOUBLE_EQ(por_llamada[5][0].alpha, 1);
    EXPECT_DOUBLE_EQ(por_llamada[6][0].alpha, 0.95);
    EXPECT_DOUBLE_EQ(por_llamada[9][0].alpha, 0.8);
    EXPECT_EQ(por_llamada[10].size(), 2u);  // the second sample (call 10) shows from call 11
    size_t mas = 0;
    for (auto& d : por_llamada) mas = std::max(mas, d.size());
    EXPECT_EQ(mas, 4u);
    for (auto& d : por_llamada[29]) EXPECT_EQ(d.colour, 16777215);

    // An object standing still draws no after-image at its own place.
    EstadoTrail quieto;
    size_t dibujos = 0;
    for (int i = 0; i < 30; ++i) {
        g.dibujos.clear();
        efecto_trail(b, quieto, 5, 4, 0.05, 16777215);
        dibujos += g.dibujos.size();
    }
    EXPECT_EQ(dibujos, 0u);
}

TEST(EfectoDestruirObjeto, CreaNFragmentosQueSeDesvanecenSolos) {
    Escena e;
    Bala& b = e.engine().create<Bala>(100, 100, -1);
    efecto_destruir_objeto(b, 7);
    auto trozos = e.engine().all<BreakableChunk>();
    ASSERT_EQ(trozos.size(), 7u);
    const std::set<double> tasas = {0.01, 0.02, 0.05, 0.1};
    for (auto* c : trozos) {
        EXPECT_TRUE(tasas.count(c->fade_rate.value()));
        EXPECT_EQ(c->sprite_index, b.sprite_index);
        EXPECT_DOUBLE_EQ(c->x, 100);
        EXPECT_GE(c->yspeed, -2.5);
        EXPECT_LE(c->yspeed, 0);
        EXPECT_LE(c->width, 5);  // half of the 10-unit-wide bullet
        EXPECT_LE(c->height, 2);
        EXPECT_EQ(c->depth(), -1);
    }

    // A fragment fading by 0.05 lives exactly 20 draws, even one that shows nothing.
    for (int ancho : {4, 0}) {
        SCOPED_TRACE(ancho);
        BreakableChunk& c = e.engine().create<BreakableChunk>(50, 50, -1);
        c.sprite_index = b.sprite_index;
        c.fade_rate = 0.05;
        c.width = ancho;
        c.height = 2;
        rt::InstanceId id = c.id();
        int partes = e.graficos().partes;
        for (int i = 1; i < 20; ++i) c.on_draw();
        EXPECT_NE(e.engine().get(id), nullptr);
        EXPECT_EQ(e.graficos().partes - partes, ancho ? 19 : 0);
        c.on_draw();
        EXPECT_EQ(e.engine().get(id), nullptr);
    }
}
