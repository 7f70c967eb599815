/*
 * Stores history uploads, the latest per `tipo_dado`, in one of two bounded maps.
 * action_sincronizar rejects malformed requests before anything is stored, then checks the
 * credentials and passes the upload to keep, which files it and trims that map. A refused upload
 * is stored too, but only among the refused.
 */
#include "actions.hpp"

namespace quorvo::cloudsim {

namespace {

std::size_t total_bytes(const std::map<std::string, HistoryUpload>& m) {
  std::size_t n = 0;
  for (const auto& [type, u] : m) n += u.bytes;
  return n;
}

void keep(std::map<std::string, HistoryUpload>& m, const std::string& type, HistoryUpload u) {
  u.bytes = dump_json(u.data).size();
  m[type] = std::move(u);
  // With 256 types held, a new one makes 257 and the entry with the smallest `t` goes. The entry
  // just stored is exempt, so a single upload above kMaxBytes stays, alone; size() > 1 guarantees
  // that another entry exists to erase.
  while (m.size() > 1 &&
         (m.size() > HistoryStore::kMaxTypes || total_bytes(m) > HistoryStore::kMaxBytes)) {
    auto oldest = m.end();
    for (auto it = m.begin(); it != m.end(); ++it)
      if (it->first != type && (oldest == m.end() || it->second.t < oldest->second.t)) oldest = it;
    m.erase(oldest);
  }
}

}  // namespace

json action_sincronizar(const json& req, const Scenario& s, HistoryStore& store, std::int64_t now) {
  const json* auth = member(req, "auth");
  const std::string* data_type = string_member(req, "tipo_dado");
  const json* data = member(req, "dados");
  if (auth == nullptr || !auth->is_object()) return missing_member("auth");
  if (data_type == nullptr || data_type->empty()) return missing_member("tipo_dado");
  if (data == nullptr || !data->is_array()) return missing_member("dados");

  // A panel without a stored password leaves `pass` out; that is a refusal,
  // not a malformed request.
  const std::string slug = as_text(member(*auth, "slug"));
  const std::string* user = string_member(*auth, "user");
  const std::string* pass = string_member(*auth, "pass");
  const Tenant* t = s.find(slug);
  const bool ok =
      t != nullptr && user != nullptr && pass != nullptr && credentials_match(*t, *user, *pass);

  // `bytes` stays 0 here; keep fills it in.
  HistoryUpload upload{now, slug, ok, *data};
  if (!ok) {
    keep(store.refused, *data_type, std::move(upload));
    return error_answer("Autenticação inválida");
  }
  keep(store.accepted, *data_type, std::move(upload));
  return json{{"success", true}};
}

}  // namespace quorvo::cloudsim
