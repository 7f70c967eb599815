#include "win/dpapi_password_store.hpp"

// <windows.h> first: the other system headers build on it.
#include <wincrypt.h>
#include <windows.h>

#include <fstream>
#include <iterator>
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
  done(std::optional<std::string>(take(output)));
}

void DpapiPasswordStore::store_impl(const std::string& password, Done done) {
  DATA_BLOB input = blob_of(password);
  DATA_BLOB extra = entropy();
  DATA_BLOB output{};
  if (CryptProtectData(&input, L"Quorvo", &extra, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                       &output) == 0) {
    done(core::failure("proteção de dados indisponível"));
    return;
  }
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
