// The first run: the title room's prompt, its tap and its dialog left without a name, which a tap
// on the title asks again; the story's
// pictures, fades, taps and song; and a new player's whole path from an empty data folder to level 1
// by the script in tools/scripts.
#include "core/primera_partida.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/datos_guardados.h"
#include "core/nombre_jugador.h"
#include "core/transiciones.h"
#include "runtime/dialogs.h"
#include "runtime/graphics_null.h"
#include "runtime/script.h"
#include "support/arnes.h"
#include "support/guion.h"

namespace {

using juego::ControlInicio;
using juego::Historia;
using juego::Transicion;
using juego::TransicionFlush;

const std::string kQuinceEspacios(15, ' ');

// Keeps the texts and sprites of the last frame with the state they were drawn with.
class GraficaGrabadora : public rt::NullGraphics {
  public:
    struct Texto {
        std::string texto;
        double x, y, escala;
        rt::DrawState estado;
    };
    struct Dibujo {
        rt::AssetId sprite;
        double frame, x, y, alpha;
    };
    std::vector<Texto> textos;    // the overlay's
    std::vector<Dibujo> dibujos;  // the world's
    double alpha_al_terminar = -1;
    void end_world() override { dibujos = std::exchange(mundo_, {}); }
    void begin_overlay() override { textos.clear(); }
    void end_frame() override { alpha_al_terminar = state.alpha; }
    void draw_text(double x, double y, std::string_view t, double xs, double, double, double,
                   double) override {
        textos.push_back({std::string(t), x, y, xs, state});
    }
    void draw_sprite(rt::AssetId s, double f, double x, double y, double, double, double, int,
                     double a) override {
        mundo_.push_back({s, f, x, y, a});
    }

  private:
    std::vector<Dibujo> mundo_;
};

struct Escena {
    GraficaGrabadora grafica;
    rt::FakeDialogs dialogos;
    rt::MemoryStorage almacen;
    prueba::Arnes h{servicios()};
    rt::Services servicios() {
        rt::Services s;
        s.graphics = &grafica;
        s.dialogs = &dialogos;
        s.storage = &almacen;
        return s;
    }
    rt::Engine& e() { return h.engine(); }
    juego::EstadoGlobal& g() { return h.estado(); }
    void entrar(const std::string& sala, const std::string& nombre) {
        g().NombreUsuario = nombre;
        g().musica = true;
        g().sonido = true;
        g().boostersActivados.fill(1);
        h.arrancar(sala);
    }
    // The story pictures drawn in the last frame, in order.
    std::vector<GraficaGrabadora::Dibujo> imagenes() {
        std::vector<GraficaGrabadora::Dibujo> v;
        for (const auto& d : grafica.dibujos)
            if (d.sprite == e().assets().sprite("spr_historia")) v.push_back(d);
        return v;
    }
    rt::AssetId cancion() { return e().assets().sound("snd_cancion_historia"); }
};

bool tiene_recursos() {
    return std::filesystem::exists(prueba::carpeta_recursos() / "manifest.txt");
}

TEST(PrimeraPartida, IndicacionParpadeaEnUnCicloExacto) {
    Escena s;
    s.entrar("rm_inicio", "Ana" + std::string(12, ' '));
    EXPECT_EQ(s.e().first<ControlInicio>()->alfa, rt::Fixed(1));
    // 0.95, 0.90, ..., 0.05, then 1, and again.
    for (int frame = 1; frame <= 60; ++frame) {
        SCOPED_TRACE(frame);
        s.h.frames(1);
        const int paso = frame % 20;
        const rt::Fixed esperado = paso == 0 ? rt::Fixed(1) : rt::Fixed(1) - rt::Fixed(0.05) * paso;
        EXPECT_EQ(s.e().first<ControlInicio>()->alfa, esperado);
        ASSERT_EQ(s.grafica.textos.size(), 1u);
        const auto& t = s.grafica.textos[0];
        EXPECT_EQ(t.texto, "(Pulsa para comenzar)");
        EXPECT_EQ(t.estado.alpha, esperado.value());
        EXPECT_EQ(t.x, 540);
        EXPECT_EQ(t.y, 1700);
        EXPECT_EQ(t.escala, 5);
        EXPECT_EQ(t.estado.colour, 16777215);
        EXPECT_EQ(t.estado.font, s.g().FuenteCaracteres);
        EXPECT_TRUE(t.estado.font_is_sprite);
        EXPECT_EQ(t.estado.halign, rt::HAlign::Center);
        EXPECT_EQ(t.estado.valign, rt::VAlign::Middle);
        EXPECT_EQ(s.grafica.alpha_al_terminar, 1) << "later drawing is opaque again";
    }
}

TEST(PrimeraPartida, ToqueDelTituloSoloConNombre) {
    struct Case {
        const char* name;
        std::string nombre;     // stored before the room starts
        std::string respuesta;  // typed into the dialog when it opens ("" = none opens)
        bool va_a_la_historia;
        size_t dialogos;  // opened in all
    };
    const Case cases[] = {
        {"a stored name: no dialog, the tap goes on", "Ana" + std::string(12, ' '), "", true, 0},
        {"a typed name", kQuinceEspacios, "Ana", true, 1},
        {"spaces only count as no name: the tap asks again", kQuinceEspacios, "   ", false, 2},
        {"a lone emoji leaves 11 spaces, which is a name", kQuinceEspacios, "\xF0\x9F\x98\x80", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Escena s;
        s.entrar("rm_inicio", c.nombre);
        EXPECT_EQ(s.g().boostersActivados[0], 0) << "the booster choice is cleared";
        EXPECT_EQ(s.dialogos.opened().size(), c.nombre == kQuinceEspacios ? 1u : 0u);
        if (!c.respuesta.empty()) {
            // Taps while the dialog is open do nothing.
            s.h.tap(540, 960);
            EXPECT_FALSE(s.e().exists<Transicion>());
            ASSERT_TRUE(s.dialogos.answer(c.respuesta));
            s.h.frames(1);
        }
        s.h.tap(540, 960);
        s.h.tap(100, 300);  // a second tap while the fade runs (or the new ask is open) does nothing more
        EXPECT_EQ(s.e().count<Transicion>(), c.va_a_la_historia ? 1 : 0);
        s.h.frames(40);
        EXPECT_EQ(s.e().room_name(), c.va_a_la_historia ? "rm_historia" : "rm_inicio");
        EXPECT_EQ(s.dialogos.opened().size(), c.dialogos);
    }
}

TEST(PrimeraPartida, FundidoAlaHistoriaBlancoPaso005) {
    Escena s;
    s.entrar("rm_inicio", "Ana" + std::string(12, ' '));
    s.h.tap(540, 960);
    Transicion* t = s.e().first<Transicion>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->_room, "rm_historia");
    EXPECT_EQ(t->color, 16777215);
    EXPECT_EQ(t->nivelalfa, rt::Fixed(0.05));
}

// Leaving the first dialog without a name used to leave the title room with a prompt that did
// nothing until the game was started again.
TEST(PrimeraPartida, DialogoAbandonadoVuelveAlTocarElTitulo) {
    rt::MemoryStorage almacen;
    rt::FakeDialogs dialogos;
    rt::Services servicios;
    servicios.dialogs = &dialogos;
    servicios.storage = &almacen;
    prueba::Arnes h(servicios);
    h.arrancar();  // boot from an empty store
    h.frames(130);
    ASSERT_EQ(h.engine().room_name(), "rm_inicio");
    ASSERT_EQ(dialogos.opened().size(), 1u);
    ASSERT_TRUE(dialogos.cancel());
    h.frames(30);
    EXPECT_TRUE(h.engine().log().contains("Name dialog left without an answer: nothing stored"));
    EXPECT_EQ(dialogos.text_input(), nullptr) << "not reopened by itself";

    h.tap(540, 960);
    ASSERT_EQ(dialogos.opened().size(), 2u) << "the tap asks again";
    EXPECT_EQ(dialogos.opened()[1].title, "Ingresa un nombre de jugador");
    EXPECT_EQ(dialogos.opened()[1].initial_text, "");
    EXPECT_FALSE(h.engine().exists<Transicion>());
    h.tap(540, 960);
    EXPECT_EQ(dialogos.opened().size(), 2u) << "not twice while it is open";

    ASSERT_TRUE(dialogos.answer("Ana"));
    h.frames(1);
    h.tap(540, 960);
    h.frames(40);
    EXPECT_EQ(h.engine().room_name(), "rm_historia");
    EXPECT_EQ(dialogos.opened().size(), 2u);
}

TEST(PrimeraPartida, HistoriaFundidosYToques) {
    if (!tiene_recursos()) GTEST_SKIP() << "needs the generated assets";
    Escena s;
    s.entrar("rm_historia", "Ana" + std::string(12, ' '));
    Historia* h = s.e().first<Historia>();
    ASSERT_NE(h, nullptr);
    ASSERT_GE(h->frame_count(), 3);
    EXPECT_EQ(s.g().boostersActivados[0], 0) << "level 1 starts with no booster chosen";

    // The first picture shows fully at once, alone.
    s.h.frames(1);
    auto img = s.imagenes();
    ASSERT_EQ(img.size(), 1u);
    EXPECT_EQ(img[0].frame, 0);
    EXPECT_EQ(img[0].alpha, 1);
    EXPECT_EQ(img[0].x, h->x);
    EXPECT_EQ(img[0].y, h->y);

    // A tap: the second picture fades in over the first, 0.05 a frame, and is opaque in 20 frames.
    s.h.tap(540, 960);
    for (int k = 1; k <= 25; ++k) {
        SCOPED_TRACE(k);
        img = s.imagenes();
        ASSERT_EQ(img.size(), 2u);
        EXPECT_EQ(img[0].frame, 0);
        EXPECT_EQ(img[0].alpha, 1);
        EXPECT_EQ(img[1].frame, 1);
        EXPECT_EQ(img[1].alpha, (k >= 20 ? rt::Fixed(1) : rt::Fixed(0.05) * k).value());
        s.h.frames(1);
    }

    // A tap during the third picture's fade moves on at once: the third stands opaque behind the fourth.
    s.h.tap(540, 960);
    s.h.frames(4);
    s.h.tap(540, 960);
    img = s.imagenes();
    ASSERT_EQ(img.size(), 2u);
    EXPECT_EQ(img[0].frame, 2);
    EXPECT_EQ(img[0].alpha, 1);
    EXPECT_EQ(img[1].frame, 3);
    EXPECT_EQ(img[1].alpha, 0.05);
    EXPECT_FALSE(s.e().exists<TransicionFlush>());
}

TEST(PrimeraPartida, UltimaImagenDeslizaAlNivelUnaVezYCallaLaCancion) {
    if (!tiene_recursos()) GTEST_SKIP() << "needs the generated assets";
    Escena s;
    s.entrar("rm_historia", "Ana" + std::string(12, ' '));
    ASSERT_NE(s.cancion(), rt::kNone);
    const auto& pedidos = s.h.audio().requests();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].sound, s.cancion());
    EXPECT_TRUE(pedidos[0].loop);
    EXPECT_EQ(pedidos[0].priority, 10);
    s.h.frames(1);
    EXPECT_TRUE(s.h.audio().is_playing(s.cancion()));

    const int imagenes = s.e().first<Historia>()->frame_count();
    for (int i = 1; i < imagenes; ++i) s.h.tap(540, 960);
    EXPECT_EQ(s.e().first<Historia>()->imagen, imagenes - 1);
    EXPECT_TRUE(s.h.audio().is_playing(s.cancion()));
    EXPECT_FALSE(s.e().exists<TransicionFlush>());

    // The last picture's tap: the song stops and the slide starts; more taps start nothing more.
    s.h.tap(540, 960);
    EXPECT_FALSE(s.h.audio().is_playing(s.cancion()));
    ASSERT_EQ(s.e().count<TransicionFlush>(), 1);
    EXPECT_EQ(s.e().first<TransicionFlush>()->next_room, "rm_nivel_1");
    for (int i = 0; i < 5; ++i) s.h.tap(540, 960);
    EXPECT_EQ(s.e().count<TransicionFlush>(), 1);
    EXPECT_EQ(s.h.audio().times_played(s.cancion()), 1);
    s.h.frames(20);
    EXPECT_EQ(s.e().room_name(), "rm_nivel_1");
    EXPECT_FALSE(s.e().room_change_pending());
}

TEST(PrimeraPartida, SinMusicaLaHistoriaNoSuena) {
    if (!tiene_recursos()) GTEST_SKIP() << "needs the generated assets";
    Escena s;
    s.g().NombreUsuario = "Ana" + std::string(12, ' ');
    s.g().musica = false;
    s.g().sonido = true;
    s.h.arrancar("rm_historia");
    for (int i = 0; i < 8; ++i) s.h.tap(540, 960);
    s.h.frames(30);
    EXPECT_EQ(s.e().room_name(), "rm_nivel_1");
    for (const auto& p : s.h.audio().requests()) EXPECT_NE(p.sound, s.cancion());
}

// The same path as the headless runner with tools/scripts/primera_partida.txt: the script's touches
// and its typed name, frame by frame, from an empty data folder.
TEST(PrimeraPartida, CaminoCompletoDeUnJugadorNuevo) {
    if (!tiene_recursos()) GTEST_SKIP() << "needs the generated assets";
    rt::InputScript guion;
    ASSERT_EQ(prueba::cargar_guion(guion, "primera_partida.txt"), std::nullopt);
    rt::FakeDialogs dialogos;
    rt::Services servicios;
    servicios.dialogs = &dialogos;
    prueba::Arnes h(servicios);
    h.arrancar();
    std::vector<std::string> salas;
    for (uint64_t f = 1; f <= 500; ++f) {
        guion.feed(f, h.engine().input(), [&](const std::string& t) { return dialogos.answer(t); });
        h.frames(1);
        prueba::anotar_sala(salas, h.engine());
    }
    EXPECT_TRUE(guion.finished());
    EXPECT_EQ(salas, (std::vector<std::string>{"rm_arranque", "rm_inicio", "rm_historia", "rm_nivel_1"}));
    EXPECT_EQ(dialogos.opened().size(), 1u);
    EXPECT_EQ(h.estado().NombreUsuario, "Ana" + std::string(12, ' '));

    // The name in the file, at its offset, with its NUL.
    std::ifstream archivo(h.datos() / "DoNotErase.bin", std::ios::binary);
    ASSERT_TRUE(archivo);
    archivo.seekg(35);
    std::string ranura(16, '\0');
    archivo.read(ranura.data(), 16);
    EXPECT_EQ(ranura, std::string("Ana") + std::string(12, ' ') + std::string(1, '\0'));
}

}  // namespace
