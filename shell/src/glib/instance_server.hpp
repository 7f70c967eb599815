// The running panel's end of its data folder's channel: a Unix socket served
// from the GLib main loop without ever blocking it. Only processes of the same
// user are answered; each connection sends one request line and gets one
// answer, then the panel closes it.
#pragma once

#include <glib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/result.hpp"

namespace quorvo::glib {

struct Connection;

class InstanceServer {
 public:
  // Answers one request line ("present", "status"); an unknown request gets
  // the empty answer.
  using Answer = std::function<std::string(std::string_view request)>;

  // Listens on `socket` (a stale file there is replaced: the caller holds the
  // data folder's lock). The file is removed when the server is destroyed.
  static core::Result<std::unique_ptr<InstanceServer>> listen(const std::filesystem::path& socket,
                                                              Answer answer);
  InstanceServer(const InstanceServer&) = delete;
  InstanceServer& operator=(const InstanceServer&) = delete;
  ~InstanceServer();

 private:
  InstanceServer(std::filesystem::path socket, int fd, Answer answer);
  static gboolean on_incoming(gint fd, GIOCondition condition, gpointer self);

  std::filesystem::path socket_;
  int fd_;
  Answer answer_;
  guint source_ = 0;
  std::unordered_set<Connection*> connections_;
  friend struct Connection;
};

}  // namespace quorvo::glib
