// The pause menu, its confirmation and the resume countdown.
#include "run/menu_pausa.h"

#include <string>

#include "core/interfaz.h"
#include "core/juego.h"
#include "core/sonido.h"
#include "core/transiciones.h"
#include "frontend/configuracion.h"
#include "run/personaje.h"
#include "runtime/audio.h"
#include "runtime/engine.h"

namespace juego {

namespace {

constexpr int kBlanco = 16777215;
constexpr const char* kCancion = "CancionJuego";
constexpr int kPasosParpadeo = 5;
constexpr double kEscalaContador = 20;

rt::Audio* audio(const rt::Instance& self) {
    return self.engine().services().audio;
}

// Every instance of each kind.
template <class... T>
void destruir_todos(rt::Engine& e) {
    (e.for_each<T>([](T& i) { i.destroy(); }), ...);
}

void texto_centrado(const rt::Instance& self, double x, double y, const char* texto, double escala) {
    rt::Graphics& g = self.engine().gfx();
    const EstadoGlobal& estado = global(self);
    texto_blanco_centrado(g, estado.FuenteCaracteres, 1);
    g.draw_text(x, y, texto, escala, escala);
    alineacion_por_defecto(g);
}

// A panel centred on the overlay.
void dibujar_panel(const rt::Instance& self, const char* nombre) {
    rt::Engine& e = self.engine();
    if (rt::AssetId panel = e.assets().sprite(nombre); panel != rt::kNone)
        e.gfx().draw_sprite(panel, 0, rt::kOverlayWidth / 2, rt::kOverlayHeight / 2, kEscalaGui, kEscalaGui);
}

// The confirmation screen: its back button behind the confirm button of its kind.
template <class Confirmar>
void crear_confirmacion(const rt::Instance& self) {
    rt::Engine& e = self.engine();
    const rt::View& v = e.view();
    e.create<BtnRegresarMenuPausa>(v.x + 140, v.y + 205, 0);
    e.create<Confirmar>(v.x + 75, v.y + 205, -1);
}

}  // namespace

void crear_menu_pausa(const rt::Instance& self) {
    rt::Engine& e = self.engine();
    const rt::View& v = e.view();
    e.create<BtnVibracion>(v.x + 66, v.y + 240, -2);
    e.create<BtnMusica>(v.x + 108, v.y + 240, -2);
    e.create<BtnSonido>(v.x + 150, v.y + 240, -2);
    e.create<BtnReanudarPartida>(v.x + 108, v.y + 141, -1);
    e.create<BtnReiniciarPartida>(v.x + 108, v.y + 172, -2);
    e.create<BtnSalirPartida>(v.x + 108, v.y + 204, -2);
}

// ---- the pause button ----

void BtnPausa::on_tap(const rt::Gesture&) {
    pausar();
}

void BtnPausa::on_back_key() {
    pausar();
}

// Taken whenever the button is active: no popup guard. Deactivating the player here, inside the
// button's own tap, keeps the same tap from reaching the player's jump, which comes after.
void BtnPausa::pausar() {
    rt::Engine& e = engine();
    EstadoGlobal& g = global(*this);
    // The figure the countdown shows stands where the player stood at the tap.
    const Personaje* p = e.first<Personaje>();
    g.personajePausado = p != nullptr;
    if (p) {
        g.xPersonaje = p->x;
        g.yPersonaje = p->y;
    }
    // Everything of the run sleeps. The transitions and the login outlive the room, so they stay
    // awake: a fade under way ends, and none is carried asleep into the next room. The audio
    // manager is a service here, and its ramps go on by themselves.
    e.deactivate_room(this);
    if (rt::Audio* a = audio(*this)) a->manager_pause_all();
    reproducir_sonido(*this, "snd_pausa");
    for (const char* capa : {"Fondo_1", "Fondo_2", "Fondo_3"})
        if (rt::BackgroundLayer* b = e.background(capa)) b->hspeed = 0;
    crear_menu_pausa(*this);
    e.deactivate(*this);
}

// ---- the menu's buttons ----

void BtnPausaBase::on_step() {
    efecto_precionar_boton_libre(*this);
}

void BtnPausaBase::on_draw_overlay() {
    dibujar_sprite_gui(*this);
}

void BtnReanudarPartida::on_tap(const rt::Gesture&) {
    reproducir_sonido(*this, "snd_boton_seleccion");
    rt::Engine& e = engine();
    e.create<ContadorPausa>(0, 0, 0);
    destruir_todos<BtnMusica, BtnSonido, BtnVibracion, BtnReiniciarPartida, BtnSalirPartida>(e);
    destroy();
}

void BtnReanudarPartida::on_draw_overlay() {
    dibujar_fondo_negro(*this);
    dibujar_panel(*this, "spr_fondo_140x150");
    dibujar_sprite_gui(*this);
    const PuntoGui p = posicion_gui(*this);
    texto_centrado(*this, p.x, image_index >= 1 ? p.y : p.y - 5, "Reanudar", global(*this).EscalaFuente);
}

void BtnReiniciarPartida::on_tap(const rt::Gesture&) {
    reproducir_sonido(*this, "snd_boton_seleccion");
    destruir_todos<BtnMusica, BtnSonido, BtnVibracion, BtnReanudarPartida, BtnSalirPartida>(engine());
    destroy();
    crear_confirmacion<BtnConfirmarReininiciarPartida>(*this);
}

void BtnReiniciarPartida::on_draw_overlay() {
    dibujar_sprite_gui(*this);
    const PuntoGui p = posicion_gui(*this);
    texto_centrado(*this, p.x, image_index >= 1 ? p.y + 5 : p.y, "Reiniciar", global(*this).EscalaFuente);
}

void BtnSalirPartida::on_tap(const rt::Gesture&) {
    reproducir_sonido(*this, "snd_boton_seleccion");
    destruir_todos<BtnMusica, BtnSonido, BtnVibracion, BtnReanudarPartida, BtnReiniciarPartida>(engine());
    destroy();
    crear_confirmacion<BtnConfirmarSalirPartida>(*this);
}

void BtnSalirPartida::on_draw_overlay() {
    dibujar_sprite_gui(*this);
    const PuntoGui p = posicion_gui(*this);
    texto_centrado(*this, p.x, image_index >= 1 ? p.y + 5 : p.y, "Salir", global(*this).EscalaFuente);
}

void BtnRegresarMenuPausa::on_tap(const rt::Gesture&) {
    reproducir_sonido(*this, "snd_boton_seleccion");
    crear_menu_pausa(*this);
    destruir_todos<BtnConfirmarReininiciarPartida, BtnConfirmarSalirPartida>(engine());
    destroy();
}

void BtnRegresarMenuPausa::on_draw_overlay() {
    dibujar_fondo_negro(*this);
    dibujar_panel(*this, "spr_fondo_128x80");
    dibujar_sprite_gui(*this);
    texto_centrado(*this, 540, 860, "Confirmar", 5);
}

void BtnConfirmarReininiciarPartida::on_tap(const rt::Gesture&) {
    reproducir_sonido(*this, "snd_boton_seleccion");
    if (rt::Audio* a = audio(*this)) a->manager_stop_all();
    engine().room_restart();
}

void BtnConfirmarSalirPartida::on_tap(const rt::Gesture&) {
    reproducir_sonido(*this, "snd_boton_seleccion");
    if (rt::Audio* a = audio(*this)) a->manager_stop_all();
    room_goto_fade(*this, "rm_menu_principal", kBlanco, rt::Fixed(0.05));
}

// ---- the countdown ----

void ContadorPausa::on_create() {
    rt::Engine& e = engine();
    const EstadoGlobal& g = global(*this);
    tiempo = 3;
    alarm[0] = e.room_speed();
    // A skin with no jumping figure shows skin 1's, as the player would wear skin 1's walk.
    if (g.personajePausado) {
        spr_saltando = e.assets().sprite("spr_saltando_" + std::to_string(g.skinActual));
        if (spr_saltando == rt::kNone) spr_saltando = e.assets().sprite("spr_saltando_1");
    }
    mostrarPersonaje = true;
    alarm[1] = kPasosParpadeo;
}

void ContadorPausa::on_alarm(int i) {
    if (i == 1) {
        mostrarPersonaje = !mostrarPersonaje;
        alarm[1] = kPasosParpadeo;
        return;
    }
    if (i != 0) return;
    rt::Engine& e = engine();
    alarm[0] = e.room_speed();
    reproducir_sonido(*this, "snd_contador_pausa");
    tiempo -= 1;
    if (tiempo > 0) return;
    e.activate_all();
    if (global(*this).musica) {
        if (rt::Audio* a = audio(*this)) {
            a->manager_resume(kCancion);
            a->manager_volume(kCancion, 1, 30);
        }
    }
    destroy();
}

void ContadorPausa::on_draw() {
    if (!mostrarPersonaje || spr_saltando == rt::kNone) return;
    const EstadoGlobal& g = global(*this);
    engine().gfx().draw_sprite(spr_saltando, 0, g.xPersonaje, g.yPersonaje);
}

void ContadorPausa::on_draw_overlay() {
    dibujar_fondo_negro(*this);
    rt::Graphics& gr = engine().gfx();
    const EstadoGlobal& g = global(*this);
    gr.state.font = g.FuenteCaracteresV2;
    gr.state.font_is_sprite = true;
    gr.state.halign = rt::HAlign::Center;
    gr.state.valign = rt::VAlign::Middle;
    gr.draw_text(rt::kOverlayWidth / 2, rt::kOverlayHeight / 2, std::to_string(tiempo), kEscalaContador,
                 kEscalaContador);
    alineacion_por_defecto(gr);
}

}  // namespace juego
