/*
 * Looks up, saves and clears one password through libsecret's asynchronous calls. Each operation
 * allocates a Pending with its completion, a cancellable and a timer, and passes the bare pointer
 * along as user data. The finish callback takes it back, turns the result or the GError into the
 * completion's argument and frees it on return. The timer only cancels, so a timeout reaches the
 * caller as an error by the same path as any other failure.
 */
#include "gtk/secret_password_store.hpp"

#include <libsecret/secret.h>

#include <utility>

#include "glib/main_context.hpp"
#include "gtk/gobject_ptr.hpp"

namespace quorvo::gtk {
namespace {

// The null name ends the attribute list. "conta" has to match the name given in the lookup, store
// and clear calls, or they would not address the same entry.
const SecretSchema* schema() {
  static const SecretSchema kSchema = {
      kPasswordSchema,
      SECRET_SCHEMA_NONE,
      {{"conta", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &kSchema;
}

// One pending call: its completion, its cancellable and the timer that
// cancels it. Freed by the GAsyncReadyCallback.
template <typename Callback>
struct Pending {
  Callback done;
  // Declared before the timer, whose callback holds the bare pointer: it is built first and
  // released after the timer is gone.
  GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
  glib::Timeout timer;

  Pending(Callback d, std::chrono::seconds timeout)
      : done(std::move(d)), timer(timeout, [c = cancellable.get()] { g_cancellable_cancel(c); }) {}
  // libsecret holds this object's address, so there must be one owner and no copies.
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;
  ~Pending() = default;

  // Takes the pending call back from GLib's user data.
  static std::unique_ptr<Pending> adopt(gpointer data) {
    // To be called once per pending call, with the same Callback type it was created with; a
    // second adoption would free it twice.
    return std::unique_ptr<Pending>(static_cast<Pending*>(data));
  }
};

std::string describe(GError* error) {
  std::string text = "cofre de senhas indisponível";
  if (error != nullptr) text += std::string(": ") + error->message;
  return text;
}

// The static callbacks use only their Pending, never the store, so a call under way can finish
// after the store is destroyed. What the completion captures must still be alive then.
class SecretPasswordStore final : public core::PasswordStore {
 public:
  SecretPasswordStore(std::string account, std::chrono::seconds timeout)
      : account_(std::move(account)), timeout_(timeout) {}

 protected:
  void read_impl(ReadDone done) override {
    // Ownership leaves this function with the bare pointer; read_finished frees it.
    auto* p = new Pending<ReadDone>(std::move(done), timeout_);
    secret_password_lookup(schema(), p->cancellable.get(), &SecretPasswordStore::read_finished, p,
                           "conta", account_.c_str(), nullptr);
  }

  void store_impl(const std::string& password, Done done) override {
    auto* p = new Pending<Done>(std::move(done), timeout_);
    // An entry with the same schema and attribute is replaced, so the account keeps one password.
    secret_password_store(schema(), SECRET_COLLECTION_DEFAULT, "Quorvo: senha do operador",
                          password.c_str(), p->cancellable.get(),
                          &SecretPasswordStore::status_finished<&secret_password_store_finish>, p,
                          "conta", account_.c_str(), nullptr);
  }

  void erase_impl(Done done) override {
    auto* p = new Pending<Done>(std::move(done), timeout_);
    secret_password_clear(schema(), p->cancellable.get(),
                          &SecretPasswordStore::status_finished<&secret_password_clear_finish>, p,
                          "conta", account_.c_str(), nullptr);
  }

 private:
  static void read_finished(GObject* /*source*/, GAsyncResult* result, gpointer data) {
    const auto p = Pending<ReadDone>::adopt(data);
    GError* raw = nullptr;
    gchar* secret = secret_password_lookup_finish(result, &raw);
    const ErrorPtr error(raw);
    if (error) {
      p->done(core::failure(describe(error.get())));
      return;
    }
    // No secret and no error means nothing is stored: the completion gets an empty optional, which
    // is a success and not a failure.
    std::optional<std::string> value;
    if (secret != nullptr) {
      value = std::string(secret);
      secret_password_free(secret);  // wipes the copy libsecret made
    }
    p->done(std::move(value));
  }

  // Store and clear both end with a gboolean and a GError. Clearing an entry
  // that does not exist returns FALSE without an error: that is success.
  template <gboolean (*Finish)(GAsyncResult*, GError**)>
  static void status_finished(GObject* /*source*/, GAsyncResult* result, gpointer data) {
    const auto p = Pending<Done>::adopt(data);
    GError* raw = nullptr;
    // The gboolean is dropped because the error alone tells failure from success.
    Finish(result, &raw);
    const ErrorPtr error(raw);
    p->done(error ? core::Status(core::failure(describe(error.get()))) : core::success());
  }

  std::string account_;
  std::chrono::seconds timeout_;
};

}  // namespace

std::unique_ptr<core::PasswordStore> make_secret_password_store(std::string account,
                                                                std::chrono::seconds timeout) {
  return std::make_unique<SecretPasswordStore>(std::move(account), timeout);
}

}  // namespace quorvo::gtk
