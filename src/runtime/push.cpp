// The simulated push service and its desktop record.
#include "runtime/push.h"

#include <algorithm>
#include <chrono>

#include "runtime/engine.h"
#include "runtime/log.h"
#include "runtime/storage.h"

namespace rt {

// Push state changes in memory first and is then announced through the changed() hook, which the
// desktop version uses to log the call and rewrite its record. Permission reports take another
// path: they are queued as events and reach the engine only when pump() runs. The names returned
// here serve both the events and the record, where the desktop constructor looks for them again,
// so the spellings must agree.
std::string_view permission_name(PushPermission p) {
    switch (p) {
        case PushPermission::Authorised:
            return "authorised";
        case PushPermission::Denied:
            return "denied";
        default:
            return "not_determined";
    }
}

int64_t Push::now_seconds() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void Push::subscribe_topic(std::string_view topic) {
    // A repeated topic is stored once, but the hook below still runs for it.
    if (std::find(topics_.begin(), topics_.end(), topic) == topics_.end()) topics_.emplace_back(topic);
    changed("subscribe " + std::string(topic));
}

void Push::schedule_local(LocalNotification n) {
    std::string line = "schedule " + n.id + " " + std::to_string(n.delay_seconds);
    int64_t due = now_seconds() + n.delay_seconds;
    std::string id = n.id;
    // The log line and the id are copied out beforehand because n is moved from here. Assigning by
    // id makes a second schedule replace the first, due time included.
    pending_[id] = Pending{std::move(n), due};
    changed(line);
}

void Push::request_permission() {
    // The answer is stored before the hook runs, since the desktop record is written from
    // permission().
    permission_ = answer_request();
    changed("request_permission " + std::string(permission_name(permission_)));
    post_permission();
}

void Push::report_permission() {
    post_permission();
}

void Push::post_permission() {
    AsyncEvent e;
    e.kind = AsyncKind::Push;
    e.set("type", "notification_permission").set("status", std::string(permission_name(permission_)));
    outgoing_.push_back(std::move(e));
}

void Push::pump(Engine& engine) {
    // The starting report joins the end of the queue, so a request made before the first pump
    // yields two events, both with the status already answered.
    if (!reported_at_start_) {
        reported_at_start_ = true;
        post_permission();
    }
    for (auto& e : outgoing_) engine.post_async(std::move(e));
    outgoing_.clear();
}

// ---------------------------------------------------------------- desktop

// The player's answer to the permission prompt outlives the run, as on a phone.
DesktopPush::DesktopPush(Storage* storage) : Push(PushPermission::NotDetermined), storage_(storage) {
    if (!storage_ || !storage_->exists(kFile)) return;
    auto b = storage_->load(kFile);
    if (!b) return;
    std::string text(b->head().begin(), b->head().end());
    // The leading newline ties the match to the start of a line; the header line written first
    // guarantees one before the permission. Setting the permission this way does not call
    // changed(), so loading rewrites nothing.
    if (text.find("\npermission authorised\n") != std::string::npos)
        set_permission(PushPermission::Authorised);
    if (text.find("\npermission denied\n") != std::string::npos) set_permission(PushPermission::Denied);
}

// The whole record is rebuilt from memory on each call. Without storage only the log line is
// written, and a failed save is logged but leaves the state in memory as it is.
void DesktopPush::changed(std::string_view what) {
    if (log_) log_->write("push: " + std::string(what));
    if (!storage_) return;
    std::string text = "# Simulated push notifications of this data folder\n";
    text += "permission " + std::string(permission_name(permission())) + "\n";
    for (const auto& t : topics()) text += "topic " + t + "\n";
    for (const auto& [id, p] : pending()) {
        text += "notification " + id + " due=" + std::to_string(p.due) + " title=" + p.notification.title +
                " text=" + p.notification.text + " data=" + p.notification.data + "\n";
    }
    ByteBuffer b(std::vector<uint8_t>(text.begin(), text.end()), text.size());
    if (!storage_->save(kFile, b) && log_)
        log_->write("push: cannot write " + std::string(kFile) + ": " + storage_->last_error());
}

}  // namespace rt
