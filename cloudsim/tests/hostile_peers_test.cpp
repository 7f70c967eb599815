// The stand-in against peers that mean harm: one table of hostile requests,
// each followed by a normal request that must still be answered, and the
// memory of the process after the whole table.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <thread>

#include "http_server.hpp"
#include "running_server.hpp"
#include "test_support.hpp"

namespace quorvo::cloudsim {
namespace {

constexpr const char* kApi = "/sincronizar/api.php";
constexpr const char* kLogin = R"({"acao":"LOGIN_PAINEL","user":"ana","pass":"senha1"})";

// The process's resident memory now (VmRSS) or at its peak (VmHWM), in KiB.
std::size_t rss_kib(const std::string& which = "VmRSS:") {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == which) {
      std::size_t kib = 0;
      in >> kib;
      return kib;
    }
    in.ignore(1 << 16, '\n');
  }
  return 0;
}

int connect_to(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

struct Answer {
  int status = -1;  // -1: the connection closed without an answer
  std::string text;
};

// Sends `head`, then the pieces `more` hands out (an empty one ends them)
// until the server answers or stops taking them, then reads the answer.
Answer talk(int port, const std::string& head, const std::function<std::string()>& more) {
  Answer out;
  const int fd = connect_to(port);
  if (fd < 0) return out;
  bool sending =
      send(fd, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size());
  while (sending) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) > 0) break;  // answered (or closed) before the end
    const std::string piece = more();
    if (piece.empty()) break;
    sending = send(fd, piece.data(), piece.size(), MSG_NOSIGNAL) > 0;
  }
  char buf[4096];
  for (;;) {
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.text.append(buf, static_cast<std::size_t>(n));
    const auto end = out.text.find("\r\n\r\n");
    if (end == std::string::npos) continue;
    // Head read; take the body when it has a length.
    const auto cl = out.text.find("Content-Length: ");
    const std::size_t len = cl == std::string::npos ? 0 : std::stoul(out.text.substr(cl + 16));
    if (out.text.size() >= end + 4 + len) break;
  }
  close(fd);
  if (out.text.starts_with("HTTP/1.1 ")) out.status = std::stoi(out.text.substr(9, 3));
  return out;
}

Answer talk(int port, const std::string& head) {
  return talk(port, head, [] { return std::string(); });
}

std::string request(const std::string& method, const std::string& path, const std::string& headers,
                    const std::string& body) {
  return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers +
         (body.empty() && method == "GET"
              ? ""
              : "Content-Length: " + std::to_string(body.size()) + "\r\n") +
         "Connection: close\r\n\r\n" + body;
}

// Pieces of `total` bytes in all, each the text `fill` repeated, for talk().
std::function<std::string()> pieces(std::size_t total, const std::string& fill) {
  auto left = std::make_shared<std::size_t>(total);
  return [left, fill] {
    std::string piece;
    while (*left > 0 && piece.size() < (64U << 10U)) {
      piece += fill;
      *left -= std::min(*left, fill.size());
    }
    return piece;
  };
}

std::string chunk(const std::string& data) {
  char size[32];
  std::snprintf(size, sizeof size, "%zx\r\n", data.size());
  return size + data + "\r\n";
}

// A chunked body: `first`, then `count` chunks of `data`, then the last chunk.
std::function<std::string()> chunks(const std::string& first, std::size_t count,
                                    const std::string& data) {
  auto left = std::make_shared<std::size_t>(count + 2);
  std::string head = chunk(first);
  std::string framed = chunk(data);
  return [left, head, framed, count] {
    if (*left == 0) return std::string();
    --*left;
    if (*left == count + 1) return head;
    return *left == 0 ? std::string("0\r\n\r\n") : framed;
  };
}

std::string nested(std::size_t depth) {
  return std::string(R"({"acao":"LOGIN_PAINEL","user":"ana","pass":"senha1","x":)") +
         std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

class HostilePeers : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = running_.port();
    ASSERT_GT(port_, 0);
  }

  // A panel's request, on a connection of its own.
  int login() {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(120, 0);  // waits behind the hostile connections, if any
    auto r = c.Post(kApi, kLogin, "application/json");
    return r ? r->status : -1;
  }

  static ServerOptions options() {
    ServerOptions o;
    o.port = 0;
    o.threads = 256;
    return o;
  }

  Service svc_{ServiceConfig{testing::small_scenario(), 1, true, now_ms}};
  testing::RunningServer running_{svc_, options()};
  int port_ = -1;
};

TEST_F(HostilePeers, NoRequestCrashesOrBalloonsTheServer) {
  const std::string marker = "X-Quorvo-Control: 1\r\n";
  const std::string chunked = "Transfer-Encoding: chunked\r\nContent-Type: application/json\r\n";
  const auto post_api = [&](const std::string& body) {
    return talk(port_, request("POST", kApi, "Content-Type: application/json\r\n", body));
  };
  const auto post_chunked = [&](const std::function<std::string()>& body) {
    return talk(port_,
                "POST " + std::string(kApi) +
                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + chunked + "\r\n",
                body);
  };
  struct Row {
    const char* what;
    std::function<Answer()> send;
    int status;
    const char* in_answer;  // a text the answer holds, or null
    bool control = false;   // to the control interface: no CORS header in the answer
  };
  const Row rows[] = {
      {"40000 nested [ (80 KB)",
       [&] { return post_api(std::string(40000, '[') + std::string(40000, ']')); }, 200,
       R"("success":false)"},
      {"nesting at the cap", [&] { return post_api(nested(kMaxJsonDepth)); }, 200,
       R"("success":true)"},
      {"nesting one over the cap", [&] { return post_api(nested(kMaxJsonDepth + 1)); }, 200,
       R"("success":false)"},
      {"chunked body within the limit",
       [&] { return post_chunked(chunks(kLogin, 8, std::string(1024, ' '))); }, 200,
       R"("success":true)"},
      {"chunked body of 200 MiB",
       [&] { return post_chunked(chunks(" ", 3200, std::string(65536, ' '))); }, 413, nullptr},
      {"chunked JSON array of 32 MiB",
       [&] {
         std::string zeros;
         for (int i = 0; i < 512; ++i) zeros += "0,";
         return post_chunked(chunks("[", 16384, zeros));
       },
       413, nullptr},
      {"two header lines of 256 MiB without a line end",
       [&] {
         return talk(port_, "POST /sincronizar/api.php HTTP/1.1\r\nHost: 127.0.0.1\r\nX-A: ",
                     pieces(512U << 20U, std::string(4096, 'a')));
       },
       431, nullptr},
      {"a control GET from a page of another origin",
       [&] {
         return talk(port_, request("GET", "/_control/scenario",
                                    "Origin: http://attacker.example\r\n", ""));
       },
       403, nullptr, true},
      {"the browser's preflight for a control POST",
       [&] {
         return talk(port_, request("OPTIONS", "/_control/falhas",
                                    "Origin: http://attacker.example\r\n"
                                    "Access-Control-Request-Method: POST\r\n"
                                    "Access-Control-Request-Headers: x-quorvo-control\r\n",
                                    ""));
       },
       403, nullptr, true},
      {"a control request under a foreign Host (DNS rebinding)",
       [&] {
         return talk(port_, "GET /_control/scenario HTTP/1.1\r\nHost: attacker.example:8787\r\n" +
                                marker + "Connection: close\r\n\r\n");
       },
       403, nullptr, true},
      {"a text/plain control POST",
       [&] {
         return talk(port_,
                     request("POST", "/_control/falhas", marker + "Content-Type: text/plain\r\n",
                             R"({"falhas":[{"modo":"derrubar"}]})"));
       },
       415, nullptr, true},
      {"a control GET without the header",
       [&] { return talk(port_, request("GET", "/_control/scenario", "", "")); }, 403, nullptr,
       true},
      {"the owner's control GET",
       [&] { return talk(port_, request("GET", "/_control/scenario", marker, "")); }, 200,
       R"("pass":"***")", true},
  };
  const std::size_t before = rss_kib();
  for (const auto& row : rows) {
    const Answer a = row.send();
    EXPECT_EQ(a.status, row.status) << row.what << "\n" << a.text.substr(0, 400);
    if (row.in_answer != nullptr) {
      EXPECT_NE(a.text.find(row.in_answer), std::string::npos) << row.what << "\n" << a.text;
    }
    if (row.control) {
      EXPECT_EQ(a.text.find("Access-Control-Allow-Origin"), std::string::npos) << row.what;
    }
    EXPECT_EQ(a.text.find("senha1"), std::string::npos) << row.what;
    EXPECT_EQ(login(), 200) << "after: " << row.what;
  }
  // No fault was installed by any of them.
  EXPECT_TRUE(svc_.add_faults(json{{"falhas", json::array()}})["falhas"].empty());

  // 600 connections that send half a request and stall, and 3000 that send
  // nothing: a panel's request is still answered, and they are let go.
  std::vector<int> held;
  for (int i = 0; i < 600; ++i) {
    const int fd = connect_to(port_);
    ASSERT_GE(fd, 0);
    const std::string part = "POST /sincronizar/api.php HTTP/1.1\r\nHost: 127.0.0.1\r\nX-";
    ASSERT_GT(send(fd, part.data(), part.size(), MSG_NOSIGNAL), 0);
    held.push_back(fd);
  }
  for (int i = 0; i < 3000; ++i) {
    const int fd = connect_to(port_);
    ASSERT_GE(fd, 0) << "connection " << i;
    held.push_back(fd);
  }
  EXPECT_EQ(login(), 200) << "beside 600 slow and 3000 idle connections";
  for (int fd : held) close(fd);
  EXPECT_EQ(login(), 200);

  // What the table leaves behind: the request log and a few buffers, far
  // from the hundreds of megabytes the 200 MiB and 32 MiB bodies and the
  // 256 MiB header lines once took.
  const std::size_t after = rss_kib();
  RecordProperty("rss_kib_before", static_cast<int>(before));
  const std::size_t peak = rss_kib("VmHWM:");
  RecordProperty("rss_kib_after", static_cast<int>(after));
  RecordProperty("rss_kib_peak", static_cast<int>(peak));
  EXPECT_LT(after, before + (64U << 10U))
      << "RSS grew from " << before << " to " << after << " KiB";
  EXPECT_LT(peak, before + (64U << 10U)) << "RSS peaked at " << peak << " KiB";
}

}  // namespace
}  // namespace quorvo::cloudsim
