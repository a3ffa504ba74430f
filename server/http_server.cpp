// libmicrohttpd wiring of the game's endpoints, with the limits the library leaves to its user: a
// deadline for each whole request, a cap on all connections that refuses at once, the header caps,
// the body limit for chunked bodies, and framing that two parsers could read two ways.
#include "http_server.h"

#include <gnutls/gnutls.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace server {
namespace {

using Steady = std::chrono::steady_clock;

const char kTextPlain[] = "text/plain; charset=utf-8";
const std::string_view kPrefix = "/ArchivosDeJuego/";

// What the server knows of one open connection. Its I/O thread and the watchdog share it under `m`.
struct Connection {
    enum class Phase {
        waiting,  // free for a request: none of the next one's bytes handled yet
        head,     // the head has been read and the body has not begun
        body,     // the body is arriving
        serving,  // with a worker, or its reply going out: the server's time, not the client's
        expired,  // past its deadline: refused, and the socket shut down
    };
    std::mutex m;
    int fd = -1;
    // The library is closing the socket: from here on its descriptor may be another connection's.
    bool closed = false;
    Phase phase = Phase::waiting;
    // The library answers "100 Continue" on such a request as soon as its head is read.
    bool expects_continue = false;
    Steady::time_point free_since;
    // The current request's first byte, as far as the server can tell.
    std::optional<Steady::time_point> started;
    size_t slot = 0;  // its place in the registry, under the registry's lock
};

// One request, from its head to its reply.
struct Request {
    std::string endpoint;
    std::string body;
    bool too_large = false;
    // Counted among the requests a stop waits for.
    bool counted = false;
};

Connection* connection_of(MHD_Connection* c) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<Connection*>(info->socket_context) : nullptr;
}

bool equal_caseless(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// What the head says about the body's framing and its own size.
struct HeadScan {
    int count = 0;
    int lengths = 0;
    std::string_view length;
    bool lengths_differ = false;
    int codings = 0;
    std::string_view coding;
    bool bad_name = false;
    bool expects_continue = false;
};

MHD_Result scan_header(void* cls, MHD_ValueKind, const char* key, size_t key_size, const char* value,
                       size_t value_size) {
    auto& s = *static_cast<HeadScan*>(cls);
    std::string_view name(key, key_size), v(value, value_size);
    ++s.count;
    // "Content-Length : 5" is one header to one parser and none to another, so it is refused.
    if (name.empty() || name.find_first_of(" \t") != std::string_view::npos) s.bad_name = true;
    if (equal_caseless(name, "Content-Length")) {
        if (s.lengths++ > 0 && v != s.length) s.lengths_differ = true;
        s.length = v;
    } else if (equal_caseless(name, "Transfer-Encoding")) {
        ++s.codings;
        s.coding = v;
    } else if (equal_caseless(name, "Expect")) {
        s.expects_continue = true;
    }
    return MHD_YES;
}

enum class Verdict { accept, bad_request, not_found, too_large, header_too_large, not_implemented, stopping };

MHD_Response* canned(const char* text, bool close) {
    MHD_Response* r =
        MHD_create_response_from_buffer(std::strlen(text), const_cast<char*>(text), MHD_RESPMEM_PERSISTENT);
    if (!r) throw std::runtime_error("cannot create a reply");
    MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, kTextPlain);
    if (close) MHD_add_response_header(r, MHD_HTTP_HEADER_CONNECTION, "close");
    return r;
}

// Written straight to the socket by the watchdog: the library has no way to answer a request whose
// head has not arrived. The socket is shut down right after.
const char k408[] =
    "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Type: text/plain; charset=utf-8\r\n"
    "Content-Length: 15\r\n\r\nRequest Timeout";

std::string read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

struct HttpServer::Impl {
    Impl(const Settings& s, GameService& g) : settings(s), service(g) {}
    ~Impl();

    MHD_Result begin(MHD_Connection* c, Connection* conn, const char* url, const char* method,
                     void** con_cls);
    MHD_Result receive(Connection* conn, Request& req, const char* data, size_t size);
    MHD_Result finish(MHD_Connection* c, Connection* conn, Request& req);
    void completed(MHD_Connection* c, void** con_cls);
    void connection_started(MHD_Connection* c, void** socket_context);
    void connection_closed(void** socket_context);
    void accept_connections();
    void watch();
    void stop();

    const Settings& settings;
    GameService& service;
    bool tls = false;
    std::string cert_pem, key_pem;
    int listen_fd = -1;
    MHD_Daemon* daemon = nullptr;
    int max_connections = 0;

    std::atomic<int> open_connections{0};
    std::atomic<int> in_flight{0};
    std::atomic<bool> stopping{false};
    std::mutex drained_m;
    std::condition_variable drained_cv;

    MHD_Response* bad_request = nullptr;
    MHD_Response* not_found = nullptr;
    MHD_Response* too_large = nullptr;
    MHD_Response* header_too_large = nullptr;
    MHD_Response* not_implemented = nullptr;
    MHD_Response* unavailable = nullptr;

    std::atomic<bool> accepting{true};
    std::thread acceptor;

    std::mutex registry_m;
    std::vector<std::shared_ptr<Connection>> registry;
    std::mutex watch_m;
    std::condition_variable watch_cv;
    bool watch_stop = false;
    std::thread watchdog;

    std::mutex state_m;
    std::condition_variable state_cv;
    bool serving = false;
    bool stop_begun = false;
    bool stopped = false;
};

namespace {

MHD_Result on_accept(void* cls, const sockaddr*, socklen_t) {
    auto& s = *static_cast<HttpServer::Impl*>(cls);
    // The library's own cap only stops accepting, which leaves new connections waiting in the
    // kernel's queue behind the ones holding the server; refusing them at once tells the client. A
    // place taken here is given back when the connection closes (a failed allocation in between,
    // before the connection starts, would keep it).
    if (s.open_connections.fetch_add(1) >= s.max_connections) {
        s.open_connections.fetch_sub(1);
        return MHD_NO;
    }
    return MHD_YES;
}

MHD_Result on_request(void* cls, MHD_Connection* c, const char* url, const char* method, const char*,
                      const char* upload, size_t* upload_size, void** con_cls) {
    auto& s = *static_cast<HttpServer::Impl*>(cls);
    Connection* conn = connection_of(c);
    if (!conn) return MHD_NO;
    auto* req = static_cast<Request*>(*con_cls);
    if (!req) return s.begin(c, conn, url, method, con_cls);
    if (*upload_size != 0) {
        MHD_Result r = s.receive(conn, *req, upload, *upload_size);
        *upload_size = 0;
        return r;
    }
    return s.finish(c, conn, *req);
}

void on_completed(void* cls, MHD_Connection* c, void** con_cls, MHD_RequestTerminationCode) {
    static_cast<HttpServer::Impl*>(cls)->completed(c, con_cls);
}

void on_connection(void* cls, MHD_Connection* c, void** socket_context, MHD_ConnectionNotificationCode code) {
    auto& s = *static_cast<HttpServer::Impl*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED)
        s.connection_started(c, socket_context);
    else
        s.connection_closed(socket_context);
}

}  // namespace

MHD_Result HttpServer::Impl::begin(MHD_Connection* c, Connection* conn, const char* url, const char* method,
                                   void** con_cls) {
    HeadScan head;
    MHD_get_connection_values_n(c, MHD_HEADER_KIND, scan_header, &head);
    const MHD_ConnectionInfo* size = MHD_get_connection_info(c, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
    const std::string_view path(url);

    Verdict verdict = Verdict::accept;
    if (head.count > settings.max_headers || (size && size->header_size > settings.max_header_bytes)) {
        verdict = Verdict::header_too_large;
    } else if (head.bad_name || head.lengths_differ || (head.codings > 0 && head.lengths > 0) ||
               head.codings > 1) {
        // Two ways to read where the body ends: a proxy in front may read it the other way and
        // hide a second request inside the body.
        verdict = Verdict::bad_request;
    } else if (head.codings == 1 && !equal_caseless(head.coding, "chunked")) {
        // Only a body in chunks and nothing else is understood. Chunks under other codings are a
        // known framing this server does not decode; anything else leaves the body's end unknown.
        std::string_view last = head.coding.substr(head.coding.rfind(',') + 1);
        verdict = equal_caseless(trim(last), "chunked") ? Verdict::not_implemented : Verdict::bad_request;
    } else if (stopping.load()) {
        verdict = Verdict::stopping;
    } else if (std::strcmp(method, MHD_HTTP_METHOD_POST) != 0 || path.rfind(kPrefix, 0) != 0 ||
               path.size() <= kPrefix.size() + 4 || path.substr(path.size() - 4) != ".php" ||
               !std::all_of(path.begin() + long(kPrefix.size()), path.end() - 4,
                            [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; })) {
        verdict = Verdict::not_found;
    } else if (head.lengths > 0) {
        // The library has read this value already and refused it unless it is plain digits.
        uint64_t length = 0;
        for (char ch : head.length) {
            length = length * 10 + uint64_t(ch - '0');
            if (length > settings.max_body_bytes) {
                verdict = Verdict::too_large;
                break;
            }
        }
    }

    {
        std::lock_guard lock(conn->m);
        if (conn->phase == Connection::Phase::expired) return MHD_NO;
        conn->phase = verdict == Verdict::accept ? Connection::Phase::head : Connection::Phase::serving;
        conn->expects_continue = head.expects_continue;
        if (!conn->started) conn->started = Steady::now();
    }
    MHD_Response* refusal = nullptr;
    unsigned status = 0;
    switch (verdict) {
        case Verdict::accept: {
            auto* req = new Request;
            req->endpoint = path.substr(kPrefix.size());
            *con_cls = req;
            return MHD_YES;
        }
        case Verdict::bad_request:
            refusal = bad_request, status = MHD_HTTP_BAD_REQUEST;
            break;
        case Verdict::not_found:
            refusal = not_found, status = MHD_HTTP_NOT_FOUND;
            break;
        case Verdict::too_large:
            refusal = too_large, status = MHD_HTTP_CONTENT_TOO_LARGE;
            break;
        case Verdict::header_too_large:
            refusal = header_too_large, status = MHD_HTTP_REQUEST_HEADER_FIELDS_TOO_LARGE;
            break;
        case Verdict::not_implemented:
            refusal = not_implemented, status = MHD_HTTP_NOT_IMPLEMENTED;
            break;
        case Verdict::stopping:
            refusal = unavailable, status = MHD_HTTP_SERVICE_UNAVAILABLE;
            break;
    }
    // Answered before its body: a body that follows is discarded and the connection closed.
    return MHD_queue_response(c, status, refusal);
}

MHD_Result HttpServer::Impl::receive(Connection* conn, Request& req, const char* data, size_t size) {
    {
        std::lock_guard lock(conn->m);
        if (conn->phase == Connection::Phase::expired) return MHD_NO;
        conn->phase = Connection::Phase::body;
    }
    // A body in chunks announces no length: it is read to its end and dropped, then answered 413
    // (the library lets a reply be queued only before the body or after it). The deadline bounds
    // how long that may take.
    if (req.too_large) return MHD_YES;
    if (req.body.size() + size > settings.max_body_bytes) {
        req.too_large = true;
        std::string().swap(req.body);
        return MHD_YES;
    }
    req.body.append(data, size);
    return MHD_YES;
}

MHD_Result HttpServer::Impl::finish(MHD_Connection* c, Connection* conn, Request& req) {
    {
        std::lock_guard lock(conn->m);
        if (conn->phase == Connection::Phase::expired) return MHD_NO;
        conn->phase = Connection::Phase::serving;
    }
    if (req.too_large) return MHD_queue_response(c, MHD_HTTP_CONTENT_TOO_LARGE, too_large);
    // Counted before the stop flag is read, and stop() sets the flag before it reads the count: a
    // request either sees the stop and is refused, or stop() waits for its reply.
    in_flight.fetch_add(1);
    req.counted = true;
    if (stopping.load()) return MHD_queue_response(c, MHD_HTTP_SERVICE_UNAVAILABLE, unavailable);
    // The storage work runs on this thread: its other connections wait meanwhile, which costs less
    // than handing each request to another thread and back.
    unsigned status = MHD_HTTP_OK;
    std::string reply;
    try {
        if (auto r = service.handle(req.endpoint, req.body)) {
            reply = std::move(*r);
        } else {
            status = MHD_HTTP_NOT_FOUND;
            reply = "Not Found";
        }
    } catch (const std::exception&) {
        status = MHD_HTTP_INTERNAL_SERVER_ERROR;
        reply = "Error";
    }
    MHD_Response* r = MHD_create_response_from_buffer(reply.size(), reply.data(), MHD_RESPMEM_MUST_COPY);
    if (!r) return MHD_NO;
    MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, kTextPlain);
    MHD_Result queued = MHD_queue_response(c, status, r);
    MHD_destroy_response(r);
    return queued;
}

void HttpServer::Impl::completed(MHD_Connection* c, void** con_cls) {
    auto* req = static_cast<Request*>(*con_cls);
    *con_cls = nullptr;
    if (Connection* conn = connection_of(c)) {
        std::lock_guard lock(conn->m);
        if (conn->phase != Connection::Phase::expired) {
            conn->phase = Connection::Phase::waiting;
            conn->free_since = Steady::now();
            conn->started.reset();
            conn->expects_continue = false;
        }
    }
    if (!req) return;
    const bool counted = req->counted;
    delete req;
    if (counted && in_flight.fetch_sub(1) == 1 && stopping.load()) {
        std::lock_guard lock(drained_m);
        drained_cv.notify_all();
    }
}

void HttpServer::Impl::connection_started(MHD_Connection* c, void** socket_context) {
    const MHD_ConnectionInfo* fd = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
    try {
        auto conn = std::make_shared<Connection>();
        conn->fd = fd ? fd->connect_fd : -1;
        conn->free_since = Steady::now();
        std::lock_guard lock(registry_m);
        conn->slot = registry.size();
        registry.push_back(conn);
        *socket_context = conn.get();
    } catch (const std::exception&) {
        // Without its record the connection is closed at its first request.
        *socket_context = nullptr;
    }
}

void HttpServer::Impl::connection_closed(void** socket_context) {
    auto* conn = static_cast<Connection*>(*socket_context);
    *socket_context = nullptr;
    open_connections.fetch_sub(1);
    if (!conn) return;
    {
        std::lock_guard lock(conn->m);
        conn->closed = true;
    }
    std::lock_guard lock(registry_m);
    size_t slot = conn->slot;
    std::swap(registry[slot], registry.back());
    registry[slot]->slot = slot;
    registry.pop_back();
}

// The library's threads would each accept on the listening socket, all woken by every new
// connection, and the first awake takes it: a burst of connections piles up on a few threads, whose
// requests then wait for each other. Accepted here, each connection goes to the thread its
// descriptor picks, which spreads a burst evenly.
void HttpServer::Impl::accept_connections() {
    while (accepting) {
        pollfd p{listen_fd, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) continue;
        sockaddr_storage from{};
        socklen_t from_len = sizeof from;
        int fd =
            accept4(listen_fd, reinterpret_cast<sockaddr*>(&from), &from_len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of open files or memory for a moment: the connection waits in the kernel's queue.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        // Without it a small reply may wait for the client's delayed acknowledgement.
        int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        // Refused (over a cap) or not, the library owns the socket from here and closes it if need be.
        MHD_add_connection(daemon, fd, reinterpret_cast<sockaddr*>(&from), from_len);
    }
}

// The library times out a connection only when nothing arrives for a while, so a client that sends
// a byte now and then would hold its connection for good. The watchdog gives each request a deadline
// from its first byte. It learns of that byte from the kernel (the time of the last data received),
// because the library reports a request only once its head is whole.
void HttpServer::Impl::watch() {
    const auto deadline = std::chrono::seconds(settings.request_timeout);
    const auto tick = std::clamp(std::chrono::milliseconds(settings.request_timeout * 1000 / 20),
                                 std::chrono::milliseconds(20), std::chrono::milliseconds(250));
    // The kernel keeps that time in ticks of a few milliseconds: the last byte of the previous
    // request must not pass for the first of the next.
    const auto margin = std::chrono::milliseconds(20);
    std::vector<std::shared_ptr<Connection>> snapshot;
    std::unique_lock watch_lock(watch_m);
    while (!watch_cv.wait_for(watch_lock, tick, [&] { return watch_stop; })) {
        {
            std::lock_guard lock(registry_m);
            snapshot = registry;
        }
        for (const auto& conn : snapshot) {
            std::lock_guard lock(conn->m);
            if (conn->closed || conn->phase == Connection::Phase::serving ||
                conn->phase == Connection::Phase::expired)
                continue;
            const auto now = Steady::now();
            if (!conn->started) {
                tcp_info info{};
                socklen_t len = sizeof info;
                if (getsockopt(conn->fd, IPPROTO_TCP, TCP_INFO, &info, &len) != 0) continue;
                const auto last = now - std::chrono::milliseconds(info.tcpi_last_data_recv);
                if (last <= conn->free_since + margin) continue;
                conn->started = last;
            }
            if (now < *conn->started + deadline) continue;
            // Over TLS the server cannot write outside the library's own session, and while the
            // library sends "100 Continue" it owns the socket: those are closed without the 408.
            // (The library may also be sending its own refusal of a head too large at that very
            // moment; the two replies then mix on a connection that is closing anyway.)
            const bool may_write =
                !tls && !(conn->phase == Connection::Phase::head && conn->expects_continue);
            conn->phase = Connection::Phase::expired;
            if (may_write) (void)send(conn->fd, k408, sizeof k408 - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
            // The library sees the end of the stream at once and closes the connection itself.
            shutdown(conn->fd, SHUT_RDWR);
        }
        snapshot.clear();
    }
}

void HttpServer::Impl::stop() {
    {
        std::unique_lock lock(state_m);
        if (stop_begun) {
            state_cv.wait(lock, [&] { return stopped; });
            return;
        }
        stop_begun = true;
    }
    if (daemon) {
        // New connections are refused from here on (a listening socket shut down resets them); the
        // ones open go on being served.
        accepting = false;
        shutdown(listen_fd, SHUT_RDWR);
        if (acceptor.joinable()) acceptor.join();
        stopping.store(true);
        {
            std::unique_lock lock(drained_m);
            while (in_flight.load() != 0) drained_cv.wait_for(lock, std::chrono::milliseconds(50));
        }
        // Every request that began has had its reply sent: what is left is idle connections and
        // requests not yet whole, which were never answered.
        MHD_stop_daemon(daemon);
        daemon = nullptr;
    }
    if (listen_fd >= 0) {
        close(listen_fd);
        listen_fd = -1;
    }
    {
        std::lock_guard lock(watch_m);
        watch_stop = true;
    }
    watch_cv.notify_all();
    if (watchdog.joinable()) watchdog.join();
    {
        std::lock_guard lock(state_m);
        stopped = true;
    }
    state_cv.notify_all();
}

HttpServer::Impl::~Impl() {
    for (MHD_Response* r :
         {bad_request, not_found, too_large, header_too_large, not_implemented, unavailable})
        if (r) MHD_destroy_response(r);
}

HttpServer::HttpServer(const Settings& settings, GameService& service)
    : impl_(std::make_unique<Impl>(settings, service)) {
    Impl& s = *impl_;
    if (!settings.tls_cert.empty() || !settings.tls_key.empty()) {
        if (settings.tls_cert.empty() || settings.tls_key.empty())
            throw std::runtime_error("HTTPS needs both tls_cert and tls_key");
        s.cert_pem = read_whole_file(settings.tls_cert);
        s.key_pem = read_whole_file(settings.tls_key);
        // Checked here, so that a bad pair is reported as such rather than as a failure to serve.
        gnutls_certificate_credentials_t credentials = nullptr;
        if (gnutls_certificate_allocate_credentials(&credentials) < 0)
            throw std::runtime_error("cannot load the TLS certificate or key");
        gnutls_datum_t cert{reinterpret_cast<unsigned char*>(s.cert_pem.data()), unsigned(s.cert_pem.size())};
        gnutls_datum_t key{reinterpret_cast<unsigned char*>(s.key_pem.data()), unsigned(s.key_pem.size())};
        int loaded = gnutls_certificate_set_x509_key_mem(credentials, &cert, &key, GNUTLS_X509_FMT_PEM);
        gnutls_certificate_free_credentials(credentials);
        if (loaded < 0) throw std::runtime_error("cannot load the TLS certificate or key");
        s.tls = true;
    }
    s.bad_request = canned("Bad Request", true);
    s.not_found = canned("Not Found", false);
    s.too_large = canned("Content Too Large", true);
    s.header_too_large = canned("Request Header Fields Too Large", true);
    s.not_implemented = canned("Not Implemented", true);
    s.unavailable = canned("Service Unavailable", true);
}

HttpServer::~HttpServer() {
    impl_->stop();
}

bool HttpServer::tls() const {
    return impl_->tls;
}

int HttpServer::bind() {
    Impl& s = *impl_;
    {
        std::lock_guard lock(s.state_m);
        if (s.serving || s.stop_begun) return -1;
    }
    const Settings& settings = s.settings;

    // Each connection is an open file: make room for the cap, with some to spare for the database.
    const rlim_t spare = 256 + rlim_t(settings.db_connections) * 2;
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    const rlim_t wanted = rlim_t(settings.max_connections) + spare;
    if (files.rlim_cur < wanted) {
        rlimit raised = files;
        raised.rlim_cur = std::min(wanted, files.rlim_max);
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) files = raised;
    }
    s.max_connections = settings.max_connections;
    if (files.rlim_cur < wanted) {
        s.max_connections = int(std::max<rlim_t>(1, files.rlim_cur > spare ? files.rlim_cur - spare : 1));
        std::fprintf(
            stderr, "runner-server: max_connections lowered to %d: only %llu files may be open (ulimit -n)\n",
            s.max_connections, static_cast<unsigned long long>(files.rlim_cur));
    }

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string port_text = std::to_string(settings.listen_port);
    if (getaddrinfo(settings.listen_host.c_str(), port_text.c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, 1024) != 0) {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd < 0) return -1;
    sockaddr_storage bound{};
    socklen_t bound_len = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &bound_len);
    const int port = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                                 : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    s.listen_fd = fd;

    const unsigned threads = unsigned(settings.threads);
    // The library keeps each connection's head, its buffers and its reply's head in one block. Above
    // 32 KB it maps every block on its own, so a closed connection's memory goes back to the system
    // at once instead of staying in the allocator's arenas.
    const size_t block = std::max<size_t>(
        33 * 1024, settings.max_header_bytes + size_t(settings.max_headers) * 64 + 16 * 1024);
    std::vector<MHD_OptionItem> options = {
        {MHD_OPTION_THREAD_POOL_SIZE, intptr_t(threads), nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, settings.idle_timeout, nullptr},
        // Above the cap on_accept keeps, so that the library never stops accepting on its own.
        {MHD_OPTION_CONNECTION_LIMIT, intptr_t(s.max_connections) + intptr_t(threads), nullptr},
        {MHD_OPTION_PER_IP_CONNECTION_LIMIT, settings.max_connections_per_address, nullptr},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, intptr_t(block), nullptr},
        {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&on_completed), &s},
        {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&on_connection), &s},
    };
    if (s.tls) {
        options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, s.cert_pem.data()});
        options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, s.key_pem.data()});
    }
    options.push_back({MHD_OPTION_END, 0, nullptr});

    s.watchdog = std::thread([&s] { s.watch(); });
    // Connections come from accept_connections(), through the threads' wake-up channel.
    unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ITC | MHD_USE_NO_LISTEN_SOCKET;
    if (s.tls) flags |= MHD_USE_TLS;
    s.daemon = MHD_start_daemon(flags, 0, &on_accept, &s, &on_request, &s, MHD_OPTION_ARRAY, options.data(),
                                MHD_OPTION_END);
    if (!s.daemon) {
        s.stop();
        throw std::runtime_error("cannot start serving on " + settings.listen_host + ":" +
                                 std::to_string(port));
    }
    s.acceptor = std::thread([&s] { s.accept_connections(); });
    {
        std::lock_guard lock(s.state_m);
        s.serving = true;
    }
    return port;
}

void HttpServer::run() {
    Impl& s = *impl_;
    std::unique_lock lock(s.state_m);
    s.state_cv.wait(lock, [&] { return s.stopped || !s.serving; });
}

void HttpServer::stop() {
    impl_->stop();
}

}  // namespace server
