// The phone's system services: toasts, the store-review prompt, the in-app web view, opening an
// address, vibration, the share sheet and the operating-system kind. Also pump_services(), which
// hands every service's finished work to the engine once before each frame.
//
// Web view events (AsyncKind::WebView): "type" "WebView" and "event"
//   "onButtonPressed"  the player pressed the close button added with add_web_view_close_button()
//   "onCloseWindow"    the web view has been removed
// delivered in the frame after they happen. Ending the game is the engine's request_end().
//
// Implementations:
// - DesktopSystemServices: toasts drawn at the foot of the screen for two seconds; the web view opens
//   the address in the system browser and shows a panel with the close button over the game;
//   addresses open with xdg-open (http and https only, never through a shell); vibration through
//   a Vibrator (SDL haptics, system_services_sdl.h) when the machine has one, otherwise recorded;
//   the review prompt and the share sheet are written to the debug log. Reports OsKind::Other.
// - FakeSystemServices: for tests; records everything and lets a test press the web view's close
//   button and choose the operating system and whether the device vibrates.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/async.h"
#include "runtime/system_services_overlay.h"

namespace rt {

class Engine;
class DebugLog;

// Hands each service's finished work to the engine: call once before every frame (the game
// context's paso() does).
void pump_services(Engine& engine);

enum class OsKind { Android, IOS, Other };

// A device that can vibrate.
class Vibrator {
  public:
    virtual ~Vibrator() = default;
    virtual bool available() = 0;
    virtual void vibrate(int milliseconds) = 0;
};

class SystemServices {
  public:
    virtual ~SystemServices() = default;

    void toast(std::string text);
    void request_review();
    void open_web_view(std::string url);
    void add_web_view_close_button(std::string image);
    void remove_web_view_close_button();
    void remove_web_view();
    void open_url(std::string url);
    virtual bool can_vibrate() = 0;
    void vibrate(int milliseconds);
    void share(std::string title, std::string content_type, std::string text);
    virtual OsKind os_kind() const = 0;

    void pump(Engine& engine);

    bool web_view_open() const { return web_view_open_; }
    const std::string& web_view_url() const { return web_view_url_; }
    bool web_view_close_button() const { return close_button_; }

    // What was asked for, in order (for tests and the debug log).
    const std::vector<std::string>& toasts() const { return toasts_; }
    const std::vector<std::string>& urls_opened() const { return urls_; }
    const std::vector<int>& vibrations() const { return vibrations_; }
    const std::vector<std::string>& shares() const { return shares_; }
    int review_prompts() const { return reviews_; }

  protected:
    // The player pressed the web view's close button.
    void press_close_button();
    virtual void note(std::string_view /*line*/) {}
    virtual void launch(const std::string& /*url*/) {}
    virtual void device_vibrate(int /*milliseconds*/) {}
    virtual void on_pump(Engine& /*engine*/) {}

  private:
    void post_web_view(std::string_view event);
    std::vector<AsyncEvent> outgoing_;
    std::vector<std::string> toasts_, urls_, shares_;
    std::vector<int> vibrations_;
    int reviews_ = 0;
    bool web_view_open_ = false, close_button_ = false;
    std::string web_view_url_;
};

class DesktopSystemServices final : public SystemServices, public ScreenOverlay {
  public:
    // vibrator: nullptr when the machine has none. launch_browser false keeps addresses in the
    // record only (headless runs).
    explicit DesktopSystemServices(Vibrator* vibrator = nullptr, bool launch_browser = true);
    ~DesktopSystemServices() override;
    void set_log(DebugLog* log) { log_ = log; }
    void set_vibrator(Vibrator* vibrator) { vibrator_ = vibrator; }

    bool can_vibrate() override { return true; }
    OsKind os_kind() const override { return OsKind::Other; }

    bool captures_input() const override { return web_view_open(); }
    void draw(Graphics& g) override;
    void touch_up(double x, double y) override;
    std::vector<overlay_ui::Rect> controls() const override;

    static constexpr overlay_ui::Rect kCloseBox{880, 80, 1040, 240};

  private:
    void note(std::string_view line) override;
    void launch(const std::string& url) override;
    void device_vibrate(int milliseconds) override;
    void on_pump(Engine& engine) override;

    Vibrator* vibrator_;
    bool launch_browser_;
    DebugLog* log_ = nullptr;
    std::vector<int> children_;  // browser launchers not yet reaped
    size_t toast_shown_ = 0;     // index of the toast on screen
    int toast_frames_ = 0;
};

class FakeSystemServices final : public SystemServices {
  public:
    bool can_vibrate() override { return vibrates_; }
    OsKind os_kind() const override { return os_; }
    void set_can_vibrate(bool on) { vibrates_ = on; }
    void set_os_kind(OsKind k) { os_ = k; }
    void press_web_view_close() { press_close_button(); }

  private:
    bool vibrates_ = true;
    OsKind os_ = OsKind::Other;
};

}  // namespace rt
