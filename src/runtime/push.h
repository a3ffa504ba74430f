// Push notifications: topic subscription, local notifications and the notification permission.
// Simulated on this machine: nothing reaches a notification server.
//
// Events (AsyncKind::Push):
//   "type" "notification_permission", "status" "not_determined" | "authorised" | "denied"
//     the service's report of the permission: once when it starts (at the first pump), and after
//     each request_permission() with the player's answer.
//
// A local notification scheduled with the id of one still pending replaces it.
//
// Implementations:
// - DesktopPush: writes each call to the debug log and keeps the subscriptions, the pending
//   notifications (with their due time) and the permission in "notifications.txt" in the data
//   folder, rewritten at each change; the permission is read back from it at start. There is no
//   system prompt: a request is answered "authorised".
// - FakePush: for tests; records the calls, reports a scripted status and answers requests with a
//   scripted answer.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/async.h"

namespace rt {

class Engine;
class DebugLog;
class Storage;

enum class PushPermission { NotDetermined, Authorised, Denied };
std::string_view permission_name(PushPermission p);  // "not_determined", "authorised", "denied"

struct LocalNotification {
    std::string id;
    int64_t delay_seconds = 0;
    std::string title, text, data;
};

class Push {
  public:
    virtual ~Push() = default;
    void subscribe_topic(std::string_view topic);
    void schedule_local(LocalNotification n);
    // Asks the player for the permission (the system prompt); the answer comes as an event.
    void request_permission();
    // Reports the current permission status as an event.
    void report_permission();
    PushPermission permission() const { return permission_; }

    void pump(Engine& engine);

    const std::vector<std::string>& topics() const { return topics_; }
    // Pending notifications by id, with the time (seconds since the epoch) they are due.
    struct Pending {
        LocalNotification notification;
        int64_t due;
    };
    const std::map<std::string, Pending>& pending() const { return pending_; }

  protected:
    explicit Push(PushPermission initial) : permission_(initial) {}
    virtual PushPermission answer_request() = 0;
    virtual int64_t now_seconds() const;
    virtual void changed(std::string_view /*what*/) {}
    void set_permission(PushPermission p) { permission_ = p; }

  private:
    void post_permission();
    std::vector<std::string> topics_;
    std::map<std::string, Pending> pending_;
    PushPermission permission_;
    std::vector<AsyncEvent> outgoing_;
    bool reported_at_start_ = false;
};

class DesktopPush final : public Push {
  public:
    // storage: the data folder that gets "notifications.txt" (nullptr: the debug log only).
    explicit DesktopPush(Storage* storage = nullptr);
    void set_log(DebugLog* log) { log_ = log; }
    static constexpr const char* kFile = "notifications.txt";

  private:
    PushPermission answer_request() override { return PushPermission::Authorised; }
    void changed(std::string_view what) override;
    Storage* storage_;
    DebugLog* log_ = nullptr;
};

class FakePush final : public Push {
  public:
    explicit FakePush(PushPermission initial = PushPermission::NotDetermined) : Push(initial) {}
    void set_answer(PushPermission answer) { answer_ = answer; }
    void set_now(int64_t seconds) { now_ = seconds; }
    // Every call made, one line each ("subscribe morvelantia", "schedule play_again 86400", ...).
    const std::vector<std::string>& calls() const { return calls_; }

  private:
    PushPermission answer_request() override { return answer_; }
    int64_t now_seconds() const override { return now_; }
    void changed(std::string_view what) override { calls_.emplace_back(what); }
    PushPermission answer_ = PushPermission::Authorised;
    int64_t now_ = 0;
    std::vector<std::string> calls_;
};

}  // namespace rt
