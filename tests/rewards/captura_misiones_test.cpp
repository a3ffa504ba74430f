// Pictures of the missions screens through the real renderer, written as PNGs to look at: the main
// menu under the missions spotlight, the panel under the row spotlight, and the mission reward wheel
// after its first prize offering an extra spin.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "escena_misiones.h"
#include "frontend/escena_menu_principal.h"
#include "runtime/gl_graphics.h"
#include "runtime/png_image.h"
#include "runtime/window.h"
#include "support/captura.h"

namespace {

using prueba::EscenaMisiones;
using prueba::Misiones;

using prueba::brillo;

TEST(CapturaMisiones, ThePanelUnderTheRowSpotlightAndTheWheelAfterAPrize) {
    std::string error;
    auto ventana = rt::Window::open(true, "captura", &error);
    if (!ventana) GTEST_SKIP() << "no OpenGL ES context: " << error;
    rt::GlGraphics gl;
    EscenaMisiones s(EscenaMisiones::Opciones::con(&gl));
    gl.attach(&s.engine().assets(), prueba::carpeta_recursos());
    Misiones m;
    m.filas = {0, 6, 3, 7};
    m.cumplidas = {3};
    m.progreso = {14, 0, 0, 15, 0, 0, 2, 1};
    m.nivel = {1, 0, 0, 1};
    m.tutorial = 0;
    s.entrar(m, true);

    s.abrir_panel();
    s.frames(1);
    ASSERT_NE(s.engine().first<juego::Tutorial4>(), nullptr);
    const rt::Image panel = gl.read_overlay();
    prueba::guardar_captura(panel, "panel_misiones_tutorial4.png");
    // The lit row (row 2) is brighter than the dimmed one above it.
    EXPECT_GT(brillo(panel, 540, 1020), brillo(panel, 540, 700));

    s.tap_cobrar(2);
    s.tap(prueba::kGuiGirar);
    ASSERT_TRUE(s.hasta_el_premio());
    s.continuar();
    s.frames(2);
    ASSERT_EQ(s.girar()->image_alpha, 1);
    prueba::guardar_captura(gl.read_overlay(), "ruleta_misiones_giro_extra.png");
}

TEST(CapturaMisiones, TheMainMenuUnderTheMissionsSpotlight) {
    std::string error;
    auto ventana = rt::Window::open(true, "captura", &error);
    if (!ventana) GTEST_SKIP() << "no OpenGL ES context: " << error;
    rt::GlGraphics gl;
    prueba::EscenaMenuPrincipal s(rt::PushPermission::NotDetermined, &gl);
    gl.attach(&s.engine().assets(), prueba::carpeta_recursos());
    s.archivo().modificar([](juego::DatosGuardados& d) {
        d.set_MisionCumplida(d.MisionActual(1), 1);
        d.set_TutorialMisiones(0);
    });
    s.entrar("rm_menu_principal");
    s.frames(2);
    ASSERT_TRUE(s.engine().exists<juego::Tutorial3>());
    const rt::Image menu = gl.read_overlay();
    prueba::guardar_captura(menu, "menu_principal_tutorial3.png");
    // The sky in the hole, right of the button, is brighter than the sky just outside it.
    EXPECT_GT(brillo(menu, 1005, 300), brillo(menu, 1015, 300));
}

}  // namespace
