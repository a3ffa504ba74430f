// The hostile clients of the load test: connections that send nothing, clients that send a request
// one byte a second, and connections that send a head of millions of lines. Each kind keeps its
// number of connections going, opening a new one whenever the server closes one, until stop(). Every
// kind comes from loopback addresses of its own (127.0.1.x, 127.0.2.x, 127.0.3.x), at most 250
// connections to an address, as many clients would.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

struct AttackPlan {
    int port = 8080;
    int idle = 0;
    int slow = 0;
    int floods = 0;
    long flood_lines = 2000000;
    // The request the slow clients send byte by byte.
    std::string slow_request;
};

struct AttackCounts {
    int idle_open = 0;         // idle connections open at the moment of asking
    long idle_closed = 0;      // idle connections the server closed (or refused)
    long slow_408 = 0;         // slow requests answered 408
    long slow_answered = 0;    // slow requests answered anything else
    long slow_closed = 0;      // slow connections closed without a reply
    long flood_431 = 0;        // floods answered 431
    long flood_answered = 0;   // floods answered anything else
    long flood_closed = 0;     // floods closed without a reply
    long flood_lines_max = 0;  // the most lines one flood got to send
};

class Attack {
  public:
    explicit Attack(AttackPlan plan);
    ~Attack();
    void start();
    // Closes every attacking connection.
    void stop();
    AttackCounts counts() const;

  private:
    void run_connections();
    void run_flood(int index);

    AttackPlan plan_;
    std::atomic<bool> stop_{false};
    std::atomic<int> idle_open_{0};
    std::atomic<long> idle_closed_{0}, slow_408_{0}, slow_answered_{0}, slow_closed_{0};
    std::atomic<long> flood_431_{0}, flood_answered_{0}, flood_closed_{0}, flood_lines_max_{0};
    std::vector<std::thread> threads_;
};
