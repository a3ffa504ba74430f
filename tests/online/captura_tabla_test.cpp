// Pictures of the leaderboard screen through the real renderer, written as PNGs to look at: loading,
// the table with the player's own row below the ten best, offline, and the follow-us popup over it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "escena_tabla.h"
#include "frontend/redes_sociales.h"
#include "runtime/gl_graphics.h"
#include "runtime/png_image.h"
#include "runtime/window.h"
#include "support/captura.h"

namespace {

// Renders the leaderboard screen through OpenGL ES, saves its states as PNGs and checks bands of
// rows for pixels that differ from the background. Captura opens the window first because the
// renderer needs its context, then gives the renderer to the scene and attaches the scene's assets
// to it. Without a window gl and t stay null, so each test checks ventana and skips before using
// them. Replies answer the latest post, so entrar must come before responder.
struct Captura {
    std::unique_ptr<rt::Window> ventana;
    std::unique_ptr<rt::GlGraphics> gl;
    std::unique_ptr<prueba::EscenaTabla> t;
    std::string error;

    Captura() {
        ventana = rt::Window::open(true, "captura", &error);
        if (!ventana) return;
        gl = std::make_unique<rt::GlGraphics>();
        t = std::make_unique<prueba::EscenaTabla>(gl.get());
        gl->attach(&t->engine().assets(), prueba::carpeta_recursos());
        t->estado().FuenteCaracteres = t->engine().assets().sprite_font("fnt_caracteres");
    }
    rt::Image guardar(const std::string& nombre) { return prueba::capturar(*gl, nombre + ".png"); }
};

// Pixels in a band of rows that differ from the room's plain background.
int dibujados(const rt::Image& img, int y0, int y1) {
    // Rows run from y0 up to but not including y1, and only every second column is sampled, so the
    // result tells drawn from empty and is no exact pixel count. Nothing clips the band: it must
    // lie inside the image.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < img.width; x += 2) {
            const uint8_t* p = &img.rgba[size_t(4 * (y * img.width + x))];
            n += !(p[0] == 240 && p[1] == 236 && p[2] == 220);
        }
    return n;
}

// Ten players, the first with a comma in its score, and the player 57th.
std::string respuesta_de_diez() {
    const char* nombres[] = {"THVjw61hICAgICAgICAgIA==",
                             "Qm9ydWdh",
                             "Q2FybWVu",
                             "RGllZ28=",
                             "RWxlbmE=",
                             "RmVsaXBl",
                             "R2xvcmlh",
                             "SHVnbw==",
                             "SXJlbmU=",
                             "SmF2aWVy"};
    // As i goes from 0 to 9, the scores fall from 98765 to 32876 and the last field climbs from 1
    // to 55.
    std::string r = "7-0-57-";
    for (int i = 0; i < 10; ++i)
        r += std::string(nombres[i]) + "," + std::to_string(98765 - 7321 * i) + "," +
             std::to_string(i * 6 + 1) + "|";
    return r;
}

TEST(CapturaTabla, CargandoConFilaPropiaYSinConexion) {
    Captura c;
    if (!c.ventana) GTEST_SKIP() << "no OpenGL ES context: " << c.error;
    c.t->estado().puntajeTemporada = 1234;
    c.t->estado().skinActual = 55;
    c.t->entrar();
    c.t->s.h.frames(12);
    const rt::Image cargando = c.guardar("tabla_cargando");
    EXPECT_GT(dibujados(cargando, 500, 620), 0) << "the loading sprite";
    EXPECT_EQ(dibujados(cargando, 300, 480), 0);

    c.t->responder(respuesta_de_diez());
    c.t->s.h.frames(20);
    const rt::Image tabla = c.guardar("tabla_con_fila_propia");
    EXPECT_GT(dibujados(tabla, 300, 360), 0) << "the headers";
    EXPECT_GT(dibujados(tabla, 1180, 1250), 0) << "the own row";
    EXPECT_EQ(dibujados(tabla, 1260, 1800), 0) << "nothing between the table and the footer";

    // The reply has already been drawn, so this shows that losing the connection removes a filled
    // table within one frame.
    c.t->red.conectado = false;
    c.t->s.h.frames(1);
    const rt::Image sin_conexion = c.guardar("tabla_sin_conexion");
    EXPECT_EQ(dibujados(sin_conexion, 300, 400), 0) << "no table offline";
    EXPECT_GT(dibujados(sin_conexion, 480, 620), 0) << "the offline text";
}

TEST(CapturaTabla, PopupSiguenos) {
    Captura c;
    if (!c.ventana) GTEST_SKIP() << "no OpenGL ES context: " << c.error;
    c.t->estado().nivelActual = 26;
    c.t->entrar();
    c.t->responder(respuesta_de_diez());
    ASSERT_TRUE(c.t->engine().exists<juego::FondoSeguirRedesSociales>());
    c.t->s.h.frames(2);
    const rt::Image popup = c.guardar("popup_siguenos");
    // With the same reply, the other test finds rows 1260 to 1800 empty, so pixels counted here
    // come from the popup.
    EXPECT_GT(dibujados(popup, 1300, 1700), 0) << "dimmed";
}

}  // namespace
