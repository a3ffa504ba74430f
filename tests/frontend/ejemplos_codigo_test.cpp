// The platform-call sample: the interstitial or its toast and load, the vibration's two conditions,
// the review prompt, the share sheet and the camera shake.
#include "frontend/ejemplos_codigo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "escena_ejemplos.h"

namespace {

using namespace juego;

// Counts the recorded calls that start with the name followed by a space: rfind from position 0
// can match only at the start, and the space keeps a name from matching a longer one that begins
// with it.
int llamadas(const rt::FakeAdverts& a, const std::string& nombre) {
    return int(std::count_if(a.calls().begin(), a.calls().end(),
                             [&](const std::string& c) { return c.rfind(nombre + " ", 0) == 0; }));
}

TEST(EjemplosCodigo, LasLlamadasDeCreacion) {
    struct Caso {
        const char* nombre;
        bool cargado, vibracion, puede_vibrar;
        bool mostrado;
        std::vector<int> vibraciones;
    };
    const Caso casos[] = {
        {"an interstitial loaded, vibration on", true, true, true, true, {100}},
        {"none loaded", false, true, true, false, {100}},
        {"vibration switched off", true, false, true, true, {}},
        {"a device that cannot vibrate", true, true, false, true, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::EscenaEjemplos s;
        if (c.cargado) {
            s.anuncios().load_interstitial();
            // The load is not finished when the call returns; the frames let it complete, and the
            // assertion stops the case if it did not.
            s.frames(3);
            ASSERT_TRUE(s.anuncios().interstitial_loaded());
        }
        s.estado().vibracion = c.vibracion;
        s.sistema().set_can_vibrate(c.puede_vibrar);
        // Taken after the setup, whose own load is recorded too, so that only the loads made by
        // the creation are counted.
        const int cargas = llamadas(s.anuncios(), "load_interstitial");
        const int videos = llamadas(s.anuncios(), "load_rewarded");
        // Everything checked below happens inside this call, since no frame runs afterwards.
        s.engine().create<EjemplosCodigo>(0, 0, 0);
        EXPECT_EQ(llamadas(s.anuncios(), "show_interstitial"), c.mostrado ? 1 : 0);
        EXPECT_EQ(llamadas(s.anuncios(), "load_interstitial") - cargas, c.mostrado ? 0 : 1)
            << "the kind that failed to show is loaded";
        EXPECT_EQ(llamadas(s.anuncios(), "load_rewarded"), videos);
        EXPECT_EQ(s.sistema().toasts(),
                  c.mostrado ? std::vector<std::string>{}
                             : std::vector<std::string>{
                                   "No se ha cargado el anuncio, vuelve a intentarlo por favor."});
        EXPECT_EQ(s.sistema().vibrations(), c.vibraciones);
        EXPECT_EQ(s.sistema().review_prompts(), 1);
        EXPECT_EQ(s.sistema().shares(), std::vector<std::string>{"Title!|text/plain|Hello World"});
    }
}

// 20 steps, the first at the creation and one a frame after it, each within 2 of where the view
// stood on each axis; the last puts the view at the origin and the count back to 20. The view may
// have stood anywhere before.
TEST(EjemplosCodigo, ElTemblorYLaVistaAlOrigen) {
    // From 37.5 the last step is a real jump to the origin; from 0 alone, a view that simply
    // stayed nearby would be hard to tell from one put back.
    for (const double inicio : {0.0, 37.5}) {
        SCOPED_TRACE(inicio);
        prueba::EscenaEjemplos s;
        // A live reference to the engine's view, while vistas stores copies: one before the
        // creation, one after it and one for each of 18 frames, 20 in all, which makes 19 steps to
        // compare.
        rt::View& v = s.engine().view();
        v.x = v.y = inicio;
        std::vector<rt::View> vistas{v};
        auto& ej = s.engine().create<EjemplosCodigo>(0, 0, 0);
        vistas.push_back(v);
        EXPECT_EQ(ej.temblores, 19);
        for (int f = 1; f <= 18; ++f) {
            s.frames(1);
            vistas.push_back(v);
        }
        EXPECT_EQ(ej.temblores, 1);
        int movidos = 0;
        for (size_t i = 1; i < vistas.size(); ++i) {
            EXPECT_LE(std::abs(vistas[i].x - vistas[i - 1].x), 2);
            EXPECT_LE(std::abs(vistas[i].y - vistas[i - 1].y), 2);
            movidos += vistas[i].x != vistas[i - 1].x || vistas[i].y != vistas[i - 1].y;
        }
        // A random step may come out as zero on both axes, so up to four of the 19 may leave the
        // view still.
        EXPECT_GE(movidos, 15) << "the steps move the view";
        // The twentieth step is kept out of vistas because its jump to the origin may be far
        // longer than 2.
        s.frames(1);
        EXPECT_EQ(v.x, 0);
        EXPECT_EQ(v.y, 0);
        EXPECT_EQ(ej.temblores, 20);
        // The count is back at 20 but the alarm is not set again, so the shake does not restart;
        // the ten frames that follow confirm it.
        EXPECT_EQ(ej.alarm[0], -1);
        s.frames(10);
        EXPECT_EQ(v.x, 0);
        EXPECT_EQ(v.y, 0);
        EXPECT_TRUE(ej.alive());
    }
}

}  // namespace
