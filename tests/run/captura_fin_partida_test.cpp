// Pictures of the run's end through the real renderer, written as PNGs to look at: the revive offer
// before and after a prize, both run-end screens with and without their multiplier, and the room
// after a passed level with its next-level button.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/datos_guardados.h"
#include "core/mensajes.h"
#include "frontend/efectos_shader.h"
#include "run/escena_fin.h"
#include "runtime/gl_graphics.h"
#include "runtime/png_image.h"
#include "runtime/window.h"
#include "support/captura.h"

namespace {

using namespace juego;

using prueba::pixel;
using prueba::Pixel;

// A level scene drawn by the real renderer, a few coins and spikes behind the run's end.
struct Captura {
    rt::GlGraphics gl;
    prueba::EscenaFin f;
    Captura()
        : f(
              [](rt::Instance& s) {
                  for (int i = 0; i < 5; ++i) crear_moneda(s, 90 + 16 * i, 220);
                  crear_picos(s, 150, 304);
              },
              &gl) {
        gl.attach(&f.engine().assets(), prueba::carpeta_recursos());
        ArchivoDatosGuardados(f.e.arnes().juego().almacen(), f.engine().log())
            .modificar(&DatosGuardados::set_TotalDeMonedas, 12000);
        f.g().puntajePartida = 150;
        f.g().velocidad = 0;
        f.e.frames(1);
    }
    // Skips the fade-ins, the panel's animation, the count and the hit's effects (each frame through
    // the software renderer is slow), and draws one frame as it then stands.
    void aparecido() {
        rt::Engine& e = f.engine();
        e.for_each<PantallaFinPartida>([](PantallaFinPartida& p) {
            p.alfa = 1;
            p.frame = 7;
            p.alarm[0] = -1;
            p.monedasMostrar = p.monedaObetivo;
        });
        e.for_each<BtnGirarRuletaRevivirAnuncio>([](BtnGirarRuletaRevivirAnuncio& b) { b.alfaInterfaz = 1; });
        e.for_each<BtnOmitirRuletaContinuarJugando>([](BtnOmitirRuletaContinuarJugando& b) { b.alfa = 1; });
        // The hit's glitch and blink, which end by themselves a second later.
        e.for_each<ShaderGlitch>([](rt::Instance& g) { g.destroy(); });
        f.e.personaje().parpadeo = false;
        f.e.personaje().alarm[0] = -1;
        f.e.frames(1);
    }
    rt::Image foto() { return gl.read_overlay(); }
};

TEST(CapturaFinPartida, LaOfertaDeRevivirAntesYDespuesDeUnPremio) {
    std::string error;
    auto ventana = rt::Window::open(true, "captura", &error);
    if (!ventana) GTEST_SKIP() << "no OpenGL ES context: " << error;
    Captura c;
    c.f.cargar_video();
    c.f.perder_la_ultima_vida();
    c.f.e.frames(1);
    c.aparecido();
    const rt::Image antes = c.foto();
    prueba::guardar_captura(antes, "oferta_revivir.png");

    // One advert watched; the spin is cut short, braked to a stop where it stands.
    c.f.anuncios.script_show(rt::FakeAdverts::ShowOutcome::Completed, 1);
    c.f.tocar(67, 280);
    RuletaRevivir& r = *c.f.engine().first<RuletaRevivir>();
    for (int i = 0; i < 10 && !r.ruleta_girando; ++i) c.f.e.frames(1);
    c.f.e.frames(6);
    r.rotated = 1;
    r.rotate_spd = 0.1;
    for (int i = 0; i < 10 && !c.f.engine().exists<MensajeGeneral>(); ++i) c.f.e.frames(1);
    c.f.e.frames(2);
    const rt::Image despues = c.foto();
    prueba::guardar_captura(despues, "oferta_revivir_premio.png");

    // The spins bar is a third full after the prize, and the prize box dims the buttons behind it.
    EXPECT_LT(pixel(despues, 200, 320).brillo(), pixel(antes, 200, 320).brillo());
    EXPECT_LT(pixel(despues, 850, 1330).brillo(), pixel(antes, 850, 1330).brillo());
}

TEST(CapturaFinPartida, LasDosPantallasConYSinMultiplicador) {
    std::string error;
    auto ventana = rt::Window::open(true, "captura", &error);
    if (!ventana) GTEST_SKIP() << "no OpenGL ES context: " << error;
    struct Caso {
        const char* archivo;
        bool derrota, video;
    };
    const Caso casos[] = {
        {"fin_partida.png", true, false},
        {"fin_partida_multiplicador.png", true, true},
        {"nivel_superado.png", false, false},
        {"nivel_superado_multiplicador.png", false, true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.archivo);
        Captura c;
        if (k.video) c.f.cargar_video();
        const rt::Image sin_pantalla = c.foto();
        if (k.derrota) {
            c.f.g().oportunidadesRevivir = 4;
            c.f.perder_la_ultima_vida();
        } else {
            superar_partida(c.f.e.colocador());
        }
        c.f.e.frames(1);
        c.aparecido();
        const rt::Image img = c.foto();
        prueba::guardar_captura(img, k.archivo);
        // The run behind is dimmed: a corner away from every panel is darker than before.
        EXPECT_LT(pixel(img, 20, 1880).brillo(), pixel(sin_pantalla, 20, 1880).brillo());
    }
}

TEST(CapturaFinPartida, LaSalaTrasUnNivelSuperado) {
    std::string error;
    auto ventana = rt::Window::open(true, "captura", &error);
    if (!ventana) GTEST_SKIP() << "no OpenGL ES context: " << error;
    rt::GlGraphics gl;
    rt::Services servicios;
    servicios.graphics = &gl;
    prueba::Arnes arnes(servicios);
    gl.attach(&arnes.engine().assets(), prueba::carpeta_recursos());
    arnes.arrancar();
    arnes.estado().nivelActual = 11;
    arnes.engine().start("rm_partida_terminada");
    arnes.frames(10);
    const rt::Image img = gl.read_overlay();
    prueba::guardar_captura(img, "partida_terminada.png");
    // The button stands at overlay (540, 1650), darker than the room's light paper colour.
    EXPECT_LT(pixel(img, 540, 1650).brillo() + 100, pixel(img, 540, 1500).brillo());
}

}  // namespace
