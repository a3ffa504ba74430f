// The random skin unlock: the draw, its payment by coins or adverts, and the confirmation dialog.
#include "rewards/compra_skin.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/anuncio_recompensado.h"
#include "core/datos_guardados.h"
#include "core/interfaz.h"
#include "core/juego.h"
#include "core/mensajes.h"
#include "core/sonido.h"
#include "online/registros.h"
#include "rewards/misiones.h"
#include "rewards/tienda_skins.h"
#include "runtime/engine.h"
#include "runtime/system_services.h"

namespace juego {

namespace {

// Unlocks a random skin for coins or adverts. Both ways end in BtnComprarSkins::pagar, which picks
// the winner and saves skin and payment together before the highlight starts; the ticks that
// follow, driven by alarms 0 and 1, only act out a settled result. For coins, a tap opens a dialog
// whose confirm button calls pagar; the advert button counts rewards and calls it on reaching its
// limit. They share the global list skinsDisponibles, which holds cell ids, and the global flag
// seleccionandoSkin, which blocks shop taps during a draw.
constexpr int kBlanco = 16777215;
constexpr int kTicksMinimos = 20;
constexpr int kTicksMaximos = 30;
// Frames between highlight ticks at the start; kFrenado is added for each of the slow ones.
constexpr int kEsperaInicial = 5;
constexpr int kTicksLentos = 10;  // the last highlight ticks, each 3 frames slower than the one before
constexpr int kFrenado = 3;
constexpr int kVibracion = 100;  // ms
constexpr int kPasosBrillo = 5;
constexpr std::int64_t kMisionSkinComun = 8;
constexpr std::int64_t kMisionSkinPremium = 9;
constexpr const char* kSinSkins = "Sin skins disponibles";

ArchivoDatosGuardados archivo(const rt::Instance& self) {
    return {juego_de(self).almacen(), self.engine().log()};
}

// The shown tab is told by the cells that exist.
bool pestana_premium(const rt::Engine& e) {
    return e.exists<BtnSkinsPremium>();
}

// The candidate list, rid of any id whose cell is gone: every index taken from it names a cell.
std::vector<rt::InstanceId>& candidatos(const rt::Instance& self) {
    std::vector<rt::InstanceId>& lista = global(self).skinsDisponibles;
    const rt::Engine& e = self.engine();
    // The list is the global one, taken by reference, so the ids dropped here are gone for its
    // other users too.
    std::erase_if(lista, [&](rt::InstanceId id) { return e.get(rt::Handle<BtnSkinBase>(id)) == nullptr; });
    return lista;
}

// Sets the whole text state, which stays in force for later draws; the callers end with
// alineacion_por_defecto.
void texto(rt::Graphics& g, rt::AssetId fuente, rt::HAlign h) {
    g.state.colour = kBlanco;
    g.state.alpha = 1;
    g.state.font = fuente;
    g.state.font_is_sprite = true;
    g.state.halign = h;
    g.state.valign = rt::VAlign::Middle;
}

void dibujar_en_gui(const rt::Instance& self, rt::AssetId sprite, double frame) {
    if (sprite == rt::kNone) return;
    const PuntoGui p = posicion_gui(self);
    self.engine().gfx().draw_sprite(sprite, frame, p.x, p.y, kEscalaGui, kEscalaGui);
}

// Both dialog buttons listen only while no message box is open over them.
bool dialogo_libre(const rt::Instance& self) {
    return !self.engine().exists<MensajeGeneral>();
}

// Either button closes the whole dialog, the caller included, so this must be the last thing a
// handler does.
void cerrar_dialogo(rt::Engine& e) {
    e.for_each<BtnConfirmarCompra>([](rt::Instance& b) { b.destroy(); });
    e.for_each<BtnRechazarCompra>([](rt::Instance& b) { b.destroy(); });
}

}  // namespace

// ---- the unlock button and its draw ----

void BtnComprarSkins::on_create() {
    EstadoGlobal& g = global(*this);
    // Ids and position left from an earlier visit must not enter a new draw.
    g.skinsDisponibles.clear();
    g.posicionSkins = 0;
    g.PrecioDelProducto = 0;
    // The advert button shows only once a video is loaded: ask for one on entering the shop.
    if (!anuncio_recompensado_listo(*this)) cargar_anuncio_recompensado(*this);
}

// Works in a fixed order: refuse, settle everything in one file access, confirm the save, and only
// then change the globals and start the highlight. An early return therefore leaves the coins and
// worn skin in memory as they were.
BtnComprarSkins::Resultado BtnComprarSkins::pagar(Pago pago) {
    rt::Engine& e = engine();
    EstadoGlobal& g = global(*this);
    if (en_curso_ || g.seleccionandoSkin) return Resultado::Ocupado;
    const std::vector<rt::InstanceId>& lista = candidatos(*this);
    if (lista.empty()) return Resultado::SinSkins;
    const bool premium = pestana_premium(e);
    // A negative price counts as 0. Cast directly to unsigned, -1 would become
    // 18446744073709551615 and no balance could pay it.
    const std::uint64_t precio =
        pago == Pago::Monedas ? static_cast<std::uint64_t>(std::max<std::int64_t>(g.PrecioDelProducto, 0))
                              : 0;

    int ticks = 0;
    rt::InstanceId ganador = rt::kNoInstance;
    int numero = 0;
    std::uint64_t saldo = 0;
    bool mision = false;
    ArchivoDatosGuardados a = archivo(*this);
    const Resultado r = a.modificar([&](DatosGuardados& d) {
        saldo = d.TotalDeMonedas();
        if (pago == Pago::Monedas) {
            // Tested before subtracting because the amounts are unsigned: 50 minus 80 would wrap
            // to a huge balance. Nothing in `d` has changed at this point.
            if (saldo < precio) return Resultado::SinMonedas;
            saldo -= precio;
            d.set_TotalDeMonedas(saldo);
        } else if (premium) {
            // The premium unlock uses up the saved adverts in the same access that grants the
            // skin. The common tab saves no count, so it has nothing to reset.
            d.set_AnunciosVistosParaObtenerSkins(0);
        }
        // Tick t highlights candidate (t - 1) mod L, and the last tick wins: the winner is known now.
        ticks = static_cast<int>(e.random().irandom_range(kTicksMinimos, kTicksMaximos));
        // With 23 ticks and 6 candidates the index is 22 mod 6 = 4. The highlight visits 0, 1, 2
        // and so on, reaches 3 on tick 22, and tick 23 awards 4. The list is known not to be empty
        // here, so the modulo is valid.
        ganador = lista[static_cast<size_t>(ticks - 1) % lista.size()];
        // No null test is needed: candidatos has just dropped every id without a cell, and nothing
        // since then removes one.
        numero = e.get(rt::Handle<BtnSkinBase>(ganador))->numero;
        d.set_Skin(numero, 1);
        d.set_SkinActual(static_cast<std::uint8_t>(numero));
        mision = completar_mision_de_skin(d, premium ? kMisionSkinPremium : kMisionSkinComun);
        return Resultado::Iniciado;
    });
    if (r != Resultado::Iniciado) return r;
    // The save's skin bytes may have changed: no cell may read them from an older load.
    g.frameEspejoSkins = UINT64_MAX;
    // Must come before the globals are set: after a failed save the screen goes on showing the old
    // balance and the old worn skin.
    if (!a.guardado()) {
        e.log().write("BtnComprarSkins: the unlock of skin " + std::to_string(numero) +
                      " was not saved; nothing is paid and no draw starts");
        return Resultado::NoGuardado;
    }
    g.TotalMonedas = saldo;
    g.skinActual = numero;
    g.seleccionandoSkin = true;
    en_curso_ = true;
    premium_ = premium;
    mision_cumplida_ = mision;
    ganador_ = ganador;
    numero_ganador_ = numero;
    // Holds the number of ticks left, not a skin; tick counts it down to 0.
    skinSeleccionada = ticks;
    alarm[0] = 1;
    return Resultado::Iniciado;
}

void BtnComprarSkins::comenzar() {
    // An alarm may still fire after terminar_seleccion has ended the draw; this and the same test
    // in tick make it harmless.
    if (!en_curso_) return;
    tiempoSeleccionando = kEsperaInicial;
    buscandoSkin = 0;
    // The first tick comes one frame after the start. Alarms fire in number order within a frame,
    // so alarm 1 armed from alarm 0 with 1 would fire in this same frame: 2 counts this one too.
    alarm[1] = 2;
    registrar_en_bd(*this, "Skins", premium_ ? 2 : 1);
    if (mision_cumplida_) anunciar_mision_cumplida(*this);
}

void BtnComprarSkins::tick() {
    if (!en_curso_) return;
    rt::Engine& e = engine();
    const EstadoGlobal& g = global(*this);
    reproducir_sonido(*this, "snd_seleccionando_skin");
    // The order of the tests matters: the service pointer may be null and has to be checked before
    // can_vibrate is called on it.
    if (rt::SystemServices* sistema = e.services().system; g.vibracion && sistema && sistema->can_vibrate())
        sistema->vibrate(kVibracion);

    // Counted down before the test, so a draw of 20 ticks highlights on the first 19, with 19 to 1
    // left, and awards on the twentieth.
    --skinSeleccionada;
    std::vector<rt::InstanceId>& lista = candidatos(*this);
    if (skinSeleccionada > 0) {
        // All marks are cleared before one is set, so at most one cell is lit.
        e.for_each<BtnSkinBase>([](BtnSkinBase& c) { c.seleccionandoSkin = false; });
        if (!lista.empty()) {
            // The list may have shrunk since the last tick. If it went from 6 cells to 3 while the
            // index stood at 4, the highlight starts again from 0.
            if (buscandoSkin < 0 || buscandoSkin >= static_cast<int>(lista.size())) buscandoSkin = 0;
            if (BtnSkinBase* c = e.get(rt::Handle<BtnSkinBase>(lista[static_cast<size_t>(buscandoSkin)])))
                c->seleccionandoSkin = true;
            if (++buscandoSkin >= static_cast<int>(lista.size())) buscandoSkin = 0;
        }
        // The waits grow from 5 to 8, 11 and so on up to 35 as the ticks left go from 10 to 1. A
        // draw of 20 ticks waits 9 times 5 and then 215 frames, 260 between first tick and win;
        // one of 30 waits 310.
        if (skinSeleccionada <= kTicksLentos) tiempoSeleccionando += kFrenado;
        alarm[1] = tiempoSeleccionando;
        return;
    }

    // The win: what the payment saved now shows.
    if (BtnSkinBase* c = e.get(rt::Handle<BtnSkinBase>(ganador_))) c->skinDesbloqueada = 1;
    // The winner leaves the candidates, so the next draw cannot give it again.
    std::erase(lista, ganador_);
    mostrar_particulas_recompensas(*this);
    reproducir_sonido(*this, "snd_compra_exitosa");
    const int numero = numero_ganador_;
    terminar_seleccion();
    mostrar_mensaje(*this, std::string(nombre_de_skin(numero)));
}

void BtnComprarSkins::terminar_seleccion() {
    // Only a button with a draw of its own running may lower the global flag. This also makes a
    // second call, such as a destroy after the room's end, do nothing.
    if (!en_curso_) return;
    en_curso_ = false;
    global(*this).seleccionandoSkin = false;
}

void BtnComprarSkins::on_destroy() {
    terminar_seleccion();
}

void BtnComprarSkins::on_room_end() {
    // The flag is global and would outlive this button: leaving in mid-draw without this would
    // keep the shop's taps blocked. The skin itself is already in the save.
    terminar_seleccion();
}

void BtnComprarSkins::on_alarm(int i) {
    if (i == 0) comenzar();
    if (i == 1) tick();
}

void BtnComprarSkins::on_step() {
    rt::Engine& e = engine();
    // Creates the advert button once a video is loaded and moves this one from 140 to 96 to make
    // room. The advert button is not removed here when the video stops being ready, so it can
    // still hear the reward of the one it showed.
    if (anuncio_recompensado_listo(*this) && !e.exists<BtnComprarSkinAnuncio>()) {
        e.create<BtnComprarSkinAnuncio>(176, 296, 0);
        x = 96;
    } else if (e.exists<BtnComprarSkinAnuncio>()) {
        x = 96;
    } else {
        x = 140;
    }
    efecto_precionar_boton(*this);
}

void BtnComprarSkins::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& gr = e.gfx();
    const EstadoGlobal& g = global(*this);
    const PuntoGui p = posicion_gui(*this);
    const double hundido = image_index >= 1 ? 5 : 0;
    texto(gr, g.FuenteCaracteres, rt::HAlign::Left);
    // The same lower limit as in pagar, so the price shown is the price charged.
    const std::uint64_t precio = static_cast<std::uint64_t>(std::max<std::int64_t>(g.PrecioDelProducto, 0));
    gr.draw_text(p.x - 25, p.y + hundido, dar_formato_al_precio(precio), g.EscalaFuente - 1,
                 g.EscalaFuente - 1);
    if (rt::AssetId moneda = e.assets().sprite("spr_moneda_juego"); moneda != rt::kNone)
        gr.draw_sprite(moneda, 0, p.x - 80, p.y - 5 + hundido, kEscalaGui, kEscalaGui);
    const double chico = g.EscalaFuente - 2;
    if (e.exists<BtnComprarSkinAnuncio>()) {
        gr.draw_text(50, p.y - 15, "random", chico, chico);
        gr.draw_text(50, p.y + 15, "Desbloquear", chico, chico);
        // Between the two offers the accent font's o: "or".
        texto(gr, g.FuenteAcentos, rt::HAlign::Left);
        gr.draw_text(660, p.y, "%", kEscalaGui, kEscalaGui);
    } else {
        gr.draw_text(240, p.y - 15, "random", chico, chico);
        gr.draw_text(240, p.y + 15, "Desbloquear", chico, chico);
    }
    alineacion_por_defecto(gr);
    mostrar_particulas_gui(*this);
}

void BtnComprarSkins::on_tap(const rt::Gesture&) {
    if (!no_hay_objetos(*this) || global(*this).seleccionandoSkin) return;
    reproducir_sonido(*this, "snd_boton_seleccion");
    // Checked before the dialog opens, so the player is not asked to confirm a draw with nothing
    // to win.
    if (candidatos(*this).empty()) {
        mostrar_mensaje(*this, kSinSkins);
        return;
    }
    rt::Engine& e = engine();
    const rt::View& v = e.view();
    // The tap only opens the dialog; no coins move until its confirm button calls pagar. The
    // offsets are from the view's corner, so the buttons follow the view.
    e.create<BtnRechazarCompra>(v.x + 140, v.y + 205, -3);
    e.create<BtnConfirmarCompra>(v.x + 75, v.y + 205, -2);
}

// ---- the advert unlock button ----

void BtnComprarSkinAnuncio::on_create() {
    anunciosVistos = 0;
    limiteAnuncios = 1;
    alarm[0] = 1;
    // Without a loaded video the button removes itself and never starts the shine's alarm.
    if (!anuncio_recompensado_listo(*this)) {
        destroy();
        return;
    }
    animacion = 0;
    alarm[1] = kPasosBrillo;
}

void BtnComprarSkinAnuncio::on_alarm(int i) {
    if (i == 0) {
        // A saved count above 1 is one advert short of the unlock, as 1 is.
        anunciosVistos =
            pestana_premium(engine())
                ? std::min<int>(archivo(*this).leer(&DatosGuardados::AnunciosVistosParaObtenerSkins), 1)
                : 0;
    } else if (i == 1) {
        // Every frame of the shine but the last.
        const rt::Assets& a = engine().assets();
        const rt::SpriteInfo* brillo = a.sprite_info_or_null(a.sprite("spr_brillo_72x40"));
        // With 8 frames the counter runs from 0 to 6 and returns to 0 instead of showing 7.
        // Without sprite data the frame count is taken as 1 and the counter stays at 0.
        if (++animacion >= (brillo ? brillo->frames : 1) - 1) animacion = 0;
        alarm[1] = kPasosBrillo;
    }
}

void BtnComprarSkinAnuncio::on_step() {
    efecto_precionar_boton(*this);
    // Worked out every step because the player may change tab while this button exists: one advert
    // with the normal cells present, two otherwise.
    limiteAnuncios = engine().exists<BtnSkinsNormal>() ? 1 : 2;
}

void BtnComprarSkinAnuncio::on_tap(const rt::Gesture&) {
    if (!no_hay_objetos(*this) || global(*this).seleccionandoSkin) return;
    if (candidatos(*this).empty()) {
        mostrar_mensaje(*this, kSinSkins);
        return;
    }
    if (!anuncio_.mostrar(*this)) avisar_anuncio_no_cargado(*this);
}

void BtnComprarSkinAnuncio::on_async(const rt::AsyncEvent& e) {
    if (anuncio_.atender(*this, e) == RespuestaAnuncio::Recompensa) recompensa();
}

// On the premium tab the first reward takes the count from 0 to 1 and saves it; the second reaches
// 2 and calls pagar, which resets the saved count. On the normal tab the first reward already
// reaches the limit of 1.
void BtnComprarSkinAnuncio::recompensa() {
    rt::Engine& e = engine();
    // The advert's count (or the skin it completes) and the missions' advert count reach the file
    // in one save.
    LoteDeGuardado lote(juego_de(*this).almacen(), e.log());
    const bool premium = pestana_premium(e);
    // Taken again here because the reward arrives as an event, and the value from the last step
    // may belong to another tab.
    limiteAnuncios = e.exists<BtnSkinsNormal>() ? 1 : 2;
    // Kept so the count can go back if the draw does not start or the save fails.
    const int antes = anunciosVistos;
    ++anunciosVistos;
    if (anunciosVistos >= limiteAnuncios) {
        BtnComprarSkins* comprar = e.first<BtnComprarSkins>();
        // With no unlock button in the room the outcome is handled as having no skins to give.
        const BtnComprarSkins::Resultado r =
            comprar ? comprar->pagar(BtnComprarSkins::Pago::Anuncios) : BtnComprarSkins::Resultado::SinSkins;
        if (r == BtnComprarSkins::Resultado::Iniciado) {
            // Brings the count in memory into line with the 0 that pagar saved on the premium tab.
            anunciosVistos = 0;
            registrar_en_bd(*this, "Anuncios", premium ? 2 : 1);
        } else {
            // Nothing paid: the count stays one short, as saved.
            anunciosVistos = antes;
            if (r == BtnComprarSkins::Resultado::SinSkins) mostrar_mensaje(*this, kSinSkins);
            e.log().write("BtnComprarSkinAnuncio: the completing advert started no draw");
        }
    } else if (premium) {
        ArchivoDatosGuardados a = archivo(*this);
        // Capped at 255 before narrowing to 8 bits, since 256 would be stored as 0.
        a.modificar(&DatosGuardados::set_AnunciosVistosParaObtenerSkins,
                    static_cast<std::uint8_t>(std::min(anunciosVistos, 255)));
        if (!a.guardado()) anunciosVistos = antes;
    }
    registrar_en_bd(*this, "MetodoDeCompraDeSkins", 2);
    // Outside the branches above: the advert was watched, so it counts for the missions even when
    // no draw started.
    contabilizar_anuncio_en_misiones(*this);
    cargar_anuncio_recompensado(*this);
}

void BtnComprarSkinAnuncio::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& gr = e.gfx();
    const EstadoGlobal& g = global(*this);
    const PuntoGui p = posicion_gui(*this);
    const double hundido = image_index >= 1 ? 5 : 0;
    dibujar_en_gui(*this, sprite_index, image_index);
    dibujar_en_gui(*this, e.assets().sprite("spr_brillo_72x40"), animacion);
    limiteAnuncios = e.exists<BtnSkinsNormal>() ? 1 : 2;
    if (limiteAnuncios == 1) {
        texto(gr, g.FuenteAcentos, rt::HAlign::Center);
        const double chico = g.EscalaFuente - 2;
        gr.draw_text(p.x - 50, p.y - 18 + hundido, "Un", chico, chico);
        gr.draw_text(p.x - 50, p.y + 18 + hundido, "v$deo", chico, chico);
    } else {
        texto(gr, g.FuenteCaracteres, rt::HAlign::Center);
        // Shows progress towards the premium unlock, for example "1/2" after one advert.
        gr.draw_text(p.x - 50, p.y + hundido,
                     std::to_string(anunciosVistos) + "/" + std::to_string(limiteAnuncios), g.EscalaFuente,
                     g.EscalaFuente);
    }
    alineacion_por_defecto(gr);
    if (rt::AssetId icono = e.assets().sprite("spr_anuncio"); icono != rt::kNone)
        gr.draw_sprite(icono, 0, p.x + 60, p.y + hundido, kEscalaGui, kEscalaGui);
    mostrar_particulas_gui(*this);
}

// ---- the confirmation dialog ----

void BtnConfirmarCompra::on_tap(const rt::Gesture&) {
    // Another tap before the alarm fires only sets it back to 2, so a double tap leads to one
    // payment.
    if (dialogo_libre(*this)) alarm[0] = 2;
}

void BtnConfirmarCompra::on_alarm(int i) {
    if (i != 0) return;
    rt::Engine& e = engine();
    BtnComprarSkins* comprar = e.first<BtnComprarSkins>();
    const BtnComprarSkins::Resultado r =
        comprar ? comprar->pagar(BtnComprarSkins::Pago::Monedas) : BtnComprarSkins::Resultado::SinSkins;
    switch (r) {
        case BtnComprarSkins::Resultado::Iniciado:
            registrar_en_bd(*this, "MetodoDeCompraDeSkins", 1);
            break;
        case BtnComprarSkins::Resultado::SinMonedas:
            reproducir_sonido(*this, "snd_compra_rechazada");
            mostrar_mensaje(*this, "Sin monedas suficientes");
            break;
        case BtnComprarSkins::Resultado::SinSkins:
            mostrar_mensaje(*this, kSinSkins);
            break;
        // Nothing was paid in either case; the player hears the refusal but gets no message box.
        case BtnComprarSkins::Resultado::NoGuardado:
        case BtnComprarSkins::Resultado::Ocupado:
            reproducir_sonido(*this, "snd_compra_rechazada");
            break;
    }
    // The dialog closes on every outcome, refusals included. It stays last because it destroys
    // this button too.
    cerrar_dialogo(e);
}

void BtnConfirmarCompra::on_step() {
    efecto_precionar_boton_libre(*this);
}

void BtnConfirmarCompra::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& gr = e.gfx();
    const EstadoGlobal& g = global(*this);
    // The backdrop, panel and text of the dialog are drawn here alone; BtnRechazarCompra draws
    // just its own sprite.
    dibujar_fondo_negro(*this);
    if (rt::AssetId panel = e.assets().sprite("spr_fondo_128x80"); panel != rt::kNone)
        gr.draw_sprite(panel, 0, 540, 960, kEscalaGui, kEscalaGui);
    texto(gr, g.FuenteCaracteres, rt::HAlign::Center);
    gr.draw_text(540, 840, "Confirmar", g.EscalaFuente, g.EscalaFuente);
    gr.draw_text(540, 890, "compra", g.EscalaFuente, g.EscalaFuente);
    alineacion_por_defecto(gr);
    dibujar_en_gui(*this, sprite_index, image_index);
}

void BtnRechazarCompra::on_tap(const rt::Gesture&) {
    if (dialogo_libre(*this)) alarm[0] = 2;
}

void BtnRechazarCompra::on_alarm(int i) {
    if (i != 0) return;
    reproducir_sonido(*this, "snd_boton_seleccion");
    // Closing is all a refusal needs, because opening the dialog changed neither coins nor save.
    cerrar_dialogo(engine());
}

void BtnRechazarCompra::on_step() {
    efecto_precionar_boton_libre(*this);
}

void BtnRechazarCompra::on_draw_overlay() {
    dibujar_en_gui(*this, sprite_index, image_index);
}

}  // namespace juego
