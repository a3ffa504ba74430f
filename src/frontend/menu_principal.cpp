// The main menu, the tab bar and the back button.
#include "frontend/menu_principal.h"

#include "core/datos_guardados.h"
#include "core/interfaz.h"
#include "core/juego.h"
#include "core/sonido.h"
#include "core/transiciones.h"
#include "frontend/configuracion.h"
#include "frontend/creditos.h"
#include "frontend/marcadores.h"
#include "frontend/salir_juego.h"
#include "rewards/panel_misiones.h"
#include "rewards/recompensa_diaria.h"
#include "rewards/tienda_skins.h"
#include "run/menu_prepartida.h"
#include "run/tutoriales.h"
#include "runtime/adverts.h"
#include "runtime/engine.h"
#include "runtime/push.h"

namespace juego {

namespace {

constexpr int kBlanco = 16777215;
constexpr int kNegro = 0;
// The main menu shows an interstitial once more runs than this were started since the last one.
constexpr int kPartidasPorIntersticial = 2;
constexpr std::string_view kPermisoSinDecidir = "not_determined";

// The back button's tap, which the back key repeats where the rooms give it that meaning.
void regresar_menu_principal(const rt::Instance& self) {
    if (!no_hay_objetos(self) || global(self).seleccionandoSkin) return;
    reproducir_sonido(self, "snd_boton_seleccion");
    room_goto_fade(self, "rm_menu_principal", kBlanco, rt::Fixed(0.05));
}

}  // namespace

// ---- the controller ----

void ControlMenuPrincipal::on_create() {
    rt::Engine& e = engine();
    EstadoGlobal& g = global(*this);
    ArchivoDatosGuardados archivo(juego_de(*this).almacen(), e.log());
    const bool con_anuncios = archivo.leer(&DatosGuardados::MostrarAnuncios) == 1;
    if (rt::Adverts* anuncios = e.services().adverts;
        anuncios && con_anuncios && g.partidasJugadas > kPartidasPorIntersticial) {
        if (anuncios->interstitial_loaded()) {
            anuncios->show_interstitial();
            g.partidasJugadas = 0;
        } else {
            anuncios->load_interstitial();
        }
    }
    iOS_permission_status = std::string(kPermisoSinDecidir);
    // The push service reported the permission once, at its start, before any menu was there to
    // hear it: the first menu of the process asks again.
    if (rt::Push* push = e.services().push; push && !g.permisoNotificacionConsultado) {
        g.permisoNotificacionConsultado = true;
        push->report_permission();
    }
}

void ControlMenuPrincipal::on_async(const rt::AsyncEvent& e) {
    if (e.kind != rt::AsyncKind::Push || e.str("type") != "notification_permission") return;
    iOS_permission_status = e.str("status");
    EstadoGlobal& g = global(*this);
    // A player who leaves the prompt undecided is reported "not determined" again: asking once per
    // process keeps the prompt from coming back at once, and at every entry of the menu.
    if (iOS_permission_status != kPermisoSinDecidir || g.permisoNotificacionPedido) return;
    if (rt::Push* push = engine().services().push) {
        g.permisoNotificacionPedido = true;
        push->request_permission();
    }
}

void ControlMenuPrincipal::on_back_key() {
    if (!no_hay_objetos(*this)) return;
    reproducir_sonido(*this, "snd_boton_seleccion");
    abrir_salir_juego(*this);
}

// ---- the play button ----

void ComenzarPartida::on_step() {
    efecto_precionar_boton(*this);
}

// The pre-run menu's panel counts for the guard, so no second menu opens over the first.
void ComenzarPartida::on_tap(const rt::Gesture&) {
    if (!no_hay_objetos(*this)) return;
    reproducir_sonido(*this, "snd_boton_seleccion");
    crear_menu_prepartida(*this, global(*this).nivelActual);
}

// ---- the tabs ----

void BtnMenuBase::on_create() {
    room_ = "rm_menu_principal";
    icono = engine().assets().sprite("spr_tienda");
    texto = "Tienda";
}

bool BtnMenuBase::en_su_sala() const {
    return engine().room_name() == room_;
}

void BtnMenuBase::on_step() {
    if (!en_su_sala()) efecto_precionar_boton(*this);
}

void BtnMenuBase::on_tap(const rt::Gesture&) {
    if (!no_hay_objetos(*this) || global(*this).seleccionandoSkin || en_su_sala()) return;
    reproducir_sonido(*this, "snd_boton_seleccion");
    room_goto_fade(*this, room_, kBlanco, rt::Fixed(0.1));
}

void BtnMenuBase::on_draw_overlay() {
    rt::Graphics& gr = engine().gfx();
    const EstadoGlobal& g = global(*this);
    const PuntoGui p = posicion_gui(*this);
    const double hundido = 5 * image_index;
    if (sprite_index != rt::kNone)
        gr.draw_sprite(sprite_index, image_index, p.x, p.y, kEscalaGui, kEscalaGui, 0, kBlanco, 1);
    if (icono != rt::kNone)
        gr.draw_sprite(icono, 0, p.x, p.y - 90 + hundido, kEscalaGui, kEscalaGui, 0, kBlanco, 1);
    texto_blanco_centrado(gr, g.FuenteCaracteres, 1);
    gr.draw_text(p.x, p.y - 20 + hundido, texto, g.EscalaFuente, g.EscalaFuente);
    alineacion_por_defecto(gr);
    // Away from its room the whole tab is darkened.
    if (!en_su_sala() && sprite_index != rt::kNone)
        gr.draw_sprite(sprite_index, image_index, p.x, p.y, kEscalaGui, kEscalaGui, 0, kNegro, 0.5);
}

void BtnIrMenuPrincipal::on_create() {
    room_ = "rm_menu_principal";
    icono = engine().assets().sprite("spr_play");
    texto = "Jugar";
}

void BtnIrMenuPrincipal::on_back_key() {
    if (en_su_sala() || engine().exists<BtnRegresarMenu>()) return;
    regresar_menu_principal(*this);
}

void BtnIrTienda::on_create() {
    room_ = "rm_tienda_skins";
    icono = engine().assets().sprite("spr_tienda");
    texto = "Skins";
}

// ---- the back button ----

void BtnRegresarMenu::on_step() {
    efecto_precionar_boton(*this);
}

void BtnRegresarMenu::on_tap(const rt::Gesture&) {
    regresar_menu_principal(*this);
}

void BtnRegresarMenu::on_back_key() {
    regresar_menu_principal(*this);
}

void BtnRegresarMenu::on_draw_overlay() {
    dibujar_sprite_gui(*this);
}

// ---- the rooms ----

void colocar_menu_principal(rt::Engine& e) {
    e.create<ControlMenuPrincipal>(0, 0, 0);
    e.create<BtnConfiguracion>(18, 18, 0);
    e.create<BtnRecompensaDiaria>(52, 72, 0);  // top left, clear of the missions button's band
    e.create<ComenzarPartida>(108, 250, 0);
    e.create<BtnIrMenuPrincipal>(54, 360, 0);
    e.create<BtnIrTienda>(162, 360, 0);
    e.create<MarcadorMejorPuntajePersonal>(40, 120, 0);
    e.create<MarcadorPuntajeDeTemporada>(40, 144, 0);
    e.create<BtnInformacionTabla>(196, 144, 0);
    e.create<BtnVerMisiones>(164, 72, 0);
    // Last at the controls' depth: it dims them all, and every popup, at a lower depth, dims it.
    e.create<Tutorial3>(164, 72, 0);
}

void colocar_tienda_skins(rt::Engine& e) {
    e.create<BtnIrMenuPrincipal>(54, 360, 0);
    e.create<BtnIrTienda>(162, 360, 0);
    colocar_objetos_tienda(e);
}

// The way back is placed last, so it is drawn over the scrolling art and its links.
void colocar_creditos(rt::Engine& e) {
    colocar_fondo_creditos(e);
    e.create<BtnRegresarMenu>(18, 18, 0);
}

}  // namespace juego
