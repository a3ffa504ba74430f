// The settings popup and its buttons.
#include "frontend/configuracion.h"

#include "core/datos_guardados.h"
#include "core/interfaz.h"
#include "core/juego.h"
#include "core/nombre_jugador.h"
#include "core/sonido.h"
#include "core/transiciones.h"
#include "runtime/engine.h"

namespace juego {

namespace {

// Opens, runs and closes the settings popup. A tap on the settings button creates a panel and five
// buttons as separate instances, and the panel later finds those buttons by kind to remove them.
// The toggles share a base that reads and flips a flag of the global state through bandera(),
// while the name button opens a dialog and gets its answer later as an async event.
constexpr int kBlanco = 16777215;
// Steps the popup stays after the last step a touch was held outside its panel.
constexpr int kPasosCierre = 3;

}  // namespace

// ---- the settings button ----

void BtnConfiguracion::on_step() {
    efecto_precionar_boton(*this);
}

void BtnConfiguracion::on_tap(const rt::Gesture&) {
    // An open popup counts for this guard, so a second tap can't stack another panel and row over
    // the first.
    if (!no_hay_objetos(*this)) return;
    reproducir_sonido(*this, "snd_boton_seleccion");
    rt::Engine& e = engine();
    const rt::View& v = e.view();
    // Positions start from the view's corner, so the popup lands on screen wherever the view is.
    // With the view at x 0 the buttons sit 37 apart, from 34 to 182, around the panel's centre at
    // 108.
    const double y = v.y + 192;
    e.create<FondoConfiguracion>(v.x + 108, y, -1);
    e.create<BtnSonido>(v.x + 34, y, -2);
    e.create<BtnMusica>(v.x + 71, y, -2);
    e.create<BtnNombreJugador>(v.x + 108, y, -2);
    e.create<BtnVibracion>(v.x + 145, y, -2);
    e.create<BtnInformacion>(v.x + 182, y, -2);
}

void BtnConfiguracion::on_draw_overlay() {
    dibujar_sprite_gui(*this);
    mostrar_particulas_gui(*this);
}

// ---- the popup ----

void FondoConfiguracion::on_create() {
    emilinarMenu = true;
}

void FondoConfiguracion::on_alarm(int i) {
    if (i != 0) return;
    rt::Engine& e = engine();
    e.for_each<BtnInformacion>([](BtnInformacion& b) { b.destroy(); });
    e.for_each<BtnMusica>([](BtnMusica& b) { b.destroy(); });
    e.for_each<BtnNombreJugador>([](BtnNombreJugador& b) { b.destroy(); });
    e.for_each<BtnSonido>([](BtnSonido& b) { b.destroy(); });
    e.for_each<BtnVibracion>([](BtnVibracion& b) { b.destroy(); });
    destroy();
}

void FondoConfiguracion::on_step() {
    // Each step with a touch outside sets the alarm back to 3, so it runs out only after the touch
    // has ended or moved onto the panel.
    if (emilinarMenu && toque_fuera_del_panel(*this)) alarm[0] = kPasosCierre;
}

void FondoConfiguracion::on_draw_overlay() {
    dibujar_fondo_negro(*this);
    if (sprite_index == rt::kNone) return;
    const PuntoGui p = posicion_gui(*this);
    engine().gfx().draw_sprite(sprite_index, 0, p.x, p.y, kEscalaGui, kEscalaGui, 0, kBlanco, 1);
}

// ---- the toggles ----

void BtnAjusteBase::on_create() {
    image_index = bandera() ? 0 : 2;
}

void BtnAjusteBase::on_step() {
    // The flag is read again in every step, so the look follows a change made by a tap, which
    // leaves image_index alone.
    efecto_precionar_boton_variable(*this, bandera());
}

void BtnAjusteBase::on_tap(const rt::Gesture&) {
    reproducir_sonido(*this, "snd_boton_seleccion");
    bandera() = !bandera();
}

void BtnAjusteBase::on_draw_overlay() {
    dibujar_sprite_gui(*this);
}

void BtnSonido::on_tap(const rt::Gesture&) {
    // A reference into the global state: the flip below is stored at once, and the click then
    // depends on the new value.
    bool& sonido = bandera();
    sonido = !sonido;
    if (sonido) reproducir_sonido(*this, "snd_boton_seleccion");
}

bool& BtnSonido::bandera() const {
    return global(*this).sonido;
}
bool& BtnMusica::bandera() const {
    return global(*this).musica;
}
bool& BtnVibracion::bandera() const {
    return global(*this).vibracion;
}

// ---- the name button ----

void BtnNombreJugador::on_create() {
    CaracterAdmitido = caracter_admitido();
}

void BtnNombreJugador::on_step() {
    efecto_precionar_boton_libre(*this);
}

void BtnNombreJugador::on_tap(const rt::Gesture&) {
    rt::Engine& e = engine();
    reproducir_sonido(*this, "snd_boton_seleccion");
    if (!e.services().dialogs) {
        e.log().write("Name button: this platform has no text-input dialog; the name stays as it is");
        return;
    }
    ArchivoDatosGuardados archivo(juego_de(*this).almacen(), e.log());
    const std::string nombre = trim_right(archivo.leer(&DatosGuardados::NombreDeUsuario));
    global(*this).EntradaNombreJugador.clear();
    abrir_dialogo_nombre(*this, forma_configuracion(nombre));
    // Counted only here, so the early return above leaves no ask pending that nothing would
    // answer.
    ++preguntasAbiertas;
}

void BtnNombreJugador::on_async(const rt::AsyncEvent& e) {
    if (e.kind != rt::AsyncKind::Dialog || preguntasAbiertas == 0) return;
    const RespuestaNombre r = atender_respuesta_nombre(*this, e);
    // A tap makes the count 1, a refused answer leaves it at 1 because its re-ask is now open, and
    // an accepted one brings it to 0.
    if (r == RespuestaNombre::Aceptada || r == RespuestaNombre::Abandonada) --preguntasAbiertas;
}

void BtnNombreJugador::on_draw_overlay() {
    dibujar_sprite_gui(*this);
}

// ---- the credits button ----

void BtnInformacion::on_step() {
    efecto_precionar_boton_libre(*this);
}

void BtnInformacion::on_tap(const rt::Gesture&) {
    reproducir_sonido(*this, "snd_boton_seleccion");
    room_goto_fade(*this, "rm_creditos", kBlanco, rt::Fixed(0.05));
}

void BtnInformacion::on_draw_overlay() {
    dibujar_sprite_gui(*this);
}

}  // namespace juego
