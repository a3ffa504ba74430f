// Pictures of the pause through the real renderer, written as PNGs to look at: the menu over the
// frozen run, the two confirmations and the countdown with the player's figure.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/juego.h"
#include "run/menu_pausa.h"
#include "runtime/audio_fake.h"
#include "runtime/engine.h"
#include "runtime/gl_graphics.h"
#include "runtime/png_image.h"
#include "runtime/window.h"
#include "support/arnes.h"
#include "support/captura.h"

namespace {

using prueba::brillo;

TEST(CapturaPausa, MenuConfirmacionesYCuentaAtras) {
    std::string error;
    auto ventana = rt::Window::open(true, "captura", &error);
    if (!ventana) GTEST_SKIP() << "no OpenGL ES context: " << error;
    rt::GlGraphics gl;
    rt::FakeAudio audio;
    rt::Services s;
    s.graphics = &gl;
    s.audio = &audio;
    prueba::Arnes h(s);
    gl.attach(&h.engine().assets(), prueba::carpeta_recursos());
    h.arrancar();
    h.frames(1);
    h.estado().nivelActual = 2;
    h.engine().start("rm_nivel_procedural");
    h.frames(150);  // the first chunk has come in
    const rt::Image corriendo = gl.read_overlay();
    prueba::guardar_captura(corriendo, "pausa_boton.png");
    auto tocar = [&](double x, double y) { h.tap(5 * x, 5 * y); };

    tocar(198, 18);
    const rt::Image menu = gl.read_overlay();
    prueba::guardar_captura(menu, "pausa_menu.png");
    EXPECT_LT(brillo(menu, 540, 1700), brillo(corriendo, 540, 1700)) << "the run is dimmed";

    tocar(108, 204);
    prueba::guardar_captura(gl.read_overlay(), "pausa_confirmar_salir.png");
    tocar(140, 205);
    tocar(108, 172);
    prueba::guardar_captura(gl.read_overlay(), "pausa_confirmar_reiniciar.png");
    tocar(140, 205);
    ASSERT_TRUE(h.engine().exists<juego::BtnReanudarPartida>());

    tocar(108, 141);
    h.frames(61);  // "2", the figure showing
    ASSERT_TRUE(h.engine().first<juego::ContadorPausa>()->mostrarPersonaje);
    prueba::guardar_captura(gl.read_overlay(), "pausa_cuenta_atras.png");
}

}  // namespace
