// Who may use the control interface: its owner on this machine, never a web
// page. A page can make a browser send a simple request to any address, and
// through DNS rebinding under a name of its own; so a control request must
// come from a loopback peer, name a loopback host, carry a header no simple
// request carries (which forces a preflight, and preflights are refused) and,
// with a body, the JSON content type.
#pragma once

#include <optional>
#include <string>

namespace quorvo::cloudsim {

inline constexpr const char* kControlHeader = "X-Quorvo-Control";

struct ControlRequest {
  std::string remote_addr;
  std::optional<std::string> host;          // the Host header
  std::optional<std::string> marker;        // the X-Quorvo-Control header
  std::optional<std::string> content_type;  // the Content-Type header
  bool has_body = false;
};

struct Refusal {
  int status;
  std::string message;
};

// Why the request may not reach the control interface, or nothing when it may.
std::optional<Refusal> refuse_control(const ControlRequest& r);

// True for 127.0.0.0/8, ::1 and IPv4-mapped loopback addresses.
bool is_loopback(const std::string& addr);

// True when a Host header names this machine: localhost (or a name under
// .localhost), 127.0.0.0/8 or [::1], with or without a port.
bool is_loopback_host(const std::string& host);

}  // namespace quorvo::cloudsim
