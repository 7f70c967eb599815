// The operator's password, protected with DPAPI (CryptProtectData) bound to
// the current Windows user and kept as a file in the data folder. Chosen over
// the credential store: the protected file lives and goes with the panel's
// own data folder (removing the profile removes it), is not listed or shown
// in Credential Manager at the TV, and does not roam with the user's profile
// to other PCs. Only the same user on the same PC can decrypt it.
#pragma once

#include <filesystem>

#include "core/platform.hpp"

namespace quorvo::win {

inline constexpr const wchar_t* kPasswordFileName = L"senha.dpapi";

class DpapiPasswordStore final : public core::PasswordStore {
 public:
  explicit DpapiPasswordStore(std::filesystem::path folder)
      : file_(std::move(folder) / kPasswordFileName) {}

 protected:
  // Answered at once: DPAPI and the small file take no noticeable time.
  void read_impl(ReadDone done) override;
  void store_impl(const std::string& password, Done done) override;
  void erase_impl(Done done) override;

 private:
  std::filesystem::path file_;
};

}  // namespace quorvo::win
