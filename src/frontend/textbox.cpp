// The dialogue box: page setup, the typewriter reveal, input, choices and drawing; and the emotes.
#include "frontend/textbox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "core/interfaz.h"
#include "core/juego.h"
#include "frontend/dialogo.h"
#include "runtime/audio.h"
#include "runtime/colour.h"
#include "runtime/engine.h"
#include "runtime/text_layout.h"

namespace juego {

namespace {

// Plays a dialogue page by page: it reveals text letter by letter, takes input, runs the callbacks
// of pages and options, and draws the result as an overlay. preparar_pagina turns the current
// page's values into letters, row breaks and pairs, and must run before that page is drawn.
// charCount joins input and drawing: revelar advances it during the draw, and on_step compares it
// with str_len to decide whether a press completes the text or leaves the page. seguir picks the
// next page and closes the box if there is none to go to. Emote is the picture shown above a
// speaker.
constexpr int kBlanco = 16777215;  // white
constexpr int kPausaComa = 10;     // frames after "," and "."
constexpr int kPausaFuerte = 20;   // frames after "?" and "!"
constexpr int kEsperaEleccion = 10;
constexpr int kPrioridadVoz = 1;
constexpr double kGiroMaximo = 20;  // degrees of the swing effect
const char* const kPulsaParaContinuar = "(Pulsa para continuar)";

// The start positions of the pairs may be anything a caller wrote; far outside any page they only
// need to stay unequal to every position, so they are held at a size the decimal type can carry.
rt::Fixed fijo(double v) {
    // Letter positions start at 1, so a start of -1 never matches one and the pair stays inactive.
    if (!std::isfinite(v)) return rt::Fixed(-1);
    return rt::Fixed(std::clamp(v, -1e12, 1e12));
}

// Encodes one code point so that a single letter can be handed to the text drawing. For example ñ,
// 0xF1, takes the two-byte branch: 0xC0 | 3 gives 0xC3 and 0x80 | 0x31 gives 0xB1.
std::string utf8_de(uint32_t c) {
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 0x3F));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

bool es_vocal(uint32_t c) {
    // std::tolower is only defined for values that fit an unsigned char (or EOF), so larger code
    // points skip it. Accented vowels such as á do not count as vowels here.
    if (c < 0x80) c = uint32_t(std::tolower(int(c)));
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// Maps the "never given" marker to no offset, which means a real offset of exactly -1 cannot be
// expressed.
double desplazamiento(double d) {
    return d == -1 ? 0 : d;
}

}  // namespace

// Returns the 1-based positions of the letters that begin a new row, given a fixed letter width w
// and a row width W. b is where the current row starts and s is the space (or last letter) that
// ends the current word. With "hola mundo", w = 10 and W = 80, the word at 1 ends at 5 and
// measures 50, so it fits; the word at 6 ends at 10 and would bring the row to 100, so the result
// is {6}.
std::vector<int> calcular_saltos(const std::vector<uint32_t>& texto, double w, double W) {
    const int L = int(texto.size());
    auto en = [&](int p) { return texto[size_t(p - 1)]; };
    std::vector<int> saltos;
    int b = 0, s = 0;
    for (int p = 1; p <= L; ++p) {
        // Rows are only weighed where a word starts: a word wider than a row stays whole.
        if (p < s) continue;
        s = p;
        while (s < L && en(s) != ' ') ++s;
        if ((s - b) * w >= W) {
            b = p;
            saltos.push_back(p);
        }
    }
    return saltos;
}

// ---------------------------------------------------------------- Textbox

bool Textbox::pagina_de_opciones() const {
    // The bounds test must come first, because type is indexed by page. A type that is not a
    // number also makes an ordinary text page.
    return page >= 0 && page < paginas() && type[size_t(page)].es(1);
}

// Takes a 1-based position and answers 0 outside the text, so revelar can ask for letter 0 while
// charCount is still below 1.
uint32_t Textbox::letra(int64_t n) const {
    return n >= 1 && n <= int64_t(letras_.size()) ? letras_[size_t(n - 1)] : 0;
}

void Textbox::on_create() {
    rt::Engine& e = engine();
    // The counts are compared with 1 because this box is already among the instances. A surplus
    // box leaves before any of its fields are set up.
    if (e.count<Textevent>() > 1 || e.count<Textbox>() > 1) {
        destroy();
        return;
    }
    const rt::Assets& a = e.assets();
    dialogue_box = a.sprite("spr_dialoguebox");
    name_box = a.sprite("spr_namebox");
    portrait_frame = a.sprite("spr_portraitframe");
    finished_effect = a.sprite("spr_dialoguefinished");
    emote_sprite = a.sprite("spr_emotes");
    choice_snd_effect = select_snd_effect = a.sound("snd_voice1");
    name_font = a.font("ftn_dialogo");
    const double fps = e.room_speed() > 0 ? e.room_speed() : 60;
    // A sprite without information leaves the sizes at their initial values instead of failing.
    if (const rt::SpriteInfo* s = a.sprite_info_or_null(dialogue_box)) {
        boxWidth = s->width * scale;
        boxHeight = s->height;
    }
    if (const rt::SpriteInfo* s = a.sprite_info_or_null(portrait_frame)) portraitWidth = s->width * scale;
    gb_diff = rt::kOverlayWidth - boxWidth;
    if (const rt::SpriteInfo* s = a.sprite_info_or_null(finished_effect)) {
        finishede_num = s->frames;
        // Converts the sprite's own rate into frames per draw: 15 frames per second in a room
        // running at 60 gives 0.25.
        finishede_spd = rt::Fixed(s->fps / fps);
    }
}

void Textbox::on_destroy() {
    // Speakers open their dialogue whenever no box is open, so one that outlived the box would
    // start the conversation again.
    engine().for_each<Speaker>([](Speaker& s) { s.destroy(); });
}

void Textbox::on_alarm(int i) {
    if (i == 0) {
        preparar_pagina();
    } else if (i == 1) {
        pause = false;
        // Steps past the punctuation mark that caused the pause. At 0.5 per draw, a count of 5
        // would otherwise become 5.5, land on the same mark and pause again.
        charCount += 1;
    } else if (i == 2) {
        const size_t p = size_t(page);
        // Copies, not references: a callback may change the box's lists while it runs.
        if (const Valor guiones = executeScript[p]; guiones.es_lista()) {
            // On an option page the scripts are a list with one call list per option. With {{f,
            // 3}, 0}, option 0 runs f with 3 and option 1 runs nothing, since llamar ignores
            // anything but a list.
            const Lista& l = guiones.lista();
            if (choice < 0 || size_t(choice) >= l.size())
                return cerrar_por_falta("the scripts of option " + std::to_string(choice));
            llamar(l[size_t(choice)]);
            // The callback may have destroyed the box, in which case it must not turn the page.
            if (!alive()) return;
        }
        if (page + 1 < paginas()) {
            const Valor siguiente = nextline[p];
            if (!siguiente.es_lista() || choice < 0 || size_t(choice) >= siguiente.lista().size())
                return cerrar_por_falta("the next line of option " + std::to_string(choice));
            seguir(siguiente.lista()[size_t(choice)], "the next line");
        } else {
            destroy();
        }
        // Unlocks input, which on_step ignores on an option page from the moment a choice is made.
        chosen = false;
    }
}

void Textbox::cerrar_por_falta(const std::string& que) {
    engine().log().write("Textbox page " + std::to_string(page) + ": " + que + " is missing; the box closes");
    destroy();
}

// Reads a next-line entry: -1 closes the box, 0 means the following page, and other numbers are
// zero-based page indices. From page 2, an entry of 0 leads to page 3 and an entry of 5 to page 5.
// Page 0 therefore cannot be a jump target. Fractions, NaN and indices outside the dialogue close
// the box with a log entry.
void Textbox::seguir(const Valor& entrada, const char* que) {
    if (!entrada.es_numero()) return cerrar_por_falta(std::string(que) + " (not a page number)");
    const double k = entrada.numero();
    if (k == -1) {
        destroy();
        return;
    }
    const double destino = k == 0 ? page + 1 : k;
    if (destino != std::floor(destino) || destino < 0 || destino >= paginas())
        return cerrar_por_falta("page " + entrada.como_texto());
    page = int(destino);
    preparar_pagina();
}

// Resets the reveal counters and derives what the drawing needs from the page's values. It has to
// run after each change of page, otherwise letters, breaks and pairs still belong to the previous
// one.
void Textbox::preparar_pagina() {
    if (page < 0 || page >= paginas()) return cerrar_por_falta("page " + std::to_string(page));
    rt::Engine& e = engine();
    const size_t p = size_t(page);
    charCount = 0;
    finishede_count = 0;
    portrait_talk_c = portrait_idle_c = 0;
    text_speed_c = 0;
    audio_c = 0;

    // A value that is not a list (the -1 of "no effects" among them) gives no pairs.
    auto pares = [](const Valor& v) {
        std::vector<Par> out;
        const Lista& l = v.lista();
        // The list is flat, start then value: {1, 0.5, 10, 1} becomes the pairs (1, 0.5) and (10,
        // 1). A last element without a partner is dropped.
        for (size_t i = 0; i + 1 < l.size(); i += 2) out.push_back({fijo(l[i].numero()), l[i + 1].numero()});
        return out;
    };
    pares_efecto_ = pares(effects[p]);
    pares_color_ = pares(text_col[p]);
    pares_velocidad_.clear();
    for (const Par& v : pares(text_speed[p])) pares_velocidad_.push_back({v.inicio, fijo(v.valor)});

    // The box is centred, then shifted right by half the portrait's width when the page has a
    // portrait. The finished marker below is placed from this value, so the order matters.
    pos_x = (rt::kOverlayWidth - boxWidth) / 2 + (portrait[p] != rt::kNone ? portraitWidth / 2 : 0);
    finishede_x = pos_x + boxWidth - x_buffer;
    finishede_y = pos_y + boxHeight - y_buffer + 350;

    rt::Graphics& g = e.gfx();
    // The font has to be selected before measuring. The width of "M" then serves as the width of
    // every column, both for the row breaks and for placing letters.
    g.state.font = font[p];
    g.state.font_is_sprite = false;
    charSize = g.string_width("M");
    stringHeight = g.string_height("M");

    // Option pages are drawn straight from text[p], so they leave the letters and str_len of the
    // last text page in place; code that uses str_len must check the page type first.
    if (!pagina_de_opciones()) {
        text_NE = text[p].como_texto();
        letras_ = rt::decode_utf8(text_NE);
        letras_utf8_.clear();
        for (uint32_t c : letras_) letras_utf8_.push_back(utf8_de(c));
        str_len = int(letras_.size());
        breakpoints = calcular_saltos(letras_, charSize, boxWidth - 2 * x_buffer);
    }

    const double emote = emotes[p].numero_o(-1);
    if (emote != -1) {
        rt::Instance* quien = e.get(speaker[p]);
        if (!quien) {
            e.log().write("Textbox page " + std::to_string(page) + ": its speaker is gone, no emote shown");
            return;
        }
        Emote& m = e.create<Emote>(quien->x, quien->y - quien->sprite_height() - 2, -99);
        m.sprite_index = emote_sprite;
        m.image_index = emote;
        m.image_speed = 0;
        m.creator = rt::Handle<>(quien->id());
        m.mode = 1;
    }
}

void Textbox::sonar(rt::AssetId sonido, int prioridad) {
    rt::Audio* audio = engine().services().audio;
    if (global(*this).sonido && audio && sonido != rt::kNone) audio->play(sonido, prioridad, false);
}

void Textbox::on_step() {
    if (page < 0 || page >= paginas()) return;
    rt::Input& in = engine().input();
    if (pagina_de_opciones()) {
        // Between choosing and alarm 2 the choice is frozen, so the option that gets highlighted
        // is the one that is carried out.
        if (chosen) return;
        if (in.began()) {
            chosen = true;
            alarm[2] = kEsperaEleccion;
            sonar(select_snd_effect, priority_snd_effect);
        }
        const int paso = (in.key_pressed(down_key) ? 1 : 0) - (in.key_pressed(up_key) ? 1 : 0);
        if (paso != 0) {
            choice += paso;
            sonar(choice_snd_effect, priority_snd_effect);
        }
        const Valor& t_p = text[size_t(page)];
        const int opciones = t_p.es_lista() ? int(t_p.lista().size()) : 1;
        // Wraps at both ends: with three options, moving up from 0 gives 2 and moving down from 2
        // gives 0. The test runs even without a key press, so a choice left over from a longer
        // option page falls back to 0.
        if (choice < 0) {
            choice = opciones - 1;
        } else if (choice > opciones - 1) {
            choice = 0;
        }
        return;
    }
    if (!in.began()) return;
    // A first press only completes the text. The page's script and the change of page wait for a
    // press made once the text is complete.
    if (charCount < rt::Fixed(str_len)) {
        charCount = str_len;
        return;
    }
    // The page's script runs on leaving the page, not on entering it, and it may destroy the box,
    // hence the test that follows.
    user_event(0);
    if (!alive()) return;
    if (page + 1 < paginas()) {
        seguir(Valor(nextline[size_t(page)]), "the next line");
    } else {
        destroy();  // the last page's next line is never read
    }
}

void Textbox::on_user_event(int n) {
    if (n != 0 || page < 0 || page >= paginas()) return;
    llamar(executeScript[size_t(page)]);
}

// Runs a call list: the first element is the callback and the rest are its parameters, so {f, 1,
// 2} calls f with 1 and 2. The argument is taken by value, which keeps the list alive even if the
// callback replaces the box's own copy.
void Textbox::llamar(Valor llamada) {
    if (!llamada.es_lista() || llamada.lista().empty()) return;
    const Lista& c = llamada.lista();
    script_execute_alt(*this, c.front(), Lista(c.begin() + 1, c.end()));
}

// ---------------------------------------------------------------- drawing

void Textbox::revelar() {
    // Advances the reveal by one draw and handles what the newly reached letter causes: a pause, a
    // voice sound or a talking frame. Being called from the draw event, it ties the typing speed
    // to the number of draws.
    if (charCount >= rt::Fixed(str_len) || pause) return;
    const size_t siguiente = size_t(text_speed_c) + 1;
    // The match is exact, so a speed change needs a start the count really lands on. At 0.5 per
    // draw, a start of 4 is met after 3.5; at 0.3 the count goes from 3.9 to 4.2 and misses it.
    // The first pair applies from the beginning, whatever its start.
    if (siguiente < pares_velocidad_.size() && charCount == pares_velocidad_[siguiente].inicio)
        ++text_speed_c;
    charCount += pares_velocidad_.empty() ? rt::Fixed(0.5) : pares_velocidad_[size_t(text_speed_c)].velocidad;

    const uint32_t c = letra(charCount.floor());
    if (c == 0 || c == ' ') return;
    if (c == ',' || c == '.' || c == '?' || c == '!') {
        pause = true;
        alarm[1] = c == ',' || c == '.' ? kPausaComa : kPausaFuerte;
        return;
    }
    const size_t p = size_t(page);
    if (portrait_talk[p] == rt::kNone) {
        // At fractional speeds the same letter is visited on several draws, so audio_c holds the
        // count at which the next sound may play. At 0.5 per draw a sound at 1 sets it to 3, and
        // the following one comes four draws later.
        if (charCount >= audio_c) {
            sonar(voice[p], kPrioridadVoz);
            audio_c = charCount + rt::Fixed(2);
        }
        return;
    }
    portrait_talk_c += portrait_talk_s[p];
    if (es_vocal(c)) {
        // A vowel forces the open mouth, while other letters let the animation run on. Spaces and
        // punctuation return earlier, so the talking portrait is not drawn on those draws.
        portrait_talk_c = open_mouth_frame;
        if (charCount > audio_c) {
            sonar(voice[p], kPrioridadVoz);
            audio_c = charCount + rt::Fixed(2);
        }
    }
    if (portrait_talk_c > rt::Fixed(portrait_talk_n[p])) portrait_talk_c = 0;
    engine().gfx().draw_sprite(portrait_talk[p], portrait_talk_c,
                               pos_x - portraitWidth + scale * desplazamiento(portrait_talk_x[p]),
                               pos_y + scale * desplazamiento(portrait_talk_y[p]), scale, scale);
}

// Redraws the revealed letters from the first one, replaying effects, colours and row breaks along
// the way, because none of these is stored per letter.
void Textbox::dibujar_letras() {
    rt::Engine& e = engine();
    rt::Graphics& g = e.gfx();
    const double f = freq * std::numbers::pi / (e.room_speed() > 0 ? e.room_speed() : 60);
    ++t;
    // charCount can pass the end, through a speed above 1 or the extra step after a pause, so it
    // is capped before it indexes the letters.
    const int64_t ultimo = std::min<int64_t>(charCount.floor(), str_len);
    size_t ie = 0, ic = 0, ib = 0;
    int efecto = 0, color = default_col, columna = 0, fila = 0;
    for (int64_t n = 1; n <= ultimo; ++n) {
        // The pair cursors only move forward, so starts must be in ascending order and at least 1.
        // With {3, 1, 6, 0}, letters 3 to 5 shake and the text is plain again from 6.
        if (ie < pares_efecto_.size() && pares_efecto_[ie].inicio == rt::Fixed(int(n)))
            efecto = int(pares_efecto_[ie++].valor);
        if (ic < pares_color_.size() && pares_color_[ic].inicio == rt::Fixed(int(n)))
            color = int(pares_color_[ic++].valor);
        if (ib < breakpoints.size() && breakpoints[ib] == n) {
            ++fila;
            columna = 0;
            ++ib;
        }
        double x = X_TextoDialogo + columna * charSize;
        double y = pos_y + y_buffer + fila * stringHeight;
        // Counted before the space test, so that spaces still take up a column.
        ++columna;
        const uint32_t c = letras_[size_t(n - 1)];
        if (c == ' ') continue;  // a space draws nothing, whatever its effect
        const std::string& l = letras_utf8_[size_t(n - 1)];
        const double fase = double(t + n) * f;
        std::array<int, 4> esquinas{color, color, color, color};
        double escala = 1, angulo = 0, opacidad = 1;
        bool centrada = false;
        switch (efecto) {
            case 1:
                x += e.random().random_range(-1, 1);
                y += e.random().random_range(-1, 1);
                break;
            case 2:
                // Uses t alone, so the affected letters rise and fall together; effect 4 adds the
                // letter's position to the phase, which makes a travelling wave.
                y += amplitude * std::sin(double(t) * f);
                break;
            case 3:
            case 4: {
                if (efecto == 4) y += amplitude * std::sin(fase);
                const double arriba = double(t + n), abajo = arriba + (efecto == 3 ? 34 : 45);
                const int c_arriba = rt::colour_hsv(arriba, 255, 255),
                          c_abajo = rt::colour_hsv(abajo, 255, 255);
                esquinas = {c_arriba, c_arriba, c_abajo, c_abajo};
                break;
            }
            case 5:
                centrada = true;
                angulo = kGiroMaximo * std::sin(fase);
                break;
            case 6:
                centrada = true;
                escala = std::abs(std::sin(fase));
                break;
            case 7:
                opacidad = std::clamp(std::sin(fase) + e.random().random_range(-1, 1), 0.0, 1.0);
                break;
            default:
                break;
        }
        // Turning and scaling should happen around the middle of the letter, so it is drawn
        // centred in its cell. The alignment is put back at once because the other letters are
        // placed by their top left corner.
        if (centrada) {
            g.state.halign = rt::HAlign::Center;
            g.state.valign = rt::VAlign::Middle;
            g.draw_text_colour(x + charSize / 2, y + stringHeight / 2, l, escala, escala, angulo, -1, -1,
                               esquinas, opacidad);
            alineacion_por_defecto(g);
        } else {
            g.draw_text_colour(x, y, l, 1, 1, 0, -1, -1, esquinas, opacidad);
        }
    }
    if (charCount >= rt::Fixed(str_len)) {
        finishede_count += finishede_spd;
        if (finishede_count >= rt::Fixed(finishede_num)) finishede_count = 0;
        const double n = double(ultimo + 1);
        g.draw_sprite(finished_effect, finishede_count,
                      finishede_x + amplitude * std::sin((double(t) + n) * f), finishede_y);
    }
}

void Textbox::dibujar_opciones() {
    rt::Graphics& g = engine().gfx();
    const Valor& t_p = text[size_t(page)];
    // A text that is not a list acts as a single option, matching the count of 1 that on_step
    // uses.
    const Lista opciones = t_p.es_lista() ? t_p.lista() : Lista{t_p};
    const double W = boxWidth - 2 * x_buffer;
    int mas_filas = 0;
    for (size_t i = 0; i < opciones.size(); ++i) {
        const std::string s = "* " + opciones[i].como_texto();
        const bool marcada = int(i) == choice;
        const int c = marcada ? (chosen ? select_col : choice_col) : kBlanco;
        g.draw_text_colour(pos_x + x_buffer, pos_y + y_buffer + double(int(i) + mas_filas) * stringHeight, s,
                           1, 1, 0, stringHeight, W, {c, c, c, c}, 1);
        // A wrapped option pushes the ones after it down by one row, however many it takes.
        if (g.string_width(s) > W) ++mas_filas;
    }
}

void Textbox::on_draw_overlay() {
    if (page < 0 || page >= paginas()) return;
    rt::Graphics& g = engine().gfx();
    const size_t p = size_t(page);
    g.draw_sprite(dialogue_box, 0, X_FondoTextoDialogo, Y_FondoTextoDialogo, scale, scale);
    // Taken before revelar runs, so the idle portrait starts on the draw after the one that
    // reveals the last letter.
    const bool completa = pagina_de_opciones() || charCount >= rt::Fixed(str_len);
    if (portrait[p] != rt::kNone) {
        g.draw_sprite(portrait[p], emotion[p].numero(), X_SpritePersonajeHablando, Y_SpritePersonajeHablando,
                      scale, scale);
        if (completa && portrait_idle[p] != rt::kNone) {
            portrait_idle_c += portrait_idle_s[p];
            if (portrait_idle_c >= rt::Fixed(portrait_idle_n[p])) portrait_idle_c = 0;
            g.draw_sprite(portrait_idle[p], portrait_idle_c,
                          pos_x - portraitWidth + scale * desplazamiento(portrait_idle_x[p]),
                          pos_y + scale * desplazamiento(portrait_idle_y[p]), scale, scale);
        }
    }
    g.state.font_is_sprite = false;
    if (name[p] != "None") {
        g.draw_sprite(name_box, 0, name_box_x, name_box_y, scale, scale);
        g.state.font = name_font;
        g.state.halign = rt::HAlign::Center;
        g.draw_text_colour(name_box_text_x, name_box_text_y, name[p], 1, 1, 0, -1, -1,
                           {name_col, name_col, name_col, name_col}, 1);
        g.state.halign = rt::HAlign::Left;
    }
    // The name was drawn in its own font, so the page's font is selected again before the text.
    g.state.font = font[p];
    alineacion_por_defecto(g);
    if (pagina_de_opciones()) {
        dibujar_opciones();
    } else {
        // Revealing comes before drawing the letters, so a letter appears on the same draw in
        // which the count reaches it.
        revelar();
        dibujar_letras();
    }
    g.state.halign = rt::HAlign::Center;
    g.state.valign = rt::VAlign::Middle;
    g.draw_text_colour(X_PulsaParaContinuar, Y_PulsaParaContinuar, kPulsaParaContinuar, 1, 1, 0, -1, -1,
                       {kBlanco, kBlanco, kBlanco, kBlanco}, 1);
    alineacion_por_defecto(g);
}

// ---------------------------------------------------------------- Emote

void Emote::on_create() {
    if (const Textbox* caja = engine().first<Textbox>()) interact_key = caja->interact_key;
}

void Emote::on_step() {
    ++timer;
    if (mode == 0) {
        // Mode 0 follows its creator and starts fading after half a second: with a room speed of
        // 60, on step 31. If the creator is gone, the emote stays where it last was.
        if (timer > engine().room_speed() / 2) {
            alpha -= rt::Fixed(0.1);
            if (alpha <= rt::Fixed(0)) return destroy();
        }
        if (const rt::Instance* c = engine().get(creator)) {
            x = c->x;
            y = c->y - c->sprite_height();
        }
    } else {
        // The press is remembered in fade, so a single one is enough for the whole fade-out.
        if (engine().input().began()) fade = true;
        if (fade) {
            alpha -= rt::Fixed(0.1);
            if (alpha <= rt::Fixed(0)) return destroy();
        }
    }
    image_alpha = alpha;
}

}  // namespace juego
