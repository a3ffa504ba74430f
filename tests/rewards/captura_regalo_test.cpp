// Pictures of the daily gift through the real renderer, written as PNGs to look at: the gift button
// loading, counting down and due; the wheel before its first spin; the connecting overlay of a
// claim; and the wheel after a prize, offering an extra spin beside "Cerrar".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "escena_regalo.h"
#include "runtime/engine.h"
#include "runtime/gl_graphics.h"
#include "runtime/png_image.h"
#include "runtime/window.h"
#include "support/captura.h"

namespace {

using prueba::brillo;

TEST(CapturaRegalo, ElBotonCargandoContandoYListo) {
    std::string error;
    auto ventana = rt::Window::open(true, "captura", &error);
    if (!ventana) GTEST_SKIP() << "no OpenGL ES context: " << error;
    struct Caso {
        const char* archivo;
        const char* respuesta;  // nullptr: none yet
    };
    for (const Caso& c : {Caso{"regalo_cargando.png", nullptr}, Caso{"regalo_cuenta.png", "3600"},
                          Caso{"regalo_listo.png", "0"}}) {
        SCOPED_TRACE(c.archivo);
        rt::GlGraphics gl;
        prueba::EscenaRegalo s(prueba::kIdJugador, &gl);
        gl.attach(&s.engine().assets(), prueba::carpeta_recursos());
        s.poner_boton();
        if (c.respuesta) s.responder("TiempoParaRecompensa.php", c.respuesta);
        s.frames(12);
        prueba::capturar(gl, c.archivo);
    }
}

TEST(CapturaRegalo, LaRuletaAntesDeGirarConectandoYConGiroExtra) {
    std::string error;
    auto ventana = rt::Window::open(true, "captura", &error);
    if (!ventana) GTEST_SKIP() << "no OpenGL ES context: " << error;
    rt::GlGraphics gl;
    prueba::EscenaRegalo s(prueba::kIdJugador, &gl);
    gl.attach(&s.engine().assets(), prueba::carpeta_recursos());
    s.abrir_ruleta();
    s.frames(1);
    const rt::Image antes = prueba::capturar(gl, "ruleta_diaria.png");

    s.tocar(s.girar());
    const rt::Image conectando = prueba::capturar(gl, "ruleta_conectando.png");
    EXPECT_LT(brillo(conectando, 540, 850), brillo(antes, 540, 850)) << "the wheel dimmed behind the text";

    s.responder("NuevoTiempoRecompensa.php", "1");
    ASSERT_TRUE(s.hasta([&] { return s.mensaje() != nullptr; }));
    s.cerrar_mensaje();
    ASSERT_TRUE(s.hasta([&] { return s.anuncios().rewarded_loaded(); }));
    s.frames(1);
    ASSERT_EQ(s.girar()->image_alpha, 1) << "the extra spin is on offer";
    prueba::capturar(gl, "ruleta_giro_extra.png");
}

}  // namespace
