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

namespace {

std::optional<Scenario> load_scenario(const std::string& path, std::string& erro) {
  if (path.empty()) return default_scenario();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    erro = "não foi possível abrir " + path;
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  json doc = parse_json(text.str());
  if (doc.is_discarded()) {
    erro = path + " não é JSON válido";
    return std::nullopt;
  }
  return parse_scenario(doc, erro);
}

}  // namespace

int main(int argc, char** argv) {
  std::string erro;
  auto opts = parse_options(std::vector<std::string>(argv + 1, argv + argc), erro);
  if (!opts) {
    std::cerr << "quorvo-cloudsim: " << erro << "\n" << usage();
    return 2;
  }
  if (opts->help) {
    std::cout << usage();
    return 0;
  }
  auto scenario = load_scenario(opts->scenario_file, erro);
  if (!scenario) {
    std::cerr << "quorvo-cloudsim: cenário inválido: " << erro << "\n";
    return 2;
  }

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

  Service service(ServiceConfig{std::move(*scenario), opts->seed, opts->paused, now_ms});
  ServerOptions so;
  so.host = opts->host;
  so.port = opts->port;
  so.panel_dir = opts->panel_dir;
  so.threads = opts->threads;
  // Request lines go to stderr from a thread of their own: a harness that
  // never reads stderr must not stop the server once the pipe is full.
  std::optional<LineWriter> log;
  if (!opts->quiet) log.emplace(STDERR_FILENO);
  so.log = log ? &*log : nullptr;
  HttpServer server(service, so);
  const int port = server.bind();
  if (port < 0) {
    std::cerr << "quorvo-cloudsim: não foi possível escutar em " << opts->host << ":" << opts->port
              << "\n";
    return 1;
  }

  std::cout << "QUORVO_CLOUDSIM_PORT=" << port << std::endl;
  std::cout << "quorvo-cloudsim escutando em http://" << opts->host << ":" << port << "\n"
            << "  endpoints: /sincronizar/api.php e /sincronizar/sincronizar.php\n"
            << "  controle:  /_control/ (somente local, com o cabeçalho X-Quorvo-Control: 1)\n"
            << "Credenciais de demonstração:\n"
            << service.banner() << "Simulação: semente " << opts->seed << ", "
            << (opts->paused ? "pausada" : "em andamento") << ", um passo a cada " << opts->pace_s
            << " s" << std::endl;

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
    Pacer pacer(service, std::chrono::milliseconds(static_cast<long>(opts->pace_s * 1000)));
    server.run();
  }
  served = true;
  // The server can also stop on its own; wake the waiter so it can be joined.
  pthread_kill(signal_waiter.native_handle(), SIGTERM);
  signal_waiter.join();
  if (log) log->write("quorvo-cloudsim: encerrado");
  return 0;
}
