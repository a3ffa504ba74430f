// The shared interface helpers: the popup guard's list, the five press looks, number formatting,
// trimming, and the creators that nothing in the game calls yet.
#include "core/interfaz.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/mensajes.h"
#include "core/transiciones.h"
#include "escena_interfaz.h"
#include "frontend/configuracion.h"
#include "frontend/promocion_juego.h"
#include "frontend/redes_sociales.h"
#include "frontend/salir_juego.h"
#include "frontend/texto_pausado.h"
#include "rewards/compra_skin.h"
#include "rewards/panel_misiones.h"
#include "rewards/ruleta_diaria.h"
#include "rewards/ruleta_revivir.h"
#include "run/menu_prepartida.h"
#include "runtime/engine.h"

namespace {

using namespace juego;

// White as 255 in each of the three colour bytes: 255 * 65536 + 255 * 256 + 255 = 16777215.
constexpr int kBlanco = 16777215;

// Adds nothing to its parent but a kind of its own, so the guard can block on it only by matching
// through inheritance, not by an exact kind.
class HijoDeRuleta : public Ruleta {
    RT_KIND(HijoDeRuleta, Ruleta)
};

// Gives every popup kind the same plain function signature, so that one table can hold a creator
// for each. The position (108, 192) is the centre of the 216 x 384 room.
template <class T>
rt::Instance& crear(rt::Engine& e) {
    return e.create<T>(108, 192);
}

TEST(Interfaz, ElGuardiaCuentaSoloLosPopupsDeSuListaYSusHijos) {
    prueba::EscenaInterfaz e;
    rt::Engine& en = e.engine();
    struct Caso {
        const char* nombre;
        rt::Instance& (*crear)(rt::Engine&);
        bool bloquea;
    };
    // The last two rows are the negative cases: both are created like the others but must leave
    // the guard clear, which shows that it reads a list rather than counting whatever is on
    // screen.
    const Caso casos[] = {
        {"FondoConfiguracion", crear<FondoConfiguracion>, true},
        {"FondoSalirJuego", crear<FondoSalirJuego>, true},
        {"FondoMenuPrepartida", crear<FondoMenuPrepartida>, true},
        {"BtnConfirmarCompra", crear<BtnConfirmarCompra>, true},
        {"BtnRechazarCompra", crear<BtnRechazarCompra>, true},
        {"MensajeGeneral", crear<MensajeGeneral>, true},
        {"Ruleta", crear<Ruleta>, true},
        {"FondoPromocionJuego", crear<FondoPromocionJuego>, true},
        {"FondoSeguirRedesSociales", crear<FondoSeguirRedesSociales>, true},
        {"FondoControlMisiones", crear<FondoControlMisiones>, true},
        {"a child of a listed kind", crear<HijoDeRuleta>, true},
        {"RuletaRevivir", crear<RuletaRevivir>, false},
        {"MensajeGui", crear<MensajeGui>, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Every case must start with a clear guard. A popup left over from the case before would
        // make any blocking row pass for the wrong reason, so this stops the test at once.
        ASSERT_TRUE(no_hay_objetos(e.llamador()));
        rt::Instance& popup = c.crear(en);
        e.estado().seleccionandoSkin = true;  // the guard does not read the skin draw
        EXPECT_EQ(no_hay_objetos(e.llamador()), !c.bloquea);
        e.estado().seleccionandoSkin = false;
        popup.destroy();
        // Runs a frame after the destroy, before the next case asserts that the guard is clear.
        e.frames(1);
    }
}

// A button with a four-frame sprite (the toggles' art), at view (108, 100), whose step runs the
// press look under test.
class Boton : public rt::Instance {
    RT_KIND(Boton, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_btn_sonido"; }
    std::function<void(rt::Instance&)> efecto;
    // The effect is assigned after creation, so the empty check covers a step taken before that.
    void on_step() override {
        if (efecto) efecto(*this);
    }
};

// One press look and what it is expected to do. The same cases run against every row, and the two
// guard flags decide which of those cases the look ignores.
struct Variante {
    const char* nombre;
    std::function<void(rt::Instance&)> efecto;
    bool por_cuadro;  // the look is the frame, else the opacity
    // Values of the field chosen by por_cuadro: a frame number such as 1 and 0, or an opacity such
    // as 0.5 and 1.
    double presionado, suelto;
    bool guarda_popup, guarda_skin;
};

// The variable look is listed twice because its flag picks the pair of frames: 1 pressed and 0
// idle when on, 3 and 2 when off. The lambdas fix that flag so that every row has the same
// signature.
const Variante kVariantes[] = {
    {"efecto_precionar_boton", efecto_precionar_boton, true, 1, 0, true, true},
    {"efecto_precionar_boton_libre", efecto_precionar_boton_libre, true, 1, 0, false, true},
    {"efecto_precionar_boton_alfa", efecto_precionar_boton_alfa, false, 0.5, 1, true, false},
    {"efecto_precionar_boton_alfa_libre", efecto_precionar_boton_alfa_libre, false, 0.5, 1, false, false},
    {"efecto_precionar_boton_variable on", [](rt::Instance& s) { efecto_precionar_boton_variable(s, true); },
     true, 1, 0, false, false},
    {"efecto_precionar_boton_variable off",
     [](rt::Instance& s) { efecto_precionar_boton_variable(s, false); }, true, 3, 2, false, false},
};

// Overlay points on the button and well away from it (and from the message box).
constexpr double kDentroX = 540, kDentroY = 500;
// The overlay is 1080 x 1920 over a 216 x 384 view, a factor of 5. The button at view (108, 100)
// is therefore at overlay (540, 500), while this point is view (20, 20).
constexpr double kFueraX = 100, kFueraY = 100;

// Reads only the field this look works on; the other one is not checked.
double aspecto(const Boton& b, const Variante& v) {
    return v.por_cuadro ? b.image_index : b.image_alpha;
}

TEST(Interfaz, CadaAspectoDePresionSigueAlDedoYSusGuardasSoloDecidenLaPresion) {
    enum Accion { Bajar, Mantener, Mover, Subir };
    // One frame of a gesture: the finger event sent before the frame, where the finger is, and the
    // look expected after it.
    struct Paso {
        Accion accion;
        bool dentro;
        bool presionado;  // before the variant's guards are applied
    };
    struct Caso {
        const char* nombre;
        bool popup, skin;
        std::vector<Paso> pasos;
    };
    const Caso casos[] = {
        {"press inside, guard clear",
         false,
         false,
         {{Bajar, true, true}, {Mantener, true, true}, {Subir, true, false}}},
        {"press with a popup open", true, false, {{Bajar, true, true}, {Mantener, true, true}}},
        {"press during a skin draw", false, true, {{Bajar, true, true}, {Mantener, true, true}}},
        // A quick tap: one pressed frame, then idle.
        {"release inside", false, false, {{Bajar, true, true}, {Subir, true, false}}},
        // Back inside while still held is no new press.
        {"slide out", false, false, {{Bajar, true, true}, {Mover, false, false}, {Mover, true, false}}},
        {"release outside", false, false, {{Bajar, true, true}, {Subir, false, false}}},
    };
    for (const Variante& v : kVariantes) {
        SCOPED_TRACE(v.nombre);
        prueba::EscenaInterfaz e;
        rt::Engine& en = e.engine();
        rt::Input& in = en.input();
        // The same button serves every case of a variant, so each case has to leave it idle with
        // the finger up.
        auto& b = en.create<Boton>(108, 100, -2);
        b.efecto = v.efecto;
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nombre);
            (v.por_cuadro ? b.image_index : b.image_alpha) = v.suelto;
            if (c.popup) mostrar_mensaje(e.llamador(), "popup");
            e.estado().seleccionandoSkin = c.skin;
            // A popup or a skin draw matters only to a look that has that guard. With a popup
            // open, efecto_precionar_boton stays at frame 0, while efecto_precionar_boton_libre
            // still goes to frame 1.
            const bool bloqueado = (c.popup && v.guarda_popup) || (c.skin && v.guarda_skin);
            bool abajo = false;
            for (size_t i = 0; i < c.pasos.size(); ++i) {
                SCOPED_TRACE(i);
                const Paso& p = c.pasos[i];
                const double x = p.dentro ? kDentroX : kFueraX, y = p.dentro ? kDentroY : kFueraY;
                // The comma ties both actions to the if: the touch is sent and abajo is updated
                // together. Mantener sends no event and just lets a frame pass with the finger
                // held.
                if (p.accion == Bajar) in.touch_down(x, y), abajo = true;
                if (p.accion == Mover) in.touch_move(x, y);
                if (p.accion == Subir) in.touch_up(x, y), abajo = false;
                e.frames(1);
                // A guard can only turn an expected press into idle; steps that expect idle stay
                // idle under every variant.
                const bool presionado = p.presionado && !bloqueado;
                EXPECT_EQ(aspecto(b, v), presionado ? v.presionado : v.suelto);
            }
            // Cases such as the popup one end with the finger still down. It is lifted away from
            // the button, or the next case's touch_down would not begin a new gesture.
            if (abajo) in.touch_up(kFueraX, kFueraY);
            if (auto* m = en.first<MensajeGeneral>()) m->destroy();
            e.estado().seleccionandoSkin = false;
            e.frames(1);
            // Whatever the case did, the look must be back to idle once the finger, the popup and
            // the skin flag are gone.
            EXPECT_EQ(aspecto(b, v), v.suelto);
        }
    }
}

TEST(Interfaz, UnaPresionBajoUnPopupSigueSueltaCuandoElPopupSeCierraConElDedoAbajo) {
    for (const Variante& v : kVariantes) {
        // Looks without the popup guard do react under a popup, so this expectation does not apply
        // to them.
        if (!v.guarda_popup) continue;
        SCOPED_TRACE(v.nombre);
        prueba::EscenaInterfaz e;
        rt::Engine& en = e.engine();
        auto& b = en.create<Boton>(108, 100, -2);
        b.efecto = v.efecto;
        (v.por_cuadro ? b.image_index : b.image_alpha) = v.suelto;
        mostrar_mensaje(e.llamador(), "popup");
        en.input().touch_down(kDentroX, kDentroY);
        e.frames(1);
        EXPECT_EQ(aspecto(b, v), v.suelto);
        en.first<MensajeGeneral>()->destroy();
        e.frames(3);
        // Confirms that the guard is clear by now, so the idle look below comes from the press
        // having been refused at the start and not from a popup still blocking it.
        EXPECT_TRUE(no_hay_objetos(e.llamador()));
        EXPECT_EQ(aspecto(b, v), v.suelto);
        en.input().touch_up(kDentroX, kDentroY);
        e.frames(1);
        EXPECT_EQ(aspecto(b, v), v.suelto);
    }
}

TEST(Interfaz, FormatoConComasYRecorteDeEspacios) {
    struct Numero {
        std::uint64_t n;
        const char* texto;
    };
    // Covers both sides of the first comma (999 and 1000), groups made of zeros, and the largest
    // 64-bit value, which a signed or floating conversion would spoil.
    const Numero numeros[] = {
        {0, "0"},
        {100, "100"},
        {999, "999"},
        {1000, "1,000"},
        {86400, "86,400"},
        {100000, "100,000"},
        {16000000, "16,000,000"},
        {18446744073709551615u, "18,446,744,073,709,551,615"},
    };
    for (const Numero& c : numeros) EXPECT_EQ(dar_formato_al_precio(c.n), c.texto) << c.n;

    struct Recorte {
        std::string texto, esperado;
    };
    // Includes a text made only of spaces, which must become empty, and leading or inner spaces,
    // which must survive.
    const Recorte recortes[] = {
        {"Ana" + std::string(12, ' '), "Ana"},
        {std::string(15, ' '), ""},
        {"dos palabras ", "dos palabras"},
        {"  delante", "  delante"},
        {"tab\t", "tab\t"},  // only the space counts
        {"", ""},
    };
    for (const Recorte& c : recortes) EXPECT_EQ(trim_right(c.texto), c.esperado) << '"' << c.texto << '"';
}

TEST(Interfaz, FondoNegroAtenuaTodoElOverlayYDejaBlancoOpaco) {
    prueba::EscenaInterfaz e;
    rt::Graphics& g = e.engine().gfx();
    // Starts from a colour and opacity that differ from the expected ones, so the checks below
    // prove that the helper sets them itself.
    g.state.colour = 255;
    g.state.alpha = 0.3;
    dibujar_fondo_negro(e.llamador());
    // Outside the overlay passes the recorder keeps nothing; read the state it leaves.
    EXPECT_EQ(g.state.colour, kBlanco);
    EXPECT_EQ(g.state.alpha, 1);

    // In a frame: one black rectangle at half opacity over the whole overlay.
    struct Atenuador : rt::Instance {
        void on_draw_overlay() override { dibujar_fondo_negro(*this); }
    };
    e.engine().create<Atenuador>(0, 0);
    e.frames(1);
    // The recorder clears its lists at the start of each frame, so this counts the rectangles of
    // the last frame alone.
    ASSERT_EQ(e.graficos().rectangulos.size(), 1u);
    const auto& r = e.graficos().rectangulos[0];
    EXPECT_EQ(r.x1, 0);
    EXPECT_EQ(r.y1, 0);
    EXPECT_EQ(r.x2, 1080);
    EXPECT_EQ(r.y2, 1920);
    EXPECT_EQ(r.colour, 0);
    EXPECT_EQ(r.alpha, 0.5);
}

TEST(Interfaz, BotonRegresarVuelveAlMenuSoloSinPopup) {
    struct Caso {
        const char* nombre;
        bool popup, sonido;
        bool vuelve;
    };
    const Caso casos[] = {
        {"guard clear", false, true, true},
        {"guard clear, sound off", false, false, true},
        {"a popup open", true, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A new scene per case, so neither a transition nor a sound count carries over from the
        // one before.
        prueba::EscenaInterfaz e;
        e.estado().sonido = c.sonido;
        if (c.popup) e.engine().create<FondoConfiguracion>(108, 192);
        boton_regresar(e.llamador());
        auto* t = e.engine().first<Transicion>();
        ASSERT_EQ(t != nullptr, c.vuelve);
        // The sound needs both the return to happen and the sound setting on; the popup case has
        // sound on and must still stay silent.
        EXPECT_EQ(e.veces("snd_boton_seleccion"), c.vuelve && c.sonido ? 1 : 0);
        if (!t) continue;
        EXPECT_EQ(t->_room, "rm_menu_principal");
        EXPECT_EQ(t->color, kBlanco);
        EXPECT_EQ(t->nivelalfa, rt::Fixed(0.05));
    }
}

TEST(Interfaz, CrearRuletaColocaFondoRuletaYBotonConSusGiros) {
    prueba::EscenaInterfaz e;
    rt::Engine& en = e.engine();
    EXPECT_EQ(en.create<BtnGirarRuleta>(0, 0).NumeroDeMonedas, 1);  // its own default
    // Removed so that the lookups and the count below find only what crear_ruleta makes. The
    // default of 1 also shows that the 3 checked later comes from the argument.
    en.first<BtnGirarRuleta>()->destroy();
    e.frames(1);

    crear_ruleta(e.llamador(), 2, 3);
    EXPECT_EQ(e.estado().TipoDeRuleta, 2);
    auto* fondo = en.first<FondoRuleta>();
    auto* ruleta = en.first<Ruleta>();
    auto* boton = en.first<BtnGirarRuleta>();
    ASSERT_TRUE(fondo && ruleta && boton);
    // With all three pointers known to be non-null, a total of 3 means exactly one of each.
    EXPECT_EQ(en.count<FondoRuleta>() + en.count<Ruleta>() + en.count<BtnGirarRuleta>(), 3);
    struct Sitio {
        rt::Instance* i;
        double x, y;
        int depth;
    };
    // Relative to the view centre (108, 192), the backdrop sits on it, the wheel 20 above and the
    // button 100 below, with depths going down by one.
    for (const Sitio& s :
         {Sitio{fondo, 108, 192, -4}, Sitio{ruleta, 108, 172, -5}, Sitio{boton, 108, 292, -6}}) {
        SCOPED_TRACE(s.i->kind().name());
        EXPECT_EQ(s.i->x, s.x);
        EXPECT_EQ(s.i->y, s.y);
        EXPECT_EQ(s.i->depth(), s.depth);
    }
    EXPECT_EQ(boton->NumeroDeMonedas, 3);
    // The backdrop, drawn by the runtime from its sprite, covers the whole view from the centre.
    const rt::Box b = fondo->bbox();
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.right, 216);
    EXPECT_EQ(b.bottom, 384);
    EXPECT_FALSE(no_hay_objetos(e.llamador()));  // the wheel is modal
}

TEST(Interfaz, TextoPausadoCreaElTextoConSusCampos) {
    prueba::EscenaInterfaz e;
    // The escaped bytes are the UTF-8 form of one accented letter, so the text must pass through
    // byte for byte.
    texto_pausado(e.llamador(), 40, 300, 2, 5, "a\xc3\xb1o");
    ASSERT_EQ(e.engine().count<TextoPausado>(), 1);
    const TextoPausado& t = *e.engine().first<TextoPausado>();
    // The instance itself stays at the origin; the requested position goes into xx and yy.
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);
    EXPECT_EQ(t.depth(), -100);
    EXPECT_EQ(t.xx, 40);
    EXPECT_EQ(t.yy, 300);
    EXPECT_EQ(t.direccion_texto, 2);
    EXPECT_EQ(t.velocidad, 5);
    EXPECT_EQ(t.texto, "a\xc3\xb1o");
}

}  // namespace
