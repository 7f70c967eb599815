#include "win/dpapi_password_store.hpp"

// clang-format off: <windows.h> first, the other system headers build on it.
#include <windows.h>
// clang-format on

#include <wincrypt.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

namespace quorvo::win {
namespace {

// Ties the blob to this program: another program of the same user calling
// CryptUnprotectData without it gets nothing.
constexpr char kEntropy[] = "com.kavrell.quorvo/senha";

DATA_BLOB blob_of(const std::string& bytes) {
  return DATA_BLOB{static_cast<DWORD>(bytes.size()),
                   reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

DATA_BLOB entropy() {
  return DATA_BLOB{sizeof kEntropy - 1, reinterpret_cast<BYTE*>(const_cast<char*>(kEntropy))};
}

// What is sealed: a mark, the password and its checksum, so that a damaged
// blob that still decrypts (not every DPAPI checks its own integrity, Wine's
// does not) is not taken for a password.
constexpr std::string_view kMark = "quorvo-senha-1:";

std::string checksum(std::string_view text) {
  std::uint32_t hash = 2166136261U;  // FNV-1a
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619U;
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>(hash >> (8 * i));
  return out;
}

std::string seal_text(const std::string& password) {
  return std::string(kMark) + password + checksum(password);
}

std::optional<std::string> unseal_text(const std::string& text) {
  if (text.size() < kMark.size() + 4 || !text.starts_with(kMark)) return std::nullopt;
  auto password = text.substr(kMark.size(), text.size() - kMark.size() - 4);
  if (checksum(password) != text.substr(text.size() - 4)) return std::nullopt;
  return password;
}

std::string take(DATA_BLOB& out) {
  std::string bytes(reinterpret_cast<const char*>(out.pbData), out.cbData);
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return bytes;
}

}  // namespace

void DpapiPasswordStore::read_impl(ReadDone done) {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) {
    done(std::optional<std::string>{});
    return;
  }
  std::ifstream in(file_, std::ios::binary);
  const std::string sealed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    done(core::failure("senha guardada ilegível"));
    return;
  }
  DATA_BLOB input = blob_of(sealed);
  DATA_BLOB extra = entropy();
  DATA_BLOB output{};
  if (CryptUnprotectData(&input, nullptr, &extra, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                         &output) == 0) {
    done(core::failure("senha guardada ilegível"));
    return;
  }
  auto password = unseal_text(take(output));
  if (!password) {
    done(core::failure("senha guardada ilegível"));
    return;
  }
  done(std::move(password));
}

void DpapiPasswordStore::store_impl(const std::string& password, Done done) {
  auto text = seal_text(password);
  DATA_BLOB input = blob_of(text);
  DATA_BLOB extra = entropy();
  DATA_BLOB output{};
  if (CryptProtectData(&input, L"Quorvo", &extra, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                       &output) == 0) {
    done(core::failure("proteção de dados indisponível"));
    return;
  }
  SecureZeroMemory(text.data(), text.size());
  const std::string sealed = take(output);
  // A new file replaces the old one whole: a crash leaves one or the other.
  auto partial = file_;
  partial += L".novo";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(sealed.data(), static_cast<std::streamsize>(sealed.size()));
    if (!out.good()) {
      done(core::failure("senha não gravada"));
      return;
    }
  }
  if (MoveFileExW(partial.c_str(), file_.c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
    DeleteFileW(partial.c_str());
    done(core::failure("senha não gravada"));
    return;
  }
  done(core::success());
}

void DpapiPasswordStore::erase_impl(Done done) {
  if (DeleteFileW(file_.c_str()) == 0 && GetLastError() != ERROR_FILE_NOT_FOUND) {
    done(core::failure("senha não apagada"));
    return;
  }
  done(core::success());
}

}  // namespace quorvo::win
