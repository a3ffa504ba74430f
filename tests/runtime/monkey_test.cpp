// The random player: taps that favour what is shown and most of all its controls, dialogs answered
// with awkward text, adverts closed before and after their countdown, and the rooms' record with
// its dead ends.
#include "runtime/monkey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/adverts.h"
#include "runtime/dialogs.h"
#include "runtime/engine.h"
#include "runtime/system_services.h"
#include "runtime/system_services_overlay.h"
#include "services_rig.h"

namespace {

// Has the same behaviour as Adorno and differs only in kind. The tests tell the monkey that this
// kind is a control, so a difference in taps comes from that and not from the handler.
class Boton : public rt::Instance {
    RT_KIND(Boton, rt::Instance)
  public:
    int taps = 0;
    void on_tap(const rt::Gesture&) override { ++taps; }
};

class Adorno : public rt::Instance {
    RT_KIND(Adorno, rt::Instance)
  public:
    int taps = 0;
    void on_tap(const rt::Gesture&) override { ++taps; }
};

// A bare engine with the desktop's adverts and dialogs drawn over it, fed by a monkey.
struct Escena {
    rt::DesktopAdverts anuncios{nullptr, false};
    rt::DesktopDialogs dialogos;
    rt::OverlayStack capas;
    // Must stay below the adverts, dialogs and overlay stack: members are built in order of
    // declaration, and servicios() uses all three while the rig is being built.
    rig::Rig rig{servicios()};
    rt::Monkey mono{42};

    rt::Services servicios() {
        capas.add(&dialogos);
        capas.add(&anuncios);
        return {.adverts = &anuncios, .dialogs = &dialogos};
    }
    // The order within a frame matters. The monkey produces its input first, the overlays then
    // apply theirs, the engine steps, and only after that does the monkey record which room the
    // frame was spent in.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            mono.feed(rig.engine, capas, &dialogos, &dialogos);
            capas.apply_input();
            rig.frame();
            mono.observe(rig.engine);
        }
    }
};

// Walks the string one character at a time. The lead byte gives the length, the whole character
// must fit in what is left, and every further byte must have the form 10xxxxxx. For C3 B1, C3 >> 5
// is 6, so the length is 2, and B1 & C0 is 80, so it passes.
bool valid_utf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // A stray continuation byte such as 80 matches none of the patterns and gets length 0,
        // which is rejected below. Without that check the loop would never advance.
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

TEST(Monkey, TapsFavourWhatIsShownAndMostOfAllItsControls) {
    Escena s;
    const rt::AssetId caja = s.rig.engine.assets().add_sprite({"caja", 1, 20, 20, 0, 0, 0, 0, 19, 19, 0});
    // Each box is 100 x 100 overlay units, under a 200th of the screen.
    Boton& boton = s.rig.engine.create<Boton>(20, 300);
    boton.sprite_index = caja;
    std::vector<Adorno*> adornos;
    for (int i = 0; i < 5; ++i) {
        // The boxes are 20 wide and 35 apart, and the button lies far below them, so no tap can
        // count for two of them.
        adornos.push_back(&s.rig.engine.create<Adorno>(20 + 35 * i, 40));
        adornos.back()->sprite_index = caja;
    }
    // This predicate is the monkey's only way to know which instances are controls.
    s.mono.set_controls([](const rt::Instance& i) { return i.is<Boton>(); });
    s.frames(30000);

    int en_adornos = 0;
    for (Adorno* a : adornos) en_adornos += a->taps;
    const auto& c = s.mono.counts();
    EXPECT_GT(c.taps, 300u);
    EXPECT_GT(c.swipes, 50u);
    EXPECT_GT(c.drags + c.holds, 50u);
    EXPECT_GT(c.backs, 10u);
    // The limits are loose shares, not exact counts, so they leave room for changes in how the
    // monkey spreads its actions.
    EXPECT_GT(boton.taps, int(c.taps / 4)) << "the control takes a good share of all taps";
    EXPECT_GT(boton.taps, 3 * en_adornos) << "and much more than the other boxes together";
    EXPECT_GT(en_adornos, 0) << "the other boxes still get some";
}

// Splits the stay in one room into 12 stretches of 5000 frames and keeps the lowest number of
// button taps in any of them. In a run's room at least one stretch must fall below 10, while in a
// menu's room even the poorest must reach 10.
TEST(Monkey, AwayFromARunTheControlsArePressedInEveryStretchOfTheStay) {
    // In a run the random player may play for a while without a look at the controls; anywhere else
    // that would keep it in a menu for ages.
    for (bool de_partida : {false, true}) {
        SCOPED_TRACE(de_partida ? "a run's room" : "a menu's room");
        Escena s;
        const rt::AssetId caja = s.rig.engine.assets().add_sprite({"caja", 1, 20, 20, 0, 0, 0, 0, 19, 19, 0});
        Boton& boton = s.rig.engine.create<Boton>(20, 300);
        boton.sprite_index = caja;
        s.mono.set_controls([](const rt::Instance& i) { return i.is<Boton>(); });
        s.mono.set_run_rooms([de_partida](const std::string&) { return de_partida; });
        // Starts far above any possible count, so the first stretch always replaces it.
        int menos = 1 << 30;
        for (int tramo = 0; tramo < 12; ++tramo) {
            const int antes = boton.taps;
            s.frames(5000);
            menos = std::min(menos, boton.taps - antes);
        }
        if (de_partida)
            EXPECT_LT(menos, 10) << "some stretch plays as in a run";
        else
            EXPECT_GE(menos, 10) << "every stretch presses the control";
    }
}

// Opens 400 text dialogs one after another and sorts the outcomes into cancelled ones and answers.
// Each kind of awkward answer only has to appear at least once among them.
TEST(Monkey, TextDialogsGetAwkwardAnswersOrAreLeft) {
    Escena s;
    std::vector<std::string> respuestas;
    int canceladas = 0;
    for (int pedidas = 0; pedidas < 400; ++pedidas) {
        rt::TextInputRequest pedido;
        pedido.id = "nombre";
        pedido.ok_label = "OK";
        pedido.cancel_label = "Cancelar";
        s.dialogos.open_text_input(pedido);
        // Steps single frames and stops as soon as the dialog is gone. The limit of 2000 frames
        // makes a dialog that is never closed fail the assertion below.
        for (int f = 0; f < 2000 && s.dialogos.text_input(); ++f) s.frames(1);
        ASSERT_EQ(s.dialogos.text_input(), nullptr) << "every dialog is answered or left";
    }
    // The event of the last dialog may still be on its way when the dialog closes, so two more
    // frames let it arrive.
    s.frames(2);
    for (const auto& g : s.rig.rec->got) {
        if (g.event.kind != rt::AsyncKind::Dialog) continue;
        if (g.event.str("cancelled") == "1")
            ++canceladas;
        else
            respuestas.push_back(g.event.str("String"));
    }
    auto alguna = [&](auto&& cumple) { return std::any_of(respuestas.begin(), respuestas.end(), cumple); };
    EXPECT_GT(canceladas, 0);
    EXPECT_TRUE(alguna([](const std::string& r) { return r.empty(); })) << "empty";
    EXPECT_TRUE(alguna([](const std::string& r) { return r.size() > 255; })) << "longer than the field";
    EXPECT_TRUE(alguna([](const std::string& r) { return r.find('\0') != std::string::npos; })) << "NUL";
    EXPECT_TRUE(alguna([](const std::string& r) { return !valid_utf8(r); })) << "broken UTF-8";
    // F0 9F opens the four-byte characters from U+1F000 to U+1FFFF, where most emoji lie.
    EXPECT_TRUE(alguna([](const std::string& r) { return r.find("\xF0\x9F") != std::string::npos; }))
        << "emoji";
    EXPECT_GT(s.mono.counts().texts_typed, 0u) << "some typed into the field";
}

// Shows 40 rewarded adverts in turn and lets the monkey close each one. Both outcomes must occur
// more than three times: closed early without a reward and closed after earning it.
TEST(Monkey, AdvertsAreClosedBeforeAndAfterTheirCountdown) {
    Escena s;
    int ganadas = 0, sin_premio = 0;
    for (int vistas = 0; vistas < 40; ++vistas) {
        s.anuncios.load_rewarded();
        s.frames(40);
        ASSERT_TRUE(s.anuncios.rewarded_loaded());
        s.anuncios.show_rewarded();
        for (int f = 0; f < 3000 && s.anuncios.on_screen(); ++f) s.frames(1);
        ASSERT_FALSE(s.anuncios.on_screen()) << "every advert is closed";
        s.frames(2);
    }
    for (const auto& t : s.rig.rec->types()) {
        ganadas += t == rt::advert_event::kRewardEarned;
        sin_premio += t == rt::advert_event::kRewardedDismissed;
    }
    // An advert that gave its reward is dismissed as well, so its dismissal is taken out here.
    // With 40 dismissals and 25 rewards, 15 adverts were closed without one.
    sin_premio -= ganadas;
    EXPECT_GT(ganadas, 3);
    EXPECT_GT(sin_premio, 3);
}

// Walks through a, b, back to a, and a restart in a. Only the stay in b exceeds the dead-end
// limit. It is entered at frame 101, because the first 100 frames were spent in a.
TEST(Monkey, RecordsRoomsAndTheStaysTooLongToBeLeft) {
    rt::Engine e;
    // The room "nunca" is never entered. It is there to show that the report lists every name it
    // is given, with zeros for unvisited rooms.
    for (const char* n : {"a", "b", "nunca"}) {
        rt::RoomDef r;
        r.name = n;
        e.add_room(r);
    }
    e.start("a");
    rt::Monkey mono(1);
    auto frames = [&](uint64_t n) {
        for (uint64_t i = 0; i < n; ++i) {
            e.step_frame();
            mono.observe(e);
        }
    };
    frames(100);
    e.room_goto("b");
    frames(rt::Monkey::kDeadEndFrames + 500);
    e.room_goto("a");
    frames(10);
    // Must begin a new stay although the room is still a. If the 10 frames before it were carried
    // over, the stretch below would pass the limit and be recorded as a second dead end.
    mono.restarted();
    frames(rt::Monkey::kDeadEndFrames - 1);  // one short: no dead end

    ASSERT_EQ(mono.dead_ends().size(), 1u);
    EXPECT_EQ(mono.dead_ends()[0].room, "b");
    EXPECT_EQ(mono.dead_ends()[0].entered, 101u);
    EXPECT_EQ(mono.rooms().at("a").entries, 3u) << "a restart enters the room again";
    EXPECT_EQ(mono.rooms().at("b").longest, rt::Monkey::kDeadEndFrames + 500);
    EXPECT_EQ(mono.restarts(), 1u);

    std::ostringstream informe;
    mono.write_report(informe, e.room_names());
    const std::string t = informe.str();
    EXPECT_NE(t.find("room nunca entries 0 frames 0 longest 0\n"), std::string::npos) << t;
    EXPECT_NE(t.find("dead_end b entered_at 101\n"), std::string::npos) << t;
    EXPECT_NE(t.find("frames " + std::to_string(mono.frames()) + "\n"), std::string::npos) << t;
}

}  // namespace
