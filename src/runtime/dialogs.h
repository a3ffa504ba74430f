// System dialogs: the text-input dialog and the one-button message box.
//
// The text-input dialog opens asynchronously; its answer is an AsyncKind::Dialog event with
//   "type"       "GetStringAndroidFinished"
//   "id"         the request id given at opening
//   "String"     the text confirmed with the first button (UTF-8); absent when cancelled
//   "cancelled"  "1" when the player left with the second button (or Escape), "0" otherwise
// delivered in the frame after the answer. A dialog opened while another is open waits behind it.
// The message box has no answer; it only covers the screen until its button is pressed.
//
// Implementations:
// - DesktopDialogs: a modal overlay (ScreenOverlay) with keyboard text input; the runner passes it
//   typed text and keys (dialogs_sdl.h does so from SDL events) and the headless runner's script
//   answers it through answer().
// - FakeDialogs: for tests; the test answers or cancels with answer() / cancel() and reads what was
//   opened.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/async.h"
#include "runtime/system_services_overlay.h"

namespace rt {

class Engine;

inline constexpr std::string_view kTextInputAnswerType = "GetStringAndroidFinished";

struct TextInputRequest {
    std::string id;
    std::string title, message;
    std::string ok_label, cancel_label;
    std::string initial_text, hint;
};

struct MessageBox {
    std::string text, button;
};

class Dialogs {
  public:
    virtual ~Dialogs() = default;

    void open_text_input(TextInputRequest request);
    // The dialog on screen, or nullptr.
    const TextInputRequest* text_input() const { return waiting_.empty() ? nullptr : &waiting_.front(); }
    // Confirms the open dialog with text, or cancels it. False (and nothing sent) when none is open.
    bool answer(std::string text);
    bool cancel();

    // A message box with one button; it does not hold the game up.
    void show_message(std::string text, std::string button);
    const MessageBox* message() const { return messages_.empty() ? nullptr : &messages_.front(); }
    bool close_message();

    void pump(Engine& engine);

    // Every dialog and message box opened, in order (for tests).
    const std::vector<TextInputRequest>& opened() const { return opened_; }
    const std::vector<MessageBox>& messages_shown() const { return messages_shown_; }

  protected:
    // A dialog has come on screen (the first of the queue changed).
    virtual void dialog_changed() {}

  private:
    std::deque<TextInputRequest> waiting_;
    std::deque<MessageBox> messages_;
    std::vector<TextInputRequest> opened_;
    std::vector<MessageBox> messages_shown_;
    std::vector<AsyncEvent> outgoing_;
};

class FakeDialogs final : public Dialogs {};

class DesktopDialogs final : public Dialogs, public ScreenOverlay {
  public:
    // Longest text the field takes, in bytes.
    static constexpr size_t kMaxBytes = 255;

    // Typed text (UTF-8, as SDL reports it); control characters are dropped.
    void type_text(std::string_view utf8);
    void backspace();  // removes the last character, not the last byte
    void confirm();    // Enter: the first button
    void dismiss();    // Escape: the second button
    const std::string& edit_text() const { return edit_; }

    // Switches the platform's text input on while a dialog is open (SDL_StartTextInput / Stop).
    void set_text_input_switch(void (*on_off)(bool)) { switch_ = on_off; }

    bool captures_input() const override { return text_input() || message(); }
    void draw(Graphics& g) override;
    void touch_up(double x, double y) override;
    std::vector<overlay_ui::Rect> controls() const override;

    static constexpr overlay_ui::Rect kFieldBox{120, 1000, 960, 1120};
    static constexpr overlay_ui::Rect kOkBox{560, 1200, 960, 1340};
    static constexpr overlay_ui::Rect kCancelBox{120, 1200, 520, 1340};
    static constexpr overlay_ui::Rect kMessageButton{340, 1150, 740, 1290};

  private:
    void dialog_changed() override;
    std::string edit_;
    void (*switch_)(bool) = nullptr;
    bool input_on_ = false;
};

}  // namespace rt
