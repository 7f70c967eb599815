// Routes of the control interface (/_control/...), for tests and demos.
#pragma once

#include <string>

#include "service.hpp"

namespace quorvo::cloudsim {

struct ControlReply {
  int status = 200;
  json body;
};

// `route` is the path after "/_control/"; `with_secrets` asks for the users'
// passwords, which answers otherwise mask.
ControlReply handle_control(Service& svc, const std::string& method, const std::string& route,
                            const std::string& body, bool with_secrets = false);

}  // namespace quorvo::cloudsim
