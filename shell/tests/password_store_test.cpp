// The Secret Service password store, against a real keyring (run by
// with-keyring.sh inside a private D-Bus session with an unlocked
// gnome-keyring) and against no session bus at all.
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "gtk/secret_password_store.hpp"

namespace quorvo::gtk {
namespace {

// Runs the main loop until `done` is set by a callback.
template <typename T>
T wait_for(std::optional<T>& done) {
  while (!done) g_main_context_iteration(nullptr, TRUE);
  return std::move(*done);
}

core::Result<std::optional<std::string>> read(core::PasswordStore& store) {
  std::optional<core::Result<std::optional<std::string>>> done;
  store.read([&](auto r) { done = std::move(r); });
  return wait_for(done);
}

core::Status write(core::PasswordStore& store, const std::string& password) {
  std::optional<core::Status> done;
  store.store(password, [&](core::Status s) { done = std::move(s); });
  return wait_for(done);
}

core::Status erase(core::PasswordStore& store) {
  std::optional<core::Status> done;
  store.erase([&](core::Status s) { done = std::move(s); });
  return wait_for(done);
}

TEST(PasswordStoreKeyring, StoreReadReplaceDelete) {
  const bool keyring_promised = std::getenv("QUORVO_TEST_KEYRING") != nullptr;
  const auto store = make_secret_password_store("quorvo-test-" + std::to_string(::getpid()),
                                                std::chrono::seconds(20));
  const auto first = write(*store, "primeira senha ç");
  if (!first.ok() && !keyring_promised) {
    GTEST_SKIP() << "no usable keyring here (" << first.error().message
                 << "); run through with-keyring.sh";
  }
  ASSERT_TRUE(first.ok()) << first.error().message;
  EXPECT_EQ(read(*store).value(), std::optional<std::string>("primeira senha ç"));
  ASSERT_TRUE(write(*store, "segunda").ok());
  EXPECT_EQ(read(*store).value(), std::optional<std::string>("segunda"));
  ASSERT_TRUE(erase(*store).ok());
  EXPECT_EQ(read(*store).value(), std::nullopt);
  EXPECT_TRUE(erase(*store).ok());  // deleting nothing is fine
}

TEST(PasswordStoreNoStore, ReadFailsAndWritesFailWithoutHanging) {
  const auto store = make_secret_password_store("quorvo-test", std::chrono::seconds(5));
  const auto r = read(*store);
  EXPECT_FALSE(r.ok());
  const auto w = write(*store, "x");
  ASSERT_FALSE(w.ok());
  EXPECT_EQ(w.error().message.find("x\""), std::string::npos);
  EXPECT_FALSE(erase(*store).ok());
}

}  // namespace
}  // namespace quorvo::gtk
