// The status pipe between two processes, for the test under Wine:
//   quorvo-status-probe serve    serves a well panel's snapshot (through the
//                                same StatusBoard the program keeps) until
//                                its standard input ends
//   quorvo-status-probe --status [--json]
//                                what `quorvo.exe --status` does
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>

#include "core/panel_status.hpp"
#include "win/status_pipe.hpp"

using namespace quorvo;

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "serve") == 0) {
    const auto now = core::WallClock::now();
    core::StatusBoard board("0.20.0", now, [] {
      return std::vector<std::string>{"SetThreadExecutionState (display and system)"};
    });
    const auto now_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    board.keep(core::parse_panel_report({{"ambiente", "prod"},
                                         {"cliente", "vale-verde"},
                                         {"painel", "recepcao"},
                                         {"sincronizacao", "ok"},
                                         {"ultimaAtualizacao", now_ms},
                                         {"fila", 4}})
                   .value());
    std::mutex guard;
    auto server = win::StatusPipeServer::start([&] {
      const std::lock_guard<std::mutex> lock(guard);
      return board.snapshot(core::WallClock::now()).dump();
    });
    if (!server) {
      std::cerr << "quorvo-status-probe: " << server.error().message << '\n';
      return 1;
    }
    std::cout << "serving" << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
    }
    return 0;
  }
  const bool as_json = argc >= 3 && std::strcmp(argv[2], "--json") == 0;
  return win::status_command(
      as_json, [] { return false; }, "C:\\test\\com.kavrell.quorvo");
}
