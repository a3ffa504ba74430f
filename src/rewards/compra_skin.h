// The skin shop's random unlock: the unlock button BtnComprarSkins, which runs the highlight over the
// shown tab's locked cells; the advert unlock button BtnComprarSkinAnuncio (one advert on the normal
// tab, two on the premium tab, the count kept in the save file); and the coin confirmation dialog,
// BtnConfirmarCompra and BtnRechazarCompra, which the popup guard counts.
//
// The payment and the prize are one save: when the coins (or the completing advert) are taken the
// draw's length and its winner are fixed, and one access writes the payment, the won skin as owned
// and worn, and the skin mission. The highlight, the lock coming off, the outline, the confetti and
// the message follow at the draw's end. From the payment until that end every tap of the shop is
// refused (EstadoGlobal.seleccionandoSkin); the flag ends with the unlock button, whether it is
// destroyed or its room is left.
#pragma once

#include <cstdint>

#include "core/anuncio_recompensado.h"
#include "runtime/instance.h"

namespace juego {

class BtnComprarSkins : public rt::Instance {
    RT_KIND(BtnComprarSkins, rt::Instance)
  public:
    // How an unlock is paid, and what came of it.
    enum class Pago { Monedas, Anuncios };
    enum class Resultado {
        Iniciado,    // paid and saved: the draw starts in the next step
        SinSkins,    // no locked cell on the shown tab: nothing paid
        SinMonedas,  // the saved balance is below the price: nothing paid
        NoGuardado,  // the save failed: nothing paid, nothing won
        Ocupado,     // a draw is on already
    };

    int skinSeleccionada = 0;     // ticks left in the draw
    int tiempoSeleccionando = 5;  // frames from one tick to the next
    int buscandoSkin = 0;         // index in the candidate list of the next cell to highlight

    const char* default_sprite() const override { return "spr_btn_comprar_skins"; }
    void on_create() override;
    void on_alarm(int i) override;
    void on_step() override;
    void on_draw_overlay() override;
    void on_tap(const rt::Gesture& g) override;
    void on_destroy() override;
    void on_room_end() override;

    // Takes the payment for a draw on the shown tab, with the winner fixed and saved, and starts the
    // draw one step later. Anything but Iniciado leaves the file, the mirrors and the shop as they were.
    Resultado pagar(Pago pago);

    bool seleccion_en_curso() const { return en_curso_; }
    // The skin the running draw has won (0 while none runs).
    int skin_ganada() const { return en_curso_ ? numero_ganador_ : 0; }

  private:
    void comenzar();
    void tick();
    void terminar_seleccion();

    bool en_curso_ = false;
    bool premium_ = false;
    bool mision_cumplida_ = false;
    rt::InstanceId ganador_ = rt::kNoInstance;
    int numero_ganador_ = 0;
};

class BtnComprarSkinAnuncio : public rt::Instance {
    RT_KIND(BtnComprarSkinAnuncio, rt::Instance)
  public:
    int anunciosVistos = 0;
    int limiteAnuncios = 1;
    int animacion = 0;

    const char* default_sprite() const override { return "spr_btn_comprar_skin_anuncio"; }
    void on_create() override;
    void on_alarm(int i) override;
    void on_step() override;
    void on_async(const rt::AsyncEvent& e) override;
    void on_draw_overlay() override;
    void on_tap(const rt::Gesture& g) override;

  private:
    void recompensa();
    AnuncioRecompensado anuncio_;  // its own show: only that show's reward pays
};

// "Confirmar compra": the dim layer, the panel and its title, and the confirm button. It pays 2
// steps after its tap.
class BtnConfirmarCompra : public rt::Instance {
    RT_KIND(BtnConfirmarCompra, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_btn_confirmar_compra"; }
    void on_alarm(int i) override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_overlay() override;
    void on_tap(const rt::Gesture& g) override;
};

// The decline button: it closes the dialog with a click 2 steps after its tap, taking nothing.
class BtnRechazarCompra : public rt::Instance {
    RT_KIND(BtnRechazarCompra, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_btn_rechazar_compra"; }
    void on_alarm(int i) override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_overlay() override;
    void on_tap(const rt::Gesture& g) override;
};

}  // namespace juego
