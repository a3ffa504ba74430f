// The HTTP(S) side of the server: routes the six form posts under "/ArchivosDeJuego/" to GameService,
// with the body-size and time limits, and stops without dropping a request it has begun.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "game_service.h"
#include "settings.h"

namespace httplib {
class Server;
}

namespace server {

class HttpServer {
  public:
    // HTTPS when both tls_cert and tls_key are set. Throws std::runtime_error when the certificate or
    // key cannot be loaded.
    HttpServer(const Settings& settings, GameService& service);
    ~HttpServer();

    // Binds the listening socket; port 0 picks a free one. Returns the port, or -1.
    int bind();
    // Serves until stop(); returns at once if bind() failed.
    void run();
    // Closes the listening socket, lets the requests under way finish and their replies go out, then
    // makes run() return. Safe from any thread, and at any time: a stop that comes before run() has
    // begun serving still ends it.
    void stop();
    bool tls() const { return tls_; }

  private:
    const Settings& settings_;
    GameService& service_;
    std::unique_ptr<httplib::Server> http_;
    bool tls_ = false;
    int listen_fd_ = -1;
    std::atomic<bool> stop_requested_{false};
    std::atomic<bool> started_{false};
    std::atomic<bool> finished_{false};
};

}  // namespace server
