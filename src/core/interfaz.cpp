// The shared interface helpers.
#include "core/interfaz.h"

#include <utility>

#include "core/juego.h"
#include "core/mensajes.h"
#include "core/sonido.h"
#include "core/transiciones.h"
#include "frontend/configuracion.h"
#include "frontend/promocion_juego.h"
#include "frontend/redes_sociales.h"
#include "frontend/salir_juego.h"
#include "frontend/texto_pausado.h"
#include "rewards/compra_skin.h"
#include "rewards/panel_misiones.h"
#include "rewards/ruleta_diaria.h"
#include "run/menu_prepartida.h"
#include "runtime/engine.h"
#include "runtime/particles.h"

namespace juego {

namespace {

// These helpers act on the calling instance and reach input, view, graphics and particles through
// its engine, keeping no state of their own. The button press looks funnel through efecto_presion,
// which takes its guards from no_hay_objetos and the skin-draw flag in the shared EstadoGlobal.
// Overlay drawing turns room positions into overlay ones through posicion_gui. The text helpers
// write into the shared graphics state, so a setting lasts until something else changes it.
constexpr int kNegro = 0;
constexpr int kBlanco = 16777215;
constexpr int kParticulasPorPremio = 250;

// The touch point against the caller's sprite box with its edges, in room units.
bool toque_dentro(const rt::Instance& self) {
    const rt::Input& in = self.engine().input();
    const rt::Box b = self.bbox();
    // An instance with an empty box is never touched, so its button stays in the idle look.
    if (b.empty()) return false;
    const double px = in.room_x(), py = in.room_y();
    return px >= b.left && px <= b.right && py >= b.top && py <= b.bottom;
}

// The one rule behind every press look; `presionar` and `soltar` set the variant's two looks.
template <class Presionar, class Soltar>
void efecto_presion(rt::Instance& self, bool guardas, Presionar presionar, Soltar soltar) {
    const rt::Input& in = self.engine().input();
    // Tested first, so a finger that slides off the button restores the idle look without waiting
    // for a release. The guards play no part here or in the release, so a button pressed before a
    // popup opened can still return to idle.
    if (!toque_dentro(self)) {
        soltar();
    } else if (in.began() && guardas) {
        presionar();
    } else if (in.ended()) {
        soltar();
    }
}

void con_cuadro(rt::Instance& self, bool guardas, double presionado, double suelto) {
    efecto_presion(
        self, guardas, [&] { self.image_index = presionado; }, [&] { self.image_index = suelto; });
}

// Opacity goes back to 1 in every step with the touch point outside the box, so a fade of the
// button's own on image_alpha would be overwritten.
void con_opacidad(rt::Instance& self, bool guardas) {
    efecto_presion(
        self, guardas, [&] { self.image_alpha = 0.5; }, [&] { self.image_alpha = 1; });
}

}  // namespace

PuntoGui posicion_gui(const rt::Instance& self) {
    const rt::View& v = self.engine().view();
    // With the view at x = 100, an instance at x = 108 lands at (108 - 100) * 5 = 40 on the
    // overlay.
    return {(self.x - v.x) * kEscalaGui, (self.y - v.y) * kEscalaGui};
}

void dibujar_sprite_gui(const rt::Instance& self) {
    if (self.sprite_index == rt::kNone) return;
    const PuntoGui p = posicion_gui(self);
    self.engine().gfx().draw_sprite(self.sprite_index, self.image_index, p.x, p.y, kEscalaGui, kEscalaGui, 0,
                                    kBlanco, self.image_alpha);
}

bool toque_fuera_del_panel(const rt::Instance& self) {
    const rt::Input& in = self.engine().input();
    // The touch point stays where it was after a release, so without this test an old point
    // outside the panel would keep counting as a touch.
    if (!in.held()) return false;
    const rt::View& v = self.engine().view();
    // The rectangle follows the view, not the caller's own position: a view at x = 0 of width 200
    // and a sprite 100 wide give 50 to 150, so a touch at 49 is outside.
    const double cx = v.x + v.width / 2, cy = v.y + v.height / 2;
    const double mw = self.sprite_width() / 2, mh = self.sprite_height() / 2;
    const double px = in.room_x(), py = in.room_y();
    return px < cx - mw || px > cx + mw || py < cy - mh || py > cy + mh;
}

void texto_blanco_centrado(rt::Graphics& g, rt::AssetId fuente) {
    g.state.colour = kBlanco;
    g.state.font = fuente;
    g.state.font_is_sprite = true;
    g.state.halign = rt::HAlign::Center;
    g.state.valign = rt::VAlign::Middle;
}

void texto_blanco_centrado(rt::Graphics& g, rt::AssetId fuente, double alfa) {
    texto_blanco_centrado(g, fuente);
    g.state.alpha = alfa;
}

// Colour, font and opacity stay as the last text left them.
void alineacion_por_defecto(rt::Graphics& g) {
    g.state.halign = rt::HAlign::Left;
    g.state.valign = rt::VAlign::Top;
}

void alineacion_y_opacidad_por_defecto(rt::Graphics& g) {
    alineacion_por_defecto(g);
    g.state.alpha = 1;
}

void dibujar_fondo_negro(const rt::Instance& self) {
    rt::Graphics& g = self.engine().gfx();
    g.state.colour = kNegro;
    g.state.alpha = 0.5;
    g.draw_rectangle(0, 0, rt::kOverlayWidth, rt::kOverlayHeight);
    g.state.colour = kBlanco;
    g.state.alpha = 1;
}

bool no_hay_objetos(const rt::Instance& self) {
    const rt::Engine& e = self.engine();
    // A new modal popup has to be added to this list, or the controls behind it keep reacting. The
    // daily wheel counts through Ruleta itself, not through its backdrop.
    return !(e.exists<FondoConfiguracion>() || e.exists<FondoSalirJuego>() ||
             e.exists<FondoMenuPrepartida>() || e.exists<BtnConfirmarCompra>() ||
             e.exists<BtnRechazarCompra>() || e.exists<MensajeGeneral>() || e.exists<Ruleta>() ||
             e.exists<FondoPromocionJuego>() || e.exists<FondoSeguirRedesSociales>() ||
             e.exists<FondoControlMisiones>());
}

std::string dar_formato_al_precio(std::uint64_t numero) {
    const std::string cifras = std::to_string(numero);
    std::string resultado;
    resultado.reserve(cifras.size() + cifras.size() / 3);
    int tomadas = 0;
    // The index is compared before it is decremented, so the body sees the last digit down to 0
    // and the unsigned value never wraps inside it.
    for (size_t i = cifras.size(); i-- > 0;) {
        resultado.insert(resultado.begin(), cifras[i]);
        // For 1000 the comma goes in after three zeros, with i = 1, and then the 1 goes before it.
        // The i > 0 test keeps 999 from becoming ",999".
        if (++tomadas % 3 == 0 && i > 0) resultado.insert(resultado.begin(), ',');
    }
    return resultado;
}

std::string trim_right(std::string_view texto) {
    const size_t fin = texto.find_last_not_of(' ');
    // A text that is empty or all spaces, such as the 15-space name of a player without one, gives
    // an empty string.
    return fin == std::string_view::npos ? std::string() : std::string(texto.substr(0, fin + 1));
}

void efecto_precionar_boton(rt::Instance& self) {
    con_cuadro(self, no_hay_objetos(self) && !global(self).seleccionandoSkin, 1, 0);
}

void efecto_precionar_boton_libre(rt::Instance& self) {
    con_cuadro(self, !global(self).seleccionandoSkin, 1, 0);
}

void efecto_precionar_boton_alfa(rt::Instance& self) {
    con_opacidad(self, no_hay_objetos(self));
}

void efecto_precionar_boton_alfa_libre(rt::Instance& self) {
    con_opacidad(self, true);
}

void efecto_precionar_boton_variable(rt::Instance& self, bool bandera) {
    // The flag is read anew each step: if it turns off between press and release, the press shows
    // frame 1 and the release frame 2.
    con_cuadro(self, true, bandera ? 1 : 3, bandera ? 0 : 2);
}

void mostrar_particulas_recompensas(const rt::Instance& self) {
    rt::Particles* p = self.engine().services().particles;
    const EstadoGlobal& g = global(self);
    if (!p) return;
    // The region is set again before each burst, so the particles spread over the overlay whatever
    // region the emitter had. The ids come from the boot, which leaves them at -1 when there is no
    // particle service.
    p->emitter_region(g.SistemAccionExitosa, g.EmisorAccionExitosa, 0, rt::kOverlayWidth, 0,
                      rt::kOverlayHeight);
    p->burst(g.SistemAccionExitosa, g.EmisorAccionExitosa, g.ParticleAccionExitosa, kParticulasPorPremio);
}

void mostrar_particulas_gui(const rt::Instance& self) {
    rt::Particles* p = self.engine().services().particles;
    if (p) p->draw(global(self).SistemAccionExitosa, self.engine().gfx());
}

void boton_regresar(const rt::Instance& self) {
    // With a popup open the tap does nothing at all, not even the sound.
    if (!no_hay_objetos(self)) return;
    reproducir_sonido(self, "snd_boton_seleccion");
    room_goto_fade(self, "rm_menu_principal", kBlanco, rt::Fixed(0.05));
}

void crear_ruleta(const rt::Instance& self, int tipo, int giros) {
    rt::Engine& e = self.engine();
    global(self).TipoDeRuleta = tipo;
    e.create<FondoRuleta>(108, 192, -4);
    e.create<Ruleta>(108, 172, -5);
    // The spin count goes into NumeroDeMonedas only after create returns, so the button's creation
    // code cannot use it.
    e.create<BtnGirarRuleta>(108, 292, -6).NumeroDeMonedas = giros;
}

void texto_pausado(const rt::Instance& self, double x, double y, int direccion_texto, int velocidad,
                   std::string texto) {
    // The instance itself sits at (0, 0); the text's place is carried in xx and yy, filled like
    // the other fields once it exists.
    auto& t = self.engine().create<TextoPausado>(0, 0, -100);
    t.xx = x;
    t.yy = y;
    t.direccion_texto = direccion_texto;
    t.velocidad = velocidad;
    t.texto = std::move(texto);
}

}  // namespace juego
