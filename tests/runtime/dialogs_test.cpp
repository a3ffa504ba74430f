// The text-input dialog and the message box: answer and cancel events, the desktop field's UTF-8
// editing and buttons, and a headless script answering the open dialog.
#include "runtime/dialogs.h"

#include <gtest/gtest.h>

#include "runtime/graphics_null.h"
#include "runtime/script.h"
#include "services_rig.h"

namespace {

// The fields are filled by position, so the order must follow the request type. Only the initial
// text varies, which lets a test tell two queued dialogs apart.
rt::TextInputRequest name_request(std::string initial = "") {
    return {"id_example_1",
            "Ingresa un nombre de jugador",
            "Máximo 15 caracteres.",
            "OK",
            "##",
            std::move(initial),
            "Ejemplo: Dino"};
}

TEST(Dialogs, AnswerAndCancelArriveAsEventsInTheNextFrame) {
    rt::FakeDialogs dialogs;
    rig::Rig r({.dialogs = &dialogs});
    // The return value says whether a dialog was there to take the answer. The script test below
    // relies on the same result to know when to try again.
    EXPECT_FALSE(dialogs.answer("nobody asked")) << "no dialog open";

    dialogs.open_text_input(name_request());
    dialogs.open_text_input(name_request("second"));  // waits behind the first
    ASSERT_NE(dialogs.text_input(), nullptr);
    EXPECT_EQ(dialogs.text_input()->initial_text, "");
    EXPECT_TRUE(dialogs.answer("Ñandú"));
    // Answering closes the first dialog and brings up the second at once, without a frame in
    // between.
    EXPECT_EQ(dialogs.text_input()->initial_text, "second");
    EXPECT_TRUE(dialogs.cancel());
    EXPECT_EQ(dialogs.text_input(), nullptr);
    EXPECT_TRUE(r.rec->got.empty()) << "answers wait for the frame";
    // One frame delivers both events, in the order in which the dialogs were closed.
    r.frame();

    ASSERT_EQ(r.rec->got.size(), 2u);
    const rt::AsyncEvent& ok = r.rec->got[0].event;
    EXPECT_EQ(ok.kind, rt::AsyncKind::Dialog);
    EXPECT_EQ(ok.str("type"), "GetStringAndroidFinished");
    EXPECT_EQ(ok.str("id"), "id_example_1");
    EXPECT_EQ(ok.str("String"), "Ñandú");
    EXPECT_EQ(ok.str("cancelled"), "0");
    const rt::AsyncEvent& cancel = r.rec->got[1].event;
    EXPECT_EQ(cancel.str("type"), "GetStringAndroidFinished");
    // A cancelled dialog leaves the key out altogether, so a handler can tell it from an empty
    // answer. Reading the missing key with str() gives an empty text, which the desktop test
    // compares against.
    EXPECT_FALSE(cancel.has("String"));
    EXPECT_EQ(cancel.str("cancelled"), "1");
    // Requests stay on this list after their dialogs have closed.
    EXPECT_EQ(dialogs.opened().size(), 2u);
}

TEST(DesktopDialogs, TypingEditsWholeCharactersAndTheButtonsAnswer) {
    rt::DesktopDialogs dialogs;
    rig::Rig r({.dialogs = &dialogs});
    // Static because the lambda captures nothing. It counts up on switch-on and down on
    // switch-off, so 1 means on exactly once and 0 means balanced again.
    static int switched_on = 0;
    dialogs.set_text_input_switch([](bool on) { switched_on += on ? 1 : -1; });

    struct Case {
        const char* name;
        std::string initial;
        std::vector<std::string> typed;
        int backspaces;
        bool cancel;
        std::string answer;  // "String", when not cancelled
    };
    // For "Pe" with "ñ" and "a" typed, the two backspaces take "a" and then both bytes of "ñ";
    // removing single bytes would leave half a character. The piece "a\tb" is dropped whole, not
    // just its tab, so only "c" remains.
    const std::vector<Case> cases = {
        {"typed name", "", {"D", "i", "n", "o"}, 0, false, "Dino"},
        {"backspace takes the whole ñ", "Pe", {"ñ", "a"}, 2, false, "Pe"},
        {"initial text kept", "Ana", {}, 0, false, "Ana"},
        {"control characters dropped", "", {"a\tb", "c"}, 0, false, "c"},
        {"cancel", "Ana", {"x"}, 0, true, ""},
    };
    rt::NullGraphics g;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rig and the dialogs are shared by all cases, so the events of the case before must
        // go for the size check below to hold.
        r.rec->got.clear();
        dialogs.open_text_input(name_request(c.initial));
        EXPECT_EQ(switched_on, 1);
        EXPECT_TRUE(dialogs.captures_input());
        for (const auto& t : c.typed) dialogs.type_text(t);
        for (int i = 0; i < c.backspaces; ++i) dialogs.backspace();
        dialogs.draw(g);
        const auto& box = c.cancel ? rt::DesktopDialogs::kCancelBox : rt::DesktopDialogs::kOkBox;
        // The middle of the box is worked out from the class's own constants, so the test follows
        // the layout when the buttons move.
        dialogs.touch_up((box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2);
        EXPECT_EQ(switched_on, 0);
        EXPECT_FALSE(dialogs.captures_input());
        r.frame();
        ASSERT_EQ(r.rec->got.size(), 1u);
        EXPECT_EQ(r.rec->got[0].event.str("cancelled"), c.cancel ? "1" : "0");
        // For the cancelled case both sides are empty, since the event carries no text.
        EXPECT_EQ(r.rec->got[0].event.str("String"), c.answer);
    }
    EXPECT_GT(g.draws, 0);
}

TEST(DesktopDialogs, FieldNeverHoldsMoreThanItsLimitNorHalfACharacter) {
    rt::DesktopDialogs dialogs;
    // One byte of room is left, and "ñ" needs two. The initial text is cut at the whole character,
    // so neither "ñ" gets in and no stray byte is kept.
    std::string long_initial(rt::DesktopDialogs::kMaxBytes - 1, 'a');
    long_initial += "ññ";
    dialogs.open_text_input(name_request(long_initial));
    EXPECT_EQ(dialogs.edit_text(), std::string(rt::DesktopDialogs::kMaxBytes - 1, 'a'));
    dialogs.type_text("ñ");  // two bytes, one too many
    EXPECT_EQ(dialogs.edit_text().size(), rt::DesktopDialogs::kMaxBytes - 1);
    // A single byte still fits, so the limit itself can be reached.
    dialogs.type_text("b");
    EXPECT_EQ(dialogs.edit_text().size(), rt::DesktopDialogs::kMaxBytes);
}

TEST(DesktopDialogs, MessageBoxCoversTheScreenUntilItsButton) {
    rt::DesktopDialogs dialogs;
    dialogs.show_message("El jugador debe de actualizar el juego.", "OK");
    EXPECT_TRUE(dialogs.captures_input());
    // A touch away from the button leaves the box open, and the box goes on taking the input.
    dialogs.touch_up(5, 5);
    EXPECT_TRUE(dialogs.captures_input());
    const auto& b = rt::DesktopDialogs::kMessageButton;
    dialogs.touch_up((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2);
    EXPECT_FALSE(dialogs.captures_input());
    EXPECT_EQ(dialogs.messages_shown().size(), 1u);
}

TEST(DesktopDialogs, ScriptTextAnswersTheDialogOnceItIsOpen) {
    rt::DesktopDialogs dialogs;
    rig::Rig r({.dialogs = &dialogs});
    rt::InputScript script;
    // parse() returns a value only when something is wrong, so an empty result means the script
    // was read.
    ASSERT_FALSE(script.parse("2 text Rex\n").has_value());
    auto answer = [&](const std::string& s) { return dialogs.answer(s); };
    for (uint64_t f = 1; f <= 6; ++f) {
        // The text is due in frame 2, but the dialog opens in frame 4. Until then the callback
        // returns false and the script has to hold on to the line and offer it again.
        if (f == 4) dialogs.open_text_input(name_request());
        // Fed before the frame runs, so an answer given in round 4 is delivered by frame 4 itself.
        script.feed(f, r.engine.input(), answer);
        r.frame();
    }
    ASSERT_EQ(r.rec->got.size(), 1u);
    EXPECT_EQ(r.rec->got[0].event.str("String"), "Rex");
    EXPECT_EQ(r.rec->got[0].frame, 4u);  // answered as the frame begins
    EXPECT_TRUE(script.finished());
}

}  // namespace
