#include "options.hpp"

#include <charconv>

namespace quorvo::cloudsim {

namespace {

template <class T>
bool parse_number(const std::string& s, T& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

}  // namespace

std::string usage() {
  return "uso: quorvo-cloudsim [--host 127.0.0.1] [--port 8787] [--seed N] [--scenario ARQUIVO]\n"
         "                     [--panel-dir PASTA] [--paused] [--pace SEGUNDOS_POR_PASSO]\n"
         "                     [--fast] [--threads N] [--quiet]\n"
         "  --port 0 escolhe uma porta livre; --pace 0 só avança a simulação pelo controle.\n"
         "  --pace padrão 24: uma chamada a cada 30 s, em média; --fast é --pace 3.\n";
}

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& erro) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string* {
      if (i + 1 >= args.size()) {
        erro = a + " precisa de um valor";
        return nullptr;
      }
      return &args[++i];
    };
    const std::string* v = nullptr;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--paused") {
      o.paused = true;
    } else if (a == "--fast") {
      o.pace_s = kFastPace;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--host") {
      if ((v = value()) == nullptr) return std::nullopt;
      o.host = *v;
    } else if (a == "--port") {
      if ((v = value()) == nullptr) return std::nullopt;
      if (!parse_number(*v, o.port) || o.port < 0 || o.port > 65535) {
        erro = "--port deve ser de 0 a 65535";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if ((v = value()) == nullptr) return std::nullopt;
      if (!parse_number(*v, o.seed)) {
        erro = "--seed deve ser um inteiro não negativo";
        return std::nullopt;
      }
    } else if (a == "--scenario") {
      if ((v = value()) == nullptr) return std::nullopt;
      o.scenario_file = *v;
    } else if (a == "--panel-dir") {
      if ((v = value()) == nullptr) return std::nullopt;
      o.panel_dir = *v;
    } else if (a == "--pace") {
      if ((v = value()) == nullptr) return std::nullopt;
      if (!parse_number(*v, o.pace_s) || o.pace_s < 0 || o.pace_s > 86400) {
        erro = "--pace deve ser um número de segundos de 0 a 86400";
        return std::nullopt;
      }
    } else if (a == "--threads") {
      if ((v = value()) == nullptr) return std::nullopt;
      if (!parse_number(*v, o.threads) || o.threads < 1 || o.threads > 1024) {
        erro = "--threads deve ser de 1 a 1024";
        return std::nullopt;
      }
    } else {
      erro = "opção desconhecida: " + a;
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace quorvo::cloudsim
