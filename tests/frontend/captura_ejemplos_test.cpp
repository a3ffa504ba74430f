// Pictures through the real renderer, written as PNGs to look at: the promotion popup over the main
// menu, and a typewriter text halfway through its text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/interfaz.h"
#include "escena_ejemplos.h"
#include "escena_menu_principal.h"
#include "frontend/menu_principal.h"
#include "frontend/promocion_juego.h"
#include "frontend/texto_pausado.h"
#include "runtime/gl_graphics.h"
#include "runtime/png_image.h"
#include "runtime/window.h"
#include "support/captura.h"

namespace {

using namespace juego;

using prueba::brillo;

TEST(CapturaEjemplos, PromocionSobreElMenu) {
    std::string error;
    auto ventana = rt::Window::open(true, "captura", &error);
    if (!ventana) GTEST_SKIP() << "no OpenGL ES context: " << error;
    rt::GlGraphics gl;
    prueba::EscenaMenuPrincipal m(rt::PushPermission::Authorised, &gl);
    gl.attach(&m.engine().assets(), prueba::carpeta_recursos());
    m.entrar("rm_menu_principal");
    m.frames(2);
    const rt::Image menu = gl.read_overlay();
    abrir_promocion_juego(*m.engine().first<ControlMenuPrincipal>(), 2);
    m.frames(1);
    const rt::Image promo = gl.read_overlay();
    prueba::guardar_captura(promo, "promocion_juego.png");
    // The tab bar behind is dimmed; the icon is drawn over the panel.
    EXPECT_LT(brillo(promo, 5 * 162, 5 * 372), brillo(menu, 5 * 162, 5 * 372));
    EXPECT_NE(brillo(promo, 540, 900), brillo(promo, 540 + 5 * 80, 900));
}

TEST(CapturaEjemplos, TextoPausadoAMitad) {
    std::string error;
    auto ventana = rt::Window::open(true, "captura", &error);
    if (!ventana) GTEST_SKIP() << "no OpenGL ES context: " << error;
    rt::GlGraphics gl;
    prueba::EscenaEjemplos s(&gl);
    gl.attach(&s.engine().assets(), prueba::carpeta_recursos());
    texto_pausado(s.llamador(), 108, 192, 2, 3, "Había una vez un año");
    s.frames(10 + 3 * 8);  // the ninth character, "Había una"
    ASSERT_EQ(s.engine().first<TextoPausado>()->textoMostrado, "Había una");
    const rt::Image img = gl.read_overlay();
    prueba::guardar_captura(img, "texto_pausado.png");
    int claros = 0;
    for (int x = 300; x < 780; x += 2) claros += brillo(img, x, 960) > 300;
    EXPECT_GT(claros, 5) << "text across the middle of the screen";
}

}  // namespace
