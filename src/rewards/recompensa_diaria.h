// The daily gift button of the main menu. It asks the web server once, at its creation, how long
// ago the last gift was claimed ("TiempoParaRecompensa.php"), counts the rest of the 24 hours down
// on screen, and opens the daily wheel with its spin button when the gift is due. The game keeps no
// gift time of its own: the server remembers the claims.
//
// Its looks: the loading animation (or "Sin conexión" while the network is down) until the reply,
// "Regalo en" over HH:MM:SS while counting down, "Regalo" over "listo" with the gift and a shine
// when due. A failure text, a failed request or a reply that is not plain digits leaves it loading.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/instance.h"

namespace juego {

inline constexpr std::int64_t kSegundosEntreRegalos = 86400;

// The seconds left until the gift is due, from a timer reply: "0" is due at once, s seconds since
// the last claim leave 86,400 − s (none left from 86,400 on). Anything but plain decimal digits,
// the failure texts included, gives nothing: the button keeps waiting.
std::optional<std::int64_t> segundos_para_regalo(std::string_view respuesta);

// Hours, minutes and seconds with two digits each: "23:59:59".
std::string texto_de_cuenta(std::int64_t horas, std::int64_t minutos, std::int64_t segundos);

class BtnRecompensaDiaria : public rt::Instance {
    RT_KIND(BtnRecompensaDiaria, rt::Instance)
  public:
    std::optional<std::int64_t> post;               // the timer request
    bool MostrarCotador = false;                    // the reply is known: the countdown or the due gift shows
    std::int64_t segundos = kSegundosEntreRegalos;  // left until the gift is due
    std::int64_t horas = 0, minutos = 0, segun2 = 0;  // of `segundos`; all 0: due
    int animacion = 0;                                // the loading animation's frame
    int animacionBrillo = 0;                          // the shine's frame

    bool regalo_listo() const { return MostrarCotador && horas == 0 && minutos == 0 && segun2 == 0; }
    // A granted claim: 24 hours to go, ticking from the next frame (23:59:59).
    void reiniciar_cuenta();

    const char* default_sprite() const override { return "spr_btn_recompensa_diaria"; }
    void on_create() override;
    void on_alarm(int i) override;
    void on_async(const rt::AsyncEvent& e) override;
    void on_step() override;
    void on_tap(const rt::Gesture& g) override;
    void on_draw_overlay() override;

  private:
    void calcular_campos();
};

}  // namespace juego
