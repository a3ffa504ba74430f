// The missions button of the main menu, with its badge of missions waiting to be cashed, and the
// missions panel it opens: four rows, each a mission's text and progress line with its cash and
// skip buttons (cobrar_mision.h). The panel closes on a touch held outside it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "rewards/misiones.h"
#include "runtime/fixed.h"
#include "runtime/instance.h"

namespace juego {

class DatosGuardados;

// Whether the row's mission is completed and waits to be cashed: its kind is one of the ten that
// exist and its completion flag is 1. A kind outside 0 to 9 (a damaged file) is never cashable.
bool mision_por_cobrar(const DatosGuardados& d, std::int64_t tipo);
// The missions waiting to be cashed: the distinct kinds standing in rows 0 to 3 that are. A flag
// left on a kind in no row counts nothing, since no row could cash it.
int misiones_por_cobrar(const DatosGuardados& d);
// The first row, from the top, whose mission waits to be cashed; -1 when none does.
int primera_fila_por_cobrar(const DatosGuardados& d);

class BtnVerMisiones : public rt::Instance {
    RT_KIND(BtnVerMisiones, rt::Instance)
  public:
    int misionesCumplidas = 0;  // the badge: missions waiting when the button was created
    rt::Fixed alfa = 0.5;       // the badge's pulse

    const char* default_sprite() const override { return "spr_btn_ver_misiones"; }
    void on_create() override;
    void on_step() override;
    void on_draw_overlay() override;
    void on_tap(const rt::Gesture& g) override;
};

class FondoControlMisiones : public rt::Instance {
    RT_KIND(FondoControlMisiones, rt::Instance)
  public:
    // By kind 0 to 9: the progress line, the target (kinds 0 to 7) and the panel text.
    std::array<std::string, kTiposDeMision> textoProgreso{};
    std::array<std::int64_t, 8> dificultadMision{};
    std::array<std::string, kTiposDeMision> textoMision{};
    // By row 0 to 3: the row's kind.
    std::array<std::int64_t, kFilasDeMisiones> misionActual{};

    const char* default_sprite() const override { return "spr_fondo_control_misiones"; }
    // Reads the file once and creates the rows' buttons.
    void on_create() override;
    void on_alarm(int i) override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_overlay() override;

    // A row has taken a new kind (a cash or a skip): its kind, and the line of the kind that left
    // it, back to 0.
    void cambiar_fila(int fila, std::int64_t tipo_que_sale, std::int64_t tipo_nuevo);
};

}  // namespace juego
