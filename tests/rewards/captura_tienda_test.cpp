// Pictures of the skin shop through the real renderer, written as PNGs to look at: the normal tab of
// a new file, the premium tab, the coin confirmation dialog, a highlight in the middle of a draw,
// and the message of the win.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "escena_tienda.h"
#include "runtime/gl_graphics.h"
#include "runtime/png_image.h"
#include "runtime/window.h"
#include "support/captura.h"

namespace {

using juego::DatosGuardados;

using prueba::brillo;
using prueba::pixel;
using prueba::Pixel;

TEST(CapturaTienda, TabsDialogHighlightAndWin) {
    std::string error;
    auto ventana = rt::Window::open(true, "captura", &error);
    if (!ventana) GTEST_SKIP() << "no OpenGL ES context: " << error;
    rt::GlGraphics gl;
    prueba::EscenaTienda s(
        {.archivo = [](DatosGuardados& d) { d.set_TotalDeMonedas(12345); },
         .con_anuncios = true,
         .graficos = &gl,
         .preparar_graficos = [&](rt::Engine& e) { gl.attach(&e.assets(), prueba::carpeta_recursos()); }});
    s.estado().TotalMonedas = 12345;
    s.frames(3);  // the advert button comes with the loaded video
    ASSERT_NE(s.anuncio(), nullptr);

    // The normal tab: skin 1 free and outlined (taken as its pulse is brightest), the others under
    // their locks.
    while (s.celda(1)->alfa < rt::Fixed(0.9)) s.frames(1);
    rt::Image normal = gl.read_overlay();
    prueba::guardar_captura(normal, "tienda_normal.png");
    const Pixel sin_atenuar = pixel(normal, 540, 1700);

    // The premium tab, with its advert count.
    s.tocar(s.pestana_premium());
    s.frames(2);
    prueba::guardar_captura(gl.read_overlay(), "tienda_premium.png");

    // The coin dialog over the dimmed shop.
    s.tocar(s.comprar());
    s.frames(1);
    rt::Image dialogo = gl.read_overlay();
    prueba::guardar_captura(dialogo, "tienda_confirmar.png");
    EXPECT_LT(brillo(pixel(dialogo, 540, 1700)), brillo(sin_atenuar)) << "dimmed";

    // Paid: a highlight half-way through the draw.
    s.tocar(*s.engine().first<juego::BtnConfirmarCompra>());
    s.frames(2);
    ASSERT_TRUE(s.estado().seleccionandoSkin);
    s.frames(60);
    int resaltadas = 0;
    for (auto* c : s.celdas()) resaltadas += c->seleccionandoSkin;
    EXPECT_EQ(resaltadas, 1);
    prueba::guardar_captura(gl.read_overlay(), "tienda_resaltado.png");

    // The win: the name in the message box, the confetti, the skin's lock gone.
    ASSERT_GT(s.hasta_el_fin(), 0);
    s.frames(20);
    EXPECT_EQ(s.mensaje(), std::string(juego::nombre_de_skin(s.estado().skinActual)));
    prueba::guardar_captura(gl.read_overlay(), "tienda_premio.png");
}

}  // namespace
