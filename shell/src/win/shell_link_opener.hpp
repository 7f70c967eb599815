// Opens the link opener's addresses (http, https, mailto, tel: the rule is
// core::LinkOpener's) with the user's default handler.
#pragma once

#include "core/platform.hpp"

namespace quorvo::win {

class ShellLinkOpener final : public core::LinkOpener {
 protected:
  core::Status open_impl(std::string_view uri) override;
};

}  // namespace quorvo::win
