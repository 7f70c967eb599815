#include "win/status_pipe.hpp"

#include <windows.h>
// Windows headers after <windows.h>.
#include <sddl.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "core/status_output.hpp"

namespace quorvo::win {
namespace {

using Clock = std::chrono::steady_clock;

// Closes a handle when it goes out of scope.
struct Handle {
  HANDLE h = nullptr;
  explicit Handle(HANDLE handle) : h(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (h) CloseHandle(h);
  }
};

// The user of a process's token, as a copy of its SID.
std::vector<BYTE> token_user(HANDLE process) {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &raw)) return {};
  const Handle token(raw);
  DWORD size = 0;
  GetTokenInformation(token.h, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  if (size == 0 || !GetTokenInformation(token.h, TokenUser, buffer.data(), size, &size)) return {};
  const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());  // NOLINT: Win32 layout
  const DWORD length = GetLengthSid(user->User.Sid);
  const auto* sid = static_cast<const BYTE*>(user->User.Sid);
  return {sid, sid + length};
}

core::Result<std::wstring> own_sid_text() {
  auto sid = token_user(GetCurrentProcess());
  if (sid.empty()) return core::failure("cannot read this process's user");
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(sid.data(), &text)) return core::failure("cannot name this user");
  std::wstring out(text);
  LocalFree(text);
  return out;
}

DWORD remaining_ms(Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
  // A wait longer than a DWORD holds is no different from a very long one.
  constexpr long long kLongest = 0x7fffffff;
  return left.count() > 0 ? static_cast<DWORD>(std::min<long long>(left.count(), kLongest)) : 0;
}

// Waits for an overlapped operation on `file` until `end` or `stop` is set;
// false (the operation cancelled) when it did not complete.
bool finish(HANDLE file, OVERLAPPED& ov, Clock::time_point end, HANDLE stop, DWORD& done) {
  std::array<HANDLE, 2> events{ov.hEvent, stop};
  const DWORD count = stop ? 2 : 1;
  const DWORD woke = WaitForMultipleObjects(count, events.data(), FALSE, remaining_ms(end));
  if (woke != WAIT_OBJECT_0) {
    CancelIoEx(file, &ov);
    GetOverlappedResult(file, &ov, &done, TRUE);
    return false;
  }
  return GetOverlappedResult(file, &ov, &done, FALSE) != FALSE;
}

// How long one client may take to read its answer.
constexpr std::chrono::milliseconds kClientLimit{2000};
constexpr DWORD kBuffer = 64 * 1024;

}  // namespace

core::Result<std::wstring> status_pipe_name() {
  auto sid = own_sid_text();
  if (!sid) return sid.error();
  return L"\\\\.\\pipe\\com.kavrell.quorvo.status." + sid.value();
}

struct StatusPipeServer::State {
  Answer answer;
  HANDLE pipe = nullptr;
  HANDLE stop = nullptr;
  std::thread thread;

  ~State() {
    if (pipe) CloseHandle(pipe);
    if (stop) CloseHandle(stop);
  }

  // One client at a time: connect, write the answer, wait (a bounded time)
  // for the client to close, disconnect, and again.
  void serve() {
    const Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    for (;;) {
      OVERLAPPED ov{};
      ov.hEvent = event.h;
      DWORD done = 0;
      if (!ConnectNamedPipe(pipe, &ov)) {
        const DWORD error = GetLastError();
        if (error == ERROR_IO_PENDING) {
          if (!finish(pipe, ov, Clock::now() + std::chrono::hours(24 * 365), stop, done)) {
            if (WaitForSingleObject(stop, 0) == WAIT_OBJECT_0) return;
            continue;
          }
        } else if (error != ERROR_PIPE_CONNECTED) {
          if (WaitForSingleObject(stop, 0) == WAIT_OBJECT_0) return;
          DisconnectNamedPipe(pipe);
          continue;
        }
      }
      const auto end = Clock::now() + kClientLimit;
      const std::string text = answer();
      OVERLAPPED write{};
      write.hEvent = event.h;
      ResetEvent(event.h);
      if (WriteFile(pipe, text.data(), static_cast<DWORD>(text.size()), nullptr, &write) ||
          GetLastError() == ERROR_IO_PENDING) {
        if (finish(pipe, write, end, stop, done)) {
          // The client closes its end once it has read everything.
          std::array<char, 16> sink{};
          OVERLAPPED read{};
          read.hEvent = event.h;
          ResetEvent(event.h);
          if (ReadFile(pipe, sink.data(), static_cast<DWORD>(sink.size()), nullptr, &read) ||
              GetLastError() == ERROR_IO_PENDING) {
            finish(pipe, read, end, stop, done);
          }
        }
      }
      DisconnectNamedPipe(pipe);
      if (WaitForSingleObject(stop, 0) == WAIT_OBJECT_0) return;
    }
  }
};

core::Result<std::unique_ptr<StatusPipeServer>> StatusPipeServer::start(Answer answer) {
  auto name = status_pipe_name();
  if (!name) return name.error();
  auto sid = own_sid_text();
  if (!sid) return sid.error();
  // Only this user, and nothing inherited: no one else may connect or add an
  // instance of the pipe.
  const std::wstring sddl = L"D:P(A;;GA;;;" + sid.value() + L")";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                            &descriptor, nullptr)) {
    return core::failure("cannot describe the status pipe's access");
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  auto state = std::make_shared<State>();
  state->answer = std::move(answer);
  state->pipe =
      CreateNamedPipeW(name.value().c_str(),
                       PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                       PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                       1, kBuffer, kBuffer, 0, &attributes);
  LocalFree(descriptor);
  if (state->pipe == INVALID_HANDLE_VALUE) {
    state->pipe = nullptr;
    return core::failure("cannot open the status pipe (error " + std::to_string(GetLastError()) +
                         "; another process may hold its name)");
  }
  state->stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  state->thread = std::thread([raw = state.get()] { raw->serve(); });
  return std::unique_ptr<StatusPipeServer>(new StatusPipeServer(std::move(state)));
}

StatusPipeServer::StatusPipeServer(std::shared_ptr<State> state) : state_(std::move(state)) {}

StatusPipeServer::~StatusPipeServer() {
  SetEvent(state_->stop);
  if (state_->thread.joinable()) state_->thread.join();
}

core::Result<std::string> ask_status_pipe(std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  auto name = status_pipe_name();
  if (!name) return name.error();
  HANDLE raw = INVALID_HANDLE_VALUE;
  for (;;) {
    // Identification only: the server may learn who asks, never act as us.
    raw = CreateFileW(name.value().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                      FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                      nullptr);
    if (raw != INVALID_HANDLE_VALUE) break;
    if (GetLastError() != ERROR_PIPE_BUSY) return core::failure("no panel listens");
    if (remaining_ms(end) == 0 || !WaitNamedPipeW(name.value().c_str(), remaining_ms(end))) {
      if (remaining_ms(end) == 0) return core::failure("no answer in time");
    }
  }
  const Handle pipe(raw);
  // A pipe of this name served by another user's process is no panel of ours.
  ULONG server = 0;
  if (!GetNamedPipeServerProcessId(pipe.h, &server)) {
    return core::failure("cannot tell who serves the pipe");
  }
  const Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, server));
  if (!process.h) return core::failure("cannot tell who serves the pipe");
  const auto theirs = token_user(process.h);
  const auto ours = token_user(GetCurrentProcess());
  if (theirs.empty() || ours.empty() ||
      !EqualSid(const_cast<BYTE*>(theirs.data()), const_cast<BYTE*>(ours.data()))) {
    return core::failure("the pipe is served by another user");
  }
  const Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::string answer;
  std::array<char, 4096> buffer{};
  for (;;) {
    OVERLAPPED ov{};
    ov.hEvent = event.h;
    ResetEvent(event.h);
    DWORD got = 0;
    if (!ReadFile(pipe.h, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr, &ov)) {
      const DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE) break;
      if (error != ERROR_IO_PENDING) return core::failure("the panel closed the channel");
    }
    if (!finish(pipe.h, ov, end, nullptr, got)) {
      if (GetLastError() == ERROR_BROKEN_PIPE) break;
      if (remaining_ms(end) == 0) return core::failure("no answer in time");
      return core::failure("the panel closed the channel");
    }
    if (got == 0) break;
    answer.append(buffer.data(), got);
    if (answer.size() > core::kMaxAnswer) return core::failure("answer too long");
    // The answer is one JSON object; it is whole when it parses.
    if (nlohmann::json::accept(answer)) break;
  }
  return answer;
}

int status_command(bool as_json, const std::function<bool()>& held, const std::string& data_dir) {
  // A GUI program has no console of its own: write to the redirected output
  // when there is one, else to the console of the program that started it.
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  bool console = false;
  if (out == nullptr || out == INVALID_HANDLE_VALUE) {
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
      out = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                        nullptr);
    }
  }
  DWORD mode = 0;
  console = out != nullptr && out != INVALID_HANDLE_VALUE && GetConsoleMode(out, &mode);
  const auto answer = ask_status_pipe(core::kStatusLimit);
  const bool running = !answer && held && held();
  const auto result = core::status_output(answer, running, data_dir, as_json);
  if (out != nullptr && out != INVALID_HANDLE_VALUE) {
    if (console) {
      const int n = MultiByteToWideChar(CP_UTF8, 0, result.text.data(),
                                        static_cast<int>(result.text.size()), nullptr, 0);
      std::wstring wide(static_cast<std::size_t>(n), L'\0');
      MultiByteToWideChar(CP_UTF8, 0, result.text.data(), static_cast<int>(result.text.size()),
                          wide.data(), n);
      DWORD written = 0;
      WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
      DWORD written = 0;
      WriteFile(out, result.text.data(), static_cast<DWORD>(result.text.size()), &written, nullptr);
    }
  }
  return result.exit_code;
}

}  // namespace quorvo::win
