#include "http_server.hpp"

#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "connection_threads.hpp"
#include "control.hpp"
#include "guarded_server.hpp"

namespace quorvo::cloudsim {

namespace {

constexpr const char* kApiPath = "/sincronizar/api.php";
constexpr const char* kLegacyPath = "/sincronizar/sincronizar.php";

int port_of(const sockaddr_storage& ss) {
  if (ss.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(ss).sin_port);
  if (ss.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(ss).sin6_port);
  return -1;
}

// The library gives handlers no socket, so a dropped connection is found by
// its two port numbers among the open descriptors and shut down; the library
// then fails to write and closes it. Only used by the "derrubar" fault.
void drop_connection(const httplib::Request& req) {
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return;
  while (dirent* ent = readdir(dir)) {
    char* end = nullptr;
    const long fd = std::strtol(ent->d_name, &end, 10);
    if (end == ent->d_name || *end != '\0') continue;
    sockaddr_storage local{};
    sockaddr_storage peer{};
    socklen_t ll = sizeof local;
    socklen_t pl = sizeof peer;
    const int sock = static_cast<int>(fd);
    if (getsockname(sock, reinterpret_cast<sockaddr*>(&local), &ll) != 0) continue;
    if (getpeername(sock, reinterpret_cast<sockaddr*>(&peer), &pl) != 0) continue;
    if (port_of(local) == req.local_port && port_of(peer) == req.remote_port) {
      shutdown(sock, SHUT_RDWR);
      break;
    }
  }
  closedir(dir);
}

void send_json(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(dump_json(body), "application/json; charset=utf-8");
}

// The panel is a page of another origin (or a file), so the service answers
// may be read from any origin; the control interface's may not.
void allow_any_origin(httplib::Response& res) {
  if (!res.has_header("Access-Control-Allow-Origin"))
    res.set_header("Access-Control-Allow-Origin", "*");
}

bool is_control_path(const std::string& path) { return path.starts_with("/_control/"); }

std::optional<std::string> header(const httplib::Request& req, const char* name) {
  if (!req.has_header(name)) return std::nullopt;
  return req.get_header_value(name);
}

ConnectionLimits limits_for(const ServerOptions& o) {
  ConnectionLimits l;
  l.max_body = o.max_body;
  return l;
}

}  // namespace

HttpServer::HttpServer(Service& svc, ServerOptions opts)
    : svc_(svc), opts_(std::move(opts)), http_(std::make_unique<GuardedServer>(limits_for(opts_))) {
  // A peer that goes away mid-answer must not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  const auto threads = static_cast<std::size_t>(opts_.threads > 0 ? opts_.threads : 8);
  // The library owns and deletes the queue once it stops serving; the
  // pointer kept here is only read while connections are being served.
  http_->new_task_queue = [this, threads] {
    threads_ = new ConnectionThreads(threads);  // NOLINT(cppcoreguidelines-owning-memory)
    return threads_.load();
  };
  http_->set_crowded([this] {
    ConnectionThreads* q = threads_;
    return q != nullptr && q->crowded();
  });
  http_->set_keep_alive_max_count(1000);
  http_->set_tcp_nodelay(true);  // small JSON answers must not wait for delayed ACKs
  routes();
}

HttpServer::~HttpServer() = default;

void HttpServer::log_line(const std::string& line) {
  if (opts_.log != nullptr) opts_.log->write(line);
}

void HttpServer::routes() {
  auto service_post = [this](Endpoint e) {
    return [this, e](const httplib::Request& req, httplib::Response& res) {
      HttpReply reply = svc_.handle(e, req.body);
      if (reply.latency_ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(reply.latency_ms));
      log_line("POST " + req.path + " " + reply.action + " -> " +
               (reply.drop ? std::string("dropped") : std::to_string(reply.status)));
      if (reply.drop) {
        drop_connection(req);
        return;
      }
      allow_any_origin(res);
      res.status = reply.status;
      if (!reply.shared_body) {
        res.set_content(reply.body, reply.content_type);
        return;
      }
      // The cached text is sent as it is held, shared with other requests.
      SharedBody shared = std::move(reply.shared_body);
      const std::size_t size = shared->size();
      res.set_content_provider(
          size, reply.content_type,
          [shared](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            return sink.write(shared->data() + offset, length);
          });
    };
  };
  http_->Post(kApiPath, service_post(Endpoint::kApi));
  http_->Post(kLegacyPath, service_post(Endpoint::kLegacy));

  auto preflight = [this](const httplib::Request& req, httplib::Response& res) {
    res.status = 204;
    allow_any_origin(res);
    res.set_header("Access-Control-Allow-Headers", "Content-Type");
    res.set_header("Access-Control-Allow-Methods", "POST, OPTIONS");
    res.set_header("Access-Control-Max-Age", "600");
    log_line("OPTIONS " + req.path + " -> 204");
  };
  http_->Options(kApiPath, preflight);
  http_->Options(kLegacyPath, preflight);

  auto wrong_method = [this](const httplib::Request& req, httplib::Response& res) {
    HttpReply reply = svc_.refuse(req.path, 405, "Método não permitido: use POST");
    res.status = reply.status;
    allow_any_origin(res);
    res.set_header("Allow", "POST, OPTIONS");
    res.set_content(reply.body, reply.content_type);
    log_line(req.method + " " + req.path + " -> 405");
  };
  for (const char* p : {kApiPath, kLegacyPath}) {
    http_->Get(p, wrong_method);
    http_->Put(p, wrong_method);
    http_->Patch(p, wrong_method);
    http_->Delete(p, wrong_method);
  }

  auto control = [this](const httplib::Request& req, httplib::Response& res) {
    const ControlRequest who{req.remote_addr, header(req, "Host"), header(req, kControlHeader),
                             header(req, "Content-Type"), !req.body.empty()};
    if (auto refusal = refuse_control(who)) {
      send_json(res, refusal->status, control_error(refusal->message));
      log_line(req.method + " " + req.path + " from " + req.remote_addr + " -> " +
               std::to_string(refusal->status));
      return;
    }
    const bool with_secrets = req.get_param_value("segredos") == "1";
    ControlReply reply =
        handle_control(svc_, req.method, req.matches[1].str(), req.body, with_secrets);
    send_json(res, reply.status, reply.body);
    log_line(req.method + " " + req.path + " -> " + std::to_string(reply.status));
  };
  const char* control_path = R"(/_control/([a-z]+))";
  http_->Get(control_path, control);
  http_->Post(control_path, control);
  http_->Patch(control_path, control);
  http_->Delete(control_path, control);
  // A browser's preflight carries no X-Quorvo-Control, so it is refused, and
  // without CORS headers the page's request is never sent.
  http_->Options(control_path, control);

  if (!opts_.panel_dir.empty())
    http_->set_mount_point("/", opts_.panel_dir, {{"Access-Control-Allow-Origin", "*"}});

  // Anything the routes did not answer (unknown path, body over the limit)
  // still gets a JSON body.
  http_->set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (!is_control_path(req.path)) allow_any_origin(res);
    if (!res.body.empty()) return;
    // The library answers 400 when its reading fails; say which limit it was.
    if (GuardedServer::head_too_long()) res.status = 431;
    if (GuardedServer::body_too_long()) res.status = 413;
    std::string message = res.status == 413   ? "Corpo da requisição grande demais"
                          : res.status == 431 ? "Cabeçalhos da requisição grandes demais"
                          : res.status == 404 ? "Recurso não encontrado"
                                              : "Requisição inválida";
    if (req.path == kApiPath || req.path == kLegacyPath) {
      HttpReply reply = svc_.refuse(req.path, res.status, message);
      res.set_content(reply.body, reply.content_type);
    } else {
      res.set_content(dump_json(error_answer(message)), "application/json; charset=utf-8");
    }
    log_line(req.method + " " + req.path + " -> " + std::to_string(res.status));
  });
}

core::Result<int> HttpServer::bind() {
  const int port = http_->bind_port(opts_.host, opts_.port);
  if (port <= 0)
    return core::failure("cannot listen on " + opts_.host + ":" + std::to_string(opts_.port));
  return port;
}

void HttpServer::run() { http_->listen_after_bind(); }

void HttpServer::stop() { http_->stop(); }

bool HttpServer::running() const { return http_->is_running(); }

}  // namespace quorvo::cloudsim
