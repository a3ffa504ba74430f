// cpp-httplib wiring of the game's endpoints.
#include "http_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace server {

HttpServer::HttpServer(const Settings& settings, GameService& service)
    : settings_(settings), service_(service) {
    if (!settings.tls_cert.empty() || !settings.tls_key.empty()) {
        if (settings.tls_cert.empty() || settings.tls_key.empty()) {
            throw std::runtime_error("HTTPS needs both tls_cert and tls_key");
        }
        auto tls = std::make_unique<httplib::SSLServer>(settings.tls_cert.c_str(), settings.tls_key.c_str());
        if (!tls->is_valid()) throw std::runtime_error("cannot load the TLS certificate or key");
        http_ = std::move(tls);
        tls_ = true;
    } else {
        http_ = std::make_unique<httplib::Server>();
    }
    auto& http = *http_;

    // Without it a small reply waits for the client's delayed ACK, about 40 ms each on Linux.
    http.set_tcp_nodelay(true);
    http.set_socket_options([this](socket_t fd) {
        int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listen_fd_ = fd;
    });
    const int threads = settings.threads;
    // Each kept-alive connection holds a worker, so the pool is what bounds the open connections.
    http.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    http.set_payload_max_length(settings.max_body_bytes);
    http.set_read_timeout(settings.request_timeout, 0);
    http.set_write_timeout(settings.request_timeout, 0);
    http.set_keep_alive_timeout(settings.request_timeout);
    http.set_keep_alive_max_count(1000);

    http.Post(R"(/ArchivosDeJuego/([A-Za-z]+\.php))",
              [this](const httplib::Request& req, httplib::Response& res) {
                  auto reply = service_.handle(req.matches[1].str(), req.body);
                  if (!reply) {
                      res.status = 404;
                      res.set_content("Not Found", "text/plain");
                      return;
                  }
                  res.status = 200;
                  res.set_content(*reply, "text/plain; charset=utf-8");
              });
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content("Error", "text/plain; charset=utf-8");
    });
}

HttpServer::~HttpServer() = default;

int HttpServer::bind() {
    int port = settings_.listen_port;
    if (port == 0) {
        port = http_->bind_to_any_port(settings_.listen_host);
    } else if (!http_->bind_to_port(settings_.listen_host, port)) {
        port = -1;
    }
    if (port >= 0 && listen_fd_ >= 0) {
        // cpp-httplib listens with a backlog of 5, which makes a burst of new connections wait for SYN
        // retries; Linux lets a second listen() raise it.
        ::listen(listen_fd_, 1024);
    }
    return port;
}

void HttpServer::run() {
    started_ = true;
    if (!stop_requested_) http_->listen_after_bind();
    finished_ = true;
}

void HttpServer::stop() {
    // cpp-httplib's own stop does nothing until its accept loop has begun, so a stop that came first (a
    // SIGTERM right at start-up) would be lost and the server would serve on. Either run() sees the
    // request before it listens, or this keeps asking until the loop has begun and ended.
    stop_requested_ = true;
    if (!started_) return;
    while (!finished_) {
        if (http_->is_running()) http_->stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace server
