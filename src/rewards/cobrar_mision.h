// The two buttons of a missions panel row: "Recoger recompensa" cashes a completed mission for a
// spin of the mission reward wheel, "Omir" skips an open one for a rewarded advert. Either hands
// the row the next kind of the rotation and raises the level of the kind that leaves.
#pragma once

#include <cstdint>

#include "core/anuncio_recompensado.h"
#include "runtime/instance.h"

namespace juego {

class DatosGuardados;

// A cash that the open panel already shows and the file does not hold yet: the mission reward
// wheel writes it with its first prize's coins, in one save, so a game killed during the spin keeps
// both the mission to cash and its coins.
struct CobroDeMision {
    std::int64_t tipo = 0;   // the kind that leaves the row
    int fila = 0;            // the row
    std::int64_t nuevo = 0;  // the kind the row takes, and the new rotation cursor
};

// Writes the cash into the caller's access: flag and progress of the leaving kind back to 0, its
// level raised, the cursor and the row's kind set. A file whose row no longer holds that completed
// kind is left alone (false), so a stale cash never clears another row's mission.
bool guardar_cobro_de_mision(DatosGuardados& d, const CobroDeMision& cobro);

class CobrarMision : public rt::Instance {
    RT_KIND(CobrarMision, rt::Instance)
  public:
    bool misionCumplida = false;           // the row's mission may be cashed
    std::int64_t numMision = 0;            // the row's kind
    int posMision = 0;                     // the row, 0 to 3 from the top
    rt::InstanceId id_ = rt::kNoInstance;  // the row's skip button

    const char* default_sprite() const override { return "spr_cobrar_mision"; }
    void on_step() override;
    void on_draw() override {}
    void on_draw_overlay() override;
    void on_tap(const rt::Gesture& g) override;
};

class BtnOmitirMisionAnuncio : public rt::Instance {
    RT_KIND(BtnOmitirMisionAnuncio, rt::Instance)
  public:
    bool activarBoton = false;  // the row's mission is open and may be skipped
    std::int64_t numMision = 0;
    int posMision = 0;
    // The advert this button showed. Every skip button hears every advert event; only the reward of
    // its own show skips its row.
    AnuncioRecompensado anuncio;

    const char* default_sprite() const override { return "spr_btn_omitir_mision_anuncio"; }
    void on_create() override;
    void on_async(const rt::AsyncEvent& e) override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_overlay() override;
    void on_tap(const rt::Gesture& g) override;

  private:
    void omitir();
};

}  // namespace juego
