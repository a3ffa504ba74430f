// The dialog service's answers and the desktop's modal dialog overlay.
#include "runtime/dialogs.h"

#include "runtime/engine.h"

namespace rt {

namespace {
constexpr int kWhite = 16777215, kBlack = 0, kLightGrey = 15132390, kGrey = 8421504, kPanel = 4210752,
              kGold = 3462399;

// The longest start of s that fits in max bytes without cutting a character in two.
std::string utf8_prefix(const std::string& s, size_t max) {
    if (s.size() <= max) return s;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back until it stands on a
    // first byte. With max 255 and a two-byte character at bytes 254 and 255, end goes from 255 to
    // 254 and the whole character is left out.
    size_t end = max;
    while (end > 0 && (uint8_t(s[end]) & 0xC0) == 0x80) --end;
    return s.substr(0, end);
}

// A null text stands for a cancel. A confirmed empty text still sets "String", so the two answers
// stay distinct.
AsyncEvent answer_event(const std::string& id, const std::string* text) {
    AsyncEvent e;
    e.kind = AsyncKind::Dialog;
    e.set("type", std::string(kTextInputAnswerType)).set("id", id).set("cancelled", text ? "0" : "1");
    if (text) e.set("String", *text);
    return e;
}
}  // namespace

void Dialogs::open_text_input(TextInputRequest request) {
    // Copied before the next line moves the request away.
    opened_.push_back(request);
    waiting_.push_back(std::move(request));
    // Only a request that found the queue empty is on screen now. For a later one the call is left
    // out, as it would reset the text being typed in the open dialog.
    if (waiting_.size() == 1) dialog_changed();
}

bool Dialogs::answer(std::string text) {
    if (waiting_.empty()) return false;
    // The id is read from the front request, so the event must be built before the pop.
    // dialog_changed() comes last, when text_input() already gives the next request.
    outgoing_.push_back(answer_event(waiting_.front().id, &text));
    waiting_.pop_front();
    dialog_changed();
    return true;
}

bool Dialogs::cancel() {
    if (waiting_.empty()) return false;
    outgoing_.push_back(answer_event(waiting_.front().id, nullptr));
    waiting_.pop_front();
    dialog_changed();
    return true;
}

void Dialogs::show_message(std::string text, std::string button) {
    messages_shown_.push_back({text, button});
    messages_.push_back({std::move(text), std::move(button)});
}

bool Dialogs::close_message() {
    if (messages_.empty()) return false;
    messages_.pop_front();
    return true;
}

void Dialogs::pump(Engine& engine) {
    // The events are moved out, and the clear below keeps them from being posted again at the next
    // pump.
    for (auto& e : outgoing_) engine.post_async(std::move(e));
    outgoing_.clear();
}

// ---------------------------------------------------------------- desktop

void DesktopDialogs::dialog_changed() {
    const TextInputRequest* r = text_input();
    // The field starts afresh for each request that reaches the front, and is emptied when none is
    // left.
    edit_ = r ? utf8_prefix(r->initial_text, kMaxBytes) : std::string();
    bool want = r != nullptr;
    // The switch is called only when going between open and closed, so passing straight to a
    // queued dialog leaves text input on.
    if (want != input_on_ && switch_) switch_(want);
    input_on_ = want;
}

void DesktopDialogs::type_text(std::string_view utf8) {
    if (!text_input()) return;
    for (char c : utf8) {
        // One control character refuses the whole piece of text, not just that byte.
        if (uint8_t(c) < 0x20 || c == 0x7F) return;  // SDL never sends these as text; a paste might
    }
    // Text over the limit is refused whole rather than cut: with 250 bytes held, 5 more fit and 6
    // do not.
    if (edit_.size() + utf8.size() > kMaxBytes) return;
    edit_ += utf8;
}

void DesktopDialogs::backspace() {
    if (edit_.empty()) return;
    while (!edit_.empty() && (uint8_t(edit_.back()) & 0xC0) == 0x80) edit_.pop_back();
    // The loop above took off the continuation bytes; this takes the character's first byte.
    if (!edit_.empty()) edit_.pop_back();
}

void DesktopDialogs::confirm() {
    // A message box takes the key before a text dialog beneath it, which stays open with its text
    // unchanged.
    if (message()) {
        close_message();
    } else if (text_input()) {
        answer(edit_);
    }
}

void DesktopDialogs::dismiss() {
    if (message()) {
        close_message();
    } else if (text_input()) {
        cancel();
    }
}

void DesktopDialogs::touch_up(double x, double y) {
    // While a message box is up, a touch outside its button ends here and does not reach the
    // dialog's buttons.
    if (message()) {
        if (kMessageButton.contains(x, y)) close_message();
        return;
    }
    if (!text_input()) return;
    if (kOkBox.contains(x, y))
        answer(edit_);
    else if (kCancelBox.contains(x, y))
        cancel();
}

std::vector<overlay_ui::Rect> DesktopDialogs::controls() const {
    if (message()) return {kMessageButton};
    if (text_input()) return {kOkBox, kCancelBox};
    return {};
}

void DesktopDialogs::draw(Graphics& g) {
    using namespace overlay_ui;
    if (!captures_input()) return;
    fill(g, {0, 0, kOverlayWidth - 1, kOverlayHeight - 1}, kBlack, 0.6);
    if (const MessageBox* m = message()) {
        fill(g, {80, 700, 1000, 1360}, kPanel);
        text(g, font_, 540, 900, m->text, kWhite, 1.4, 840);
        button(g, font_, kMessageButton, m->button.empty() ? "OK" : m->button, kGold, kBlack);
        return;
    }
    // captures_input() was true and there is no message, so a request must be open and the pointer
    // is not null.
    const TextInputRequest& r = *text_input();
    fill(g, {80, 560, 1000, 1380}, kPanel);
    text(g, font_, 540, 660, r.title, kWhite, 1.4, 840);
    text(g, font_, 540, 860, r.message, kLightGrey, 1.1, 840);
    fill(g, kFieldBox, kWhite);
    bool empty = edit_.empty();
    text(g, font_, 540, (kFieldBox.y1 + kFieldBox.y2) / 2, empty ? r.hint : edit_ + "|",
         empty ? kGrey : kBlack, 1.3, kFieldBox.x2 - kFieldBox.x1 - 20);
    button(g, font_, kCancelBox, r.cancel_label, kLightGrey, kBlack);
    button(g, font_, kOkBox, r.ok_label, kGold, kBlack);
}

}  // namespace rt
