// The six endpoints over real HTTP on a loopback port, against SQLite and PostgreSQL: reply grammar,
// ids, season resets, ranks, the daily gift timer and its advert spins, bans, and refused input.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>

#include "admin.h"
#include "common/base64.h"
#include "rules.h"
#include "server_fixture.h"

namespace server_test {
namespace {

constexpr int64_t kDay = 86400;
// The season tests step the clock by this week to get from season 0 to season 1.
constexpr int64_t kWeek = 7 * kDay;

// Equality covers all three fields, so comparing lists of entries checks their order, names,
// scores and skins together.
struct Entry {
    std::string name;  // decoded, padding spaces removed
    uint64_t score;
    uint64_t skin;
    bool operator==(const Entry&) const = default;
};

struct Board {
    uint64_t id = 0;
    bool reset = false;
    uint64_t position = 0;
    std::vector<Entry> entries;
};

// Reads a leaderboard reply exactly as the grammar gives it; fails the test on anything else.
Board parse_board(const std::string& reply) {
    // The reply is id, reset flag, position and rows, joined by '-'. A row is name,score,skin
    // closed by '|', and there may be no rows at all, as in "12-0-3-". Base64 uses none of '-',
    // ',' or '|', so the separators cannot be mistaken for part of a name.
    static const std::regex whole(R"(^(\d+)-([01])-(\d+)-((?:[A-Za-z0-9+/=]+,\d+,\d+\|)*)$)");
    std::smatch m;
    Board b;
    EXPECT_TRUE(std::regex_match(reply, m, whole)) << reply;
    // EXPECT_TRUE records the failure but goes on. Without this return the empty match would reach
    // stoull, which throws on an empty string.
    if (m.empty()) return b;
    b.id = std::stoull(m[1]);
    b.reset = m[2] == "1";
    b.position = std::stoull(m[3]);
    std::string rest = m[4];
    static const std::regex entry(R"(([A-Za-z0-9+/=]+),(\d+),(\d+)\|)");
    for (std::sregex_iterator it(rest.begin(), rest.end(), entry), end; it != end; ++it) {
        // A name that does not decode becomes "?", which then fails the length check instead of
        // ending the test with an exception.
        std::string name = common::base64_decode((*it)[1].str()).value_or("?");
        EXPECT_EQ(name.size(), 15u) << "names come back as posted, padded to 15";
        while (!name.empty() && name.back() == ' ') name.pop_back();
        // Only trailing spaces were removed, so a name that begins with a space keeps it.
        b.entries.push_back({name, std::stoull((*it)[2]), std::stoull((*it)[3])});
    }
    return b;
}

// "<id>_<flags>" from a login.
std::pair<uint64_t, std::string> parse_login(const std::string& reply) {
    // Three flags follow the id. The first tells whether the version may go on, and the third is 1
    // when the season reset is sent.
    static const std::regex form(R"(^(\d+)_([01]{3})$)");
    std::smatch m;
    EXPECT_TRUE(std::regex_match(reply, m, form)) << reply;
    if (m.empty()) return {0, ""};
    return {std::stoull(m[1]), m[2]};
}

class Endpoints : public ::testing::TestWithParam<Engine> {
  protected:
    void SetUp() override {
        db_ = std::make_unique<TestDatabase>(GetParam());
        // A skip in SetUp also keeps the test's body from running, so the tests need no check of
        // their own for a database.
        if (!db_->available()) GTEST_SKIP() << "RUNNER_TEST_POSTGRES_URL is not set";
    }
    // Starts a server on this test's database. A test passes its own settings or id source when it
    // needs a certain limit, version rule or draw; otherwise ids are random.
    std::unique_ptr<LocalServer> start(server::Settings s = {},
                                       server::IdSource ids = server::random_player_id) {
        return std::make_unique<LocalServer>(db_->url(), std::move(s), std::move(ids));
    }
    std::unique_ptr<TestDatabase> db_;
};

TEST_P(Endpoints, LoginHandsOutRandomIdsOnceAndKeepsThem) {
    auto srv = start();
    // Id 0 means the player has none yet, so the server draws one.
    auto [first, flags] = parse_login(srv->reply("InicioDeSesion.php", login_body(0)));
    auto [second, flags2] = parse_login(srv->reply("InicioDeSesion.php", login_body(0)));
    EXPECT_EQ(flags, "110") << "current version, no season reset";
    EXPECT_NE(first, second);
    for (uint64_t id : {first, second}) {
        EXPECT_GE(id, 1u);
        EXPECT_LE(id, server::kMaxNumber);
    }
    // The id stays the player's: logging in with it gives it back, with nothing else changed.
    EXPECT_EQ(srv->reply("InicioDeSesion.php", login_body(first, 250)), std::to_string(first) + "_110");
    // The leaderboard gives an id too when the login never got through.
    auto board = parse_board(srv->reply("MejoresPuntajes.php", board_body(0, 10, "Nuevo")));
    EXPECT_NE(board.id, first);
    EXPECT_NE(board.id, second);
    // An id this database has never seen (restored from a backup, say) is taken over, not refused.
    EXPECT_EQ(srv->reply("InicioDeSesion.php", login_body(4242)), "4242_110");
    // The two fresh logins, the leaderboard post and the unknown id 4242 make four players.
    // Logging in again with a known id added none.
    EXPECT_EQ(db_->count("players"), 4);
}

TEST_P(Endpoints, LoginDrawsAgainWhenARandomIdIsTaken) {
    // The first login takes 777. The second draws 777 again, finds it taken and goes on to 778.
    // The index stops at the last element, so further draws would repeat 778 rather than read past
    // the end.
    std::vector<uint64_t> draws = {777, 777, 778};
    size_t next = 0;
    auto srv = start({}, [&] { return draws[std::min(next++, draws.size() - 1)]; });
    EXPECT_EQ(srv->reply("InicioDeSesion.php", login_body(0)), "777_110");
    EXPECT_EQ(srv->reply("InicioDeSesion.php", login_body(0)), "778_110");
}

TEST_P(Endpoints, LoginTellsWhichVersionsMustUpdate) {
    server::Settings s;
    ASSERT_FALSE(server::apply_setting(s, "current_version", "1.0.10"));
    // Two rules at once: "older" covers versions below the current one, and 1.0.11 is named by
    // itself although it is newer.
    ASSERT_FALSE(server::apply_setting(s, "must_update", "older, 1.0.11"));
    auto srv = start(s);
    struct Case {
        const char* version;
        char flag;
    };
    const Case cases[] = {
        {"1.0.10", '1'}, {"1.0.9", '0'},    {"0.9.99", '0'},   {"1.0.11", '0'},
        {"1.0.12", '1'}, {"99.99.99", '1'}, {"1.0.10.0", '1'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        auto [id, flags] = parse_login(srv->reply("InicioDeSesion.php", login_body(0, 5, c.version)));
        EXPECT_EQ(flags[0], c.flag);
    }
}

TEST_P(Endpoints, SeasonResetIsSentOncePerPlayerPerSeason) {
    auto srv = start();
    // Season 1 begins exactly one week after season_start, and the two steps below sit on either
    // side of that second.
    const int64_t start_of_1 = srv->settings.season_start + kWeek;
    auto [a, f0] = parse_login(srv->reply("InicioDeSesion.php", login_body(0)));
    // Beto's 900 is in the table first, so Ana's 400 comes second.
    auto b = parse_board(srv->reply("MejoresPuntajes.php", board_body(0, 900, "Beto"))).id;
    EXPECT_EQ(parse_board(srv->reply("MejoresPuntajes.php", board_body(a, 400, "Ana"))).position, 2u);

    srv->now = start_of_1 - 1;
    EXPECT_EQ(parse_login(srv->reply("InicioDeSesion.php", login_body(a))).second, "110")
        << "last second of season 0";
    srv->now = start_of_1;
    // The first login of the new season carries the reset, and sending it marks it as sent: the
    // same login right after gives "110".
    EXPECT_EQ(parse_login(srv->reply("InicioDeSesion.php", login_body(a))).second, "111");
    EXPECT_EQ(parse_login(srv->reply("InicioDeSesion.php", login_body(a))).second, "110") << "only once";
    // Ana already had her reset from the login, so this total counts as a new one and is stored as
    // posted.
    auto board_a = parse_board(srv->reply("MejoresPuntajes.php", board_body(a, 30, "Ana")));
    EXPECT_FALSE(board_a.reset);
    EXPECT_EQ(board_a.entries, (std::vector<Entry>{{"Ana", 30, 1}})) << "the new season starts empty";

    // B's first contact in the new season is a leaderboard post that still carries last season's
    // total: the reply resets it, and the new table counts 0 for B, not 900.
    auto board_b = parse_board(srv->reply("MejoresPuntajes.php", board_body(b, 900, "Beto")));
    EXPECT_TRUE(board_b.reset);
    EXPECT_EQ(board_b.position, 2u);
    EXPECT_EQ(board_b.entries, (std::vector<Entry>{{"Ana", 30, 1}, {"Beto", 0, 1}}));
    // A reset sent with a leaderboard reply counts for the login as well, so it does not come a
    // second time.
    EXPECT_EQ(parse_login(srv->reply("InicioDeSesion.php", login_body(b))).second, "110");
    EXPECT_FALSE(parse_board(srv->reply("MejoresPuntajes.php", board_body(b, 5, "Beto"))).reset);

    // Last season's table stays as it ended.
    std::vector<server::ScoreRow> old;
    // Reads season 0 straight from the storage, up to 10 rows, because the endpoint now answers
    // for season 1.
    srv->storage().transact([&](server::Transaction& tx) { old = tx.top(0, 10); });
    ASSERT_EQ(old.size(), 2u);
    EXPECT_EQ(old[0].score, 900u);
    EXPECT_EQ(old[1].score, 400u);
}

TEST_P(Endpoints, LeaderboardRanksTheSeasonAndGivesTheTopRows) {
    server::Settings s;
    // A cap of 3 rows is below the number of players here, so it can be told apart from the number
    // of rows asked for.
    s.leaderboard_max_rows = 3;
    auto srv = start(s);
    auto post = [&](uint64_t id, uint64_t score, const std::string& name, uint64_t wanted = 10) {
        // The clock moves before each post, so equal scores are reached at different times and
        // their order is settled.
        srv->now += 5;
        return parse_board(srv->reply("MejoresPuntajes.php", board_body(id, score, name, 51, wanted)));
    };
    uint64_t ana = post(0, 300, "Ana").id;
    uint64_t beto = post(0, 500, "Beto").id;
    uint64_t caro = post(0, 300, "Caro").id;
    // The table is now Beto 500, Ana 300, Caro 300, Dani 100. Dani asks for two rows and still
    // learns the position 4.
    Board dani = post(0, 100, "Dani", 2);
    EXPECT_EQ(dani.position, 4u) << "own position below the rows asked for";
    EXPECT_EQ(dani.entries, (std::vector<Entry>{{"Beto", 500, 51}, {"Ana", 300, 51}}));
    // Of two equal scores the one reached first ranks higher; posting the same total keeps its place.
    EXPECT_EQ(post(caro, 300, "Caro").position, 3u);
    EXPECT_EQ(post(ana, 300, "Ana").position, 2u);
    // The posted total replaces the stored one, even when it is lower, and the cap holds.
    Board b = post(beto, 50, "Beto", 1000);
    EXPECT_EQ(b.position, 4u);
    EXPECT_EQ(b.entries, (std::vector<Entry>{{"Ana", 300, 51}, {"Caro", 300, 51}, {"Dani", 100, 51}}));
    EXPECT_EQ(post(0, 1000, "Eva", 0).entries.size(), 0u);
    // A name whose base64 holds "/" goes back as it came.
    auto slash = post(0, 2000, " o\xC3\x91");
    EXPECT_EQ(slash.position, 1u);
    ASSERT_EQ(slash.entries.size(), 3u);
    EXPECT_EQ(slash.entries[0].name, " o\xC3\x91");
    std::string raw = srv->reply("MejoresPuntajes.php", board_body(ana, 300, "Ana", 51, 0));
    // Ana stands third behind 2000 and 1000. With zero rows wanted the reply ends right after the
    // last '-'.
    EXPECT_EQ(raw, std::to_string(ana) + "-0-3-");
    // The same total again in the same second under a new name: nothing else changes, the name does.
    Board renamed = parse_board(srv->reply("MejoresPuntajes.php", board_body(ana, 300, "Anita", 51, 10)));
    EXPECT_EQ(renamed.position, 3u);
    ASSERT_EQ(renamed.entries.size(), 3u);
    EXPECT_EQ(renamed.entries[2], (Entry{"Anita", 300, 51}));
}

TEST_P(Endpoints, ConcurrentPostsLeaveOneConsistentRanking) {
    auto srv = start();
    const int kPlayers = 16, kRounds = 10;
    // The ids start at 0, so a player's first post creates it, and the later rounds use the id
    // from the reply. Each thread touches only its own element, and the vector never grows
    // meanwhile.
    std::vector<uint64_t> ids(kPlayers);
    std::vector<uint64_t> last_position(kPlayers);
    std::vector<std::thread> threads;
    for (int p = 0; p < kPlayers; ++p) {
        threads.emplace_back([&, p] {
            std::string name = "P" + std::to_string(p);
            for (int r = 0; r < kRounds; ++r) {
                std::string reply =
                    post_to(srv->port(), "MejoresPuntajes.php",
                            board_body(ids[p], uint64_t(1000 * ((p * 7) % kPlayers) + r), name))
                        .body;
                ids[p] = std::stoull(reply.substr(0, reply.find('-')));
            }
        });
    }
    for (auto& t : threads) t.join();
    // Every player's own position now matches its place in the full table.
    Board all = parse_board(srv->reply("MejoresPuntajes.php", board_body(ids[0], 9, "P0", 1, 100)));
    ASSERT_EQ(all.entries.size(), size_t(kPlayers));
    for (int p = 0; p < kPlayers; ++p) {
        SCOPED_TRACE(p);
        std::string name = "P" + std::to_string(p);
        uint64_t score = p == 0 ? 9 : uint64_t(1000 * ((p * 7) % kPlayers) + kRounds - 1);
        Board own = parse_board(srv->reply("MejoresPuntajes.php", board_body(ids[p], score, name, 1, 100)));
        // Positions count from 1 and become an index below, so one beyond the table must stop the
        // test first.
        ASSERT_LE(own.position, all.entries.size());
        EXPECT_EQ(all.entries[own.position - 1].name, name);
        EXPECT_EQ(all.entries[own.position - 1].score, score);
    }
}

TEST_P(Endpoints, DailyGiftTimerAdvertSpinsAndRefusals) {
    auto srv = start();
    uint64_t id = parse_login(srv->reply("InicioDeSesion.php", login_body(0))).first;
    const int64_t t0 = srv->now;
    // The steps run in order on one player and build on each other's claims, so moving or dropping
    // one changes the replies expected after it.
    struct Step {
        const char* name;
        int64_t at;  // seconds after t0
        const char* endpoint;
        const char* reply;
    };
    // The timer replies with the seconds since the last granted spin, or 0 when a gift is due,
    // which is why zero elapsed seconds are told as 1. The spin granted at 80 moves the start of
    // the day, so the next gift is due at 80 + 86400. The refused spin an hour after 80 + 86430
    // leaves that start alone, and the timer says 3600.
    const Step steps[] = {
        {"never claimed: due", 0, "TiempoParaRecompensa.php", "0"},
        {"daily claim", 0, "NuevoTiempoRecompensa.php", "1"},
        {"same second is 1, never 0", 0, "TiempoParaRecompensa.php", "1"},
        {"one second later", 1, "TiempoParaRecompensa.php", "1"},
        {"first advert spin", 40, "NuevoTiempoRecompensa.php", "1"},
        {"second advert spin", 80, "NuevoTiempoRecompensa.php", "1"},
        {"no third advert spin", 90, "NuevoTiempoRecompensa.php", "0"},
        {"counted from the last granted spin", 80 + 86399, "TiempoParaRecompensa.php", "86399"},
        {"not yet due", 80 + 86399, "NuevoTiempoRecompensa.php", "0"},
        {"due after 86,400 seconds", 80 + 86400, "TiempoParaRecompensa.php", "0"},
        {"next daily claim", 80 + 86400, "NuevoTiempoRecompensa.php", "1"},
        {"advert spins start again", 80 + 86430, "NuevoTiempoRecompensa.php", "1"},
        {"the wheel was left: late advert spin refused", 80 + 86430 + 3600, "NuevoTiempoRecompensa.php", "0"},
        {"timer after the refusal", 80 + 86430 + 3600, "TiempoParaRecompensa.php", "3600"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        srv->now = t0 + s.at;
        Reply r = srv->post(s.endpoint, timer_body(id));
        // A refusal travels in the body; the HTTP status stays 200.
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, s.reply);
    }
    // A player the database does not know yet has a gift due.
    EXPECT_EQ(srv->reply("TiempoParaRecompensa.php", timer_body(31337)), "0");
}

TEST_P(Endpoints, AClaimStoredInTheFutureCountsFromNow) {
    // The server's clock is stepped back an hour after the claims, which then lie in the future. The
    // gift is due one interval after the step, not one interval after those future times.
    auto srv = start();
    // One player uses the daily claim and both advert spins, the other only claims. The step back
    // is then met once by a claim and once by the timer.
    const uint64_t spun = parse_login(srv->reply("InicioDeSesion.php", login_body(0))).first;
    const uint64_t waits = parse_login(srv->reply("InicioDeSesion.php", login_body(0))).first;
    const int64_t t0 = srv->now;
    struct Step {
        const char* name;
        uint64_t player;
        int64_t at;  // seconds after t0
        const char* endpoint;
        const char* reply;
    };
    // The last claims lie at t0 + 20. Counted from there, a gift at t0 - 3600 + 86400 would still
    // be 3620 seconds away. Both are due at that moment, so the refused claim and the timer
    // request each moved the stored time back to the stepped clock.
    const Step steps[] = {
        {"daily claim", spun, 0, "NuevoTiempoRecompensa.php", "1"},
        {"first advert spin", spun, 10, "NuevoTiempoRecompensa.php", "1"},
        {"second advert spin", spun, 20, "NuevoTiempoRecompensa.php", "1"},
        {"other player's claim", waits, 20, "NuevoTiempoRecompensa.php", "1"},
        {"stepped back: the spins are used up", spun, -3600, "NuevoTiempoRecompensa.php", "0"},
        {"stepped back: as if claimed just now", waits, -3600, "TiempoParaRecompensa.php", "1"},
        {"counted from the step", spun, -3600 + 86399, "TiempoParaRecompensa.php", "86399"},
        {"due one interval after the step", spun, -3600 + 86400, "TiempoParaRecompensa.php", "0"},
        {"granted then", spun, -3600 + 86400, "NuevoTiempoRecompensa.php", "1"},
        {"the timer's player is due then too", waits, -3600 + 86400, "TiempoParaRecompensa.php", "0"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // The offset may be negative, which sets the clock to before t0.
        srv->now = t0 + s.at;
        EXPECT_EQ(srv->reply(s.endpoint, timer_body(s.player)), s.reply);
    }
}

TEST_P(Endpoints, BannedPlayersAreRefusedAndLeaveTheTables) {
    auto srv = start();
    uint64_t ana = parse_board(srv->reply("MejoresPuntajes.php", board_body(0, 800, "Ana"))).id;
    uint64_t beto = parse_board(srv->reply("MejoresPuntajes.php", board_body(0, 100, "Beto"))).id;
    std::ostringstream out, err;
    // The admin command works on the running server's own storage, so the ban takes effect without
    // a restart. An exit code of 0 means it was done.
    ASSERT_EQ(
        server::run_admin(srv->settings, srv->storage(), srv->now, {"ban", std::to_string(ana)}, out, err),
        0);

    // The refusal differs by endpoint: login and leaderboard say BAN, a claim gets "0" like one
    // that is not due, and the timer gives "Error".
    EXPECT_EQ(srv->reply("InicioDeSesion.php", login_body(ana)), "BAN");
    EXPECT_EQ(srv->reply("MejoresPuntajes.php", board_body(ana, 900, "Ana")), "BAN");
    EXPECT_EQ(srv->reply("NuevoTiempoRecompensa.php", timer_body(ana)), "0");
    EXPECT_EQ(srv->reply("TiempoParaRecompensa.php", timer_body(ana)), "Error");
    Board b = parse_board(srv->reply("MejoresPuntajes.php", board_body(beto, 100, "Beto")));
    // Ana's 800 no longer counts in the ranking, so Beto moves up from second to first.
    EXPECT_EQ(b.position, 1u);
    EXPECT_EQ(b.entries, (std::vector<Entry>{{"Beto", 100, 1}}));

    // Empties the stream, so the searches below see the output of show and not that of the ban
    // before it.
    out.str("");
    ASSERT_EQ(
        server::run_admin(srv->settings, srv->storage(), srv->now, {"show", std::to_string(ana)}, out, err),
        0);
    EXPECT_NE(out.str().find("banned: yes"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("season score: 800"), std::string::npos)
        << "the refused post of 900 changed nothing";

    ASSERT_EQ(
        server::run_admin(srv->settings, srv->storage(), srv->now, {"unban", std::to_string(ana)}, out, err),
        0);
    EXPECT_EQ(parse_login(srv->reply("InicioDeSesion.php", login_body(ana))).first, ana);
    b = parse_board(srv->reply("MejoresPuntajes.php", board_body(beto, 100, "Beto")));
    // The ban hid Ana's row without deleting it: once it is lifted, her 800 is ahead of Beto
    // again.
    EXPECT_EQ(b.position, 2u);
    EXPECT_EQ(b.entries.size(), 2u);
    // Banning an id that no player has gives exit code 1.
    EXPECT_EQ(server::run_admin(srv->settings, srv->storage(), srv->now, {"ban", "99999"}, out, err), 1);
}

TEST_P(Endpoints, RecordsAreStoredWithoutAPlayer) {
    auto srv = start();
    const std::string p = std::string("password=") + kPassword;
    // The ID here is an event code and not a player. 12 and 4 are the highest codes their
    // categories take, and 9007199254740991 is 2^53 - 1, the largest amount accepted.
    for (const char* body :
         {"&ID=12&Tabla=Anuncios&Moneda=350", "&ID=4&Tabla=CompraDeBoosters&Moneda=0",
          "&ID=2&Tabla=MetodoDeCompraDeSkins&Moneda=9007199254740991", "&ID=1&Tabla=Skins&Moneda=7"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(srv->reply("RegistrarDatos.php", p + body), "1");
    }
    // Covers both results, 0 and 1, and the highest level, 65536.
    for (const char* body : {"&ID=8&Resultado=1", "&ID=7&Resultado=0", "&ID=65536&Resultado=1"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(srv->reply("RegistrarNivel.php", p + body), "1");
    }
    EXPECT_EQ(db_->count("event_records"), 4);
    EXPECT_EQ(db_->count("level_results"), 3);
    EXPECT_EQ(db_->count("players"), 0);
}

TEST_P(Endpoints, BadInputGetsErrorAndChangesNothing) {
    auto srv = start();
    // One valid post gives the database a known state, one player with 500 points and skin 3,
    // against which the end of the test is compared.
    uint64_t id = parse_board(srv->reply("MejoresPuntajes.php", board_body(0, 500, "Ana", 3))).id;
    const std::string me = std::to_string(id);
    const std::string pw = std::string("password=") + kPassword;
    // "Ana" and 12 spaces make the 15 bytes a name must have.
    const std::string good_name = common::base64_encode("Ana            ");
    // Joins the body from its parts, so a case can spoil the score, the name or the tail and keep
    // the others valid.
    auto board = [&](const std::string& score, const std::string& name, const std::string& tail) {
        return pw + "&ID=" + me + "&Puntaje=" + score + "&NombreDeJugador=" + name + tail;
    };
    const std::string good_tail = "&Accesorio1=3&TotalAccesorios=1&TotalPuntajes=10";
    struct Case {
        const char* name;
        const char* endpoint;
        std::string body;
    };
    // Some values sit right at a limit. 9007199254740992 is 2^53, one too many.
    // 18446744073709551617 is 2^64 + 1 and would wrap to 1 in 64 bits, so it must be refused
    // rather than read as player 1. The badly padded name has 22 characters, which is not a
    // multiple of four.
    const std::vector<Case> cases = {
        {"wrong password", "InicioDeSesion.php", "password=nope&ID=" + me + "&Moneda=1&Version=1.0.10"},
        {"empty password", "InicioDeSesion.php", "password=&ID=" + me + "&Moneda=1&Version=1.0.10"},
        {"password percent-encoded", "TiempoParaRecompensa.php", "password=test%2Dpassword&ID=" + me},
        {"password longer", "TiempoParaRecompensa.php", pw + "x&ID=" + me},
        {"password not first", "InicioDeSesion.php", "ID=" + me + "&" + pw + "&Moneda=1&Version=1.0.10"},
        {"no body", "InicioDeSesion.php", ""},
        {"field missing", "InicioDeSesion.php", pw + "&ID=" + me + "&Moneda=1"},
        {"field added", "InicioDeSesion.php", pw + "&ID=" + me + "&Moneda=1&Version=1.0.10&Extra=1"},
        {"field repeated", "TiempoParaRecompensa.php", pw + "&ID=" + me + "&ID=1"},
        {"fields swapped", "InicioDeSesion.php", pw + "&Moneda=1&ID=" + me + "&Version=1.0.10"},
        {"id with a sign", "InicioDeSesion.php", pw + "&ID=-" + me + "&Moneda=1&Version=1.0.10"},
        {"id with a space", "InicioDeSesion.php", pw + "&ID= " + me + "&Moneda=1&Version=1.0.10"},
        {"id with letters", "InicioDeSesion.php", pw + "&ID=" + me + "x&Moneda=1&Version=1.0.10"},
        {"id empty", "InicioDeSesion.php", pw + "&ID=&Moneda=1&Version=1.0.10"},
        {"id 2^53", "InicioDeSesion.php", pw + "&ID=9007199254740992&Moneda=1&Version=1.0.10"},
        {"id of 20 digits", "InicioDeSesion.php", pw + "&ID=18446744073709551617&Moneda=1&Version=1.0.10"},
        {"coins with a fraction", "InicioDeSesion.php", pw + "&ID=" + me + "&Moneda=1.5&Version=1.0.10"},
        {"version not a version", "InicioDeSesion.php", pw + "&ID=" + me + "&Moneda=1&Version=1..10"},
        {"version empty", "InicioDeSesion.php", pw + "&ID=" + me + "&Moneda=1&Version="},
        {"score not a number", "MejoresPuntajes.php", board("12,5", good_name, good_tail)},
        {"score out of range", "MejoresPuntajes.php", board("9007199254740992", good_name, good_tail)},
        {"name not base64", "MejoresPuntajes.php", board("1", "QW5h!", good_tail)},
        {"name base64 badly padded", "MejoresPuntajes.php", board("1", "QW5hICAgICAgICAgICAgIA", good_tail)},
        {"name of 16 bytes", "MejoresPuntajes.php",
         board("1", common::base64_encode("Ana             "), good_tail)},
        {"name with an accent", "MejoresPuntajes.php",
         board("1", common::base64_encode("Jos\xC3\xA9          "), good_tail)},
        {"name with punctuation", "MejoresPuntajes.php",
         board("1", common::base64_encode("Ana,1|          "), good_tail)},
        {"name with a lone UTF-8 lead", "MejoresPuntajes.php",
         board("1", common::base64_encode("Ana\xC3"), good_tail)},
        {"name in clear", "MejoresPuntajes.php", board("1", "Ana", good_tail)},
        {"skin unknown", "MejoresPuntajes.php",
         board("1", good_name, "&Accesorio1=30&TotalAccesorios=1&TotalPuntajes=10")},
        {"skin 0", "MejoresPuntajes.php",
         board("1", good_name, "&Accesorio1=0&TotalAccesorios=1&TotalPuntajes=10")},
        {"two accessories", "MejoresPuntajes.php",
         board("1", good_name, "&Accesorio1=3&TotalAccesorios=2&TotalPuntajes=10")},
        {"rows not a number", "MejoresPuntajes.php",
         board("1", good_name, "&Accesorio1=3&TotalAccesorios=1&TotalPuntajes=diez")},
        {"accessory misnamed", "MejoresPuntajes.php",
         board("1", good_name, "&Accesorio2=3&TotalAccesorios=1&TotalPuntajes=10")},
        {"category unknown", "RegistrarDatos.php", pw + "&ID=1&Tabla=Otra&Moneda=1"},
        {"category in other case", "RegistrarDatos.php", pw + "&ID=1&Tabla=anuncios&Moneda=1"},
        {"category with SQL", "RegistrarDatos.php",
         pw + "&ID=1&Tabla=Anuncios'); DELETE FROM players;--&Moneda=1"},
        {"category empty", "RegistrarDatos.php", pw + "&ID=1&Tabla=&Moneda=1"},
        {"event code 0", "RegistrarDatos.php", pw + "&ID=0&Tabla=Anuncios&Moneda=1"},
        {"event code above the category's", "RegistrarDatos.php",
         pw + "&ID=5&Tabla=CompraDeBoosters&Moneda=1"},
        {"advert code 13", "RegistrarDatos.php", pw + "&ID=13&Tabla=Anuncios&Moneda=1"},
        {"record coins not a number", "RegistrarDatos.php", pw + "&ID=1&Tabla=Skins&Moneda=x"},
        {"result 2", "RegistrarNivel.php", pw + "&ID=3&Resultado=2"},
        {"result empty", "RegistrarNivel.php", pw + "&ID=3&Resultado="},
        {"level 0", "RegistrarNivel.php", pw + "&ID=0&Resultado=1"},
        {"level past the last", "RegistrarNivel.php", pw + "&ID=65537&Resultado=1"},
        {"timer for id 0", "TiempoParaRecompensa.php", pw + "&ID=0"},
        {"claim for id 0", "NuevoTiempoRecompensa.php", pw + "&ID=0"},
        {"claim with letters", "NuevoTiempoRecompensa.php", pw + "&ID=abc"},
        {"claim wrong password", "NuevoTiempoRecompensa.php", "password=x&ID=" + me},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reply r = srv->post(c.endpoint, c.body);
        EXPECT_EQ(r.status, 200);
        // All refusals here read the same, so the reply does not tell which check failed.
        EXPECT_EQ(r.body, "Error");
    }
    // Still the one player and the one score from the first post, and no records at all: the
    // refused bodies left no rows behind.
    EXPECT_EQ(db_->count("players"), 1);
    EXPECT_EQ(db_->count("season_scores"), 1);
    EXPECT_EQ(db_->count("event_records"), 0);
    EXPECT_EQ(db_->count("level_results"), 0);
    // The refused claim granted nothing: the gift is still due, and the score still 500.
    EXPECT_EQ(srv->reply("TiempoParaRecompensa.php", timer_body(id)), "0");
    EXPECT_EQ(parse_board(srv->reply("MejoresPuntajes.php", board_body(id, 500, "Ana", 3))).entries,
              (std::vector<Entry>{{"Ana", 500, 3}}));
}

// Runs every test above once per engine. The engine's name ends the test's name, so it must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Engines, Endpoints, ::testing::Values(Engine::sqlite, Engine::postgres),
                         [](const auto& info) { return engine_name(info.param); });

}  // namespace
}  // namespace server_test
