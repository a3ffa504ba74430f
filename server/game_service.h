// The six endpoints of the game's web server, as functions from a form body to the reply text. The
// HTTP layer only routes to `handle`; the rules of ids, seasons, the leaderboard and the daily gift
// are all here, over the Storage interface.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "settings.h"
#include "storage.h"

namespace server {

// Unix seconds.
using Clock = std::function<int64_t()>;
// Candidate player ids; each must be from 1 to 2^53 - 1. The server draws again when one is taken.
using IdSource = std::function<uint64_t()>;

int64_t system_clock_seconds();
// Uniform over 1 to 2^53 - 1, from the kernel's random source.
uint64_t random_player_id();

class GameService {
  public:
    GameService(const Settings& settings, Storage& storage, Clock clock = system_clock_seconds,
                IdSource ids = random_player_id);

    // The reply for a post to "/ArchivosDeJuego/<endpoint>", or nullopt when no such endpoint exists.
    // A refused request (wrong password, a field missing, out of order or malformed) replies "Error"
    // and changes nothing; so does a database failure.
    std::optional<std::string> handle(std::string_view endpoint, std::string_view body);

    int64_t current_season() const;

  private:
    std::string login(std::string_view body);
    std::string leaderboard(std::string_view body);
    std::string event_record(std::string_view body);
    std::string level_result(std::string_view body);
    // The player id of a daily-gift request, or nullopt for a malformed one or id 0.
    std::optional<uint64_t> gift_player(std::string_view body) const;
    std::string gift_timer(std::string_view body);
    std::string gift_claim(std::string_view body);

    // The player with this id, created when the id is 0 (a new random id) or not known yet.
    Player find_or_create(Transaction& tx, uint64_t id, int64_t now, int64_t season);

    const Settings& settings_;
    Storage& storage_;
    Clock clock_;
    IdSource ids_;
};

}  // namespace server
