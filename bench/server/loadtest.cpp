// runner-loadtest: many simulated players posting the game's realistic mix over kept-alive loopback
// connections, one thread per connection, with every request's latency recorded.
//   runner-loadtest --port P [--password PW] [--connections 64] [--seconds 10] [--players 5000]
//                   [--only ENDPOINT] [--get PATH]
//                   [--idle N] [--slow N] [--floods N] [--flood-lines N] [--server-pid PID]
//                   [--requests-per-connection N]
// --get fetches one path instead, to measure a static-file server with the same client.
// --requests-per-connection closes each connection after that many requests and opens a new one, as
// players come and go (by default a connection lasts the whole run).
// --idle, --slow and --floods attack the server while the mix runs (attack.h): the mix is measured
// only while the attack is at full strength, after a warm-up of two seconds. --server-pid reads the
// server's resident memory before the attack, at its peak, and three seconds after it ends.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "attack.h"
#include "common/base64.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int port = 8080;
    std::string password = "loadtest";
    int connections = 64;
    double seconds = 10;
    int players = 5000;
    std::string only;
    std::string get_path;
    int idle = 0;
    int slow = 0;
    int floods = 0;
    long flood_lines = 2000000;
    int server_pid = 0;
    long requests_per_connection = 0;
    bool attacking() const { return idle > 0 || slow > 0 || floods > 0; }
};

// One kept-alive connection speaking just enough HTTP/1.1 for fixed-length replies.
class Connection {
  public:
    explicit Connection(int port) : port_(port) {}
    ~Connection() { close_socket(); }
    // The next exchange opens a new connection.
    void hang_up() { close_socket(); }

    // Sends the request and reads the reply; returns the status, or 0 on a broken connection.
    int exchange(const std::string& request, std::string& body) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (fd_ < 0 && !open_socket()) return 0;
            if (send_all(request) && read_reply(body)) return status_;
            close_socket();
        }
        return 0;
    }

  private:
    bool open_socket() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0) return false;
        int yes = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        // A player whose request waits this long has given up: it counts as an error.
        timeval limit{30, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(uint16_t(port_));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close_socket();
            return false;
        }
        buffer_.clear();
        return true;
    }
    void close_socket() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    bool send_all(const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            ssize_t n = send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += size_t(n);
        }
        return true;
    }
    bool fill() {
        char chunk[8192];
        ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer_.append(chunk, size_t(n));
        return true;
    }
    bool read_reply(std::string& body) {
        size_t head_end;
        while ((head_end = buffer_.find("\r\n\r\n")) == std::string::npos) {
            if (!fill()) return false;
        }
        status_ = std::atoi(buffer_.c_str() + 9);
        size_t length = 0;
        // Header names are matched case-insensitively, as servers differ in their spelling.
        std::string head = buffer_.substr(0, head_end);
        std::transform(head.begin(), head.end(), head.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        size_t cl = head.find("\r\ncontent-length:");
        if (cl != std::string::npos) length = size_t(std::atol(head.c_str() + cl + 17));
        bool closing = head.find("\r\nconnection: close") != std::string::npos;
        while (buffer_.size() < head_end + 4 + length) {
            if (!fill()) return false;
        }
        body = buffer_.substr(head_end + 4, length);
        buffer_.erase(0, head_end + 4 + length);
        if (closing) close_socket();
        return true;
    }

    int port_;
    int fd_ = -1;
    int status_ = 0;
    std::string buffer_;
};

std::string post_request(const std::string& endpoint, const std::string& body) {
    return "POST /ArchivosDeJuego/" + endpoint +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
           "application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

struct Player {
    uint64_t id = 0;
    uint64_t season_score = 0;
    std::string name64;
    int skin = 1;
    int level = 2;
};

// The mix, in parts per hundred: a session logs in and asks for the gift timer; each level played
// reports its result; about every other level pays an advert or a purchase record; every passed
// level posts to the leaderboard.
struct Kind {
    const char* endpoint;
    int weight;
};
const Kind kMix[] = {
    {"InicioDeSesion.php", 10},  {"RegistrarNivel.php", 35},      {"RegistrarDatos.php", 25},
    {"MejoresPuntajes.php", 25}, {"TiempoParaRecompensa.php", 4}, {"NuevoTiempoRecompensa.php", 1},
};
const char* kCategories[] = {"Anuncios", "CompraDeBoosters", "MetodoDeCompraDeSkins", "Skins"};
const int kMaxCodes[] = {12, 4, 2, 2};

std::string body_for(const std::string& endpoint, Player& p, const std::string& pw, std::mt19937_64& rng) {
    const std::string head = "password=" + pw;
    if (endpoint == "InicioDeSesion.php") {
        return head + "&ID=" + std::to_string(p.id) + "&Moneda=" + std::to_string(rng() % 100000) +
               "&Version=1.0.10";
    }
    if (endpoint == "RegistrarNivel.php") {
        bool passed = rng() % 3 != 0;
        if (passed) ++p.level;
        return head + "&ID=" + std::to_string(p.level) + "&Resultado=" + (passed ? "1" : "0");
    }
    if (endpoint == "RegistrarDatos.php") {
        size_t c = rng() % 4;
        return head + "&ID=" + std::to_string(1 + rng() % kMaxCodes[c]) + "&Tabla=" + kCategories[c] +
               "&Moneda=" + std::to_string(rng() % 100000);
    }
    if (endpoint == "MejoresPuntajes.php") {
        p.season_score += rng() % 500;
        return head + "&ID=" + std::to_string(p.id) + "&Puntaje=" + std::to_string(p.season_score) +
               "&NombreDeJugador=" + p.name64 + "&Accesorio1=" + std::to_string(p.skin) +
               "&TotalAccesorios=1&TotalPuntajes=10";
    }
    return head + "&ID=" + std::to_string(p.id);
}

// The server's resident memory in MB, or -1.
double resident_mb(int pid) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f) return -1;
    char line[256];
    double kb = -1;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atof(line + 6);
    }
    std::fclose(f);
    return kb < 0 ? -1 : kb / 1024;
}

double percentile(std::vector<double>& v, double q) {
    if (v.empty()) return 0;
    size_t k = std::min(v.size() - 1, size_t(q * double(v.size())));
    std::nth_element(v.begin(), v.begin() + long(k), v.end());
    return v[k];
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--port")
            o.port = std::atoi(v.c_str());
        else if (k == "--password")
            o.password = v;
        else if (k == "--connections")
            o.connections = std::atoi(v.c_str());
        else if (k == "--seconds")
            o.seconds = std::atof(v.c_str());
        else if (k == "--players")
            o.players = std::atoi(v.c_str());
        else if (k == "--only")
            o.only = v;
        else if (k == "--get")
            o.get_path = v;
        else if (k == "--idle")
            o.idle = std::atoi(v.c_str());
        else if (k == "--slow")
            o.slow = std::atoi(v.c_str());
        else if (k == "--floods")
            o.floods = std::atoi(v.c_str());
        else if (k == "--flood-lines")
            o.flood_lines = std::atol(v.c_str());
        else if (k == "--server-pid")
            o.server_pid = std::atoi(v.c_str());
        else if (k == "--requests-per-connection")
            o.requests_per_connection = std::atol(v.c_str());
        else {
            std::fprintf(stderr, "unknown option %s\n", k.c_str());
            return 2;
        }
    }

    // Players: each connection owns a slice, registered by a login before the clock starts.
    std::vector<Player> players(size_t(std::max(o.players, o.connections)));
    if (o.get_path.empty()) {
        std::vector<std::thread> setup;
        std::atomic<int> failed{0};
        for (int c = 0; c < o.connections; ++c) {
            setup.emplace_back([&, c] {
                Connection conn(o.port);
                std::mt19937_64 rng(uint64_t(c) * 7919 + 1);
                std::string reply;
                for (size_t i = size_t(c); i < players.size(); i += size_t(o.connections)) {
                    Player& p = players[i];
                    std::string name = "Jugador" + std::to_string(i);
                    name.resize(15, ' ');
                    p.name64 = common::base64_encode(name);
                    p.skin = int(1 + rng() % 25);
                    std::string body = "password=" + o.password + "&ID=0&Moneda=0&Version=1.0.10";
                    if (conn.exchange(post_request("InicioDeSesion.php", body), reply) != 200 ||
                        reply.find('_') == std::string::npos) {
                        ++failed;
                        continue;
                    }
                    p.id = std::strtoull(reply.c_str(), nullptr, 10);
                }
            });
        }
        for (auto& t : setup) t.join();
        if (failed > 0) {
            std::fprintf(stderr, "%d players could not log in (wrong port or password?)\n", failed.load());
            return 1;
        }
    }

    // Every request, with its time from the start of the mix: the measured ones are those under way
    // at any moment of the measurement, so that one stuck from before it counts too.
    struct Sample {
        int kind;
        double begin, end;  // seconds
        bool ok;
    };
    std::vector<std::vector<Sample>> samples(size_t(o.connections));
    std::atomic<bool> stop{false};
    const auto mix_began = Clock::now();
    auto since_mix = [&](Clock::time_point t) {
        return std::chrono::duration<double>(t - mix_began).count();
    };
    std::vector<std::thread> workers;
    for (int c = 0; c < o.connections; ++c) {
        workers.emplace_back([&, c] {
            Connection conn(o.port);
            std::mt19937_64 rng(uint64_t(c) * 104729 + 17);
            std::string reply;
            auto& mine = samples[size_t(c)];
            mine.reserve(200000);
            const std::string get = "GET " + o.get_path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
            for (long sent = 1; !stop.load(std::memory_order_relaxed); ++sent) {
                if (o.requests_per_connection > 0 && sent % o.requests_per_connection == 0) conn.hang_up();
                int kind = 0;
                std::string request;
                if (!o.get_path.empty()) {
                    request = get;
                } else {
                    if (!o.only.empty()) {
                        while (kMix[kind].endpoint != o.only) ++kind;
                    } else {
                        int roll = int(rng() % 100);
                        while (roll >= kMix[kind].weight) roll -= kMix[kind++].weight;
                    }
                    size_t mine_count =
                        (players.size() - size_t(c) + size_t(o.connections) - 1) / size_t(o.connections);
                    Player& p = players[size_t(c) + size_t(o.connections) * (rng() % mine_count)];
                    request =
                        post_request(kMix[kind].endpoint, body_for(kMix[kind].endpoint, p, o.password, rng));
                }
                const double begin = since_mix(Clock::now());
                int status = conn.exchange(request, reply);
                mine.push_back({kind, begin, since_mix(Clock::now()),
                                status == 200 && reply != "Error" && !reply.empty()});
            }
        });
    }
    double memory_before = -1, memory_peak = -1, memory_after = -1;
    std::atomic<bool> sampling{false};
    std::thread sampler;
    std::unique_ptr<Attack> attack;
    double full_strength_after = 0;
    if (o.attacking()) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        if (o.server_pid > 0) {
            memory_before = memory_peak = resident_mb(o.server_pid);
            sampling = true;
            sampler = std::thread([&] {
                while (sampling) {
                    memory_peak = std::max(memory_peak, resident_mb(o.server_pid));
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            });
        }
        AttackPlan plan;
        plan.port = o.port;
        plan.idle = o.idle;
        plan.slow = o.slow;
        plan.floods = o.floods;
        plan.flood_lines = o.flood_lines;
        plan.slow_request =
            post_request("RegistrarNivel.php", "password=" + o.password + "&ID=3&Resultado=1");
        attack = std::make_unique<Attack>(plan);
        auto attack_began = Clock::now();
        attack->start();
        // Full strength: every idle connection open (or ten seconds gone).
        while (attack->counts().idle_open < o.idle && Clock::now() - attack_began < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        full_strength_after = std::chrono::duration<double>(Clock::now() - attack_began).count();
    }
    const double window_begin = since_mix(Clock::now());
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    const double window_end = since_mix(Clock::now());
    const double elapsed = window_end - window_begin;
    AttackCounts counts;
    if (attack) {
        counts = attack->counts();
        attack->stop();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        sampling = false;
        if (sampler.joinable()) sampler.join();
        if (o.server_pid > 0) memory_after = resident_mb(o.server_pid);
    }
    stop = true;
    for (auto& t : workers) t.join();

    // Throughput counts the requests that ended within the measurement; latency and errors every
    // request under way during it.
    std::vector<double> all;
    std::map<int, std::vector<double>> by_kind;
    std::map<int, long> ended_by_kind;
    long ended = 0, errors = 0;
    for (auto& v : samples) {
        for (auto& s : v) {
            if (s.end < window_begin || s.begin > window_end) continue;
            all.push_back((s.end - s.begin) * 1000);
            by_kind[s.kind].push_back((s.end - s.begin) * 1000);
            if (!s.ok) ++errors;
            if (s.end <= window_end) ++ended, ++ended_by_kind[s.kind];
        }
    }
    if (attack) {
        std::printf(
            "attack: %d idle connections, %d slow clients, %d floods of %ld header lines; full strength "
            "after %.1f s\n",
            o.idle, o.slow, o.floods, o.flood_lines, full_strength_after);
        std::printf("  idle: %d open at the end, %ld closed or refused by the server\n", counts.idle_open,
                    counts.idle_closed);
        std::printf("  slow: %ld answered 408, %ld answered otherwise, %ld closed without a reply\n",
                    counts.slow_408, counts.slow_answered, counts.slow_closed);
        std::printf(
            "  floods: %ld answered 431, %ld answered otherwise, %ld closed or unanswered, at most %ld "
            "lines sent\n",
            counts.flood_431, counts.flood_answered, counts.flood_closed, counts.flood_lines_max);
        if (o.server_pid > 0)
            std::printf(
                "server memory (resident): %.1f MB before the attack, %.1f MB at its peak, %.1f MB 3 s after "
                "it\n",
                memory_before, memory_peak, memory_after);
        std::printf("game mix during the attack:\n");
    }
    if (all.empty()) {
        std::printf("no request under way in %.1f s\n", elapsed);
        return 1;
    }
    std::printf("%ld requests in %.1f s over %d connections: %.0f requests/s, %ld errors\n", ended, elapsed,
                o.connections, double(ended) / elapsed, errors);
    std::printf("latency ms: p50 %.3f  p99 %.3f  p99.9 %.3f  max %.3f\n", percentile(all, 0.5),
                percentile(all, 0.99), percentile(all, 0.999), *std::max_element(all.begin(), all.end()));
    if (o.get_path.empty()) {
        for (auto& [kind, v] : by_kind) {
            std::printf("  %-26s %8ld  %7.0f/s  p50 %.3f  p99 %.3f\n", kMix[kind].endpoint,
                        ended_by_kind[kind], double(ended_by_kind[kind]) / elapsed, percentile(v, 0.5),
                        percentile(v, 0.99));
        }
    }
    return errors > 0 ? 1 : 0;
}
