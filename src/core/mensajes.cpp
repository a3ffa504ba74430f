// The message box and the banner.
#include "core/mensajes.h"

#include <utility>

#include "core/interfaz.h"
#include "core/juego.h"
#include "core/sonido.h"
#include "runtime/engine.h"

namespace juego {

namespace {

constexpr int kBlanco = 16777215;
constexpr double kSeparacionLineas = 12;  // font pixels between lines, in both widgets
constexpr double kAnchoCaja = 130;        // the box's text wraps here (font pixels)
constexpr double kAnchoBanner = 180;      // the banner's
constexpr int kColumnasExtremo = 16;      // each cap of the banner's sprite

}  // namespace

// ---- the message box ----

void MensajeGeneral::on_tap(const rt::Gesture&) {
    if (cerrando) return;
    reproducir_sonido(*this, "snd_boton_seleccion");
    cerrando = true;
}

void MensajeGeneral::on_step() {
    // Every handler of the closing tap has run by now: the box may go.
    if (cerrando) {
        destroy();
        return;
    }
    efecto_precionar_boton_libre(*this);
}

void MensajeGeneral::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& g = e.gfx();
    const EstadoGlobal& estado = global(*this);
    const PuntoGui p = posicion_gui(*this);
    dibujar_fondo_negro(*this);
    if (rt::AssetId panel = e.assets().sprite("spr_fondo_140x80"); panel != rt::kNone)
        g.draw_sprite(panel, 0, 540, 960, kEscalaGui, kEscalaGui);
    if (sprite_index != rt::kNone)
        g.draw_sprite(sprite_index, image_index, p.x, p.y, kEscalaGui, kEscalaGui, 0, kBlanco, image_alpha);
    texto_blanco_centrado(g, estado.FuenteAcentos);
    const double escala = estado.EscalaFuente;
    g.draw_text(p.x, p.y - 170, _texto, escala, escala, 0, kSeparacionLineas, kAnchoCaja);
    // The label sinks with the pressed frame.
    const bool presionado = image_index >= 1;
    g.draw_text(p.x, presionado ? p.y : p.y - 5, "Continuar", escala, escala);
    alineacion_por_defecto(g);
}

void mostrar_mensaje(const rt::Instance& self, std::string texto) {
    rt::Engine& e = self.engine();
    if (e.exists<MensajeGeneral>()) return;
    const rt::View& v = e.view();
    e.create<MensajeGeneral>(v.x + 108, v.y + 210, -9)._texto = std::move(texto);
}

// ---- the banner ----

void MensajeGui::on_create() {
    image_alpha = alfa_marco.value();
    reproducir_sonido(*this, "snd_mensaje_gui");
}

void MensajeGui::on_step() {
    if (iniciarMensaje) {
        if (alfa_marco < rt::Fixed(1)) alfa_marco += rt::Fixed(0.05);
    } else {
        if (alfa_marco > rt::Fixed(0)) alfa_marco -= rt::Fixed(0.1);
        if (!(alfa_marco > rt::Fixed(0))) {
            destroy();
            return;
        }
    }
    image_alpha = alfa_marco.value();
}

void MensajeGui::on_alarm(int i) {
    if (i == 0) iniciarMensaje = false;
}

// One draw in this order: widen, the frame, then (open and fully wide) the text with its fade-in,
// whose last raise starts the hold.
void MensajeGui::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& g = e.gfx();
    const PuntoGui p = posicion_gui(*this);
    if (iniciarMensaje && anchura < limiteAnchura) ++anchura;

    if (const rt::SpriteInfo* s = e.assets().sprite_info_or_null(sprite_index)) {
        const double a = anchura, h = s->height, arriba = p.y - 2.5 * h;
        const double opacidad = alfa_marco.value();
        const double escala_izquierda = (10 * a - 10) / 2, escala_derecha = (10 * a + 10) / 2;
        g.draw_sprite_part(sprite_index, 0, 0, 0, kColumnasExtremo, h, p.x - 10 * a - 70, arriba, kEscalaGui,
                           kEscalaGui, kBlanco, opacidad);
        // The middle's left half is the same two columns mirrored, ending at the centre.
        g.draw_sprite_part(sprite_index, 0, kColumnasExtremo, 0, 2, h, p.x, arriba, -escala_izquierda,
                           kEscalaGui, kBlanco, opacidad);
        g.draw_sprite_part(sprite_index, 0, kColumnasExtremo, 0, 2, h, p.x, arriba, escala_derecha,
                           kEscalaGui, kBlanco, opacidad);
        g.draw_sprite_part(sprite_index, 0, s->width - kColumnasExtremo, 0, kColumnasExtremo, h, p.x + 10 * a,
                           arriba, kEscalaGui, kEscalaGui, kBlanco, opacidad);
    }

    if (iniciarMensaje && anchura >= limiteAnchura) {
        texto_blanco_centrado(g, global(*this).FuenteAcentos);
        g.state.alpha = alfa.value();
        g.draw_text(p.x, p.y - 7, texto, kEscalaGui, kEscalaGui, 0, kSeparacionLineas, kAnchoBanner);
        g.state.alpha = 1;
        alineacion_por_defecto(g);
        if (alfa < rt::Fixed(1)) alfa += rt::Fixed(0.1);
        if (!(alfa < rt::Fixed(1)) && !activarContador) {
            activarContador = true;
            alarm[0] = 4 * e.room_speed();
        }
    }
}

void mostrar_mensaje_gui(const rt::Instance& self, std::string texto) {
    rt::Engine& e = self.engine();
    if (e.exists<MensajeGui>()) return;
    const rt::View& v = e.view();
    e.create<MensajeGui>(v.x + 108, v.y + 90, -10).texto = std::move(texto);
}

}  // namespace juego
