/*
 * Finds the tenant a user and password belong to and answers with its slug.
 */
#include "actions.hpp"

namespace quorvo::cloudsim {

json action_login(const json& req, const Scenario& s) {
  const std::string* user = string_member(req, "user");
  const std::string* pass = string_member(req, "pass");
  if (user == nullptr) return missing_member("user");
  if (pass == nullptr) return missing_member("pass");
  const Tenant* found = nullptr;
  for (const auto& t : s.tenants) {
    // credentials_match stands first so that it runs for every tenant, even after a match; the
    // first matching tenant wins.
    if (credentials_match(t, *user, *pass) && found == nullptr) found = &t;
  }
  if (found == nullptr) return error_answer(kInvalidCredentials);
  return json{{"success", true}, {"slug", found->slug}};
}

}  // namespace quorvo::cloudsim
