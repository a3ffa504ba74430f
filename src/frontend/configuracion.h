// The settings popup: the settings button of the main menu, the popup's background (counted by the
// popup guard; it closes 3 steps after a touch held outside its panel) and its row of five buttons:
// the sound, music and vibration toggles (which the pause menu also uses), the player-name button
// and the button to the credits. Everything but the settings button draws on the overlay only.
#pragma once

#include <string>
#include <vector>

#include "runtime/instance.h"

namespace juego {

class BtnConfiguracion : public rt::Instance {
    RT_KIND(BtnConfiguracion, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_btn_configuracion"; }
    void on_step() override;
    void on_tap(const rt::Gesture& g) override;
    void on_draw() override {}
    void on_draw_overlay() override;
};

class FondoConfiguracion : public rt::Instance {
    RT_KIND(FondoConfiguracion, rt::Instance)
  public:
    // While true a touch outside the panel closes the popup. Nothing in this game clears it: the
    // name is always asked through the platform's text dialog.
    bool emilinarMenu = true;

    const char* default_sprite() const override { return "spr_fondo_configuracion"; }
    void on_create() override;
    void on_alarm(int i) override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_overlay() override;
};

// A toggle of one setting. Frames: 0 on, 1 on and pressed, 2 off, 3 off and pressed. A tap flips
// the setting and nothing else: no sound or song starts or stops here. Not saved.
class BtnAjusteBase : public rt::Instance {
    RT_KIND(BtnAjusteBase, rt::Instance)
  public:
    void on_create() override;
    void on_step() override;
    void on_tap(const rt::Gesture& g) override;
    void on_draw() override {}
    void on_draw_overlay() override;

  protected:
    virtual bool& bandera() const = 0;
};

// Sound clicks only when it switches sound on: switching it off is silent.
class BtnSonido : public BtnAjusteBase {
    RT_KIND(BtnSonido, BtnAjusteBase)
  public:
    const char* default_sprite() const override { return "spr_btn_sonido"; }
    void on_tap(const rt::Gesture& g) override;

  protected:
    bool& bandera() const override;
};

class BtnMusica : public BtnAjusteBase {
    RT_KIND(BtnMusica, BtnAjusteBase)
  public:
    const char* default_sprite() const override { return "spr_btn_musica"; }

  protected:
    bool& bandera() const override;
};

class BtnVibracion : public BtnAjusteBase {
    RT_KIND(BtnVibracion, BtnAjusteBase)
  public:
    const char* default_sprite() const override { return "spr_btn_vibracion"; }

  protected:
    bool& bandera() const override;
};

// Asks for a new player name through the platform's text dialog and stores the answer by the
// first run's rules; a cancel, at the ask or at a re-ask, keeps the stored name. Only the answers
// to its own asks are taken, so none reaches the save once the popup has closed. Without a dialog
// service the tap only writes a line to the debug log.
class BtnNombreJugador : public rt::Instance {
    RT_KIND(BtnNombreJugador, rt::Instance)
  public:
    std::vector<std::string> CaracterAdmitido;
    // Its asks still waiting for an answer: a tap opens one, an accepted or cancelled answer ends
    // one, and a refused answer ends one as its re-ask opens.
    int preguntasAbiertas = 0;

    const char* default_sprite() const override { return "spr_btn_nombre_jugador"; }
    void on_create() override;
    void on_step() override;
    void on_tap(const rt::Gesture& g) override;
    void on_async(const rt::AsyncEvent& e) override;
    void on_draw() override {}
    void on_draw_overlay() override;
};

// Fades to the credits room.
class BtnInformacion : public rt::Instance {
    RT_KIND(BtnInformacion, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_btn_informacion"; }
    void on_step() override;
    void on_tap(const rt::Gesture& g) override;
    void on_draw() override {}
    void on_draw_overlay() override;
};

}  // namespace juego
