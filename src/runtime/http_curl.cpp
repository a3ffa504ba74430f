// The real HTTP client: libcurl's multi interface driven by one worker thread, so the game's thread
// only queues requests and collects finished replies.
#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "runtime/engine.h"
#include "runtime/http.h"

namespace rt {

namespace {

// One post from queueing to its event. It stays behind a unique_ptr as it moves from incoming to
// the worker's active list, because curl holds pointers to the object itself, its body, its
// headers and its error buffer: its address must not change until release().
struct Request {
    int64_t id = 0;
    std::string url, body;
    std::string reply;
    bool too_large = false;
    size_t max_reply = 0;
    // Zeroed, so an empty first character tells finish() that curl left no message of its own.
    char error[CURL_ERROR_SIZE] = {};
    // Null until start() has run; run() uses this to tell new requests from those under way.
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
};

// Called by curl on the worker thread, possibly many times for one reply. The size is checked
// before appending, so the reply never grows past max_reply: with a limit of 1000 and 900 bytes
// held, 100 more fit and 101 fail the request.
size_t on_data(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<Request*>(user);
    size_t n = size * count;
    if (r->reply.size() + n > r->max_reply) {
        // Remembered because curl itself reports only a write error; finish() turns the flag into
        // a clearer message.
        r->too_large = true;
        return 0;  // makes curl stop with a write error
    }
    r->reply.append(data, n);
    return n;
}

// Global set-up must come before other curl use and is done once a process, however many clients
// are built.
void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The steady clock does not jump when the system time is changed, so the age of the cached
// interface check stays right.
int64_t steady_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// State shared between the game's thread and the worker thread. The mutex guards incoming and
// finished. Once the thread runs, the multi handle is driven by the worker alone; the other side
// only calls curl_multi_wakeup, which curl allows from any thread.
struct CurlHttpClient::Worker {
    HttpOptions options;
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::vector<std::unique_ptr<Request>> incoming;  // posted, not yet handed to curl
    std::vector<AsyncEvent> finished;                // replies waiting for pump()
    std::atomic<bool> stop{false};
    std::thread thread;

    void start(Request& r) {
        CURL* e = curl_easy_init();
        r.easy = e;
        r.max_reply = options.max_reply_bytes;
        r.headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
        // curl would otherwise add "Expect: 100-continue" to larger bodies and wait for it.
        r.headers = curl_slist_append(r.headers, "Expect:");
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // curl keeps this pointer and does not copy the body, so the Request must outlive the
        // transfer.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        // An explicit size lets the body contain NUL bytes; otherwise curl would measure it with
        // strlen.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.body.size()));
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, r.headers);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options.connect_timeout_ms);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, options.total_timeout_ms);
        // Keeps curl from using signals for its time limits, which does not work well with several
        // threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_data);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r.error);
        // Lets run() get from a finished easy handle back to its Request.
        curl_easy_setopt(e, CURLOPT_PRIVATE, &r);
        curl_multi_add_handle(multi, e);
    }

    // Only the transfer's result counts: a 404 page arrives with CURLE_OK and so becomes status 0
    // with the page as its result.
    void finish(Request& r, CURLcode code) {
        AsyncEvent ev;
        if (code == CURLE_OK) {
            ev = http_reply_event(r.id, 0, std::move(r.reply));
        } else {
            std::string why =
                r.too_large ? "reply too large" : (r.error[0] ? r.error : curl_easy_strerror(code));
            ev = http_reply_event(r.id, -1, "", why);
        }
        std::lock_guard lock(mutex);
        finished.push_back(std::move(ev));
    }

    // The handle leaves the multi handle before it is cleaned up, and the header list is freed
    // last because the easy handle refers to it.
    void release(Request& r) {
        curl_multi_remove_handle(multi, r.easy);
        curl_easy_cleanup(r.easy);
        curl_slist_free_all(r.headers);
    }

    void run() {
        std::vector<std::unique_ptr<Request>> active;
        while (!stop.load()) {
            {
                // Held only while the pointers are moved, so post() never waits for network work.
                std::lock_guard lock(mutex);
                for (auto& r : incoming) active.push_back(std::move(r));
                incoming.clear();
            }
            for (auto& r : active)
                if (!r->easy) start(*r);
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
                if (m->msg != CURLMSG_DONE) continue;
                Request* r = nullptr;
                curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &r);
                // Copied now, because the message is no longer valid once release() removes the
                // handle.
                CURLcode code = m->data.result;
                finish(*r, code);
                release(*r);
                // Destroys the Request, so this must come last: r dangles afterwards.
                std::erase_if(active, [&](const auto& p) { return p.get() == r; });
            }
            // Sleeps until a socket is ready, a time limit is due or post() wakes it.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Requests still under way at the stop are released without finish(), so they produce no
        // event.
        for (auto& r : active)
            if (r->easy) release(*r);
    }
};

CurlHttpClient::CurlHttpClient(HttpOptions options) : worker_(std::make_unique<Worker>()), options_(options) {
    init_curl_once();
    worker_->options = options;
    worker_->multi = curl_multi_init();
    // Started last, since the worker reads options and multi without a lock. The raw pointer stays
    // valid because the destructor joins the thread before worker_ goes.
    worker_->thread = std::thread([w = worker_.get()] { w->run(); });
}

CurlHttpClient::~CurlHttpClient() {
    worker_->stop = true;
    // Without the wakeup the join could wait for the poll's full second. The multi handle is
    // cleaned up only after the thread has ended.
    curl_multi_wakeup(worker_->multi);
    worker_->thread.join();
    curl_multi_cleanup(worker_->multi);
}

int64_t CurlHttpClient::post(std::string_view url, std::string_view body) {
    auto r = std::make_unique<Request>();
    r->id = next_id_++;
    // The views are copied, as the worker reads them after post() has returned.
    r->url = url;
    r->body = body;
    int64_t id = r->id;
    {
        std::lock_guard lock(worker_->mutex);
        worker_->incoming.push_back(std::move(r));
    }
    // The worker never touches this counter, so it needs no lock; it belongs to the thread that
    // calls the client.
    ++in_flight_;
    curl_multi_wakeup(worker_->multi);
    return id;
}

size_t CurlHttpClient::unanswered() const {
    std::lock_guard lock(worker_->mutex);
    // in_flight_ still includes finished replies that were not collected: 3 posted with 1 finished
    // gives 2.
    return in_flight_ - worker_->finished.size();
}

void CurlHttpClient::take_replies(uint64_t /*frame*/, std::vector<AsyncEvent>& out) {
    std::vector<AsyncEvent> done;
    {
        std::lock_guard lock(worker_->mutex);
        // Swapping keeps the lock short. The frame is ignored: whatever has finished by now is
        // handed over.
        done.swap(worker_->finished);
    }
    in_flight_ -= done.size();
    for (auto& e : done) out.push_back(std::move(e));
}

// Connected when an interface other than loopback is up with an address (or loopback itself, when
// the server runs on this machine).
bool CurlHttpClient::is_online() {
    int64_t now = steady_ms();
    // A negative time means no check was made yet.
    if (online_checked_ms_ >= 0 && now - online_checked_ms_ < 1000) return online_;
    online_checked_ms_ = now;
    online_ = false;
    ifaddrs* list = nullptr;
    // A failed query counts as offline, and that answer is cached for the second too.
    if (getifaddrs(&list) != 0) return online_;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // An interface can be listed without an address, so the pointer is tested before its
        // family is read.
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING)) continue;
        int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        if ((a->ifa_flags & IFF_LOOPBACK) && !options_.loopback_is_online) continue;
        online_ = true;
        break;
    }
    freeifaddrs(list);
    return online_;
}

}  // namespace rt
