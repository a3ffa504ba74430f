// The speakers that carry dialogue into the box: `Dialogo` with the level dialogues, its two
// speakers `Personaje1` and `Personaje2`, and the one-shot trigger `Textevent` that opens a dialogue
// from code through create_textevent. No room of the game places a speaker yet: a dialogue opens
// only where a room places one.
#pragma once

#include "frontend/speaker.h"

namespace juego {

// Fills the dialogue for the level being played; the speaker base's step opens it.
class Dialogo : public Speaker {
    RT_KIND(Dialogo, Speaker)
  public:
    const char* default_sprite() const override { return "spr_dialogo"; }
    void on_user_event(int n) override;
};

// The two speakers of the level dialogue, created on demand by personaje_hablante. Their creation
// replaces the speaker base's, so they have no talking or idle portrait.
class Personaje1 : public Speaker {
    RT_KIND(Personaje1, Speaker)
  public:
    const char* default_sprite() const override { return "spr_personaje1"; }
    void on_create() override;
};

class Personaje2 : public Speaker {
    RT_KIND(Personaje2, Speaker)
  public:
    const char* default_sprite() const override { return "spr_personaje2"; }
    void on_create() override;
};

// Opens one dialogue and goes in the first step after its box is gone. Speaks its own pages with
// no portrait and no name panel.
class Textevent : public rt::Instance, public Hablante {
    RT_KIND(Textevent, rt::Instance)
  public:
    void on_create() override;
    void on_step() override;
    void on_user_event(int n) override;
};

// Opens a dialogue through a new Textevent, with create_dialogue's two to ten parameters. Returns
// the trigger (a handle to nothing when it removed itself because a box is open), or no handle
// while another trigger exists.
rt::Handle<Textevent> create_textevent(rt::Instance& self, const Lista& parametros);

}  // namespace juego
