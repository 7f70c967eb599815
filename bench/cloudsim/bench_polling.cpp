// Load benchmark for quorvo-cloudsim: 50 panels polling on loopback.
//
// Phase 1 paces each panel like the real one (a refresh every 2 s: the
// attendance list, the synchronised tables, and the voice rules every third
// refresh). Phase 2 lets the same 50 panels poll back to back, which gives the
// most the server sustains on this machine. Both run in one process, one after
// the other, so the ratio between them is the figure to read.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "http_server.hpp"
#include "pacer.hpp"

using namespace quorvo::cloudsim;
using Steady = std::chrono::steady_clock;

namespace {

constexpr int kPanels = 50;
constexpr const char* kJson = "application/json";
constexpr const char* kAttendances =
    R"({"acao":"LER_DADOS_PAINEL","slug":"demo","tipo":"ATENDIMENTOS"})";
constexpr const char* kTables = R"({"acao":"OBTER_DADOS_TABELA_SINCRONIZADOS","slug":"demo"})";
constexpr const char* kRules =
    R"({"acao":"LER_DADOS_PAINEL","slug":"demo","tipo":"VOZ_CBO_REGRAS"})";

struct PhaseResult {
  long ok = 0;
  long failed = 0;
  double seconds = 0;
  double p50_ms = 0;
  double p99_ms = 0;
  double rps() const { return seconds > 0 ? static_cast<double>(ok) / seconds : 0; }
};

PhaseResult run_phase(int port, std::chrono::seconds length, bool paced) {
  std::atomic<long> ok{0};
  std::atomic<long> failed{0};
  std::vector<std::vector<double>> latencies(kPanels);
  const auto start = Steady::now();
  const auto end = start + length;
  std::vector<std::thread> panels;
  panels.reserve(kPanels);
  for (int p = 0; p < kPanels; ++p) {
    panels.emplace_back([&, p] {
      httplib::Client cli("127.0.0.1", port);
      cli.set_keep_alive(true);
      cli.set_tcp_nodelay(true);
      cli.set_read_timeout(10, 0);
      // Spread the panels over the 2 s period, as independent TVs would be.
      auto next = start + std::chrono::milliseconds(p * 2000 / kPanels);
      for (int tick = 0; Steady::now() < end; ++tick) {
        if (paced) {
          std::this_thread::sleep_until(next);
          next += std::chrono::seconds(2);
          if (Steady::now() >= end) break;
        }
        std::vector<const char*> batch{kAttendances, kTables};
        if (tick % 3 == 0) batch.push_back(kRules);
        for (const char* body : batch) {
          const auto t0 = Steady::now();
          auto r = cli.Post("/sincronizar/api.php", body, kJson);
          const double ms = std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
          if (r && r->status == 200 && r->body.find(R"("success":true)") != std::string::npos) {
            ++ok;
            latencies[static_cast<std::size_t>(p)].push_back(ms);
          } else {
            ++failed;
          }
        }
      }
    });
  }
  for (auto& t : panels) t.join();
  PhaseResult r;
  r.ok = ok;
  r.failed = failed;
  r.seconds = std::chrono::duration<double>(Steady::now() - start).count();
  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  if (!all.empty()) {
    std::sort(all.begin(), all.end());
    r.p50_ms = all[all.size() / 2];
    r.p99_ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  }
  return r;
}

void print(const char* name, const PhaseResult& r) {
  std::printf("%-22s %8ld ok %4ld failed %7.1f s %9.1f req/s  p50 %6.2f ms  p99 %6.2f ms\n", name,
              r.ok, r.failed, r.seconds, r.rps(), r.p50_ms, r.p99_ms);
}

}  // namespace

int main(int argc, char** argv) try {
  const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 20;
  Service service(ServiceConfig{default_scenario(), 1, false, now_ms});
  ServerOptions so;
  so.port = 0;
  HttpServer server(service, so);
  const auto bound = server.bind();
  if (!bound) return 1;
  const int port = bound.value();
  std::thread serving([&] { server.run(); });
  while (!server.running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  {
    // The living simulation keeps changing the list while the panels poll.
    Pacer pacer(service, std::chrono::milliseconds(500));
    std::printf("50 panels on loopback, %d s per phase, %u hardware threads\n", seconds,
                std::thread::hardware_concurrency());
    const PhaseResult paced = run_phase(port, std::chrono::seconds(seconds), true);
    print("paced (every 2 s)", paced);
    const PhaseResult flat = run_phase(port, std::chrono::seconds(seconds), false);
    print("back to back", flat);
    if (paced.rps() > 0)
      std::printf("headroom: the server sustains %.0fx the load of 50 polling panels\n",
                  flat.rps() / paced.rps());
  }
  server.stop();
  serving.join();
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "cloudsim_bench_polling: %s\n", e.what());
  return 1;
}
