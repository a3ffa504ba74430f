// The dialogue box: row breaks, the typewriter reveal and its pauses, touches, speed pairs, voice
// blips, page jumps and callbacks, choices, emotes, the layout and the letter effects.
#include "frontend/textbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "frontend/escena_dialogo.h"
#include "runtime/colour.h"

using namespace juego;
using prueba::EscenaDialogo;
using Layer = rt::RecordingGraphics::Layer;

namespace {

// Colours are packed with red in the lowest byte, then green, then blue. Orange is 255 + 160 * 256
// + 64 * 65536 = 4235519, and yellow is full red plus full green, 65535.
constexpr int kBlanco = 16777215, kAmarillo = 65535, kNaranja = 4235519;

// Break positions count characters, so a text is decoded first; an accented letter takes two bytes
// in UTF-8 but is one position.
std::vector<uint32_t> codigos(const std::string& s) {
    return rt::decode_utf8(s);
}

// A page callback that writes its first parameter down.
Valor anotar(std::vector<std::string>& en) {
    // The callback keeps a reference to the list, so the list has to live until the last callback
    // has run. A call without parameters is written down as an empty string, so it still counts.
    return [&en](rt::Instance&, const Lista& p) { en.push_back(p.empty() ? "" : p[0].como_texto()); };
}

TEST(CalcularSaltos, FilasComoTabla) {
    struct Caso {
        const char* nombre;
        const char* texto;
        // w is the width of one character and W the width of a row, in the same unit, so W / w
        // characters fit.
        double w, W;
        // Each break is the 1-based position of the character that starts a new row.
        std::vector<int> saltos;
    };
    // Four characters fit in a row and three in the first. In "xy xyz" the first row takes "xy "
    // and the second starts at 4. In "xyz xyz xyz" a word with its space needs four, so even the
    // first word moves down, and the breaks are 1, 5 and 9. In "ab abcdefg ab" the long word
    // starts at 4 and ends at 10, so the space at 11 opens the next row.
    const Caso casos[] = {
        {"a word and its space fill the first row", "xy xyz", 1, 4, {4}},
        {"the first row is one shorter than the rows after it", "xyz xyz xyz", 1, 4, {1, 5, 9}},
        {"an over-long word takes a row of its own and the space after it starts the next",
         "ab abcdefg ab",
         1,
         4,
         {4, 11}},
        {"an over-long first word leaves the first row empty", "abcdefg ab", 1, 4, {1, 8}},
        {"a text that fits breaks nowhere", "ab", 1, 4, {}},
        {"widths in pixels", "xy xyz", 17, 68, {4}},
        {"positions are characters, not bytes", "áé íóú", 1, 4, {4}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(calcular_saltos(codigos(c.texto), c.w, c.W), c.saltos);
    }
}

TEST(Textbox, UnaPaginaSeRevelaCuadroACuadroConSusPausas) {
    EscenaDialogo e;
    e.dialogo({"Ab,cd!", -1});
    Textbox& b = *e.caja();
    ASSERT_EQ(b.str_len, 6);
    // The count after each of the first 40 frames: a mark pauses at its first reading, and the
    // pause ends by adding one, so "c" is read in one frame only. The last "!" pauses too.
    std::vector<double> esperado = {0.5, 1, 1.5, 2, 2.5};
    // The comma is reached in frame 6 and holds the count at 3 for ten frames. Frame 16 adds one
    // for the end of the pause and 0.5 for its own step: 3 + 1 + 0.5 = 4.5.
    for (int f = 6; f <= 15; ++f) esperado.push_back(3);
    for (double v : {4.5, 5.0, 5.5}) esperado.push_back(v);
    // The final mark holds the count at 6 for twenty frames. The end of the pause then adds one,
    // so the count rests at 7, one past the length of the text.
    for (int f = 19; f <= 38; ++f) esperado.push_back(6);
    esperado.push_back(7);
    esperado.push_back(7);
    const rt::AssetId voz = e.sonido("snd_voice1"), fin = e.sprite("spr_dialoguefinished");
    for (size_t f = 0; f < esperado.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        e.frames(1);
        ASSERT_EQ(b.charCount, rt::Fixed(esperado[f]));
        // Only whole characters are drawn: 2.5 shows two. The cap at 6 is needed because the count
        // ends at 7.
        const int64_t dibujadas = std::min<int64_t>(int64_t(esperado[f]), 6);
        EXPECT_EQ(e.texto_dibujado(), std::string("Ab,cd!").substr(0, size_t(dibujadas)));
        // f starts at 0 and f + 1 is the frame number. The two ranges are the pauses of the comma,
        // frames 6 to 15, and of the final mark, frames 19 to 38.
        EXPECT_EQ(b.pause, (f + 1 >= 6 && f + 1 <= 15) || (f + 1 >= 19 && f + 1 <= 38));
        // Blips: "A" at frame 2, then none until "c" (a blip at most every two characters).
        EXPECT_EQ(e.audio().times_played(voz), f + 1 < 2 ? 0 : f + 1 < 16 ? 1 : 2);
        bool indicador = false;
        for (const auto* s : e.graficos().sprites_on(Layer::Overlay)) indicador |= s->sprite == fin;
        // The finished mark shows as soon as the count reaches the length, in frame 19, without
        // waiting for the last pause to end.
        EXPECT_EQ(indicador, f + 1 >= 19);
    }
}

TEST(Textbox, ToquesDuranteLaRevelacionYLaPausaYUnaVelocidadQueSePasa) {
    struct Caso {
        const char* nombre;
        const char* texto;
        // 0 leaves the speed out, so the page runs at the default of 0.5.
        Valor velocidad;
        int cuadros_antes;  // frames run before the touch (-1: no touch)
        double cuenta_final;
    };
    const Caso casos[] = {
        {"a touch during the reveal shows the whole page", "Ab,cd!", 0, 3, 6},
        // Pressed in frame 9, paused at the comma: the pause still ends and adds one.
        {"a touch during a pause shows the page and the count ends one past it", "Ab,cd!", 0, 8, 7},
        {"a speed larger than what is left passes the end", "Hola!", lista({lista({1, 3})}), -1, 6},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EscenaDialogo e;
        e.dialogo({c.texto, -1, 0, c.velocidad});
        Textbox& b = *e.caja();
        const std::string entero = c.texto;
        if (c.cuadros_antes >= 0) {
            e.frames(c.cuadros_antes);
            e.tocar();
            EXPECT_EQ(b.charCount, rt::Fixed(b.str_len));
        }
        // Forty frames outlast both the ten-frame and the twenty-frame pause, so the count has
        // come to rest.
        e.frames(40);
        // Touched early, the count jumps to 6 and the marks it skips start no pause. Touched at
        // the comma, it jumps to 6 but the running pause still adds one, giving 7. At speed 3 it
        // goes 3, then 6, past a text of five characters, and the final mark is not read either.
        EXPECT_EQ(b.charCount, rt::Fixed(c.cuenta_final));
        EXPECT_FALSE(b.pause);
        // Every character once, nothing read or drawn past the end.
        EXPECT_EQ(e.texto_dibujado(), entero);
        // Comparing the number of letters as well as the joined text catches an empty string drawn
        // past the end.
        EXPECT_EQ(e.letras().size(), entero.size());
        ASSERT_TRUE(e.caja());  // only the next touch leaves the page
        e.tocar();
        EXPECT_FALSE(e.caja());
    }
}

TEST(Textbox, ParesDeVelocidadAlcanzadosYPerdidos) {
    struct Caso {
        const char* nombre;
        Valor pares;
        // The frames are counted from the opening of the box, so the loop runs only the difference
        // to the previous entry.
        std::vector<std::pair<int, double>> cuentas;  // frame, count after it
        int par_final;
    };
    const Caso casos[] = {
        {"a pair whose start the count lands on takes over",
         lista({1, 0.5, 3, 1}),
         {{6, 3}, {7, 4}, {8, 5}},
         1},
        {"at 0.3 a pair at 10 is never met and blocks the one at 12",
         lista({1, 0.3, 10, 2, 12, 5}),
         {{33, 9.9}, {34, 10.2}, {40, 12}, {41, 12.3}},
         0},
        {"the first pair rules from the start whatever its position", lista({5, 2}), {{1, 2}, {2, 4}}, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EscenaDialogo e;
        // Fifty-two letters without a mark or a space: no pause disturbs the counts, and the end
        // is not reached within the 41 frames of the longest case.
        e.dialogo({"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", -1, 0, lista({c.pares})});
        Textbox& b = *e.caja();
        int hecho = 0;
        for (auto [cuadro, cuenta] : c.cuentas) {
            e.frames(cuadro - hecho);
            hecho = cuadro;
            // At 0.3 the count goes from 9.9 to 10.2 and misses 10, so that pair keeps waiting.
            // The count is exactly 12 after frame 40, but the pair at 12 is not looked at while
            // the one before it waits, and frame 41 adds 0.3 again. Fixed keeps such sums exact.
            EXPECT_EQ(b.charCount, rt::Fixed(cuenta)) << "frame " << cuadro;
        }
        EXPECT_EQ(b.text_speed_c, c.par_final);
    }
}

TEST(Textbox, BlipsDeVozYRetratoQueHabla) {
    struct Caso {
        const char* nombre;
        bool retrato_que_habla;
        bool sonido;
        std::vector<int> blips;  // frames that play the voice
    };
    // One character a frame: "b a b _ A b _ á".
    const Caso casos[] = {
        {"without a talking portrait, at most one blip every two characters", false, true, {1, 3, 5, 8}},
        {"with one, plain vowels only, accents not", true, true, {2, 5}},
        {"sound off: none", false, false, {}},
    };
    // Frame n reveals character n. Without a talking portrait the blips fall on 1, 3 and 5; the
    // next one would be due at 7, but that is a space, so it waits for 8. With one, only the "a"
    // at 2 and the "A" at 5 sound.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EscenaDialogo e;
        e.estado().sonido = c.sonido;
        const rt::AssetId habla = e.sprite("spr_portrait_personaje_2");
        if (c.retrato_que_habla) {
            e.hablante().myPortraitTalk = habla;
            // Portrait offsets are in sprite pixels and are drawn five times as large, so 2
            // becomes the 10 added to x below.
            e.hablante().myPortraitTalk_x = 2;  // the y offset stays -1: none
        }
        e.dialogo({"bab Ab á", -1, 0, lista({lista({1, 1})})});
        Textbox& b = *e.caja();
        std::vector<int> blips;
        const rt::AssetId voz = e.sonido("snd_voice1");
        for (int f = 1; f <= 8; ++f) {
            int antes = e.audio().times_played(voz);
            e.frames(1);
            if (e.audio().times_played(voz) > antes) blips.push_back(f);
            std::vector<const rt::RecordingGraphics::Sprite*> dibujos;
            for (const auto* s : e.graficos().sprites_on(Layer::Overlay))
                if (s->sprite == habla) dibujos.push_back(s);
            // The talking portrait shows in frames that reveal an ordinary character.
            const bool ordinario = f != 4 && f != 7;
            // Frames 4 and 7 reveal the two spaces, and the talking portrait is not drawn in them.
            ASSERT_EQ(dibujos.size(), c.retrato_que_habla && ordinario ? 1u : 0u) << "frame " << f;
            if (!dibujos.empty()) {
                EXPECT_EQ(dibujos[0]->x, b.pos_x - b.portraitWidth + 10);
                EXPECT_EQ(dibujos[0]->y, 540);
                // The "b" of frame 1 keeps the mouth closed on frame 0. The "a" of frame 2 opens
                // it, and later consonants do not close it again.
                EXPECT_EQ(dibujos[0]->frame, f == 1 ? 0 : 1);  // open mouth from the first vowel
            }
        }
        EXPECT_EQ(blips, c.blips);
        if (!c.retrato_que_habla) {
            EXPECT_EQ(b.audio_c, rt::Fixed(10));  // as if the blips had played
        }
    }
}

TEST(Textbox, SaltosDePaginaYCadaCallbackUnaVez) {
    struct Caso {
        const char* nombre;
        Valor siguiente;
        std::vector<int> paginas;
        bool aviso;
    };
    // The entry belongs to the page being left, so lista({2}) sends page 0 to page 2 and page 1 is
    // skipped. A page without an entry counts as 0.
    const Caso casos[] = {
        {"0 goes to the next page and the last one closes", 0, {0, 1, 2}, false},
        {"k goes to page k", lista({2}), {0, 2}, false},
        {"-1 closes though pages follow", lista({-1}), {0}, false},
        {"the last page's entry is never read", lista({0, 0, 9}), {0, 1, 2}, false},
        {"a jump to a missing page closes the box and says so", lista({7}), {0}, true},
        {"so does a page number that is not one", lista({"dos"}), {0}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EscenaDialogo e;
        std::vector<std::string> llamadas;
        Valor g = anotar(llamadas);
        // Each page's script is a list with the callback first and its parameters after it. Here
        // the parameter is the page number, so the recorded calls can be compared with the pages
        // seen.
        e.dialogo({lista({"Uno", "Dos", "Tres"}), -1, 0, 0, 0, c.siguiente,
                   lista({lista({g, 0}), lista({g, 1}), lista({g, 2})})});
        std::vector<int> vistas;
        std::vector<std::string> esperadas;
        // The limit of six keeps a box that fails to close from hanging the test; three pages need
        // three rounds.
        for (int i = 0; i < 6 && e.caja(); ++i) {
            vistas.push_back(e.caja()->page);
            esperadas.push_back(std::to_string(e.caja()->page));
            e.tocar();  // shows the page
            // After the touch that completes the page, the callbacks of the earlier pages have run
            // but not its own.
            EXPECT_EQ(llamadas.size(), esperadas.size() - 1);
            e.tocar();  // leaves it, after its callback
        }
        EXPECT_FALSE(e.caja());
        EXPECT_EQ(vistas, c.paginas);
        // A page's callback runs even when its jump then closes the box, so a failed jump does not
        // lose it.
        EXPECT_EQ(llamadas, esperadas);
        EXPECT_EQ(e.engine().log().contains("the box closes"), c.aviso);
    }
}

// Three options; the highlighted one is the only yellow or orange one drawn.
struct Opciones {
    EscenaDialogo e;
    std::vector<std::string> llamadas;
    // One inner list for page 0 with an entry for each option: the first goes to the next page,
    // the second closes the box and the third goes to page 2.
    explicit Opciones(Valor siguiente = lista({lista({0, -1, 2})})) {
        Valor g = anotar(llamadas);
        // Type 1 makes page 0 a choice, so its text is a list of options and its scripts are a
        // list with one script for each option. The letters a, b and c tell which option was
        // carried out.
        e.dialogo({lista({lista({"Uno", "Dos", "Tres"}), "Texto uno", "Texto tres"}), -1, 0, 0, lista({1}),
                   siguiente, lista({lista({lista({g, "a"}), lista({g, "b"}), lista({g, "c"})})})});
    }
    // The option drawn in a colour other than white, and that colour.
    std::pair<std::string, int> marcada() {
        for (const auto* t : e.letras())
            if (t->corners[0] != kBlanco) return {t->text, t->corners[0]};
        // White with an empty text means that no option is highlighted, so a comparison with an
        // expected option fails clearly.
        return {"", kBlanco};
    }
};

TEST(Textbox, LasFlechasRecorrenLasOpcionesDandoLaVuelta) {
    Opciones o;
    EscenaDialogo& e = o.e;
    e.frames(1);
    // Each option is drawn as one whole text with "* " before it, not letter by letter as on an
    // ordinary page.
    ASSERT_EQ(e.letras().size(), 3u);
    EXPECT_EQ(e.letras()[0]->text, "* Uno");
    EXPECT_EQ(o.marcada(), (std::pair<std::string, int>{"* Uno", kAmarillo}));
    const Textbox& b = *e.caja();
    EXPECT_EQ(e.letras()[1]->x, b.pos_x + 5);
    EXPECT_EQ(e.letras()[1]->y, 545 + b.stringHeight);
    // A margin of 5 on both sides gives the 10 taken off the box width; the option's x is offset
    // by the same 5.
    EXPECT_EQ(e.letras()[1]->wrap_width, b.boxWidth - 10);

    struct Paso {
        rt::Key tecla;
        int opcion;
    };
    // The sounds played so far are the base, so only those of the highlight are counted from here.
    const int sonidos = e.veces("snd_voice1");
    int n = 0;
    // Up from option 0 wraps to 2 and Down from 2 wraps to 0. The path covers both ends and the
    // steps between them.
    for (Paso p : {Paso{rt::Key::Up, 2}, Paso{rt::Key::Down, 0}, Paso{rt::Key::Down, 1},
                   Paso{rt::Key::Down, 2}, Paso{rt::Key::Down, 0}}) {
        e.tecla(p.tecla);
        ++n;
        EXPECT_EQ(b.choice, p.opcion);
        EXPECT_EQ(e.veces("snd_voice1"), sonidos + n);
    }
    // Both arrows in one frame cancel out, with no sound.
    e.engine().input().key_down(rt::Key::Up);
    e.engine().input().key_down(rt::Key::Down);
    e.frames(1);
    EXPECT_EQ(b.choice, 0);
    EXPECT_EQ(e.veces("snd_voice1"), sonidos + n);
    // Both keys are released and a frame is run, so the next Down is a new press.
    e.engine().input().key_up(rt::Key::Up);
    e.engine().input().key_up(rt::Key::Down);
    e.frames(1);
    // With the sound off the highlight still moves and the choice is still taken, silently.
    e.estado().sonido = false;
    e.tecla(rt::Key::Down);
    EXPECT_EQ(b.choice, 1);
    // On a choice page the first touch already takes the option; there is no reveal to complete
    // first.
    e.tocar();
    EXPECT_TRUE(b.chosen);
    EXPECT_EQ(e.veces("snd_voice1"), sonidos + n);
}

TEST(Textbox, UnaOpcionSeCumpleDiezCuadrosDespuesDelToque) {
    Opciones o;
    EscenaDialogo& e = o.e;
    e.tecla(rt::Key::Up);  // the third option
    const int sonidos = e.veces("snd_voice1");
    // The touch is sent by hand so that exactly one frame runs from the press, which the count of
    // ten below starts from.
    e.engine().input().touch_down(540, 1500);
    e.frames(1);
    e.engine().input().touch_up(540, 1500);
    const Textbox& b = *e.caja();
    EXPECT_TRUE(b.chosen);
    EXPECT_EQ(e.veces("snd_voice1"), sonidos + 1);
    EXPECT_EQ(o.marcada(), (std::pair<std::string, int>{"* Tres", kNaranja}));
    e.tecla(rt::Key::Down);  // chosen: the arrows do nothing
    EXPECT_EQ(b.choice, 2);
    // The key press above took two frames; with these seven, nine have passed since the touch and
    // nothing may have happened yet.
    e.frames(7);
    EXPECT_TRUE(o.llamadas.empty());
    EXPECT_EQ(b.page, 0);
    e.frames(1);  // the tenth frame after the touch
    EXPECT_EQ(o.llamadas, std::vector<std::string>{"c"});
    // The highlighted option has index 2: its script leaves "c" and its next-line entry leads to
    // page 2. Leaving the choice page also clears `chosen`, so the next page starts without a
    // taken option.
    EXPECT_EQ(b.page, 2);
    EXPECT_FALSE(b.chosen);
}

TEST(Textbox, OpcionesSinDestinoCierranLaCajaYLoDicen) {
    struct Caso {
        const char* nombre;
        Valor siguiente, guiones;
    };
    Valor nada = [](rt::Instance&, const Lista&) {};
    // Each case takes option 2, counted from 0. In the first the next-line list stops after option
    // 0, in the second there is no list at all, and in the third the jumps are complete but the
    // scripts stop after option 0.
    const Caso casos[] = {
        {"a next-line list without the option", lista({lista({0})}), lista({lista({lista({nada}), 0, 0})})},
        {"a next-line entry that is not a list", 0, 0},
        {"a scripts list without the option", lista({lista({0, 0, 0})}), lista({lista({0})})},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EscenaDialogo e;
        e.dialogo(
            {lista({lista({"Uno", "Dos", "Tres"}), "Otra"}), -1, 0, 0, lista({1}), c.siguiente, c.guiones});
        e.tecla(rt::Key::Up);
        e.tocar();
        // The option is carried out ten frames after the touch, so the box may not be judged
        // before that.
        e.frames(10);
        EXPECT_FALSE(e.caja());
        EXPECT_TRUE(e.engine().log().contains("of option 2 is missing"));
    }
}

TEST(Textbox, LaOpcionQueTraeUnaPaginaAnteriorSeAjustaEnSuPrimerPaso) {
    EscenaDialogo e;
    // Three options followed by a page of only two. The highlight is not reset between pages, so
    // index 2 arrives at a page whose last index is 1.
    e.dialogo({lista({lista({"a", "b", "c"}), lista({"x", "y"})}), -1, 0, 0, lista({1, 1}),
               lista({lista({0, 0, 0})})});
    e.tecla(rt::Key::Up);  // option 2
    e.tocar();
    e.frames(9);  // the choice is carried out in the alarms of the tenth frame, before its step
    Textbox& b = *e.caja();
    EXPECT_EQ(b.page, 1);
    EXPECT_EQ(b.choice, 0);  // past the last of two: wrapped to the first
    e.tocar();
    e.frames(10);
    EXPECT_FALSE(e.caja());  // the last page closes whatever its entry
}

TEST(Emote, ModoUnoDeLaCajaSeDesvaneceTrasUnToque) {
    EscenaDialogo e;
    // The tenth parameter is the emote: frame 3 for page 0, while page 1 has no entry and gets
    // none.
    e.dialogo({lista({"Uno", "Dos"}), -1, 0, 0, 0, 0, 0, 0, 0, lista({3})});
    Emote* m = e.engine().first<Emote>();
    ASSERT_NE(m, nullptr);
    const auto& h = e.hablante();
    EXPECT_EQ(m->mode, 1);
    EXPECT_EQ(m->x, h.x);
    // The emote stands two pixels above the top of the speaker's sprite, at its creator's y less
    // the sprite's height less 2.
    EXPECT_EQ(m->y, h.y - h.sprite_height() - 2);
    EXPECT_EQ(m->depth(), -99);
    EXPECT_EQ(m->sprite_index, e.sprite("spr_emotes"));
    EXPECT_EQ(m->image_index, 3);
    EXPECT_EQ(m->creator, rt::Handle<>(h.id()));
    // A hundred frames are far more than the thirty after which an emote of mode 0 fades by
    // itself, so this one is clearly waiting for the touch.
    e.frames(100);
    ASSERT_TRUE(e.engine().first<Emote>());
    EXPECT_EQ(m->image_index, 3);  // never animates
    EXPECT_EQ(m->image_alpha, 1);
    // The touch starts the fade; the tenth step counting the touch's removes it. The box goes on.
    e.engine().input().touch_down(540, 1500);
    e.frames(1);
    e.engine().input().touch_up(540, 1500);
    EXPECT_DOUBLE_EQ(m->image_alpha, 0.9);
    // Each step takes 0.1 from the opacity. It is 0.9 after the touch and 0.1 after these eight
    // steps, and the next step reaches 0 and removes the emote. The pointer must not be used after
    // that.
    e.frames(8);
    ASSERT_TRUE(e.engine().first<Emote>());
    e.frames(1);
    EXPECT_FALSE(e.engine().first<Emote>());
    // The page was complete long before the touch, so the same touch also moved the box to its
    // second page.
    EXPECT_TRUE(e.caja());
}

TEST(Emote, ModoCeroSigueASuCreadorYSeDesvaneceSolo) {
    EscenaDialogo e;
    auto& h = e.hablante();
    // Created directly instead of by a box, the emote stays in mode 0. The creator and the sprite
    // are filled in by hand before its first step.
    Emote& m = e.engine().create<Emote>(0, 0, -99);
    m.creator = rt::Handle<>(h.id());
    m.sprite_index = e.sprite("spr_emotes");
    h.x = 80;
    e.frames(1);
    EXPECT_EQ(m.x, 80);
    // In this mode the emote sits right on top of the sprite, without the two pixels of mode 1.
    EXPECT_EQ(m.y, h.y - h.sprite_height());
    e.frames(28);  // timer 30: still whole
    EXPECT_EQ(m.image_alpha, 1);
    // The thirtieth frame, 1 + 28 + 1, is the first of the fade. From there it takes ten steps, as
    // after a touch.
    e.frames(1);
    EXPECT_DOUBLE_EQ(m.image_alpha, 0.9);
    e.frames(8);
    EXPECT_TRUE(e.engine().first<Emote>());
    e.frames(1);
    EXPECT_FALSE(e.engine().first<Emote>());
}

TEST(Textbox, DisposicionConYSinRetratoYNadaFueraDeLaPantalla) {
    struct Caso {
        const char* nombre;
        bool retrato;
        std::string nombre_hablante;
    };
    const std::string pagina =
        "Esta página llena el panel entero con cerca de doscientas letras, palabras cortas y largas, para "
        "ver "
        "que ninguna fila se sale del panel ni de la pantalla y que seis filas caben en el panel. Fin.";
    for (const Caso& c :
         {Caso{"with a portrait and a name", true, "Persona 1"}, Caso{"neither", false, "None"}}) {
        SCOPED_TRACE(c.nombre);
        EscenaDialogo e;
        // The name and portrait are set before the dialogue is opened, because the box takes them
        // from the speaker when it builds its pages. The name "None" means that no name is shown.
        e.hablante().myName = c.nombre_hablante;
        if (!c.retrato) e.hablante().myPortrait = rt::kNone;
        e.dialogo({pagina, -1, 0, 0, 0, 0, 0, 0, lista({2})});
        // The touch completes the page, so the whole text, the prompt and the finished mark are in
        // the drawing that is checked.
        e.tocar();
        const Textbox& b = *e.caja();
        rt::RecordingGraphics& g = e.graficos();
        rt::Graphics& medidas = g;
        const rt::AssetId panel = e.sprite("spr_dialoguebox"), retrato = e.sprite("spr_portrait_personaje_1");
        std::vector<rt::AssetId> sprites;
        for (const auto* s : g.sprites_on(Layer::Overlay)) {
            sprites.push_back(s->sprite);
            if (s->sprite == panel) {
                EXPECT_TRUE(s->x == 450 && s->y == 450 && s->xscale == 5 && s->yscale == 5);
            }
            if (s->sprite == retrato) {
                EXPECT_TRUE(s->x == 50 && s->y == 50 && s->xscale == 5 && s->frame == 2);
            }
        }
        const std::vector<rt::AssetId> esperados =
            c.retrato ? std::vector<rt::AssetId>{panel, retrato, e.sprite("spr_namebox"),
                                                 e.sprite("spr_dialoguefinished")}
                      : std::vector<rt::AssetId>{panel, e.sprite("spr_dialoguefinished")};
        // The list is compared in drawing order: the panel lies under everything else, and without
        // a portrait and a name only the panel and the finished mark remain.
        EXPECT_EQ(sprites, esperados);
        // pos_x moves right by half the portrait's width when there is one. The letters do not
        // follow it: they start at x 450 in both cases.
        EXPECT_EQ(b.pos_x, c.retrato ? 240 + b.portraitWidth / 2 : 240);
        EXPECT_EQ(b.finishede_x, b.pos_x + b.boxWidth - 5);

        // The prompt centred on (960, 840) and the name centred on x 50 stay on the screen.
        const auto* prompt = e.texto(EscenaDialogo::kPrompt);
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->x, 960);
        EXPECT_EQ(prompt->y, 840);
        EXPECT_EQ(prompt->state.halign, rt::HAlign::Center);
        EXPECT_EQ(prompt->state.valign, rt::VAlign::Middle);
        EXPECT_EQ(prompt->corners[0], kBlanco);
        // Widths are measured in the font of the current state, so the state recorded with the
        // prompt is put back first. Half of the width is added because the text is centred on 960.
        g.state = prompt->state;
        EXPECT_LE(960 + medidas.string_width(EscenaDialogo::kPrompt) / 2, 1080);
        const auto* nombre = e.texto("Persona 1");
        ASSERT_EQ(nombre != nullptr, c.retrato);
        if (nombre) {
            EXPECT_EQ(nombre->x, 50);
            EXPECT_EQ(nombre->y, 350);
            EXPECT_EQ(nombre->corners[0], kNaranja);
            g.state = nombre->state;
            EXPECT_EQ(nombre->state.halign, rt::HAlign::Center);
            EXPECT_GE(50 - medidas.string_width("Persona 1") / 2, 0);
        }

        // Every letter in its cell from (450, 545), rows starting at the breaks, all inside the panel.
        const auto letras = rt::decode_utf8(pagina);
        std::vector<int> esperadas_fila;
        size_t ib = 0;
        int fila = 0;
        for (int n = 1; n <= int(letras.size()); ++n) {
            // The rows are rebuilt from the box's own breaks. A space can start a row and takes up
            // a position, but it is not drawn, so it adds no expected letter.
            if (ib < b.breakpoints.size() && b.breakpoints[ib] == n) ++fila, ++ib;
            if (letras[size_t(n - 1)] != ' ') esperadas_fila.push_back(fila);
        }
        const auto dibujadas = e.letras();
        ASSERT_EQ(dibujadas.size(), esperadas_fila.size());
        EXPECT_EQ(dibujadas[0]->x, 450);
        EXPECT_EQ(dibujadas[0]->y, 545);
        EXPECT_EQ(fila, 5);  // six rows
        for (size_t i = 0; i < dibujadas.size(); ++i) {
            const auto* t = dibujadas[i];
            EXPECT_EQ(t->y, 545 + esperadas_fila[i] * b.stringHeight);
            EXPECT_EQ(std::fmod(t->x - 450, b.charSize), 0);
            EXPECT_LE(t->x + b.charSize, 450 + b.boxWidth);
            // The height of the panel is given in sprite pixels and needs the drawing scale of 5,
            // while boxWidth is used as it is.
            EXPECT_LE(t->y + b.stringHeight, 450 + 5 * b.boxHeight);
        }
        EXPECT_TRUE(g.shapes.empty());  // no circle
    }
}

TEST(Textbox, EfectosDeLetraComoTabla) {
    // Each case: a two-letter page "ab" drawn complete with one effect, frame t = 2 after the touch.
    for (int efecto = 0; efecto <= 7; ++efecto) {
        SCOPED_TRACE("effect " + std::to_string(efecto));
        EscenaDialogo e;
        // One pair starts the effect at letter 1. The colours are two pairs, 255 from position 1
        // and 65280 from position 2, so each letter also shows which pair ruled it.
        e.dialogo({"ab", -1, lista({lista({1, efecto})}), 0, 0, 0, 0, lista({lista({1, 255, 2, 65280})})});
        e.tocar();
        const Textbox& b = *e.caja();
        const auto letras = e.letras();
        ASSERT_EQ(letras.size(), 2u);
        // Turns a count of frames into an angle, with one full wave every 60 frames.
        const double f = 2 * std::numbers::pi / 60;
        for (int n = 1; n <= 2; ++n) {
            const auto& l = *letras[size_t(n - 1)];
            // The phase uses t + n, so each letter runs one frame ahead of the one before it and
            // the movement travels along the row.
            const double x = 450 + (n - 1) * b.charSize, y = 545, fase = double(b.t + n) * f;
            const int color = n == 1 ? 255 : 65280;  // red, then green from position 2
            switch (efecto) {
                case 0:
                    EXPECT_TRUE(l.x == x && l.y == y && l.angle == 0 && l.xscale == 1 && l.alpha == 1);
                    EXPECT_EQ(l.corners, (std::array<int, 4>{color, color, color, color}));
                    break;
                case 1:
                    // The shake has no fixed value to compare, so only its range of one pixel
                    // around the cell is checked.
                    EXPECT_LE(std::abs(l.x - x), 1);
                    EXPECT_LE(std::abs(l.y - y), 1);
                    break;
                case 2:
                    // The angle comes from t alone, so both letters rise and fall together, by at
                    // most 4 pixels.
                    EXPECT_DOUBLE_EQ(l.y, y + 4 * std::sin(double(b.t) * f));
                    break;
                case 3:
                case 4: {
                    // The upper corners take their hue from t + n and the lower ones from a hue
                    // further on. For the first letter at t = 2 that is 3 above and 37 below with
                    // effect 3, or 48 with effect 4.
                    const double h = double(b.t + n), h2 = h + (efecto == 3 ? 34 : 45);
                    const int arriba = rt::colour_hsv(h, 255, 255), abajo = rt::colour_hsv(h2, 255, 255);
                    EXPECT_EQ(l.corners, (std::array<int, 4>{arriba, arriba, abajo, abajo}));
                    EXPECT_DOUBLE_EQ(l.y, efecto == 4 ? y + 4 * std::sin(fase) : y);
                    break;
                }
                case 5:
                case 6:
                    // Turning and pulsing need the letter anchored at the middle of its cell; from
                    // the usual corner it would swing or grow out of its place.
                    EXPECT_EQ(l.x, x + b.charSize / 2);
                    EXPECT_EQ(l.y, y + b.stringHeight / 2);
                    EXPECT_EQ(l.state.halign, rt::HAlign::Center);
                    EXPECT_EQ(l.state.valign, rt::VAlign::Middle);
                    if (efecto == 5) {
                        EXPECT_DOUBLE_EQ(l.angle, 20 * std::sin(fase));
                    } else {
                        // The absolute value keeps the scale from going negative, which would
                        // mirror the letter in half of each wave.
                        EXPECT_DOUBLE_EQ(l.xscale, std::abs(std::sin(fase)));
                        EXPECT_DOUBLE_EQ(l.yscale, l.xscale);
                    }
                    break;
                case 7:
                    EXPECT_GE(l.alpha, 0);
                    EXPECT_LE(l.alpha, 1);
                    break;
            }
        }
        // The prompt after the letters is drawn aligned as it asks, whatever the letters did.
        EXPECT_EQ(e.texto(EscenaDialogo::kPrompt)->state.halign, rt::HAlign::Center);
    }
}

TEST(Textbox, UnEfectoOUnColorCuyoInicioNoSeAlcanzaBloqueaLosSiguientes) {
    EscenaDialogo e;
    // The colour pair at 2.5 is never met, so the one at 3 never applies either.
    e.dialogo({"abcd", -1, lista({lista({1, 0, -3, 6, 3, 6})}), 0, 0, 0, 0,
               lista({lista({1, 255, 2.5, 0, 3, 0})})});
    // The touch shows all four letters at once, so positions 3 and 4, where the blocked pairs
    // would have applied, are drawn as well.
    e.tocar();
    for (const auto* l : e.letras()) {
        // Red stays on every letter. Positions are whole numbers, so a start of 2.5 matches none
        // of them and keeps its place as the next pair to meet.
        EXPECT_EQ(l->corners[0], 255);
        EXPECT_EQ(l->xscale, 1);  // the pulse at 3 waits behind the pair at -3
    }
}

TEST(Textbox, RetratoEnReposoEnUnaPaginaCompleta) {
    EscenaDialogo e;
    const rt::AssetId quieto = e.sprite("spr_dialoguefinished");  // four frames at 6 per second
    e.hablante().myPortraitIdle = quieto;
    // The offset of 4 sprite pixels is drawn as 4 * 5 = 20. The x offset keeps its -1 and adds
    // nothing.
    e.hablante().myPortraitIdle_y = 4;
    e.dialogo({"Hola", -1});
    Textbox& b = *e.caja();
    EXPECT_EQ(b.portrait_idle_n[0], 4);
    // Six frames a second over sixty steps a second give 0.1 frames a step.
    EXPECT_EQ(b.portrait_idle_s[0], rt::Fixed(0.1));
    auto dibujos = [&] {
        std::vector<const rt::RecordingGraphics::Sprite*> out;
        // The same sprite also serves as the finished mark, so the scale of 5 is what tells the
        // portrait apart.
        for (const auto* s : e.graficos().sprites_on(Layer::Overlay))
            if (s->sprite == quieto && s->xscale == 5) out.push_back(s);
        return out;
    };
    e.frames(2);
    EXPECT_TRUE(dibujos().empty());  // not while the page reveals
    e.tocar();
    ASSERT_EQ(dibujos().size(), 1u);
    EXPECT_EQ(dibujos()[0]->x, b.pos_x - b.portraitWidth);
    EXPECT_EQ(dibujos()[0]->y, 540 + 20);
    e.frames(38);
    // The two frames of the touch and these 38 make the 40 steps. Fixed is what makes the sum land
    // on 4 exactly; with a binary fraction a small remainder could be left.
    EXPECT_EQ(b.portrait_idle_c, rt::Fixed(0));  // 40 steps of 0.1 reach 4 and wrap exactly
}

TEST(Textbox, UnaSegundaCajaSeQuitaAlCrearseYSeLlevaALosHablantes) {
    EscenaDialogo e([](rt::Engine& en) { en.create<Personaje1>(0, 0, 0); });
    e.dialogo({"Hola", -1});
    // Creating the box directly goes around the refusal in create_dialogue and reaches the check
    // in the box's own creation.
    Textbox& otra = e.engine().create<Textbox>(0, 0, 99);
    EXPECT_FALSE(otra.alive());
    EXPECT_TRUE(e.caja());  // the open one stays
    // The rejected box leaves the way a closing one does, and that removes the characters even
    // though the first box is still open.
    EXPECT_FALSE(e.engine().exists<Personaje1>());
}

}  // namespace
