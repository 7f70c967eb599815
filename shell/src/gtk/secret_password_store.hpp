// The operator's password in the Secret Service (GNOME Keyring, KWallet) via
// libsecret, with asynchronous calls so the window never blocks.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "core/platform.hpp"

namespace quorvo::gtk {

inline constexpr const char* kPasswordSchema = "com.kavrell.quorvo.Password";

// `account` is the value of the schema's one attribute; tests use their own
// so they never touch a real entry. A call that has not finished after
// `timeout` (a keyring waiting for a prompt nobody sees) fails.
std::unique_ptr<core::PasswordStore> make_secret_password_store(
    std::string account = "operador", std::chrono::seconds timeout = std::chrono::seconds(15));

}  // namespace quorvo::gtk
