#include "core/bounded_run.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX gives no header for it

namespace quorvo::core {
namespace {

// How often a running child is looked at: short next to any limit worth setting.
constexpr auto kPollStep = std::chrono::milliseconds(10);

std::string describe_exit(const std::string& program, int status) {
  if (WIFEXITED(status))
    return program + " exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return program + " ended by signal " + std::to_string(WTERMSIG(status));
  return program + " ended abnormally";
}

// waitpid that retries when a signal interrupts it.
pid_t wait_for(pid_t pid, int* status, int flags) {
  pid_t r = -1;
  do {
    r = waitpid(pid, status, flags);
  } while (r < 0 && errno == EINTR);
  return r;
}

}  // namespace

Status run_bounded(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
  if (argv.empty()) return failure("no program to run");
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    posix_spawn_file_actions_addopen(&files, fd, "/dev/null",
                                     fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  }
  // The shell blocks its stop signals (they are read on its main loop) and
  // may ignore others; a helper starts with none blocked and every action at
  // its default, as from a terminal.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &files, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return failure(argv[0] + ": " + std::strerror(spawned));

  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t r = wait_for(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0) return failure(argv[0] + ": " + std::strerror(errno));
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      wait_for(pid, &status, 0);
      return failure(argv[0] + " did not finish within " + std::to_string(limit.count()) + " ms");
    }
    std::this_thread::sleep_for(kPollStep);
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return success();
  return failure(describe_exit(argv[0], status));
}

}  // namespace quorvo::core
