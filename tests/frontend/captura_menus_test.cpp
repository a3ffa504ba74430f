// Pictures of the menus through the real renderer, written as PNGs to look at: the main menu, the
// quit popup, the settings popup and the shop room with the tab bar alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "escena_menu_principal.h"
#include "runtime/gl_graphics.h"
#include "runtime/png_image.h"
#include "runtime/window.h"
#include "support/captura.h"

namespace {

using prueba::brillo;
using prueba::pixel;
using prueba::Pixel;

TEST(CapturaMenus, MenuPrincipalPopupsYTienda) {
    std::string error;
    auto ventana = rt::Window::open(true, "captura", &error);
    if (!ventana) GTEST_SKIP() << "no OpenGL ES context: " << error;
    rt::GlGraphics gl;
    prueba::EscenaMenuPrincipal m(rt::PushPermission::Authorised, &gl);
    gl.attach(&m.engine().assets(), prueba::carpeta_recursos());

    // The main menu: settings top left, the play button, the tab bar with "Jugar" bright.
    m.entrar("rm_menu_principal");
    m.frames(2);
    rt::Image menu = gl.read_overlay();
    prueba::guardar_captura(menu, "menu_principal.png");
    // The darkened "Skins" tab against the bright "Jugar" tab, at the same place on each.
    EXPECT_LT(brillo(pixel(menu, 5 * 162, 5 * 372)), brillo(pixel(menu, 5 * 54, 5 * 372)));

    // The quit popup dims the menu behind it.
    m.atras();
    m.frames(1);
    rt::Image salir = gl.read_overlay();
    prueba::guardar_captura(salir, "popup_salir.png");
    EXPECT_LT(brillo(pixel(salir, 5 * 162, 5 * 372)), brillo(pixel(menu, 5 * 162, 5 * 372)));
    m.tocar(136, 205);

    // The settings popup with sound on and music off.
    m.estado().musica = false;
    m.tocar(18, 18);
    m.frames(1);
    prueba::guardar_captura(gl.read_overlay(), "popup_configuracion.png");
    m.tocar(108, 20);
    m.frames(4);

    // The shop room: the tab bar alone, "Skins" bright.
    m.entrar("rm_tienda_skins");
    m.frames(2);
    rt::Image tienda = gl.read_overlay();
    prueba::guardar_captura(tienda, "tienda_skins.png");
    EXPECT_GT(brillo(pixel(tienda, 5 * 162, 5 * 372)), brillo(pixel(tienda, 5 * 54, 5 * 372)));
}

}  // namespace
