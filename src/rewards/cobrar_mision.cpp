// Cashing and skipping a mission row: the rotation and level raise of the mission rules, the open
// panel brought up to date at once, and the skip paid only for its own advert.
#include "rewards/cobrar_mision.h"

#include <algorithm>
#include <string>

#include "core/datos_guardados.h"
#include "core/interfaz.h"
#include "core/juego.h"
#include "core/mensajes.h"
#include "core/sonido.h"
#include "online/registros.h"
#include "rewards/misiones.h"
#include "rewards/panel_misiones.h"
#include "rewards/ruleta_misiones.h"
#include "run/tutoriales.h"
#include "runtime/engine.h"

namespace juego {

namespace {

// Runs the two buttons of a mission row. A tap on the cash button changes only what the screen
// shows and hands a CobroDeMision to the wheel it creates; guardar_cobro_de_mision checks such a
// record against the file's data before writing it. The skip button changes the file as soon as
// the reward of its own advert arrives. Both paths take the next kind from
// paso_de_rotacion_de_misiones and pass it to poner_tipo_en_fila, so panel and buttons agree on
// it. The global id_de_boton_recompensa ties a reward to the button that showed the advert.
constexpr int kNegro = 0;
constexpr int kBlanco = 16777215;
constexpr double kEscalaEtiqueta = 2.5;
constexpr double kSeparacionEtiqueta = 10;
constexpr double kAnchoEtiqueta = 20;  // one word a line
constexpr std::int64_t kCodigoOmitirMision = 12;
constexpr const char* kNuevaMision = "Nueva misi%n desbloqueada";

ArchivoDatosGuardados archivo(const rt::Instance& self) {
    return {juego_de(self).almacen(), self.engine().log()};
}

void etiqueta(const rt::Instance& self, double x, double y, const char* texto) {
    rt::Graphics& g = self.engine().gfx();
    texto_blanco_centrado(g, global(self).FuenteAcentos, 1);
    g.draw_text(x, y, texto, kEscalaEtiqueta, kEscalaEtiqueta, 0, kSeparacionEtiqueta, kAnchoEtiqueta);
    alineacion_por_defecto(g);
}

// The button's sprite once more in black at half opacity: the dimmed look.
void atenuar(const rt::Instance& self, const PuntoGui& p) {
    if (self.sprite_index == rt::kNone) return;
    self.engine().gfx().draw_sprite(self.sprite_index, self.image_index, p.x, p.y, kEscalaGui, kEscalaGui, 0,
                                    kNegro, 0.5);
}

// The row's new kind on both of its buttons and in the open panel.
void poner_tipo_en_fila(rt::Engine& e, rt::InstanceId omitir, int fila, std::int64_t sale,
                        std::int64_t nuevo) {
    // The panel and the skip button may both be gone by now; each lookup is tested and a missing
    // one is passed over.
    if (FondoControlMisiones* panel = e.first<FondoControlMisiones>()) panel->cambiar_fila(fila, sale, nuevo);
    if (auto* b = e.get(rt::Handle<BtnOmitirMisionAnuncio>(omitir))) b->numMision = nuevo;
    // A cash button is matched through the skip button's id that it keeps in id_, so the other
    // rows keep their kind.
    e.for_each<CobrarMision>([&](CobrarMision& c) {
        if (c.id_ == omitir) c.numMision = nuevo;
    });
}

}  // namespace

bool guardar_cobro_de_mision(DatosGuardados& d, const CobroDeMision& c) {
    // Both tests come before the first write, so a refused cash leaves `d` untouched. With row 2,
    // tipo 4 and nuevo 7, the first call turns the row into 7; a repeat finds 7 instead of 4 and
    // returns false.
    if (d.MisionActual(c.fila) != c.tipo || !mision_por_cobrar(d, c.tipo)) return false;
    d.set_MisionCumplida(c.tipo, 0);
    d.set_ProgresoDeMision(c.tipo, 0);
    // Uses the kind fixed at the tap rather than stepping the rotation again, so the file gets the
    // same kind the panel already shows.
    d.set_SiguienteMision(static_cast<std::uint8_t>(c.nuevo));
    subir_nivel_de_mision(d, c.tipo);
    d.set_MisionActual(c.fila, static_cast<std::uint8_t>(c.nuevo));
    return true;
}

// ---- "Recoger recompensa" ----

void CobrarMision::on_step() {
    if (misionCumplida) efecto_precionar_boton_libre(*this);
}

void CobrarMision::on_draw_overlay() {
    rt::Graphics& g = engine().gfx();
    const PuntoGui p = posicion_gui(*this);
    if (sprite_index != rt::kNone)
        g.draw_sprite(sprite_index, image_index, p.x, p.y, kEscalaGui, kEscalaGui, 0, kBlanco, 1);
    // Frame 0 puts the label 5 above the button's centre and frame 1 puts it on the centre, so the
    // text sinks with the pressed button.
    etiqueta(*this, p.x, p.y - 5 + 5 * image_index, "Recoger recompensa");
    // Comes after the label so that the text darkens together with the sprite.
    if (!misionCumplida) atenuar(*this, p);
}

void CobrarMision::on_tap(const rt::Gesture&) {
    rt::Engine& e = engine();
    // While a wheel is on screen the tap changes nothing, and the row stays ready to be cashed
    // later.
    if (!misionCumplida || e.exists<RuletaMisiones>()) return;
    // The skip buttons refuse taps while a Tutorial4 exists, so removing it here also frees them.
    e.for_each<Tutorial4>([](rt::Instance& t) { t.destroy(); });
    CobroDeMision cobro;
    cobro.tipo = numMision;
    cobro.fila = posMision;
    // This only reads: the cursor in the file does not advance yet, and another read before the
    // save would give the same kind.
    cobro.nuevo =
        archivo(*this).leer([](const DatosGuardados& d) { return paso_de_rotacion_de_misiones(d); });
    // Cleared at once, so a second tap on this button stops at the first check.
    misionCumplida = false;
    image_index = 0;
    // Only the panel shows the cash until the wheel saves it with its first prize.
    poner_tipo_en_fila(e, id_, cobro.fila, cobro.tipo, cobro.nuevo);
    // The count is held at 0 or more, even if it was already 0.
    e.for_each<BtnVerMisiones>(
        [](BtnVerMisiones& b) { b.misionesCumplidas = std::max(0, b.misionesCumplidas - 1); });
    reproducir_sonido(*this, "snd_boton_seleccion");
    // The row now holds a new, open mission, which may be skipped.
    if (auto* omitir = e.get(rt::Handle<BtnOmitirMisionAnuncio>(id_))) omitir->activarBoton = true;
    const rt::View& v = e.view();
    e.create<RuletaMisiones>(v.x + 108, v.y + 170, -8).cobro = cobro;
    e.create<BtnGirarRuletaMisiones>(v.x + 108, v.y + 280, -9);
}

// ---- "Omir" ----

void BtnOmitirMisionAnuncio::on_create() {
    activarBoton = false;
    // Forgets an id left by an earlier panel, so a late reward for it matches no button here.
    global(*this).id_de_boton_recompensa = rt::kNoInstance;
}

void BtnOmitirMisionAnuncio::on_async(const rt::AsyncEvent& e) {
    EstadoGlobal& g = global(*this);
    switch (anuncio.atender(*this, e)) {
        case RespuestaAnuncio::Recompensa:
            // The record is cleared first: no later reward, whoever showed it, skips this row again.
            if (g.id_de_boton_recompensa != id()) return;
            g.id_de_boton_recompensa = rt::kNoInstance;
            omitir();
            break;
        case RespuestaAnuncio::SinRecompensa:
            // Clears only this button's own record; another button's pending show keeps its claim.
            if (g.id_de_boton_recompensa == id()) g.id_de_boton_recompensa = rt::kNoInstance;
            break;
        case RespuestaAnuncio::Ninguna:
            break;
    }
}

void BtnOmitirMisionAnuncio::omitir() {
    rt::Engine& e = engine();
    // The advert's count and the skip reach the file in one save.
    LoteDeGuardado lote(juego_de(*this).almacen(), e.log());
    // The advert counts first: a kind-6 row may complete before it leaves.
    contabilizar_anuncio_en_misiones(*this);
    // Kind and row are copied first, because poner_tipo_en_fila overwrites numMision with the new
    // kind.
    const std::int64_t sale = numMision;
    const int fila = posMision;
    // The step is worked out and stored within one access, so the cursor that was read is the one
    // replaced. If the step gives 7, cursor and row both become 7, and 7 is returned for the
    // screen.
    const std::int64_t nuevo = archivo(*this).modificar([&](DatosGuardados& d) {
        const std::int64_t n = paso_de_rotacion_de_misiones(d);
        d.set_MisionCumplida(sale, 0);
        d.set_ProgresoDeMision(sale, 0);
        d.set_SiguienteMision(static_cast<std::uint8_t>(n));
        subir_nivel_de_mision(d, sale);
        d.set_MisionActual(fila, static_cast<std::uint8_t>(n));
        return n;
    });
    mostrar_mensaje_gui(*this, kNuevaMision);
    poner_tipo_en_fila(e, id(), fila, sale, nuevo);
    registrar_en_bd(*this, "Anuncios", kCodigoOmitirMision);
    cargar_anuncio_recompensado(*this);
}

void BtnOmitirMisionAnuncio::on_step() {
    if (anuncio_recompensado_listo(*this)) efecto_precionar_boton_libre(*this);
}

void BtnOmitirMisionAnuncio::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& g = e.gfx();
    const PuntoGui p = posicion_gui(*this);
    const double hundido = 5 * image_index;
    if (sprite_index != rt::kNone)
        g.draw_sprite(sprite_index, image_index, p.x, p.y, kEscalaGui, kEscalaGui, 0, kBlanco, 1);
    etiqueta(*this, p.x + 40, p.y - 5 + hundido, "Omir");
    if (rt::AssetId icono = e.assets().sprite("spr_anuncio"); icono != rt::kNone)
        g.draw_sprite(icono, 0, p.x - 50, p.y + hundido, kEscalaGui, kEscalaGui);
    if (!anuncio_recompensado_listo(*this) && !activarBoton) atenuar(*this, p);
}

void BtnOmitirMisionAnuncio::on_tap(const rt::Gesture&) {
    rt::Engine& e = engine();
    const bool listo = anuncio_recompensado_listo(*this);
    // A loaded advert is still held back while the row is not open to skipping, a tutorial or
    // wheel is up, or the panel is closed; those taps pass silently. Only a missing advert brings
    // the notice.
    if (listo && activarBoton && !e.exists<Tutorial4>() && !e.exists<RuletaMisiones>() &&
        e.exists<FondoControlMisiones>()) {
        // The claim is recorded only when the show starts, so a failed one leaves the record as it
        // was.
        if (anuncio.mostrar(*this)) global(*this).id_de_boton_recompensa = id();
    } else if (!listo) {
        avisar_anuncio_no_cargado(*this);
    }
}

}  // namespace juego
