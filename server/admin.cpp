// Admin commands. They go through the same storage as the server, so they work while it runs.
#include "admin.h"

#include "common/base64.h"
#include "rules.h"

namespace server {
namespace {

// Runs one operator command as one storage transaction followed by a text report. run_admin checks
// the words first, so a malformed command reaches no data. Ban and unban go through set_ban; show
// and export-season copy what they need out of the transaction and print after it has returned.
// The exit code is 0 for success, 1 for an id with no player and 2 for words that make no valid
// command.
std::string decoded_name(const std::string& base64_text) {
    // Text that does not decode becomes an empty name, so one bad row cannot stop an export. Only
    // trailing spaces are dropped.
    auto name = common::base64_decode(base64_text).value_or("");
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

// The player's flag and the visibility of their scores change in one transaction, so neither is
// stored without the other. Repeating a ban writes the same values and succeeds again.
int set_ban(Storage& storage, uint64_t id, bool banned, std::ostream& out, std::ostream& err) {
    bool found = false;
    storage.transact([&](Transaction& tx) {
        auto p = tx.find_player(id);
        if (!p) return;
        found = true;
        p->banned = banned;
        tx.update_player(*p);
        tx.set_scores_hidden(id, banned);
    });
    if (!found) {
        err << "no player " << id << "\n";
        return 1;
    }
    out << (banned ? "banned " : "unbanned ") << id << "\n";
    return 0;
}

}  // namespace

int run_admin(const Settings& settings, Storage& storage, int64_t now, const std::vector<std::string>& args,
              std::ostream& out, std::ostream& err) {
    const int64_t season = settings.season_of(now);
    auto usage = [&] {
        err << "usage: runner-server admin [--db URL] ban ID | unban ID | show ID | export-season [SEASON]\n";
        return 2;
    };
    if (args.empty()) return usage();
    const std::string& cmd = args[0];
    if (cmd == "ban" || cmd == "unban" || cmd == "show") {
        if (args.size() != 2) return usage();
        auto id = parse_decimal(args[1]);
        // No player is ever created under id 0: in a game request it asks for a new id.
        if (!id || *id == 0) {
            err << "not a player id: " << args[1] << "\n";
            return 2;
        }
        if (cmd != "show") return set_ban(storage, *id, cmd == "ban", out, err);

        std::optional<Player> player;
        std::optional<ScoreRow> score;
        uint64_t position = 0;
        storage.transact([&](Transaction& tx) {
            player = tx.find_player(*id);
            if (!player) return;
            score = tx.find_score(season, *id);
            // Positions count from 1: with 4 rows ahead the player is at 5.
            if (score) position = tx.count_ahead(season, *score) + 1;
        });
        if (!player) {
            err << "no player " << *id << "\n";
            return 1;
        }
        const Player& p = *player;
        out << "id: " << p.id << "\n"
            << "banned: " << (p.banned ? "yes" : "no") << "\n"
            << "first seen: " << format_timestamp(p.created_at) << "\n"
            << "last seen: " << format_timestamp(p.last_seen) << "\n"
            << "version: " << p.version << "\n"
            << "coins: " << p.coins << "\n"
            << "season told: " << p.season << " (current season " << season << ")\n";
        if (score) {
            out << "season score: " << score->score << ", position " << position
                << (p.banned ? " (hidden)" : "") << "\n"
                << "name: " << decoded_name(score->name) << "\n"
                << "skin: " << score->skin << "\n";
        } else {
            out << "season score: none posted\n";
        }
        // gift_claim stores a new time for each spin it grants, advert spins included, and sets
        // the extras back to 0 when a new gift begins.
        if (p.gift_claimed) {
            out << "last daily gift: " << format_timestamp(p.gift_claimed_at) << " (" << p.gift_extras
                << " advert spins since)\n";
        } else {
            out << "last daily gift: never\n";
        }
        return 0;
    }
    if (cmd == "export-season") {
        if (args.size() > 2) return usage();
        int64_t wanted = season;
        if (args.size() == 2) {
            // Seasons before the configured start are negative.
            bool negative = !args[1].empty() && args[1][0] == '-';
            // The sign is cut off before parsing and put back below: "-3" is parsed as "3" and
            // becomes season -3.
            auto n =
                parse_decimal(negative ? std::string_view(args[1]).substr(1) : std::string_view(args[1]));
            if (!n) {
                err << "not a season number: " << args[1] << "\n";
                return 2;
            }
            wanted = negative ? -int64_t(*n) : int64_t(*n);
        }
        std::vector<ScoreRow> rows;
        // The leaderboard's row limit from the settings does not apply here. Printing waits until
        // the transaction is over, so slow output does not hold up the running server's writes.
        storage.transact([&](Transaction& tx) { rows = tx.top(wanted, kMaxNumber); });
        // With 7-day seasons, season 2 starts 2 * 7 * 86400 = 1209600 seconds after season_start;
        // the end printed is the next season's start.
        int64_t start = settings.season_start + wanted * settings.season_days * 86400;
        out << "# season " << wanted << ", from " << format_timestamp(start) << " to "
            << format_timestamp(start + settings.season_days * 86400) << "\n";
        out << "position,id,name,score,skin,reached_at\n";
        uint64_t position = 0;
        for (const auto& r : rows) {
            // Positions follow row order, so equal scores still get different numbers.
            out << ++position << "," << r.player_id << "," << decoded_name(r.name) << "," << r.score << ","
                << r.skin << "," << format_timestamp(r.reached_at) << "\n";
        }
        return 0;
    }
    return usage();
}

}  // namespace server
