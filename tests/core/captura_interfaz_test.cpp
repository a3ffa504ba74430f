// Pictures of the shared widgets through the real renderer, written as PNGs to look at: the
// message box with an accented two-line text, the banner in its hold, and the coin balance with a
// burst of confetti in flight.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/interfaz.h"
#include "core/mensajes.h"
#include "core/total_dinero.h"
#include "escena_interfaz.h"
#include "runtime/engine.h"
#include "runtime/gl_graphics.h"
#include "runtime/png_image.h"
#include "runtime/window.h"
#include "support/captura.h"

namespace {

using namespace juego;

using prueba::brillo;
using prueba::pixel;
using prueba::Pixel;

TEST(CapturaInterfaz, CajaBannerYSaldoConConfeti) {
    std::string error;
    auto ventana = rt::Window::open(true, "captura", &error);
    if (!ventana) GTEST_SKIP() << "no OpenGL ES context: " << error;
    rt::GlGraphics gl;
    prueba::EscenaInterfaz e(60, &gl);
    gl.attach(&e.engine().assets(), prueba::carpeta_recursos());
    rt::Engine& en = e.engine();

    // The message box: the screen behind is dimmed, the text takes two lines above the button.
    const std::string texto = "Tu compra se realiz% con #xito";
    e.frames(1);
    const Pixel sin_atenuar = pixel(gl.read_overlay(), 100, 1700);
    e.en_un_paso([&](rt::Instance& s) { mostrar_mensaje(s, texto); });
    e.frames(1);
    gl.state.font = e.estado().FuenteAcentos;
    gl.state.font_is_sprite = true;
    EXPECT_EQ(gl.string_height(texto, 12, 130), 2 * 12) << "two lines";
    rt::Image caja = gl.read_overlay();
    prueba::guardar_captura(caja, "mensaje_general.png");
    EXPECT_LT(brillo(pixel(caja, 100, 1700)), brillo(sin_atenuar)) << "dimmed";
    en.first<MensajeGeneral>()->destroy();
    e.frames(1);

    // The banner in its hold, fully open.
    e.en_un_paso([](rt::Instance& s) { mostrar_mensaje_gui(s, "Haz completado una misi%n."); });
    e.frames(80);
    ASSERT_TRUE(en.first<MensajeGui>()->activarContador);
    rt::Image banner = gl.read_overlay();
    prueba::guardar_captura(banner, "mensaje_gui.png");
    const Pixel fuera = pixel(banner, 540, 700);
    EXPECT_NE(brillo(pixel(banner, 100, 450)), brillo(fuera)) << "the frame's left end";
    EXPECT_NE(brillo(pixel(banner, 1000, 450)), brillo(fuera)) << "the frame's right end";
    while (en.exists<MensajeGui>()) e.frames(1);

    // The coin balance with a burst in flight.
    e.estado().TotalMonedas = 1234567;
    en.create<TotalDinero>(130, 24, -3);
    e.en_un_paso([](rt::Instance& s) { mostrar_particulas_recompensas(s); });
    e.frames(30);
    rt::Image saldo = gl.read_overlay();
    prueba::guardar_captura(saldo, "total_dinero.png");
    EXPECT_EQ(e.particulas().count(e.estado().SistemAccionExitosa), 250);
}

}  // namespace
