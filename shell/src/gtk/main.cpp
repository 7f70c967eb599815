// Entry point of the Linux shell: options, then the shell's life
// (gtk/shell_app) until it closes.
#include <unistd.h>

#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/instance_client.hpp"
#include "core/options.hpp"
#include "core/shell_log.hpp"
#include "glib/stop_signals.hpp"
#include "gtk/shell_app.hpp"
#ifdef QUORVO_HAVE_SPEECH
#include "speech/synthesizer.hpp"
#else
#include "core/no_speech.hpp"
#endif

#ifndef QUORVO_VERSION
#define QUORVO_VERSION "0.0.0"
#endif

namespace {

std::unique_ptr<quorvo::core::Synthesizer> make_synthesizer() {
#ifdef QUORVO_HAVE_SPEECH
  return quorvo::speech::make_espeak_synthesizer();
#else
  return std::make_unique<quorvo::core::NoSpeech>();
#endif
}

int fail(std::string_view message) {
  quorvo::core::log_line("running the application failed: " + std::string(message));
  return 1;
}

}  // namespace

int main(int argc, char** argv) try {
  // Before any thread exists, so that every thread and child inherits it.
  quorvo::glib::StopSignals::block();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  auto options = quorvo::core::parse_options(args);
  if (!options) {
    quorvo::core::log_line(options.error().message);
    quorvo::core::write_record(STDERR_FILENO, "Try 'quorvo --help'.\n");
    return 2;
  }
  if (options.value().help) {
    std::cout << quorvo::core::usage_text();
    return 0;
  }
  if (options.value().version) {
    std::cout << "Quorvo " << QUORVO_VERSION << '\n';
    return 0;
  }
  if (options.value().status) {
    return quorvo::core::status_main(options.value().data_dir, options.value().json, std::cout,
                                     std::cerr);
  }
  const auto ran = quorvo::gtk::run_shell(options.value(), QUORVO_VERSION, make_synthesizer);
  return ran ? 0 : fail(ran.error().message);
} catch (const std::exception& e) {
  // Only faults of the build itself (a carried file missing) are thrown.
  return fail(e.what());
}
