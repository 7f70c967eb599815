// Errors as values: operations of the shell and of the cloud stand-in return a
// Result instead of throwing, so callers decide what a failure means (an
// answer to the document or to a client, a log line, a fatal exit).
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace quorvo::core {

struct Error {
  std::string message;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : data_(std::move(value)) {}      // NOLINT(google-explicit-constructor)
  Result(Error error) : data_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] bool ok() const { return data_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(data_); }
  const T& value() const& { return std::get<0>(data_); }
  T&& value() && { return std::get<0>(std::move(data_)); }
  [[nodiscard]] const Error& error() const { return std::get<1>(data_); }

 private:
  std::variant<T, Error> data_;
};

struct Done {};

// For operations with no value: Result<Done>.
using Status = Result<Done>;

inline Status success() { return Done{}; }
inline Error failure(std::string message) { return Error{std::move(message)}; }

}  // namespace quorvo::core
