// Pictures of the pre-run booster menu through the real renderer, written as PNGs to look at: the
// menu with and without the random booster, the booster tutorial, the buy dialog, a purchase's
// message, and the booster-extra dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/datos_guardados.h"
#include "core/mensajes.h"
#include "escena_menu.h"
#include "run/booster_azar.h"
#include "run/menu_prepartida.h"
#include "runtime/gl_graphics.h"
#include "runtime/png_image.h"
#include "runtime/window.h"
#include "support/captura.h"

namespace {

using namespace juego;
using prueba::EscenaMenu;

using prueba::pixel;
using prueba::Pixel;

TEST(CapturaMenuPrepartida, ElMenuSusDialogosYElTutorial) {
    std::string error;
    auto ventana = rt::Window::open(true, "captura", &error);
    if (!ventana) GTEST_SKIP() << "no OpenGL ES context: " << error;

    for (bool video : {true, false}) {
        rt::GlGraphics gl;
        EscenaMenu m({.video_cargado = video, .graficos = &gl});
        gl.attach(&m.engine().assets(), prueba::carpeta_recursos());
        m.boosters({12, 0, 3, 0}, {1, 0, 0, 0});
        m.archivo().modificar(&DatosGuardados::set_TutorialDeBoosters, std::uint8_t(1));
        m.monedas(1250);
        m.frames(1);
        const Pixel fuera_antes = pixel(gl.read_overlay(), 60, 1700);
        m.abrir(video ? 12 : 1);
        m.frames(1);
        rt::Image menu = gl.read_overlay();
        prueba::guardar_captura(menu, video ? "menu_prepartida_con_azar.png" : "menu_prepartida.png");
        EXPECT_LT(pixel(menu, 60, 1700).brillo(), fuera_antes.brillo()) << "dimmed outside the panel";
        if (!video) continue;

        // The buy dialog for booster 2, then a purchase with its message.
        m.tap(prueba::kGuiBooster[1]);
        m.frames(1);
        prueba::guardar_captura(gl.read_overlay(), "compra_boosters.png");
        m.tap(prueba::kGuiComprar);
        m.frames(40);
        prueba::guardar_captura(gl.read_overlay(), "compra_exitosa.png");
        m.tap(prueba::kGuiContinuar);
        m.frames(1);
        m.tap(prueba::kGuiCerrarCompra);

        // The random booster's reward: the booster-extra dialog.
        m.anuncios().script_show(rt::FakeAdverts::ShowOutcome::Completed, 2);
        m.tap(prueba::kGuiAzar);
        m.frames(6);
        ASSERT_TRUE(m.engine().exists<BtnComenzarPartidaBoosterExtra>());
        m.frames(1);
        rt::Image extra = gl.read_overlay();
        prueba::guardar_captura(extra, "booster_extra.png");
    }

    // The tutorial from level 2: the banner and the spotlight on booster 1.
    rt::GlGraphics gl;
    EscenaMenu m({.graficos = &gl});
    gl.attach(&m.engine().assets(), prueba::carpeta_recursos());
    m.abrir(2);
    m.frames(80);
    ASSERT_TRUE(m.engine().exists<MensajeGui>());
    prueba::guardar_captura(gl.read_overlay(), "menu_prepartida_tutorial.png");
}

}  // namespace
