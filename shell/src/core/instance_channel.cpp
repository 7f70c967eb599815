/*
 * Lets processes that share a data folder find out which of them runs the panel, through a file
 * lock, and talk to it over a Unix socket. Both are found by paths worked out from the data
 * folder, so the processes need to agree on nothing else but the environment. The lock tells
 * whether a panel exists; the socket carries one request line and an answer that ends when the
 * peer closes. A single deadline spans the whole exchange.
 */
#include "core/instance_channel.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace quorvo::core {
namespace {

constexpr const char* kLockName = "instance.lock";
constexpr const char* kSocketName = "instance.sock";

// FNV-1a, 64 bits: stable between builds, unlike std::hash.
std::uint64_t stable_hash(std::string_view text) {
  std::uint64_t h = 14695981039346656037ULL;
  for (const char c : text) {
    // Bytes go in as unsigned, so a path with non-ASCII characters hashes the same whether or not
    // char is signed. Two programs that hash differently would look for different sockets.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  return h;
}

// Strictly less, since sun_path also holds the terminating zero: with the 108 bytes Linux gives
// it, 107 is the longest path that fits.
bool fits_socket_address(const std::filesystem::path& path) {
  return path.native().size() < sizeof(sockaddr_un::sun_path);
}

// A zero start and length cover the file to its end, however it grows. The zeroed l_pid is needed
// too: open-file-description lock calls refuse any other value.
struct flock whole_file(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;
}

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

using Clock = std::chrono::steady_clock;

// Stops at zero because poll takes a negative timeout as a wait without limit.
int remaining_ms(Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for `events` on `fd` until `end`; false on a timeout or an error.
bool wait_for(int fd, short events, Clock::time_point end) {
  pollfd p{fd, events, 0};
  for (;;) {
    // The time left is worked out anew after an interruption, so signals cannot stretch the wait.
    // An error or hang-up on the socket also counts as ready; the caller's next call on it then
    // tells what happened.
    const int n = ::poll(&p, 1, remaining_ms(end));
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return false;
  }
}

}  // namespace

InstancePaths instance_paths(const std::filesystem::path& data_dir, const EnvLookup& env) {
  InstancePaths paths{data_dir / kLockName, data_dir / kSocketName, {}};
  if (fits_socket_address(paths.socket)) return paths;
  // Never straight into /tmp: another user could bind the name first and
  // answer in this panel's place.
  paths.private_folder = "/tmp/quorvo-" + std::to_string(::getuid());
  // A relative value is ignored: it would name a different folder for each working directory.
  if (const auto runtime = env("XDG_RUNTIME_DIR");
      runtime && std::filesystem::path(*runtime).is_absolute()) {
    paths.private_folder = *runtime;
  }
  // Sixteen hex digits and the terminating zero; the fixed width keeps the name equally long for
  // every data folder.
  std::array<char, 17> hex{};
  std::snprintf(hex.data(), hex.size(), "%016llx",
                static_cast<unsigned long long>(stable_hash(data_dir.native())));
  paths.socket =
      paths.private_folder / ("quorvo-" + std::to_string(::getuid()) + "-" + hex.data() + ".sock");
  return paths;
}

Status own_socket_folder(const InstancePaths& paths) {
  if (paths.private_folder.empty()) return success();
  const auto& folder = paths.private_folder;
  const auto named = "the socket folder " + folder.string();
  // Made owner-only; an existing one is checked below whoever made it.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return failure("cannot make " + named + ": " +
                   std::strerror(errno));  // NOLINT(concurrency-mt-unsafe): start-up only
  }
  struct stat seen {};
  // lstat does not follow links, so a symbolic link under this name is refused even when it points
  // to a real folder.
  if (::lstat(folder.c_str(), &seen) != 0 || !S_ISDIR(seen.st_mode)) {
    return failure(named + " is not a folder; --status and a second start cannot use it");
  }
  if (seen.st_uid != ::getuid()) {
    return failure(named + " belongs to user " + std::to_string(seen.st_uid) +
                   "; --status and a second start cannot use it");
  }
  // The mask covers every right of group and others: 0700 passes, 0750 is refused.
  if ((seen.st_mode & 0077) != 0) {
    return failure(named + " is open to other users; --status and a second start cannot use it");
  }
  return success();
}

bool peer_is(int fd, uid_t uid) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
         peer.uid == uid;
}

Result<InstanceLock::Outcome> InstanceLock::try_take(const std::filesystem::path& file,
                                                     InstanceLock& out) {
  // Nothing is written to the file; only the lock on it counts. Close-on-exec keeps a program
  // started later from inheriting the descriptor, which would keep the lock alive after the panel
  // ends.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return failure("cannot open the instance lock " + file.string() + ": " +
                   std::strerror(errno));  // NOLINT(concurrency-mt-unsafe): start-up only
  }
  auto lock = whole_file(F_WRLCK);
  if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    ::close(fd);
    return Outcome::kHeldElsewhere;
  }
  // Assigning an empty lock closes any descriptor `out` still holds before the new one replaces
  // it.
  out = InstanceLock();
  out.fd_ = fd;
  return Outcome::kTaken;
}

bool InstanceLock::held(const std::filesystem::path& file) {
  // Opening the file anew gives a separate description, so a lock held by this same process is
  // reported as well.
  const Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.fd < 0) return false;
  // Asking about a write lock reports any lock another description holds.
  auto lock = whole_file(F_WRLCK);
  // The kernel rewrites l_type: F_UNLCK when nothing stands in the way of a write lock, otherwise
  // the type of the lock that does.
  if (::fcntl(fd.fd, F_OFD_GETLK, &lock) != 0) return false;
  return lock.l_type != F_UNLCK;
}

// The source is left with -1, so the descriptor has one owner and is closed once.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

Result<std::string> ask_instance(const std::filesystem::path& socket, std::string_view request,
                                 std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  if (!fits_socket_address(socket)) return failure("socket path too long");
  const Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.fd < 0) return failure("no socket");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The extra byte is the terminating zero, for which the length check above has made sure there
  // is room.
  std::memcpy(address.sun_path, socket.c_str(), socket.native().size() + 1);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API
  if (::connect(fd.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno != EINPROGRESS && errno != EAGAIN) return failure("no panel listens");
    if (!wait_for(fd.fd, POLLOUT, end)) return failure("no answer in time");
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd.fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
      return failure("no panel listens");
    }
  }
  // Whoever answers must be this user's: nothing sent, nothing believed otherwise.
  if (!peer_is(fd.fd, ::getuid())) return failure(std::string(kAnotherUser));
  std::string line(request);
  line.push_back('\n');
  std::size_t sent = 0;
  while (sent < line.size()) {
    if (!wait_for(fd.fd, POLLOUT, end)) return failure("no answer in time");
    // MSG_NOSIGNAL turns a closed peer into an error rather than a SIGPIPE, which would by default
    // end this process. A send may take part of the line; `sent` marks where the next one goes on.
    const auto n = ::send(fd.fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN && errno != EINTR) return failure("the panel closed the channel");
    if (n > 0) sent += static_cast<std::size_t>(n);
  }
  std::string answer;
  std::array<char, 4096> buffer{};
  for (;;) {
    if (!wait_for(fd.fd, POLLIN, end)) return failure("no answer in time");
    const auto n = ::recv(fd.fd, buffer.data(), buffer.size(), 0);
    // The close is the only end mark, so a peer that closes without a word gives an empty answer,
    // which is still a success.
    if (n == 0) break;
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return failure("the panel closed the channel");
    }
    answer.append(buffer.data(), static_cast<std::size_t>(n));
    // Checked after each chunk, so the text passes the limit by at most one buffer, 4096 bytes,
    // before the exchange is given up.
    if (answer.size() > kMaxAnswer) return failure("answer too long");
  }
  return answer;
}

}  // namespace quorvo::core
