/*
 * Decides whether a request may use the control interface, from its peer address and headers
 * alone. refuse_control runs the checks in a fixed order and returns the first failure, so later
 * ones can rely on nothing but are simply not reached. The helpers work on text and do no name
 * lookup.
 */
#include "control_access.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace quorvo::cloudsim {

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool is_port(const std::string& s) {
  return !s.empty() && s.size() <= 5 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Parameters and case do not count: "Application/JSON; charset=utf-8" is cut at the semicolon,
// lowered and trimmed to "application/json". A blank value leaves `b` at npos and is refused.
bool is_json_type(const std::string& content_type) {
  std::string media = lower(content_type.substr(0, content_type.find(';')));
  const auto b = media.find_first_not_of(" \t");
  const auto e = media.find_last_not_of(" \t");
  return b != std::string::npos && media.substr(b, e - b + 1) == "application/json";
}

}  // namespace

bool is_loopback(const std::string& addr) {
  return addr.starts_with("127.") || addr == "::1" || addr.starts_with("::ffff:127.");
}

bool is_loopback_host(const std::string& host_header) {
  std::string host = lower(host_header);
  // An IPv6 host needs its brackets, since its own colons would hide the port: "[::1]:8080" splits
  // into "::1" and ":8080". A bare "::1" fails the port test further down.
  if (host.starts_with("[")) {
    const auto close = host.find(']');
    if (close == std::string::npos) return false;
    const std::string rest = host.substr(close + 1);
    if (!rest.empty() && !(rest[0] == ':' && is_port(rest.substr(1)))) return false;
    in6_addr a{};
    return inet_pton(AF_INET6, host.substr(1, close - 1).c_str(), &a) == 1 &&
           IN6_IS_ADDR_LOOPBACK(&a);
  }
  if (const auto colon = host.find(':'); colon != std::string::npos) {
    if (!is_port(host.substr(colon + 1))) return false;
    host.resize(colon);
  }
  // ".localhost" is 10 characters long, so the size test demands at least one character before the
  // dot.
  if (host == "localhost" || (host.ends_with(".localhost") && host.size() > 10)) return true;
  in_addr a{};
  return inet_pton(AF_INET, host.c_str(), &a) == 1 &&
         (ntohl(a.s_addr) >> 24U) == 127U;  // dotted quad only
}

std::optional<Refusal> refuse_control(const ControlRequest& r) {
  if (!is_loopback(r.remote_addr))
    return Refusal{403, "interface de controle só aceita conexões locais"};
  if (!r.host || !is_loopback_host(*r.host))
    return Refusal{403, "interface de controle só atende pelo nome local (localhost, 127.0.0.1)"};
  // An absent marker compares unequal to "1" and is refused as well.
  if (r.marker != "1")
    return Refusal{
        403, std::string("interface de controle exige o cabeçalho ") + kControlHeader + ": 1"};
  if (r.has_body && !(r.content_type && is_json_type(*r.content_type)))
    return Refusal{415, "interface de controle só aceita corpo application/json"};
  return std::nullopt;
}

}  // namespace quorvo::cloudsim
