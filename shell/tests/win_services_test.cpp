// The Windows services under Wine: the DPAPI password file, one panel per
// session, the speech fallback's voice search, and the log file's bound.
#include <gtest/gtest.h>

// clang-format off: <windows.h> first, the other system headers build on it.
#include <windows.h>
// clang-format on

#include <cmath>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/shell_log.hpp"
#include "win/dpapi_password_store.hpp"
#include "win/log_file.hpp"
#include "win/render_process_end.hpp"
#include "win/sapi_speech.hpp"
#include "win/single_instance.hpp"

namespace {

using quorvo::core::Result;
using quorvo::core::Status;

class Folder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("quorvo-win-" + std::to_string(GetCurrentProcessId()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    quorvo::win::close_log_file();
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

Result<std::optional<std::string>> read(quorvo::core::PasswordStore& store) {
  std::optional<Result<std::optional<std::string>>> got;
  store.read([&](Result<std::optional<std::string>> r) { got.emplace(std::move(r)); });
  return got.value();
}

Status store(quorvo::core::PasswordStore& store, const std::string& password) {
  std::optional<Status> got;
  store.store(password, [&](Status s) { got.emplace(std::move(s)); });
  return got.value();
}

Status erase(quorvo::core::PasswordStore& store) {
  std::optional<Status> got;
  store.erase([&](Status s) { got.emplace(std::move(s)); });
  return got.value();
}

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using DpapiPasswords = Folder;

TEST_F(DpapiPasswords, StoreReadReplaceAndErase) {
  quorvo::win::DpapiPasswordStore passwords(dir_);
  EXPECT_EQ(read(passwords).value(), std::nullopt);
  ASSERT_TRUE(store(passwords, "s3nha ção").ok());
  EXPECT_EQ(read(passwords).value(), "s3nha ção");
  // What lies on disk is the protected blob, not the password.
  EXPECT_EQ(contents(dir_ / quorvo::win::kPasswordFileName).find("s3nha"), std::string::npos);
  ASSERT_TRUE(store(passwords, "outra").ok());
  EXPECT_EQ(read(passwords).value(), "outra");
  ASSERT_TRUE(erase(passwords).ok());
  EXPECT_EQ(read(passwords).value(), std::nullopt);
  EXPECT_TRUE(erase(passwords).ok());  // nothing stored: still fine
}

TEST_F(DpapiPasswords, ACorruptBlobReadsAsAFailureNotAPassword) {
  quorvo::win::DpapiPasswordStore passwords(dir_);
  ASSERT_TRUE(store(passwords, "s3nha").ok());
  auto blob = contents(dir_ / quorvo::win::kPasswordFileName);
  blob[blob.size() / 2] = static_cast<char>(blob[blob.size() / 2] ^ 0x5a);
  std::ofstream(dir_ / quorvo::win::kPasswordFileName, std::ios::binary | std::ios::trunc) << blob;
  EXPECT_FALSE(read(passwords).ok());
  std::ofstream(dir_ / quorvo::win::kPasswordFileName, std::ios::binary | std::ios::trunc)
      << "not a blob";
  EXPECT_FALSE(read(passwords).ok());
  // A new password replaces the damaged file.
  ASSERT_TRUE(store(passwords, "nova").ok());
  EXPECT_EQ(read(passwords).value(), "nova");
}

TEST(SingleInstance, TheSecondHolderIsNotFirstUntilTheFirstEnds) {
  std::optional<quorvo::win::SingleInstance> first;
  first.emplace();
  ASSERT_TRUE(first->first());
  {
    const quorvo::win::SingleInstance second;
    EXPECT_FALSE(second.first());
  }
  first.reset();
  const quorvo::win::SingleInstance again;
  EXPECT_TRUE(again.first());
}

// `quorvo.exe --status` asks whether a panel holds the mutex without taking it.
TEST(SingleInstance, PanelRunningWhileTheMutexIsHeldOnly) {
  EXPECT_FALSE(quorvo::win::panel_running());
  {
    const quorvo::win::SingleInstance panel;
    ASSERT_TRUE(panel.first());
    EXPECT_TRUE(quorvo::win::panel_running());
    EXPECT_TRUE(quorvo::win::panel_running());  // asking leaves it held
  }
  EXPECT_FALSE(quorvo::win::panel_running());
}

TEST(SapiRate, WebRatesMapOntoSapisScale) {
  const struct {
    double web;
    long sapi;
  } cases[] = {{1.0, 0}, {3.0, 10}, {1.0 / 3.0, -10},  {9.0, 10}, {0.1, -10},
               {0.0, 0}, {-2.0, 0}, {std::nan(""), 0}, {1.5, 4},  {0.75, -3}};
  for (const auto& c : cases) EXPECT_EQ(quorvo::win::sapi_rate(c.web), c.sapi) << c.web;
}

// The processor time the video page's watch reads from its renderers, read
// here from this process: it grows as the process works.
TEST(CpuTime, GrowsWithAProcesssWorkAndIsNothingForNoProcess) {
  const DWORD self = GetCurrentProcessId();
  const auto before = quorvo::win::cpu_time_of(self);
  volatile unsigned long long sum = 0;
  // Work, a million steps at a time, until the system's count of process
  // time moves on (it ticks every 10-16 ms); at most some seconds of work.
  for (int chunk = 0; chunk < 5000 && quorvo::win::cpu_time_of(self) == before; ++chunk)
    for (unsigned long long i = 0; i < 1000000; ++i) sum = sum + i;
  EXPECT_GT(quorvo::win::cpu_time_of(self), before);
  // No process has id 0 that a program may open.
  EXPECT_EQ(quorvo::win::cpu_time_of(0).count(), 0);
}

// Voice tokens written into the registry of the test's Wine prefix, each
// with the language attribute SAPI searches by, removed when the test ends.
class VoiceTokens : public ::testing::Test {
 protected:
  static constexpr const wchar_t* kSapi = L"SOFTWARE\\Microsoft\\Speech\\Voices\\Tokens\\";
  static constexpr const wchar_t* kOneCore =
      L"SOFTWARE\\Microsoft\\Speech_OneCore\\Voices\\Tokens\\";

  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))); }
  void TearDown() override {
    for (const auto& key : made_) RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str());
    CoUninitialize();
  }
  // A voice named `name` in the category under `tokens`, speaking `language` (hex LANGID).
  void add(const wchar_t* tokens, const std::wstring& name, const wchar_t* language) {
    const std::wstring key = tokens + name;
    const std::wstring attributes = key + L"\\Attributes";
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, attributes.c_str(), 0, nullptr, 0, KEY_WRITE,
                              nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    const auto bytes = static_cast<DWORD>((std::wcslen(language) + 1) * sizeof(wchar_t));
    RegSetValueExW(handle, L"Language", 0, REG_SZ, reinterpret_cast<const BYTE*>(language), bytes);
    RegCloseKey(handle);
    made_.push_back(key);
  }
  // Which voice was found, by its token's name (the end of its id).
  static bool found(const std::string& language, const std::wstring& name) {
    return quorvo::win::voice_id(quorvo::win::find_voice(language)).ends_with(name);
  }

 private:
  std::vector<std::wstring> made_;
};

TEST_F(VoiceTokens, ABrazilianVoiceIsFoundAmongOneCoreVoicesWhenSapiHasNone) {
  const std::wstring mark = L"QuorvoTest" + std::to_wstring(GetCurrentProcessId());
  add(kOneCore, mark + L"Spanish", L"c0a");
  add(kOneCore, mark + L"Brazilian", L"416");
  add(kSapi, mark + L"English", L"409");
  EXPECT_TRUE(found("pt-BR", mark + L"Brazilian"));
  EXPECT_TRUE(found("pt", mark + L"Brazilian"));
  EXPECT_TRUE(found("es-ES", mark + L"Spanish"));
  // SAPI's own voice comes first where it has one.
  add(kSapi, mark + L"BrazilianSapi", L"416;816");
  EXPECT_TRUE(found("pt-BR", mark + L"BrazilianSapi"));
  // No voice of the language in either: nothing.
  EXPECT_FALSE(quorvo::win::find_voice("fi-FI"));
}

TEST(VoiceLanguage, ATokensLanguageAttributeNamesItsLanguages) {
  const LANGID pt_br = 0x416;
  const struct {
    const wchar_t* attribute;
    bool speaks;
  } cases[] = {{L"416", true},  {L"416;816", true}, {L"409;416", true}, {L"0416", true},
               {L"816", false}, {L"4160", false},   {L"", false},       {L"416x", false},
               {L";", false},   {L"pt-BR", false}};
  for (const auto& c : cases)
    EXPECT_EQ(quorvo::win::speaks(c.attribute, pt_br), c.speaks)
        << std::string(c.attribute, c.attribute + std::wcslen(c.attribute));
}

using LogFile = Folder;

TEST_F(LogFile, LinesAreEscapedAndTheFilesStayWithinTheirBound) {
  constexpr std::size_t kBound = 4096;
  quorvo::win::open_log_file(dir_, kBound);
  quorvo::core::log_line("first\nquorvo: forged");
  const auto log = dir_ / quorvo::win::kLogFileName;
  EXPECT_EQ(contents(log), "quorvo: first\\nquorvo: forged\n");
  for (int i = 0; i < 500; ++i)
    quorvo::core::log_line("line " + std::to_string(i) + " " + std::string(100, 'x'));
  auto older = log;
  older += ".1";
  EXPECT_LE(std::filesystem::file_size(log), kBound);
  ASSERT_TRUE(std::filesystem::exists(older));
  EXPECT_LE(std::filesystem::file_size(older), kBound);
  EXPECT_GT(std::filesystem::file_size(older), kBound / 2);
  EXPECT_NE(contents(log).find("line 499 "), std::string::npos);
  EXPECT_EQ(contents(log).back(), '\n');
  // A record never exceeds the shared bound, whatever it is given.
  quorvo::core::log_line(std::string(100'000, 'y'));
  EXPECT_LE(std::filesystem::file_size(log), kBound);
}

TEST_F(LogFile, AnExistingFileIsContinuedAfterARestart) {
  quorvo::win::open_log_file(dir_, 4096);
  quorvo::core::log_line("before");
  quorvo::win::close_log_file();
  quorvo::win::open_log_file(dir_, 4096);
  quorvo::core::log_line("after");
  EXPECT_EQ(contents(dir_ / quorvo::win::kLogFileName), "quorvo: before\nquorvo: after\n");
}

}  // namespace
