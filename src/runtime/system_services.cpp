// System services: what both implementations record, the desktop's overlay and browser launcher,
// and the per-frame pump of every service.
#include "runtime/system_services.h"

#include <spawn.h>
#include <sys/wait.h>

#include "runtime/adverts.h"
#include "runtime/dialogs.h"
#include "runtime/engine.h"
#include "runtime/http.h"
#include "runtime/log.h"
#include "runtime/push.h"

// Records what the game asks of the phone's system services and, on the desktop, acts on it. The
// public calls store a request and, where a device or browser must act, pass it to a virtual hook
// that DesktopSystemServices overrides. Web view events wait in outgoing_ until pump() posts them
// to the engine. The same pump advances the toast timer and reaps finished browser launchers, so
// it has to run once per frame.
extern char** environ;

namespace rt {

void pump_services(Engine& engine) {
    Services& s = engine.services();
    if (s.http) s.http->pump(engine);
    if (s.adverts) s.adverts->pump(engine);
    if (s.push) s.push->pump(engine);
    if (s.dialogs) s.dialogs->pump(engine);
    if (s.system) s.system->pump(engine);
}

void SystemServices::toast(std::string text) {
    note("toast: " + text);
    toasts_.push_back(std::move(text));
}

void SystemServices::request_review() {
    ++reviews_;
    note("store review prompt");
}

void SystemServices::open_web_view(std::string url) {
    note("web view: " + url);
    web_view_open_ = true;
    web_view_url_ = url;
    // launch() and the copy into web_view_url_ need url intact, so the move into urls_ comes last.
    launch(url);
    urls_.push_back(std::move(url));
}

void SystemServices::add_web_view_close_button(std::string image) {
    note("web view close button: " + image);
    // Takes effect only while a web view is open: a button added earlier is not remembered for the
    // next one.
    close_button_ = web_view_open_;
}

void SystemServices::remove_web_view_close_button() {
    close_button_ = false;
}

void SystemServices::remove_web_view() {
    close_button_ = false;
    // The event goes out only when a view was really open, so a second call posts nothing.
    if (!web_view_open_) return;
    web_view_open_ = false;
    post_web_view("onCloseWindow");
}

void SystemServices::press_close_button() {
    // Only reports the press; the web view stays open until remove_web_view() is called.
    if (web_view_open_ && close_button_) post_web_view("onButtonPressed");
}

void SystemServices::open_url(std::string url) {
    note("open url: " + url);
    launch(url);
    urls_.push_back(std::move(url));
}

void SystemServices::vibrate(int milliseconds) {
    vibrations_.push_back(milliseconds);
    device_vibrate(milliseconds);
}

void SystemServices::share(std::string title, std::string content_type, std::string text) {
    note("share: " + title + " [" + content_type + "] " + text);
    shares_.push_back(title + "|" + content_type + "|" + text);
}

void SystemServices::post_web_view(std::string_view event) {
    AsyncEvent e;
    e.kind = AsyncKind::WebView;
    e.set("type", "WebView").set("event", std::string(event));
    outgoing_.push_back(std::move(e));
}

void SystemServices::pump(Engine& engine) {
    // The hook runs before the queue is emptied, so an event it queues would still go out in this
    // pump.
    on_pump(engine);
    for (auto& e : outgoing_) engine.post_async(std::move(e));
    outgoing_.clear();
}

// ---------------------------------------------------------------- desktop

namespace {
constexpr int kWhite = 16777215, kBlack = 0, kPanel = 4210752, kLightGrey = 15132390;

bool web_address(const std::string& url) {
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}
}  // namespace

DesktopSystemServices::DesktopSystemServices(Vibrator* vibrator, bool launch_browser)
    : vibrator_(vibrator), launch_browser_(launch_browser) {}

DesktopSystemServices::~DesktopSystemServices() {
    // WNOHANG collects launchers that have ended without holding up shutdown for one still
    // running.
    for (int pid : children_) waitpid(pid, nullptr, WNOHANG);
}

void DesktopSystemServices::note(std::string_view line) {
    if (log_) log_->write(std::string(line));
}

// The address goes to xdg-open as one argument, never through a shell, and only when it is a web
// address: a link can never run a command.
void DesktopSystemServices::launch(const std::string& url) {
    if (!launch_browser_) return;
    if (!web_address(url)) {
        note("not opened (not a web address): " + url);
        return;
    }
    // argv needs mutable char pointers, hence the local copy of the program name; the list must
    // end with nullptr.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp() looks the program up in PATH and returns 0 on success, otherwise an error
    // number. The pid is kept so that on_pump() can reap the child, which would otherwise stay a
    // zombie.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0)
        children_.push_back(pid);
    else
        note("cannot start xdg-open for " + url);
}

void DesktopSystemServices::device_vibrate(int milliseconds) {
    if (vibrator_ && vibrator_->available())
        vibrator_->vibrate(milliseconds);
    else
        note("vibrate " + std::to_string(milliseconds) + " ms");
}

void DesktopSystemServices::on_pump(Engine& engine) {
    // waitpid() gives 0 while the child runs, its pid once it has ended and -1 on error; the last
    // two both drop the entry.
    std::erase_if(children_, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
    if (toast_frames_ > 0) {
        --toast_frames_;
    } else if (toast_shown_ < toasts().size()) {
        // The next toast waits for the one before it, as on a phone.
        toast_frames_ = 2 * (engine.room_speed() > 0 ? engine.room_speed() : 60);
        ++toast_shown_;
    }
}

void DesktopSystemServices::touch_up(double x, double y) {
    if (web_view_close_button() && kCloseBox.contains(x, y)) press_close_button();
}

std::vector<overlay_ui::Rect> DesktopSystemServices::controls() const {
    // Lists the box under the same condition touch_up() checks, so it is empty while the panel
    // shows no button.
    if (web_view_close_button()) return {kCloseBox};
    return {};
}

void DesktopSystemServices::draw(Graphics& g) {
    using namespace overlay_ui;
    if (web_view_open()) {
        fill(g, {0, 0, kOverlayWidth - 1, kOverlayHeight - 1}, kPanel, 0.95);
        text(g, font_, 540, 860, "Web page", kWhite, 2);
        text(g, font_, 540, 1000, web_view_url(), kLightGrey, 1.1, 900);
        text(g, font_, 540, 1120, "(opened in your browser)", kLightGrey, 1.1);
        if (web_view_close_button()) button(g, font_, kCloseBox, "X", kWhite, kBlack);
    }
    if (toast_frames_ > 0 && toast_shown_ > 0) {
        // toast_shown_ counts the toasts started so far, so the current one sits one below it:
        // after the first start it is 1 and the index is 0.
        const std::string& t = toasts()[toast_shown_ - 1];
        fill(g, {90, 1580, 990, 1720}, kBlack, 0.75);
        text(g, font_, 540, 1650, t, kWhite, 1.1, 860);
    }
}

}  // namespace rt
