// The dialogue box and the emotes it shows above a page's speaker.
//
// `Textbox` shows one page at a time on the overlay: the panel, the speaker's portrait and name, and
// either the page text, revealed letter by letter with punctuation pauses, voice blips and per-letter
// effects and colours, or a list of options with a highlight. A touch anywhere completes the reveal,
// the next one leaves the page. Only create_dialogue (speaker.h) creates a box and fills its per-page
// lists. It is no modal popup: it pauses nothing and the buttons behind it keep answering.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/speaker.h"
#include "runtime/fixed.h"
#include "runtime/input.h"
#include "runtime/instance.h"

namespace juego {

// Where a new row starts, for a text of these characters wrapped as if each were w wide in rows of
// width W. Positions count characters from 1; a break at 1 leaves the first row empty. The first row
// is measured from position 0, so it holds one character fewer than the rows after it.
std::vector<int> calcular_saltos(const std::vector<uint32_t>& texto, double w, double W);

class Textbox : public rt::Instance {
    RT_KIND(Textbox, rt::Instance)
  public:
    // ---- layout on the overlay ----
    int scale = 5;
    double X_FondoTextoDialogo = 450, Y_FondoTextoDialogo = 450;            // the panel
    double X_SpritePersonajeHablando = 50, Y_SpritePersonajeHablando = 50;  // the portrait
    double name_box_x = 350, name_box_y = 350;
    double name_box_text_x = 50, name_box_text_y = 350;
    double X_TextoDialogo = 450, Y_TextoDialogo = 540;
    double X_PulsaParaContinuar = 960, Y_PulsaParaContinuar = 840;

    // ---- creation values ----
    int interact_key = 1;  // the primary pointer: a touch going down anywhere
    rt::Key up_key = rt::Key::Up, down_key = rt::Key::Down;
    int x_buffer = 5, y_buffer = 5;
    rt::AssetId dialogue_box = rt::kNone, name_box = rt::kNone, portrait_frame = rt::kNone;
    rt::AssetId finished_effect = rt::kNone, emote_sprite = rt::kNone;
    rt::AssetId choice_snd_effect = rt::kNone, select_snd_effect = rt::kNone;
    int priority_snd_effect = 5;
    int default_col = 16777215;  // white
    int choice_col = 65535;      // yellow
    int select_col = 4235519;    // orange
    int name_col = 4235519;      // orange
    rt::AssetId name_font = rt::kNone;
    int open_mouth_frame = 1;
    double amplitude = 4, freq = 2;
    double boxWidth = 0, boxHeight = 0, portraitWidth = 0, gb_diff = 0;
    int finishede_num = 1;
    rt::Fixed finishede_spd = 0;

    // ---- per-page lists (create_dialogue fills them; one entry a page) ----
    std::vector<Valor> text, type, nextline, executeScript, effects, text_speed, text_col, emotion, emotes;
    std::vector<rt::AssetId> portrait, voice, font;
    std::vector<std::string> name;
    std::vector<rt::Handle<rt::Instance>> speaker;
    std::vector<rt::AssetId> portrait_talk, portrait_idle;
    std::vector<double> portrait_talk_x, portrait_talk_y, portrait_idle_x, portrait_idle_y;
    std::vector<int> portrait_talk_n, portrait_idle_n;
    std::vector<rt::Fixed> portrait_talk_s, portrait_idle_s;

    // ---- running state ----
    int page = 0;
    rt::Fixed charCount = 0;
    int str_len = -1;
    std::string text_NE;
    std::vector<int> breakpoints;
    bool pause = false;
    rt::Fixed audio_c = 0;
    int text_speed_c = 0;
    int choice = 0;
    bool chosen = false;
    int64_t t = 0;
    double charSize = 1, stringHeight = 1;
    rt::Fixed portrait_talk_c = 0, portrait_idle_c = 0;
    rt::Fixed finishede_count = 0;
    double pos_x = 0, pos_y = 540;
    double finishede_x = 0, finishede_y = 0;

    int paginas() const { return int(text.size()); }
    bool pagina_de_opciones() const;
    // The current text page's characters, decoded once at page setup (position n is letra(n)).
    const std::vector<uint32_t>& letras() const { return letras_; }

    void on_create() override;
    void on_destroy() override;
    void on_alarm(int i) override;
    void on_step() override;
    void on_user_event(int n) override;
    void on_draw() override {}
    void on_draw_overlay() override;

    // Page setup (its alarm 0, never started as a timer): create_dialogue runs it for page 0 and
    // the box after every page change. A page that does not exist closes the box.
    void preparar_pagina();

  private:
    struct Par {
        rt::Fixed inicio;
        double valor;
    };
    struct ParVelocidad {
        rt::Fixed inicio;
        rt::Fixed velocidad;
    };

    // The character at position n, or 0 where there is none (position 0, or past the end).
    uint32_t letra(int64_t n) const;
    void revelar();
    void dibujar_letras();
    void dibujar_opciones();
    void sonar(rt::AssetId sonido, int prioridad);
    // Runs a call list (its first element the callback, the rest its parameters); anything else
    // runs nothing. Taken by value: the callback may change the box's lists while it runs.
    void llamar(Valor llamada);
    // Acts on a next-line entry: -1 closes, 0 the next page, k page k; anything else is a missing
    // target and closes the box with a log line.
    void seguir(const Valor& entrada, const char* que);
    void cerrar_por_falta(const std::string& que);

    std::vector<uint32_t> letras_;
    std::vector<std::string> letras_utf8_;
    std::vector<Par> pares_efecto_, pares_color_;
    std::vector<ParVelocidad> pares_velocidad_;
};

// The small sprite a page shows above its speaker. Mode 0 follows its creator and fades by itself
// after half a second; mode 1 (what the box creates) stays in place until a touch starts its fade.
// Drawn in the world by its sprite, at its frame, which never animates.
class Emote : public rt::Instance {
    RT_KIND(Emote, rt::Instance)
  public:
    int mode = 0;
    int timer = 1;
    rt::Handle<rt::Instance> creator;
    int interact_key = 1;
    bool fade = false;
    rt::Fixed alpha = 1;

    void on_create() override;
    void on_step() override;
};

}  // namespace juego
