// The credits room's scrolling art: the credits paragraph and the testers over a background the
// player drags and flicks up and down between its two limits, with the links placed on it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "runtime/instance.h"

namespace rt {
class Engine;
}

namespace juego {

// Who the credits name. The accent font shows only capitals, digits and its few marks.
struct Creditos {
    std::string_view nombre;
    std::array<std::string_view, 4> testers;
};
inline constexpr Creditos kCreditos = {"EQUIPO RUNNER", {"TESTER 1", "TESTER 2", "TESTER 3", "TESTER 4"}};

// The art's origin is the middle of its top edge; its y runs from LimiteDerecha (its bottom on the
// room's bottom) to LimiteIzquierda (its top on the room's top). A drag moves it one to one and is
// anchored again at a limit, so reversing moves it at once; a flick hands its last vertical movement
// over as a speed halved every step. While it exists the drag threshold is 0.05 inch.
class FondoCreditos : public rt::Instance {
    RT_KIND(FondoCreditos, rt::Instance)
  public:
    double drag_offsetY = 0;
    double flickVelY = 0;
    double movimiento = 0;
    bool isFlick = false;
    double LimiteDerecha = 0;
    double LimiteIzquierda = 0;
    std::array<std::string, 6> texto;

    const char* default_sprite() const override { return "spr_fondo_creditos"; }
    void on_create() override;
    void on_step() override;
    void on_drag_start(const rt::Gesture& g) override;
    void on_dragging(const rt::Gesture& g) override;
    void on_drag_end(const rt::Gesture& g) override;
    void on_flick(const rt::Gesture& g) override;
    void on_draw_overlay() override;

    // "PROGRAMACI%N POR: <name>, DISE<O POR: <name>, M&SICA POR: <name>, S$GUENOS EN NUESTRAS REDES:"
    static std::string parrafo();
};

// The art at the room's top and the seven links on it, in two rows between the paragraph and the
// testers.
void colocar_fondo_creditos(rt::Engine& e);

}  // namespace juego
