// The link buttons, the web view's keeper and the follow-us popup.
#include "frontend/redes_sociales.h"

#include <string>

#include "core/interfaz.h"
#include "core/juego.h"
#include "core/sonido.h"
#include "frontend/creditos.h"
#include "runtime/engine.h"
#include "runtime/system_services.h"

namespace juego {

namespace {

// Opens web pages from link buttons in the in-app web view, and takes that view down when its
// close button is pressed. A link's base on_create clears url and image_index, then the derived
// kind calls enlazar to fill both from the table. A tap opens the view, adds the close button and
// leaves a single persistent keeper behind. The press can reach links and keeper alike, so the
// removal may be asked for more than once.
constexpr int kPasosCierre = 3;

bool es_evento_web_view(const rt::AsyncEvent& e, std::string_view evento) {
    return e.kind == rt::AsyncKind::WebView && e.str("type") == "WebView" && e.str("event") == evento;
}

void cerrar_web_view(const rt::Instance& self) {
    if (rt::SystemServices* s = self.engine().services().system) {
        s->remove_web_view_close_button();
        s->remove_web_view();  // nothing happens when it is already gone
    }
}

}  // namespace

// ---- the links ----

void BtnRedesSocialesBase::on_create() {
    url = "";
    image_index = 0;
    yy = y;
}

void BtnRedesSocialesBase::enlazar(RedSocial red) {
    // The scan does not stop at a match, which is harmless while each RedSocial has one row. A
    // kind without a row would keep the empty url and frame 0 from on_create.
    for (const EnlaceRedSocial& enlace : kEnlacesRedesSociales)
        if (enlace.red == red) {
            url = enlace.url;
            image_index = enlace.icono;
        }
}

void BtnRedesSocialesBase::on_step() {
    efecto_precionar_boton_alfa_libre(*this);
}

void BtnRedesSocialesBase::on_end_step() {
    if (engine().room_name() != "rm_creditos") return;
    // y is computed afresh from the fixed yy, not added to itself, so the offset cannot build up:
    // with yy 150 and the art at y -40 the link stands at 110.
    if (const rt::Instance* fondo = engine().first<FondoCreditos>()) y = fondo->y + yy;
}

void BtnRedesSocialesBase::on_tap(const rt::Gesture&) {
    rt::Engine& e = engine();
    reproducir_sonido(*this, "snd_boton_seleccion");
    rt::SystemServices* s = e.services().system;
    if (!s) return;
    s->open_web_view(std::string(url));
    s->add_web_view_close_button("img_close.png");
    // One keeper serves every tap, so a second link tapped while it lives creates no other.
    // Without persistent it would go with the room and could not hear the close button afterwards.
    if (!e.exists<VigilanteVistaWeb>()) e.create<VigilanteVistaWeb>(0, 0, 0).persistent = true;
}

void BtnRedesSocialesBase::on_async(const rt::AsyncEvent& e) {
    atender_evento_vista_web(*this, e);
}

void BtnRedesSocialesBase::on_draw_overlay() {
    dibujar_sprite_gui(*this);
}

// ---- the web view's keeper ----

void VigilanteVistaWeb::on_async(const rt::AsyncEvent& e) {
    // On the button's press the keeper has to remove the view itself; on onCloseWindow the view is
    // already gone, so it only ends its own life.
    if (es_evento_web_view(e, "onButtonPressed")) {
        cerrar_web_view(*this);
        destroy();
    } else if (es_evento_web_view(e, "onCloseWindow")) {
        destroy();
    }
}

// ---- the follow-us popup ----

void FondoSeguirRedesSociales::on_step() {
    if (toque_fuera_del_panel(*this)) alarm[0] = kPasosCierre;
}

void FondoSeguirRedesSociales::on_alarm(int i) {
    if (i != 0) return;
    // The base kind stands for all the derived link kinds, so one sweep removes the seven links.
    engine().for_each<BtnRedesSocialesBase>([](BtnRedesSocialesBase& b) { b.destroy(); });
    destroy();
}

void FondoSeguirRedesSociales::on_draw_overlay() {
    rt::Graphics& g = engine().gfx();
    const EstadoGlobal& estado = global(*this);
    dibujar_fondo_negro(*this);
    dibujar_sprite_gui(*this);
    texto_blanco_centrado(g, estado.FuenteAcentos);
    g.draw_text(540, 810, "S$guenos", estado.EscalaFuente, estado.EscalaFuente);
    alineacion_por_defecto(g);
}

void atender_evento_vista_web(const rt::Instance& self, const rt::AsyncEvent& e) {
    if (e.kind == rt::AsyncKind::Http) return;  // a reply to a post is no platform event
    self.engine().log().write("WebView: " + rt::to_json(e));
    // Only the button's press is acted on; onCloseWindow is just logged. The caller is not
    // destroyed, so a link can be tapped again.
    if (es_evento_web_view(e, "onButtonPressed")) cerrar_web_view(self);
}

void crear_seguir_redes_sociales(const rt::Instance& self) {
    rt::Engine& e = self.engine();
    const double x = e.view().x, y = e.view().y;
    // Four links form the upper row and three the lower one, all at depth -3 to stay in front of
    // the panel at -2. Each kind's on_create sets its own address and icon, so nothing is filled
    // in here.
    e.create<FondoSeguirRedesSociales>(x + 108, y + 192, -2);
    e.create<BtnRedesFacebook>(x + 58, y + 183, -3);
    e.create<BtnRedesInstagram>(x + 88, y + 183, -3);
    e.create<BtnRedesTwitter>(x + 120, y + 183, -3);
    e.create<BtnRedesTiktok>(x + 152, y + 183, -3);
    e.create<BtnRedesTienda>(x + 72, y + 215, -3);
    e.create<BtnRedesSitioWeb>(x + 104, y + 215, -3);
    e.create<BtnRedesYoutube>(x + 136, y + 215, -3);
}

}  // namespace juego
