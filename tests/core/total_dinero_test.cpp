// The coin balance widget with its separators and live balance, and the reward confetti it draws:
// bursts over the whole overlay that add up, drawn once by each live caller and by nobody else.
#include "core/total_dinero.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/interfaz.h"
#include "core/monedas.h"
#include "escena_interfaz.h"
#include "runtime/engine.h"

namespace {

using namespace juego;
using prueba::EscenaInterfaz;

TEST(TotalDinero, MuestraElSaldoConComasJuntoAlIconoYUnPagoEnElCuadroSiguiente) {
    EscenaInterfaz e;
    e.engine().create<TotalDinero>(130, 24, -3);
    struct Caso {
        std::uint64_t saldo;
        const char* texto;
    };
    const Caso casos[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        e.estado().TotalMonedas = c.saldo;
        e.frames(1);
        const auto& g = e.graficos();
        ASSERT_EQ(g.textos.size(), 1u);
        const auto& t = g.textos[0];
        EXPECT_EQ(t.texto, c.texto);
        EXPECT_EQ(t.x, 650 + 30);
        EXPECT_EQ(t.y, 120);
        EXPECT_EQ(t.h, rt::HAlign::Left);
        EXPECT_EQ(t.v, rt::VAlign::Middle);
        EXPECT_EQ(t.fuente, e.estado().FuenteCaracteres);
        EXPECT_EQ(t.escala, 5);
        ASSERT_EQ(g.sprites.size(), 1u);
        EXPECT_EQ(g.sprites[0].sprite, e.sprite("spr_total_dinero"));
        EXPECT_EQ(g.sprites[0].x, 650);
        EXPECT_EQ(g.sprites[0].y, 120);
    }

    // A payout made in a step shows in that frame's drawing.
    e.estado().TotalMonedas = 0;
    aumentar_moneda(e.llamador(), 1000);
    e.frames(1);
    EXPECT_EQ(e.graficos().textos[0].texto, "1,000");
    e.en_un_paso([](rt::Instance& s) { aumentar_moneda(s, 500); });
    EXPECT_EQ(e.graficos().textos[0].texto, "1,500");
}

TEST(TotalDinero, DosPremiosSumanQuinientasParticulasQueSoloDibujanSusLlamadores) {
    EscenaInterfaz e;
    rt::Engine& en = e.engine();
    const rt::ParticleSystemId sistema = e.estado().SistemAccionExitosa;
    ASSERT_GE(sistema, 0) << "the boot builds the confetti";
    const rt::AssetId confeti = e.sprite("spr_particula_accion_exitosa");

    e.en_un_paso([](rt::Instance& s) { mostrar_particulas_recompensas(s); });
    e.frames(10);
    e.en_un_paso([](rt::Instance& s) { mostrar_particulas_recompensas(s); });
    EXPECT_EQ(e.particulas().count(sistema), 500) << "the first burst is not cut short";

    // The burst just born is spread over the whole overlay: every quarter of it gets some.
    const auto& todas = *e.particulas().particles(sistema);
    ASSERT_EQ(todas.size(), 500u);
    int cuartos[4] = {};
    for (size_t i = 250; i < todas.size(); ++i) {
        const auto& p = todas[i];
        ASSERT_GE(p.x, -1);
        ASSERT_LE(p.x, 1081);
        ASSERT_GE(p.y, -1);
        ASSERT_LE(p.y, 1921);
        ++cuartos[(p.x >= 540) + 2 * (p.y >= 960)];
    }
    for (int n : cuartos) EXPECT_GT(n, 30);

    // No caller alive: the particles live on but nothing draws them.
    EXPECT_EQ(e.graficos().veces(confeti), 0);
    // One caller draws them once, last, over its icon; two draw them twice.
    en.create<TotalDinero>(130, 24, -3);
    e.frames(1);
    EXPECT_EQ(e.graficos().veces(confeti), 500);
    EXPECT_EQ(e.graficos().sprites.front().sprite, e.sprite("spr_total_dinero"));
    EXPECT_EQ(e.graficos().sprites.size(), 501u);
    en.create<TotalDinero>(60, 132, -5);
    e.frames(1);
    EXPECT_EQ(e.graficos().veces(confeti), 1000);
    en.for_each<TotalDinero>([](TotalDinero& t) { t.destroy(); });
    e.frames(1);
    EXPECT_EQ(e.graficos().veces(confeti), 0);
    EXPECT_EQ(e.particulas().count(sistema), 500);
}

}  // namespace
