// One panel per data folder. A running panel holds a lock on a file of its
// data folder and listens on a Unix socket named after that folder; a second
// start, or `quorvo --status`, finds it there. Plain POSIX, no main loop: the
// client side runs before GTK starts (and over SSH, without a display or a
// session bus).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/data_dir.hpp"
#include "core/result.hpp"
#include "core/status_output.hpp"

namespace quorvo::core {

struct InstancePaths {
  std::filesystem::path lock;    // in the data folder
  std::filesystem::path socket;  // in the data folder, or a folder of this user's alone
  // Where the socket lives when not in the data folder; empty otherwise.
  std::filesystem::path private_folder;
};

// The socket lives in the data folder when its path fits a socket address;
// otherwise in $XDG_RUNTIME_DIR (else /tmp/quorvo-<uid>, made for it) under a
// name made from a hash of the data folder's path, so every process on the
// same folder finds the same socket. Never in a folder others can write to.
InstancePaths instance_paths(const std::filesystem::path& data_dir, const EnvLookup& env);

// Makes the private folder when it is /tmp/quorvo-<uid> and missing, and
// checks that it is a real folder (no link) of this user's that no one else
// can enter; says why not otherwise. Nothing to do when the socket is in the
// data folder.
Status own_socket_folder(const InstancePaths& paths);

// The lock of one data folder, held for the life of the object. It is an
// open-file-description lock, so another process can ask whether it is held
// without taking it (a status check never makes a starting panel think a
// second one runs).
class InstanceLock {
 public:
  enum class Outcome { kTaken, kHeldElsewhere };

  // Takes the lock when free. Fails only when the file cannot be opened.
  static Result<Outcome> try_take(const std::filesystem::path& file, InstanceLock& out);
  // Whether some process holds the lock now; false when the file is missing.
  static bool held(const std::filesystem::path& file);

  InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  ~InstanceLock();

  bool owns() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Requests a running panel answers, one line each.
inline constexpr std::string_view kRequestPresent = "present";
inline constexpr std::string_view kRequestStatus = "status";

// Whether the process at the other end of a connected Unix socket runs as
// `uid` (the kernel's credentials, SO_PEERCRED).
bool peer_is(int fd, uid_t uid);

// Why ask_instance gives up on an answer from another user's process.
inline constexpr std::string_view kAnotherUser =
    "the socket is held by another user's process; not this user's panel";

// Connects to the socket, checks that a process of this user answers, sends `request` and a
// newline, and reads the answer until the panel closes the connection; fails when nothing listens
// or the whole exchange takes longer than `limit`.
Result<std::string> ask_instance(const std::filesystem::path& socket, std::string_view request,
                                 std::chrono::milliseconds limit);

}  // namespace quorvo::core
