// runner-loadtest: many simulated players posting the game's realistic mix over kept-alive loopback
// connections, one thread per connection, with every request's latency recorded.
//   runner-loadtest --port P [--password PW] [--connections 64] [--seconds 10] [--players 5000]
//                   [--only ENDPOINT] [--get PATH]
// --get fetches one path instead, to measure a static-file server with the same client.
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
#include <random>
#include <string>
#include <thread>
#include <vector>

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
};

// One kept-alive connection speaking just enough HTTP/1.1 for fixed-length replies.
class Connection {
  public:
    explicit Connection(int port) : port_(port) {}
    ~Connection() { close_socket(); }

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

    struct Sample {
        int kind;
        double ms;
    };
    std::vector<std::vector<Sample>> samples(size_t(o.connections));
    std::atomic<long> errors{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int c = 0; c < o.connections; ++c) {
        workers.emplace_back([&, c] {
            Connection conn(o.port);
            std::mt19937_64 rng(uint64_t(c) * 104729 + 17);
            std::string reply;
            auto& mine = samples[size_t(c)];
            mine.reserve(200000);
            const std::string get = "GET " + o.get_path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
            while (!stop.load(std::memory_order_relaxed)) {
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
                auto t0 = Clock::now();
                int status = conn.exchange(request, reply);
                double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                if (status != 200 || reply == "Error" || reply.empty()) ++errors;
                mine.push_back({kind, ms});
            }
        });
    }
    auto started = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    stop = true;
    for (auto& t : workers) t.join();
    double elapsed = std::chrono::duration<double>(Clock::now() - started).count();

    std::vector<double> all;
    std::map<int, std::vector<double>> by_kind;
    for (auto& v : samples) {
        for (auto& s : v) {
            all.push_back(s.ms);
            by_kind[s.kind].push_back(s.ms);
        }
    }
    std::printf("%zu requests in %.1f s over %d connections: %.0f requests/s, %ld errors\n", all.size(),
                elapsed, o.connections, double(all.size()) / elapsed, errors.load());
    std::printf("latency ms: p50 %.3f  p99 %.3f  p99.9 %.3f  max %.3f\n", percentile(all, 0.5),
                percentile(all, 0.99), percentile(all, 0.999), *std::max_element(all.begin(), all.end()));
    if (o.get_path.empty()) {
        for (auto& [kind, v] : by_kind) {
            std::printf("  %-26s %8zu  %7.0f/s  p50 %.3f  p99 %.3f\n", kMix[kind].endpoint, v.size(),
                        double(v.size()) / elapsed, percentile(v, 0.5), percentile(v, 0.99));
        }
    }
    return errors > 0 ? 1 : 0;
}
