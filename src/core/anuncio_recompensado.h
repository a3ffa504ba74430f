// A screen's own rewarded video: the game's one rewarded-video slot, shown on a tap when it is
// loaded, and the advert events read for the show the screen asked for and no other. Every live
// object hears every advert event, so a screen that paid on any "reward earned" would also pay for
// a video another screen showed, or pay twice for one.
#pragma once

#include <cstdint>

#include "runtime/async.h"
#include "runtime/instance.h"

namespace juego {

// What an advert event means for the screen's own show.
enum class RespuestaAnuncio {
    Ninguna,        // not an answer to its show, or a reward already counted
    Recompensa,     // its video was watched to the end: grant once
    SinRecompensa,  // its video failed to show or was closed: load the next one
};

class AnuncioRecompensado {
  public:
    // Shows the loaded video and remembers the show; false (nothing shown) when none is loaded.
    bool mostrar(const rt::Instance& self);
    // What the event means for its show; a video that failed or was closed loads the next one, so
    // the screen acts only on Recompensa (and on SinRecompensa for its own clean-up).
    RespuestaAnuncio atender(const rt::Instance& self, const rt::AsyncEvent& e);

  private:
    RespuestaAnuncio leer(const rt::AsyncEvent& e);

    std::int64_t solicitud_ = 0;  // the id show_rewarded() gave, 0 before any show
    bool pagado_ = false;         // its reward has been read
};

// The slot holds a video now. Each screen asks once per decision and acts on that one answer.
bool anuncio_recompensado_listo(const rt::Instance& self);
void cargar_anuncio_recompensado(const rt::Instance& self);
// The toast "No se ha cargado el anuncio, vuelve a intentarlo por favor." and a load.
void avisar_anuncio_no_cargado(const rt::Instance& self);
// The same toast alone, for a caller whose advert is another kind than the rewarded video.
void mostrar_aviso_anuncio_no_cargado(const rt::Instance& self);

}  // namespace juego
