// The coin multiplier twins.
#include "run/multiplicar_moneda.h"

#include <algorithm>

#include "core/datos_guardados.h"
#include "core/interfaz.h"
#include "core/juego.h"
#include "core/monedas.h"
#include "online/registros.h"
#include "rewards/misiones.h"
#include "run/pantallas_fin_partida.h"
#include "runtime/engine.h"
#include "runtime/system_services.h"

namespace juego {

namespace {

constexpr int kBlanco = 16777215;  // white
constexpr int kPasosBrillo = 5;    // frames per shine frame
constexpr int kGiroDerecho = 960;  // the pointer turns at or beyond these
constexpr int kGiroIzquierdo = 140;
constexpr double kAlfaOtorgado = 0.3;

enum class Banda { Centro, Medio, Exterior };

Banda banda_de(int x) {
    if (x >= 450 && x <= 630) return Banda::Centro;
    if (x >= 270 && x <= 810) return Banda::Medio;
    return Banda::Exterior;
}

}  // namespace

std::int64_t extra_del_multiplicador(std::int64_t m, int x) {
    m = std::max<std::int64_t>(0, m);
    switch (banda_de(x)) {
        case Banda::Centro:
            return 2 * m;
        case Banda::Medio:
            return m;
        case Banda::Exterior:
            break;
    }
    // Half of m with the half rounded up, so m plus it is 1.5m with the same rounding.
    return (m + 1) / 2;
}

std::int64_t total_del_multiplicador(std::int64_t m, int x) {
    return std::max<std::int64_t>(0, m) + extra_del_multiplicador(m, x);
}

void MultiplicadorMoneda::on_create() {
    monedas = std::max<std::int64_t>(0, global(*this).puntajePartida);
    velocidad = 15;
    direccion = 1;
    xPuntero = 540;
    moneda1 = total_del_multiplicador(monedas, 540);
    moneda2 = total_del_multiplicador(monedas, 270);
    moneda3 = total_del_multiplicador(monedas, 0);
    monedaMostrar = 0;
    darRecompensa = true;
    alfa = 1;
    animacion = 0;
    alarm[0] = kPasosBrillo;
}

void MultiplicadorMoneda::on_alarm(int i) {
    if (i != 0) return;
    const rt::SpriteInfo* brillo =
        engine().assets().sprite_info_or_null(engine().assets().sprite("spr_brillo_140x40"));
    const int cuadros = brillo ? brillo->frames : 1;
    // Every frame but the last, one every 5 frames.
    animacion += 1;
    if (animacion >= cuadros - 1) animacion = 0;
    alarm[0] = kPasosBrillo;
}

void MultiplicadorMoneda::on_step() {
    if (darRecompensa) efecto_precionar_boton_libre(*this);
}

void MultiplicadorMoneda::on_tap(const rt::Gesture&) {
    if (darRecompensa && anuncio_.mostrar(*this)) {
        // The pointer stops for good, whatever the video's outcome: a dismissed video is judged
        // again at the same place.
        velocidad = 0;
        return;
    }
    if (darRecompensa) {
        avisar_anuncio_no_cargado(*this);
        return;
    }
    if (rt::SystemServices* s = engine().services().system) s->toast("Ya se te otorgó esta recompensa.");
    cargar_anuncio_recompensado(*this);
}

void MultiplicadorMoneda::on_async(const rt::AsyncEvent& e) {
    // One grant per multiplier.
    if (anuncio_.atender(*this, e) == RespuestaAnuncio::Recompensa && darRecompensa) otorgar();
}

void MultiplicadorMoneda::otorgar() {
    // The band is the one under the pointer since the tap, so the total counted is the one offered.
    const std::int64_t total = total_del_multiplicador(monedas, xPuntero);
    monedas = extra_del_multiplicador(monedas, xPuntero);
    // The extra coins and the advert's count reach the file in one save.
    LoteDeGuardado lote(juego_de(*this).almacen(), engine().log());
    aumentar_moneda(*this, static_cast<std::uint64_t>(monedas));
    if (PantallaFinPartida* p = pantalla()) {
        p->monedaObetivo = total;
        p->textoBoton = "Continuar";
    }
    darRecompensa = false;
    alfa = kAlfaOtorgado;
    image_alpha = kAlfaOtorgado;
    registrar_en_bd(*this, "Anuncios", codigo_de_anuncio());
    contabilizar_anuncio_en_misiones(*this);
    cargar_anuncio_recompensado(*this);
}

void MultiplicadorMoneda::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& g = e.gfx();
    rt::Assets& a = e.assets();
    const EstadoGlobal& estado = global(*this);
    const PuntoGui p = posicion_gui(*this);
    const double f = image_index >= 1 ? 1 : 0;
    const double hundido = iconos_se_hunden() ? 5 * f : 0;

    if (rt::AssetId moneda = a.sprite("spr_moneda_juego"); moneda != rt::kNone)
        g.draw_sprite(moneda, 0, p.x - 270, p.y - 5 + hundido, kEscalaGui, kEscalaGui, 0, kBlanco, alfa);
    if (rt::AssetId anuncio = a.sprite("spr_anuncio"); anuncio != rt::kNone)
        g.draw_sprite(anuncio, 0, p.x + 265, p.y - 5 + hundido, kEscalaGui, kEscalaGui, 0, kBlanco, alfa);
    if (rt::AssetId brillo = a.sprite("spr_brillo_140x40"); brillo != rt::kNone)
        g.draw_sprite(brillo, animacion, p.x, p.y, kEscalaGui, kEscalaGui, 0, kBlanco, alfa);
    if (rt::AssetId medidor = a.sprite("spr_multiplicador_anuncios"); medidor != rt::kNone)
        g.draw_sprite(medidor, 0, p.x, p.y - 250, kEscalaGui, kEscalaGui);

    // The sweep: 15 a frame, turning at 960 and at the first position at or below 140.
    xPuntero += direccion * velocidad;
    if (xPuntero >= kGiroDerecho) direccion = -direccion;
    if (xPuntero <= kGiroIzquierdo) direccion = -direccion;
    if (rt::AssetId puntero = a.sprite("spr_puntero"); puntero != rt::kNone)
        g.draw_sprite(puntero, 0, xPuntero, p.y - 250, kEscalaGui, kEscalaGui);
    switch (banda_de(xPuntero)) {
        case Banda::Centro:
            monedaMostrar = moneda1;
            break;
        case Banda::Medio:
            monedaMostrar = moneda2;
            break;
        case Banda::Exterior:
            monedaMostrar = moneda3;
            break;
    }

    texto_blanco_centrado(g, estado.FuenteCaracteres);
    g.state.alpha = alfa;
    g.draw_text(p.x, p.y - 30 + 5 * f, "Multiplicar", estado.EscalaFuente, estado.EscalaFuente);
    g.draw_text(p.x, p.y + 25 + 5 * f, dar_formato_al_precio(static_cast<std::uint64_t>(monedaMostrar)),
                estado.EscalaFuente, estado.EscalaFuente);
    alineacion_y_opacidad_por_defecto(g);
}

PantallaFinPartida* BtnAnuncioMultiplicarMoneda::pantalla() const {
    return engine().first<BtnSuperarPartidaContinuar>();
}

PantallaFinPartida* BtnMultiplicarMonedaPerder::pantalla() const {
    return engine().first<BtnTerminarPartida>();
}

}  // namespace juego
