// quorvo-cloudsim: a stand-in for the panel's cloud service.
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "http_server.hpp"
#include "line_writer.hpp"
#include "options.hpp"
#include "pacer.hpp"

using namespace quorvo::cloudsim;
namespace core = quorvo::core;

namespace {

core::Result<Scenario> load_scenario(const std::string& path) {
  if (path.empty()) return default_scenario();
  std::ifstream in(path, std::ios::binary);
  if (!in) return core::failure("cannot open " + path);
  std::stringstream text;
  text << in.rdbuf();
  json doc = parse_json(text.str());
  if (doc.is_discarded()) return core::failure(path + " is not valid JSON");
  return parse_scenario(doc);
}

int run(const Options& opts, Scenario scenario) {
  // SIGINT and SIGTERM are taken by a thread of their own with sigwait, so
  // nothing runs inside a signal handler.
  // A shell starts background jobs with SIGINT ignored; this program promises
  // to end on it, so take both signals back before waiting for them.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  Service service(ServiceConfig{std::move(scenario), opts.seed, opts.paused, now_ms});
  ServerOptions so;
  so.host = opts.host;
  so.port = opts.port;
  so.panel_dir = opts.panel_dir;
  so.threads = opts.threads;
  // Request lines go to stderr from a thread of their own: a harness that
  // never reads stderr must not stop the server once the pipe is full.
  std::optional<LineWriter> log;
  if (!opts.quiet) log.emplace(STDERR_FILENO);
  so.log = log ? &*log : nullptr;
  HttpServer server(service, so);
  const auto bound = server.bind();
  if (!bound) {
    std::cerr << "quorvo-cloudsim: " << bound.error().message << "\n";
    return 1;
  }
  const int port = bound.value();

  std::cout << "QUORVO_CLOUDSIM_PORT=" << port << std::endl;
  std::cout << "quorvo-cloudsim listening on http://" << opts.host << ":" << port << "\n"
            << "  endpoints: /sincronizar/api.php and /sincronizar/sincronizar.php\n"
            << "  control:   /_control/ (local only, with the header X-Quorvo-Control: 1)\n"
            << "Demo credentials:\n"
            << service.banner() << "Simulation: seed " << opts.seed << ", "
            << (opts.paused ? "paused" : "running") << ", one step every " << opts.pace_s << " s"
            << std::endl;

  std::atomic<bool> served{false};
  std::thread signal_waiter([&] {
    int sig = 0;
    sigwait(&stop_signals, &sig);
    // A signal right after start-up can come before the server runs; keep
    // asking until it has stopped.
    while (!served) {
      server.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  {
    Pacer pacer(service, std::chrono::milliseconds(static_cast<long>(opts.pace_s * 1000)));
    server.run();
  }
  served = true;
  // The server can also stop on its own; wake the waiter so it can be joined.
  // The signal is blocked in every thread, so it only ends the waiter's sigwait.
  kill(getpid(), SIGTERM);
  signal_waiter.join();
  if (log) log->write("quorvo-cloudsim: stopped");
  return 0;
}

}  // namespace

int main(int argc, char** argv) try {
  auto opts = parse_options(std::vector<std::string>(argv + 1, argv + argc));
  if (!opts) {
    std::cerr << "quorvo-cloudsim: " << opts.error().message << "\n" << usage();
    return 2;
  }
  if (opts.value().help) {
    std::cout << usage();
    return 0;
  }
  auto scenario = load_scenario(opts.value().scenario_file);
  if (!scenario) {
    std::cerr << "quorvo-cloudsim: invalid scenario: " << scenario.error().message << "\n";
    return 2;
  }
  return run(opts.value(), std::move(scenario).value());
} catch (const std::exception& e) {
  // Only faults of the machine get here (no thread or memory to be had).
  std::cerr << "quorvo-cloudsim: " << e.what() << "\n";
  return 1;
}
