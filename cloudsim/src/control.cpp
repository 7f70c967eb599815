/*
 * Maps a control request to one Service call and wraps the JSON it returns in a status. The body
 * is parsed before the route is looked at, so a POST with broken JSON gets 400 even on an unknown
 * route. The route and method pair then picks the call, and a request matching no pair falls
 * through to 405 or 404.
 */
#include "control.hpp"

namespace quorvo::cloudsim {

namespace {

// Only a member `ok` holding the boolean true gives 200; a missing one, or a number 1, gives 400.
// It is read before `answer` is moved from.
ControlReply finish(json answer) {
  const json* ok = member(answer, "ok");
  const bool good = ok != nullptr && ok->is_boolean() && ok->get<bool>();
  return {good ? 200 : 400, std::move(answer)};
}

}  // namespace

ControlReply handle_control(Service& svc, const std::string& method, const std::string& route,
                            const std::string& body, bool with_secrets) {
  const bool reads_body = method == "POST" || method == "PATCH";
  json doc = reads_body ? parse_json(body) : json();
  if (reads_body && doc.is_discarded()) {
    // An empty body is fine for the routes that need none.
    if (!body.empty()) return {400, control_error("corpo não é JSON válido")};
    doc = json::object();
  }
  auto route_is = [&](const char* r, const char* m) { return route == r && method == m; };

  if (route_is("reset", "POST")) return finish(svc.reset());
  if (route_is("scenario", "POST")) return finish(svc.set_scenario(doc));
  if (route_is("scenario", "GET")) return finish(svc.get_scenario(with_secrets));
  if (route_is("atendimentos", "POST")) return finish(svc.set_attendances(doc));
  if (route_is("atendimentos", "PATCH")) return finish(svc.patch_attendance(doc));
  if (route_is("cidade", "POST")) return finish(svc.generate_city_day(doc));
  if (route_is("simulacao", "POST")) return finish(svc.simulation(doc));
  if (route_is("falhas", "POST")) return finish(svc.add_faults(doc));
  if (route_is("falhas", "DELETE")) return finish(svc.clear_faults());
  if (route_is("requisicoes", "GET")) return finish(svc.requests());
  if (route_is("requisicoes", "DELETE")) return finish(svc.clear_requests());
  if (route_is("historico", "GET")) return finish(svc.history());

  // No pair matched, so a known name here means a wrong method: GET on cidade gives 405. A new
  // route must be listed here too, or its wrong methods get 404.
  for (const char* known : {"reset", "scenario", "atendimentos", "cidade", "simulacao", "falhas",
                            "requisicoes", "historico"}) {
    if (route == known) return {405, control_error("método não permitido nesta rota")};
  }
  return {404, control_error("rota de controle desconhecida: " + route)};
}

}  // namespace quorvo::cloudsim
