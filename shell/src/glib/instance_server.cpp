#include "glib/instance_server.hpp"

#include <glib-unix.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace quorvo::glib {

namespace {
constexpr std::size_t kMaxRequest = 64;
constexpr std::size_t kMaxConnections = 8;
// A client that connects and says nothing is dropped after this long.
constexpr guint kSilenceMs = 2000;
}  // namespace

// One accepted client, owned by its GLib fd source (freed by its destroy
// callback); the silence timeout holds no reference of its own.
struct Connection {
  InstanceServer* server;
  int fd;
  std::string request;
  guint watch = 0;
  guint silence = 0;

  Connection(InstanceServer* s, int f) : server(s), fd(f) { server->connections_.insert(this); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    if (silence != 0) g_source_remove(silence);
    ::close(fd);
    server->connections_.erase(this);
  }

  void answer(std::string_view line) const {
    const auto text = server->answer_(line);
    std::size_t sent = 0;
    // The answer is small next to a socket's buffer; a client that does not
    // read is not waited for.
    while (sent < text.size()) {
      const auto n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
  }

  // Reads what arrived; false when the connection is done.
  bool read() {
    std::array<char, kMaxRequest> buffer{};
    const auto n = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    if (n == 0) return false;
    request.append(buffer.data(), static_cast<std::size_t>(n));
    const auto end = request.find('\n');
    if (end != std::string::npos) {
      answer(std::string_view(request).substr(0, end));
      return false;
    }
    return request.size() <= kMaxRequest;
  }

  static gboolean on_ready(gint, GIOCondition condition, gpointer self) {
    auto* c = static_cast<Connection*>(self);
    if ((condition & G_IO_IN) != 0 && c->read()) return G_SOURCE_CONTINUE;
    c->watch = 0;
    return G_SOURCE_REMOVE;
  }
  static gboolean on_silence(gpointer self) {
    auto* c = static_cast<Connection*>(self);
    c->silence = 0;
    if (c->watch != 0) g_source_remove(c->watch);  // frees the connection
    return G_SOURCE_REMOVE;
  }
};

namespace {

bool same_user(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

}  // namespace

core::Result<std::unique_ptr<InstanceServer>> InstanceServer::listen(
    const std::filesystem::path& socket, Answer answer) {
  sockaddr_un address{};
  if (socket.native().size() >= sizeof address.sun_path) {
    return core::failure("socket path too long: " + socket.string());
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return core::failure("cannot make the instance socket");
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socket.c_str(), socket.native().size() + 1);
  ::unlink(socket.c_str());
  // Owner-only from the start: the file never exists with wider access.
  const mode_t old_mask = ::umask(0077);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::umask(old_mask);
  if (bound != 0 || ::listen(fd, static_cast<int>(kMaxConnections)) != 0) {
    const std::string why = std::strerror(errno);  // NOLINT(concurrency-mt-unsafe): main thread
    ::close(fd);
    return core::failure("cannot listen on " + socket.string() + ": " + why);
  }
  return std::unique_ptr<InstanceServer>(new InstanceServer(socket, fd, std::move(answer)));
}

InstanceServer::InstanceServer(std::filesystem::path socket, int fd, Answer answer)
    : socket_(std::move(socket)), fd_(fd), answer_(std::move(answer)) {
  source_ = g_unix_fd_add(fd_, G_IO_IN, &InstanceServer::on_incoming, this);
}

InstanceServer::~InstanceServer() {
  if (source_ != 0) g_source_remove(source_);
  // Each removal frees its connection, which leaves the set.
  const auto open = connections_;
  for (auto* c : open) g_source_remove(c->watch);
  ::close(fd_);
  ::unlink(socket_.c_str());
}

gboolean InstanceServer::on_incoming(gint fd, GIOCondition, gpointer self) {
  auto* server = static_cast<InstanceServer*>(self);
  const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (client < 0) return G_SOURCE_CONTINUE;
  if (!same_user(client) || server->connections_.size() >= kMaxConnections) {
    ::close(client);
    return G_SOURCE_CONTINUE;
  }
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): owned by the fd source below
  auto* connection = new Connection(server, client);
  connection->watch = g_unix_fd_add_full(G_PRIORITY_DEFAULT, client,
                                         static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                         &Connection::on_ready, connection,
                                         // NOLINTNEXTLINE(cppcoreguidelines-owning-memory)
                                         [](gpointer c) { delete static_cast<Connection*>(c); });
  connection->silence = g_timeout_add(kSilenceMs, &Connection::on_silence, connection);
  return G_SOURCE_CONTINUE;
}

}  // namespace quorvo::glib
