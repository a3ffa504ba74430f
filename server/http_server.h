// The HTTP(S) side of the server: routes the six form posts under "/ArchivosDeJuego/" to GameService.
// Event-driven, so that idle and slow clients cost a little memory and no thread: each thread of a
// pool serves many connections, and gives its time to a request only once the request is whole.
// Every connection is bounded in time and memory (settings.h), and a stop loses no request that has
// begun.
#pragma once

#include <memory>

#include "game_service.h"
#include "settings.h"

namespace server {

class HttpServer {
  public:
    // HTTPS when both tls_cert and tls_key are set. Throws std::runtime_error when the certificate or
    // key cannot be read or loaded.
    HttpServer(const Settings& settings, GameService& service);
    ~HttpServer();

    // Binds the listening socket (port 0 picks a free one) and starts serving on it. Returns the
    // port, or -1 when the address cannot be bound. Throws std::runtime_error when serving cannot
    // start.
    int bind();
    // Returns once stop() has ended serving; at once if it already has.
    void run();
    // Closes the listening socket, lets the requests under way finish and their replies go out, then
    // closes every connection and makes run() return. Safe from any thread, at any time, and more
    // than once.
    void stop();
    bool tls() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
