// Endpoint rules of the game's web server.
#include "game_service.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

#include "common/form_body.h"
#include "rules.h"

namespace server {
namespace {

const std::string kError = "Error";

// The game sends its fields in one fixed order per endpoint, password first. Anything else (a field
// missing, added, repeated or moved) is not the game and is refused before a value is read.
template <size_t N>
std::optional<std::array<std::string_view, N>> read_fields(std::string_view body, const Settings& settings,
                                                           const std::array<std::string_view, N>& names) {
    auto fields = common::parse_form_body(body);
    if (fields.size() != N + 1 || fields[0].name != "password") return std::nullopt;
    for (size_t i = 0; i < N; ++i) {
        if (fields[i + 1].name != names[i]) return std::nullopt;
    }
    if (!constant_time_equal(fields[0].value, settings.password)) return std::nullopt;
    std::array<std::string_view, N> values;
    for (size_t i = 0; i < N; ++i) values[i] = fields[i + 1].value;
    return values;
}

}  // namespace

int64_t system_clock_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

uint64_t random_player_id() {
    while (true) {
        uint64_t v = 0;
        if (getrandom(&v, sizeof v, 0) != ssize_t(sizeof v)) continue;
        v &= kMaxNumber;
        if (v != 0) return v;
    }
}

namespace {
// A claim stored later than now: the clock has been stepped back since. Counting from that time would
// hold the gift back for a day past it, so the claim is taken as made now, and stored so, which
// bounds the wait to one interval from the step.
bool claimed_in_future(const Player& p, int64_t now) {
    return p.gift_claimed && p.gift_claimed_at > now;
}

// Moves a player into the season now running; true when that starts a new season for them.
bool enter_season(Player& p, int64_t season) {
    bool reset = p.season < season;
    if (reset) p.season = season;
    return reset;
}
}  // namespace

GameService::GameService(const Settings& settings, Storage& storage, Clock clock, IdSource ids)
    : settings_(settings), storage_(storage), clock_(std::move(clock)), ids_(std::move(ids)) {}

int64_t GameService::current_season() const {
    return settings_.season_of(clock_());
}

std::optional<std::string> GameService::handle(std::string_view endpoint, std::string_view body) {
    using Handler = std::string (GameService::*)(std::string_view);
    static const std::pair<std::string_view, Handler> routes[] = {
        {"InicioDeSesion.php", &GameService::login},
        {"MejoresPuntajes.php", &GameService::leaderboard},
        {"RegistrarDatos.php", &GameService::event_record},
        {"RegistrarNivel.php", &GameService::level_result},
        {"TiempoParaRecompensa.php", &GameService::gift_timer},
        {"NuevoTiempoRecompensa.php", &GameService::gift_claim},
    };
    for (const auto& [name, handler] : routes) {
        if (name != endpoint) continue;
        try {
            return (this->*handler)(body);
        } catch (const std::exception& e) {
            // The body is not logged: it holds the password.
            std::fprintf(stderr, "runner-server: %.*s failed: %s\n", int(endpoint.size()), endpoint.data(),
                         e.what());
            return kError;
        }
    }
    return std::nullopt;
}

Player GameService::find_or_create(Transaction& tx, uint64_t id, int64_t now, int64_t season) {
    if (id != 0) {
        if (auto p = tx.find_player(id)) return *p;
    }
    Player p;
    p.season = season;
    p.created_at = now;
    p.last_seen = now;
    // An id the server does not know (its database was restored, say) is taken over as it stands: the
    // game never replaces a saved id, so refusing it would lock that player out for good.
    p.id = id;
    for (int attempt = 0; attempt < 32; ++attempt) {
        if (id == 0) p.id = ids_();
        if (p.id == 0 || p.id > kMaxNumber) throw StorageError("the id source gave an id out of range");
        if (tx.insert_player(p)) return p;
        if (id != 0) {
            // Another process created it a moment ago.
            if (auto again = tx.find_player(id)) return *again;
        }
    }
    throw StorageError("no free player id found");
}

std::string GameService::login(std::string_view body) {
    auto f = read_fields<3>(body, settings_, {"ID", "Moneda", "Version"});
    if (!f) return kError;
    auto id = parse_decimal((*f)[0]);
    auto coins = parse_decimal((*f)[1]);
    if (!id || !coins || !parse_version((*f)[2])) return kError;
    std::string version((*f)[2]);

    int64_t now = clock_();
    int64_t season = settings_.season_of(now);
    // Flag 1: "0" = this version must update; flag 2 is not read by the game; flag 3: "1" = the season
    // score restarts.
    auto reply_of = [&](uint64_t player_id, bool reset) {
        return std::to_string(player_id) + "_" + (version_must_update(settings_, version) ? "0" : "1") + "1" +
               (reset ? "1" : "0");
    };
    // A known player who is not banned, in one call where the engine has it; the same rules as below.
    if (*id != 0) {
        if (auto before = storage_.login_known(*id, *coins, version, now, season))
            return reply_of(*id, *before < season);
    }
    std::string reply;
    storage_.transact([&](Transaction& tx) {
        Player p = find_or_create(tx, *id, now, season);
        if (p.banned) {
            reply = "BAN";
            return;
        }
        bool reset = enter_season(p, season);
        p.coins = *coins;
        p.version = version;
        p.last_seen = now;
        tx.update_player(p);
        reply = reply_of(p.id, reset);
    });
    return reply;
}

std::string GameService::leaderboard(std::string_view body) {
    auto f = read_fields<6>(
        body, settings_,
        {"ID", "Puntaje", "NombreDeJugador", "Accesorio1", "TotalAccesorios", "TotalPuntajes"});
    if (!f) return kError;
    auto id = parse_decimal((*f)[0]);
    auto score = parse_decimal((*f)[1]);
    auto name = parse_player_name((*f)[2]);
    auto skin = parse_decimal((*f)[3]);
    auto accessories = parse_decimal((*f)[4]);
    auto wanted = parse_decimal((*f)[5]);
    // Each entry of the reply carries exactly the accessories posted, and the table stores one.
    if (!id || !score || !name || !skin || !is_known_skin(*skin) || accessories != 1u || !wanted)
        return kError;
    uint64_t limit = std::min(*wanted, settings_.leaderboard_max_rows);

    int64_t now = clock_();
    int64_t season = settings_.season_of(now);
    std::string reply;
    auto reply_of = [&](uint64_t player_id, bool reset, uint64_t ahead, const std::vector<ScoreRow>& rows) {
        reply = std::to_string(player_id) + "-" + (reset ? "1" : "0") + "-" + std::to_string(ahead + 1) + "-";
        for (const auto& r : rows) {
            reply += r.name + "," + std::to_string(r.score) + "," + std::to_string(r.skin) + "|";
        }
    };
    auto checked_id = [&] {
        uint64_t candidate = ids_();
        if (candidate == 0 || candidate > kMaxNumber)
            throw StorageError("the id source gave an id out of range");
        return candidate;
    };
    if (auto posted =
            storage_.post_score(ScorePost{*id, *score, *name, *skin, now, season, limit}, checked_id)) {
        if (posted->banned) return "BAN";
        reply_of(posted->player_id, posted->reset, posted->ahead, posted->rows);
        return reply;
    }
    // The reply is written after the transaction: under SQLite's single writer, every moment inside it
    // holds back the requests queued behind.
    bool banned = false, reset = false;
    uint64_t player_id = 0;
    Transaction::RankAndTop ranked;
    storage_.transact([&](Transaction& tx) {
        Player p = find_or_create(tx, *id, now, season);
        player_id = p.id;
        banned = p.banned;
        if (p.banned) return;
        reset = enter_season(p, season);
        // A new player, or a post within the same second as the last, leaves the row as it is.
        if (reset || p.last_seen != now) {
            p.last_seen = now;
            tx.update_player(p);
        }

        // A post that brings the reset flag carries the total of the season that has ended; the game
        // zeroes it on this reply, so the new season starts from 0 here too.
        uint64_t total = reset ? 0 : *score;
        ScoreRow row{p.id, *name, total, *skin, now};
        if (auto old = tx.find_score(season, p.id); old && old->score == total)
            row.reached_at = old->reached_at;
        tx.put_score(season, row, false);
        ranked = tx.rank_and_top(season, row, limit);
    });
    if (banned) return "BAN";
    reply_of(player_id, reset, ranked.ahead, ranked.rows);
    return reply;
}

std::string GameService::event_record(std::string_view body) {
    auto f = read_fields<3>(body, settings_, {"ID", "Tabla", "Moneda"});
    if (!f) return kError;
    auto max_code = max_event_code((*f)[1]);
    if (!max_code) return kError;
    auto code = parse_decimal((*f)[0], *max_code);
    auto coins = parse_decimal((*f)[2]);
    if (!code || *code == 0 || !coins) return kError;
    int64_t now = clock_();
    storage_.transact([&](Transaction& tx) { tx.add_event_record(now, (*f)[1], *code, *coins); },
                      Commit::relaxed);
    return "1";
}

std::string GameService::level_result(std::string_view body) {
    auto f = read_fields<2>(body, settings_, {"ID", "Resultado"});
    if (!f) return kError;
    // Levels are 16-bit in the save file; passing the last one reports one more.
    auto level = parse_decimal((*f)[0], 65536);
    auto result = parse_decimal((*f)[1], 1);
    if (!level || *level == 0 || !result) return kError;
    int64_t now = clock_();
    storage_.transact([&](Transaction& tx) { tx.add_level_result(now, *level, *result); }, Commit::relaxed);
    return "1";
}

std::optional<uint64_t> GameService::gift_player(std::string_view body) const {
    auto f = read_fields<1>(body, settings_, {"ID"});
    if (!f) return std::nullopt;
    auto id = parse_decimal((*f)[0]);
    // The game asks only once it has an id.
    if (!id || *id == 0) return std::nullopt;
    return id;
}

std::string GameService::gift_timer(std::string_view body) {
    auto id = gift_player(body);
    if (!id) return kError;
    int64_t now = clock_();
    int64_t season = settings_.season_of(now);
    auto reply_of = [&](const Player& p) -> std::string {
        if (p.banned) return kError;
        int64_t since = now - p.gift_claimed_at;
        if (!p.gift_claimed || since >= settings_.gift_interval) return "0";
        // "0" would mean the gift is due: within the claim's own second the answer is 1, the nearest
        // true one.
        return std::to_string(std::max<int64_t>(since, 1));
    };
    // The timer only reads a known player: one read, where the engine has it, without a transaction.
    if (auto known = storage_.read_player(*id); known && !claimed_in_future(*known, now))
        return reply_of(*known);
    std::string reply;
    storage_.transact([&](Transaction& tx) {
        Player p = find_or_create(tx, *id, now, season);
        if (claimed_in_future(p, now)) {
            p.gift_claimed_at = now;
            tx.update_player(p);
        }
        reply = reply_of(p);
    });
    return reply;
}

std::string GameService::gift_claim(std::string_view body) {
    auto id = gift_player(body);
    if (!id) return kError;
    int64_t now = clock_();
    int64_t season = settings_.season_of(now);
    std::string reply;
    storage_.transact([&](Transaction& tx) {
        Player p = find_or_create(tx, *id, now, season);
        if (p.banned) {
            reply = "0";
            return;
        }
        const bool stepped_back = claimed_in_future(p, now);
        if (stepped_back) p.gift_claimed_at = now;
        int64_t since = now - p.gift_claimed_at;
        if (!p.gift_claimed || since >= settings_.gift_interval) {
            p.gift_extras = 0;
        } else if (p.gift_extras < settings_.gift_advert_spins && since < settings_.gift_extra_window) {
            // An advert spin of the wheel that is still open: refusing it would leave the player on a
            // wheel whose close button stays disabled.
            ++p.gift_extras;
        } else {
            if (stepped_back) tx.update_player(p);
            reply = "0";
            return;
        }
        p.gift_claimed = true;
        p.gift_claimed_at = now;
        p.last_seen = now;
        tx.update_player(p);
        reply = "1";
    });
    return reply;
}

}  // namespace server
