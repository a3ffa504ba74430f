// The first run: title room, name entry and the story slideshow.
#include "core/primera_partida.h"

#include "core/interfaz.h"
#include "core/intro.h"
#include "core/juego.h"
#include "core/nombre_jugador.h"
#include "core/transiciones.h"
#include "runtime/audio.h"
#include "runtime/dialogs.h"
#include "runtime/engine.h"

namespace juego {

namespace {

constexpr int kBlanco = 16777215;  // white
constexpr const char* kCancionHistoria = "snd_cancion_historia";

}  // namespace

// ---- title room ----

void ControlInicio::on_create() {
    EstadoGlobal& g = global(*this);
    // Only a room start with no name asks; a name already given goes straight to the prompt.
    if (g.NombreUsuario == nombre_sin_dar()) {
        g.EntradaNombreJugador.clear();
        abrir_dialogo_nombre(*this, primera_forma(g.EntradaNombreJugador));
    }
    alfa = 1;
    iniciar_booster_en_0(*this);
}

void ControlInicio::on_async(const rt::AsyncEvent& e) {
    atender_respuesta_nombre(*this, e);
}

void ControlInicio::on_global_tap(const rt::Gesture&) {
    EstadoGlobal& g = global(*this);
    if (nombre_vacio(g.NombreUsuario)) {
        // A dialog left without a name, or a name of spaces only, would leave the prompt doing
        // nothing until the next start of the game: the tap asks again.
        const rt::Dialogs* dialogos = engine().services().dialogs;
        if (dialogos && !dialogos->text_input()) {
            g.EntradaNombreJugador.clear();
            abrir_dialogo_nombre(*this, primera_forma(g.EntradaNombreJugador));
        }
        return;
    }
    room_goto_fade(*this, "rm_historia", kBlanco, rt::Fixed(0.05));
}

void ControlInicio::on_draw_overlay() {
    // A 20-frame cycle: 0.95, 0.90, ..., 0.05, then 1 again on the frame it reaches 0.
    alfa -= rt::Fixed(0.05);
    if (alfa <= rt::Fixed(0)) alfa = 1;
    const EstadoGlobal& estado = global(*this);
    rt::Graphics& g = engine().gfx();
    texto_blanco_centrado(g, estado.FuenteCaracteres, alfa.value());
    g.draw_text(540, 1700, "(Pulsa para comenzar)", estado.EscalaFuente, estado.EscalaFuente);
    g.state.alpha = 1;
}

// ---- story ----

void Historia::on_create() {
    iniciar_booster_en_0(*this);
    if (!global(*this).musica) return;
    rt::Audio* audio = engine().services().audio;
    const rt::AssetId cancion = engine().assets().sound(kCancionHistoria);
    if (audio && cancion != rt::kNone) audio->play(cancion, 10, true);
}

void Historia::on_global_tap(const rt::Gesture&) {
    if (imagen + 1 >= frame_count()) {
        rt::Audio* audio = engine().services().audio;
        const rt::AssetId cancion = engine().assets().sound(kCancionHistoria);
        if (audio && cancion != rt::kNone) audio->stop(cancion);
        room_goto_transicion_flush(*this, "rm_nivel_1");
        return;
    }
    alfa = 0;
    ++imagen;
}

void Historia::on_draw() {
    if (sprite_index == rt::kNone) return;
    rt::Graphics& g = engine().gfx();
    // The new picture fades in over the previous one, which stays opaque behind it.
    if (imagen > 0) g.draw_sprite(sprite_index, imagen - 1, x, y);
    if (alfa < rt::Fixed(1)) alfa += rt::Fixed(0.05);
    g.draw_sprite(sprite_index, imagen, x, y, 1, 1, 0, kBlanco, alfa.value());
}

}  // namespace juego
