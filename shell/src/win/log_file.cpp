/*
 * Keeps one process-wide log file and defines core::log_line, which appends records to it or,
 * while no file is open, writes them to standard error. Opening, closing and writing take the same
 * lock, so lines from several threads do not mix and a rotation cannot happen in the middle of a
 * write. The helpers that take a LogFile do no locking: their callers must hold the lock.
 */
#include "win/log_file.hpp"

#include <windows.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "core/shell_log.hpp"

namespace quorvo::win {
namespace {

struct LogFile {
  std::mutex lock;
  std::filesystem::path path;
  std::size_t bound = kLogFileBound;
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::size_t size = 0;
};

// Built on first use, so a line can be logged before open_log_file has run.
LogFile& log_file() {
  static LogFile file;
  return file;
}

void close_handle(LogFile& file) {
  if (file.handle != INVALID_HANDLE_VALUE) CloseHandle(file.handle);
  file.handle = INVALID_HANDLE_VALUE;
}

// Appends only; readers (an operator's editor, a support tool) may open it meanwhile.
bool open_handle(LogFile& file) {
  // With append access alone, each write lands at the end of what the file already holds.
  file.handle = CreateFileW(file.path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file.handle == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  // An existing file counts with its present length, so the bound holds across restarts.
  file.size = GetFileSizeEx(file.handle, &size) != 0 ? static_cast<std::size_t>(size.QuadPart) : 0;
  return true;
}

void rotate(LogFile& file) {
  // Closed before the move, because the handle was opened without sharing deletion, which a rename
  // needs.
  close_handle(file);
  auto older = file.path;
  older += L".1";
  MoveFileExW(file.path.c_str(), older.c_str(), MOVEFILE_REPLACE_EXISTING);
  open_handle(file);
}

bool write_all(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) == 0)
      return false;
    // A write may take fewer bytes than asked; the loop goes on with the rest.
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

void open_log_file(const std::filesystem::path& folder, std::size_t bound) {
  auto& file = log_file();
  const std::lock_guard guard(file.lock);
  close_handle(file);
  file.path = folder / kLogFileName;
  file.bound = bound;
  open_handle(file);
}

void close_log_file() {
  auto& file = log_file();
  const std::lock_guard guard(file.lock);
  close_handle(file);
}

}  // namespace quorvo::win

namespace quorvo::core {

void log_line(std::string_view text) {
  const auto record = log_record(text);
  auto& file = win::log_file();
  const std::lock_guard guard(file.lock);
  if (file.handle == INVALID_HANDLE_VALUE) {
    std::fwrite(record.data(), 1, record.size(), stderr);
    return;
  }
  // With a bound of 100, a 20-byte record after 90 bytes rotates first, since 110 > 100. An empty
  // file never rotates, so a record larger than the bound is still written.
  if (file.size > 0 && file.size + record.size() > file.bound) rotate(file);
  if (file.handle != INVALID_HANDLE_VALUE && win::write_all(file.handle, record))
    file.size += record.size();
}

}  // namespace quorvo::core
