// The booster buy dialog and the purchase of a pack.
#include "run/compra_boosters.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "core/datos_guardados.h"
#include "core/interfaz.h"
#include "core/juego.h"
#include "core/mensajes.h"
#include "core/sonido.h"
#include "online/registros.h"
#include "runtime/engine.h"

namespace juego {

namespace {

// Sells booster packs through a dialog made of separate instances. abrir_compra_boosters creates
// the coin widget, the dialog and the buy button; the dialog's tap later removes them together. A
// tap on the buy button calls pagar_paquete_de_boosters, which decides and saves the purchase in
// the file, and only a paid result is then copied into the in-memory stock and choice. Both
// buttons ignore taps while a MensajeGeneral exists, so the result of one purchase is closed
// before the next begins.
constexpr int kBlanco = 16777215;    // white
constexpr double kAnchoTexto = 150;  // the name and description wrap here (font units)
constexpr double kSeparacionLineas = 11;
// The wrap width and line spacing are scaled by this too: 150 becomes 675 on the overlay, and 11
// becomes 49.5.
constexpr double kEscalaTexto = 4.5;

// Under the message box the buttons look idle, the one whose tap opened it too.
void mirar_bajo_el_mensaje(rt::Instance& boton) {
    // The press effect does not run under the message, so the frame is reset by hand; otherwise a
    // button caught in its pressed frame would stay that way until the message closed.
    if (boton.engine().exists<MensajeGeneral>())
        boton.image_index = 0;
    else
        efecto_precionar_boton_libre(boton);
}

}  // namespace

std::optional<PaqueteComprado> pagar_paquete_de_boosters(Juego& juego, int booster, std::int64_t precio) {
    rt::Engine& e = juego.engine();
    // A negative price counts as 0 before the conversion: as an unsigned number -1 would be the
    // largest value there is, and no balance could pay it.
    const std::uint64_t costo = precio > 0 ? std::uint64_t(precio) : 0;
    PaqueteComprado paquete;
    const bool pagado = ArchivoDatosGuardados(juego.almacen(), e.log()).modificar([&](DatosGuardados& d) {
        // Read before any test, so that a refusal also carries the file's balance out to
        // TotalMonedas.
        paquete.saldo = d.TotalDeMonedas();
        if (paquete.saldo < costo) return false;
        constexpr std::uint64_t kMaximo = std::numeric_limits<std::uint64_t>::max();
        const std::uint64_t stock = d.CantidadDeBoosterDisponible(booster);
        // The room left is compared instead of the sum, because an unsigned sum wraps: a stock at
        // the maximum plus 3 would come out as 2.
        paquete.stock = stock > kMaximo - kBoostersPorPaquete ? kMaximo : stock + kBoostersPorPaquete;
        // The stock first: a booster the file has no field for costs nothing.
        if (!d.set_CantidadDeBoosterDisponible(booster, paquete.stock)) return false;
        // Cannot wrap below zero, since the balance was found to cover the cost above. With 5000
        // coins and a price of 1100, 3900 remain.
        paquete.saldo -= costo;
        d.set_TotalDeMonedas(paquete.saldo);
        return true;
    });
    // Placed before the test on purpose of both outcomes: paid, this is the reduced balance;
    // refused, the untouched one.
    juego.estado().TotalMonedas = paquete.saldo;
    if (!pagado) return std::nullopt;
    return paquete;
}

void abrir_compra_boosters(const rt::Instance& self, int booster, std::int64_t precio, std::string nombre,
                           std::string descripcion) {
    rt::Engine& e = self.engine();
    const rt::View& v = e.view();
    // Created first because the dialog keeps a handle to it for closing. Its depth of -5, like the
    // buy button's, puts it in front of the dialog at -4, whose dark backdrop would otherwise
    // cover it.
    auto& saldo = e.create<TotalDinero>(v.x + 60, v.y + 132, -5);
    auto& dialogo = e.create<CerrarComprarBoosters>(v.x + 158, v.y + 129, -4);
    dialogo.texto = std::move(descripcion);
    dialogo.idFondo = saldo;
    dialogo.BoosterID = booster;
    dialogo.nombre = std::move(nombre);
    auto& comprar = e.create<BtnComprarBooster>(v.x + 108, v.y + 256, -5);
    // The booster number is held twice: the dialog's copy picks the icon and this one picks what
    // is sold, so both must be set alike.
    comprar.BoosterID = booster;
    comprar.precio = precio;
}

// ---- the dialog and its close button ----

void CerrarComprarBoosters::on_step() {
    mirar_bajo_el_mensaje(*this);
}

void CerrarComprarBoosters::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& g = e.gfx();
    const EstadoGlobal& estado = global(*this);
    const PuntoGui p = posicion_gui(*this);
    dibujar_fondo_negro(*this);
    if (rt::AssetId panel = e.assets().sprite("spr_fondo_160x176"); panel != rt::kNone)
        g.draw_sprite(panel, 0, 540, 960, kEscalaGui, kEscalaGui);
    if (sprite_index != rt::kNone) g.draw_sprite(sprite_index, image_index, p.x, p.y, kEscalaGui, kEscalaGui);
    // Boosters count from 1 and frames from 0, so booster 1 shows frame 0.
    if (rt::AssetId icono = e.assets().sprite("spr_icono_boosters"); icono != rt::kNone)
        g.draw_sprite(icono, BoosterID - 1, 500, 900, kEscalaGui, kEscalaGui);
    texto_blanco_centrado(g, estado.FuenteAcentos);
    // The text is fixed, so it has to change together with kBoostersPorPaquete.
    g.draw_text(600, 900, "X3", kEscalaGui, kEscalaGui);
    g.draw_text(540, 800, nombre, kEscalaTexto, kEscalaTexto, 0, kSeparacionLineas, kAnchoTexto);
    g.draw_text(540, 1060, texto, kEscalaTexto, kEscalaTexto, 0, kSeparacionLineas, kAnchoTexto);
    alineacion_por_defecto(g);
    mostrar_particulas_gui(*this);
}

void CerrarComprarBoosters::on_tap(const rt::Gesture&) {
    rt::Engine& e = engine();
    if (e.exists<MensajeGeneral>()) return;
    reproducir_sonido(*this, "snd_boton_seleccion");
    e.for_each<BtnComprarBooster>([](rt::Instance& b) { b.destroy(); });
    // The widget may be gone already (a room change, another closer): only a live one is removed.
    if (TotalDinero* saldo = e.get(idFondo)) saldo->destroy();
    destroy();
}

// ---- the buy button ----

void BtnComprarBooster::on_step() {
    mirar_bajo_el_mensaje(*this);
}

void BtnComprarBooster::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& g = e.gfx();
    const EstadoGlobal& estado = global(*this);
    const PuntoGui p = posicion_gui(*this);
    const double f = image_index;
    if (sprite_index != rt::kNone) g.draw_sprite(sprite_index, f, p.x, p.y, kEscalaGui, kEscalaGui);
    g.state.colour = kBlanco;
    g.state.font = estado.FuenteCaracteres;
    g.state.font_is_sprite = true;
    // Left alignment fixes the start of the price at p.x - 20, so a longer one grows to the right,
    // away from the coin at p.x - 80.
    g.state.halign = rt::HAlign::Left;
    g.state.valign = rt::VAlign::Middle;
    // The price as a plain number: "1100", not "1,100".
    g.draw_text(p.x - 20, p.y - 5 + 5 * f, std::to_string(precio), estado.EscalaFuente, estado.EscalaFuente);
    alineacion_por_defecto(g);
    if (rt::AssetId moneda = e.assets().sprite("spr_moneda_juego"); moneda != rt::kNone)
        g.draw_sprite(moneda, 0, p.x - 80, p.y - 5 + 5 * f, kEscalaGui, kEscalaGui);
    mostrar_particulas_gui(*this);
}

void BtnComprarBooster::on_tap(const rt::Gesture&) {
    rt::Engine& e = engine();
    if (e.exists<MensajeGeneral>()) return;
    if (BoosterID < 1 || BoosterID > 4) return;  // the menu sells only its four
    EstadoGlobal& g = global(*this);
    const std::optional<PaqueteComprado> paquete =
        pagar_paquete_de_boosters(juego_de(*this), BoosterID, precio);
    if (!paquete) {
        reproducir_sonido(*this, "snd_compra_rechazada");
        mostrar_mensaje(*this, "Sin monedas suficientes");
        return;
    }
    mostrar_mensaje(*this, "Compra exitosa!");
    mostrar_particulas_recompensas(*this);
    reproducir_sonido(*this, "snd_compra_exitosa");
    const size_t i = size_t(BoosterID - 1);
    // The file's count is unsigned and this mirror is signed: the limit is applied before the
    // cast, as a stock above the signed maximum would not fit.
    g.boostersDisponibles[i] =
        std::int64_t(std::min<std::uint64_t>(paquete->stock, std::numeric_limits<std::int64_t>::max()));
    // Bought, it is chosen, in whichever room the menu is open.
    g.boostersActivados[i] = 1;
    // Posted a frame later with the balance saved after the payment.
    registrar_en_bd(*this, "CompraDeBoosters", BoosterID);
}

}  // namespace juego
