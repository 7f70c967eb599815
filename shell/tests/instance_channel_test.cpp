// One panel per data folder: the lock, the socket's place, and the channel
// served from the GLib main loop as a second start and a status check use it.
#include "core/instance_channel.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "core/instance_client.hpp"
#include "core/panel_status.hpp"
#include "glib/instance_server.hpp"
#include "temp_folder.hpp"

namespace quorvo {
namespace {

using namespace std::chrono_literals;

// Fixture with a temporary data folder and a way to run a blocking client against a server in the
// same process. The server answers only while this thread turns the main loop, so a client called
// directly here would wait until its timeout.
class Folder : public ::testing::Test {
 protected:
  // Runs `client` on a thread while this thread serves the main loop.
  template <typename F>
  auto with_main_loop(F client) {
    // The result is written before this flag is set and read only after the join, so the result
    // itself needs no lock.
    std::atomic<bool> done{false};
    decltype(client()) result{};
    std::thread t([&] {
      result = client();
      done = true;
      // The loop sleeps until something happens, so it must be woken after the flag is set. Waking
      // it first could let it see false and go back to sleep.
      g_main_context_wakeup(nullptr);
    });
    while (!done) g_main_context_iteration(nullptr, TRUE);
    t.join();
    return result;
  }

  test_support::TempFolder folder_{"quorvo-instance"};
  // Must stay declared after folder_, since members are initialised in that order.
  const std::filesystem::path& dir_ = folder_.path();
};

// Reports each variable as unset, so the expected paths do not depend on the environment the tests
// run in.
const core::EnvLookup kNoEnv = [](const char*) { return std::optional<std::string>{}; };

TEST_F(Folder, OneHolderAtATimeAndOthersCanAskWithoutTaking) {
  const auto file = dir_ / "instance.lock";
  EXPECT_FALSE(core::InstanceLock::held(file));
  core::InstanceLock first;
  ASSERT_EQ(core::InstanceLock::try_take(file, first).value(), core::InstanceLock::Outcome::kTaken);
  EXPECT_TRUE(core::InstanceLock::held(file));
  // Asking did not take it: a second start still finds it held, not free.
  core::InstanceLock second;
  // Both locks live in one process, so the lock must tell holders apart even there, not only
  // between processes.
  EXPECT_EQ(core::InstanceLock::try_take(file, second).value(),
            core::InstanceLock::Outcome::kHeldElsewhere);
  EXPECT_FALSE(second.owns());
  // Assigning an empty lock releases the one held, and the second can then take it.
  first = core::InstanceLock();
  EXPECT_FALSE(core::InstanceLock::held(file));
  EXPECT_EQ(core::InstanceLock::try_take(file, second).value(),
            core::InstanceLock::Outcome::kTaken);
}

TEST_F(Folder, TheSocketMovesOutOfAFolderWithATooLongPath) {
  const auto near = core::instance_paths(dir_, kNoEnv);
  EXPECT_EQ(near.socket, dir_ / "instance.sock");
  // With 120 characters in one name, the socket path no longer fits in sun_path, which is 108
  // bytes on Linux.
  const auto deep = dir_ / std::string(120, 'd');
  const auto runtime = [](const char* name) {
    return std::string(name) == "XDG_RUNTIME_DIR" ? std::optional<std::string>("/run/user/1000")
                                                  : std::nullopt;
  };
  const auto far = core::instance_paths(deep, runtime);
  EXPECT_EQ(far.lock, deep / "instance.lock");
  EXPECT_EQ(far.socket.parent_path(), "/run/user/1000");
  EXPECT_EQ(far.socket, core::instance_paths(deep, runtime).socket) << "same folder, same socket";
  // Sockets of different data folders share the runtime folder, so even one letter more must give
  // another name, or two panels would collide.
  EXPECT_NE(far.socket, core::instance_paths(dir_ / std::string(121, 'd'), runtime).socket);
  // Strictly less, to leave room for the terminating zero.
  EXPECT_LT(far.socket.native().size(), sizeof(sockaddr_un::sun_path));
}

// No server is started and no lock is taken, so the client can run without the main loop.
TEST_F(Folder, NothingListeningIsToldAtOnce) {
  const auto answer = core::ask_instance(dir_ / "instance.sock", "status", 5000ms);
  EXPECT_FALSE(answer.ok());
  const auto out = core::query_status(dir_, core::instance_paths(dir_, kNoEnv), true);
  EXPECT_EQ(out.exit_code, core::kStatusNotRunning);
  EXPECT_NE(out.text.find(R"("running":false)"), std::string::npos) << out.text;
}

TEST_F(Folder, TheServerAnswersEachRequestFromTheMainLoop) {
  const auto paths = core::instance_paths(dir_, kNoEnv);
  int presented = 0;
  // The handler runs on this thread, inside the main loop, and the counter is read only after a
  // client has finished, so a plain int is enough. An unknown request gets an empty answer.
  auto server = glib::InstanceServer::listen(paths.socket, [&](std::string_view request) {
    if (request == "present") {
      ++presented;
      return std::string("ok\n");
    }
    if (request == "status") return std::string(R"({"running":true})") + "\n";
    return std::string();
  });
  ASSERT_TRUE(server.ok()) << server.error().message;
  using std::filesystem::perms;
  // Masks out the owner's bits; whatever is left would let another user reach the socket.
  EXPECT_EQ(
      std::filesystem::status(paths.socket).permissions() & (perms::group_all | perms::others_all),
      perms::none)
      << "owner only";

  const auto status = with_main_loop([&] {
    auto r = core::ask_instance(paths.socket, "status", 10000ms);
    return r ? r.value() : "failed: " + r.error().message;
  });
  EXPECT_EQ(status, "{\"running\":true}\n");
  const auto unknown = with_main_loop([&] {
    auto r = core::ask_instance(paths.socket, "quit", 10000ms);
    return r ? r.value() : "failed: " + r.error().message;
  });
  // An empty answer is still a success; a failed request would have given text starting with
  // "failed: ".
  EXPECT_EQ(unknown, "");

  // A second start: the lock is held here, so it asks this panel to present itself.
  core::InstanceLock held;
  // The lock has to stay held during the claim below, otherwise the claim could take the folder
  // itself instead of asking over the socket.
  ASSERT_EQ(core::InstanceLock::try_take(paths.lock, held).value(),
            core::InstanceLock::Outcome::kTaken);
  const auto handed_over = with_main_loop([&] {
    auto claim = core::claim_data_dir(paths, 10000ms);
    return claim.ok() && std::holds_alternative<core::HandedOver>(claim.value());
  });
  EXPECT_TRUE(handed_over);
  // Only the second start asks for this; the status and quit requests before it must not add to
  // the count.
  EXPECT_EQ(presented, 1);

  // Destroying the server must remove the socket file too.
  server.value().reset();
  EXPECT_FALSE(std::filesystem::exists(paths.socket)) << "the socket goes with the server";
}

TEST_F(Folder, ASilentClientDoesNotHoldTheServer) {
  const auto paths = core::instance_paths(dir_, kNoEnv);
  auto server = glib::InstanceServer::listen(
      paths.socket, [](std::string_view) { return std::string("{\"running\":true}\n"); });
  ASSERT_TRUE(server.ok());
  // Eight clients connect and say nothing; a ninth is still answered.
  std::vector<int> silent;
  // The main loop is not running yet, so these connections wait in the listen queue until the
  // ninth client's request turns the loop.
  for (int i = 0; i < 8; ++i) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field, and the address starts zeroed, so the path
    // stays terminated.
    std::strncpy(address.sun_path, paths.socket.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    silent.push_back(fd);
  }
  const auto answer = with_main_loop([&] {
    // Asks again after a failed or empty answer: the ninth client must be answered in the end, not
    // necessarily at the first try.
    for (;;) {
      auto r = core::ask_instance(paths.socket, "status", 10000ms);
      if (r && !r.value().empty()) return r.value();
    }
  });
  EXPECT_EQ(answer, "{\"running\":true}\n");
  // Closed only now, so that the silent clients were still connected while the ninth was served.
  for (const int fd : silent) ::close(fd);
}

TEST(PeerCheck, OnlyTheExpectedUserCounts) {
  std::array<int, 2> pair{};
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair.data()), 0);
  // This process made both ends, so the peer's user is its own.
  EXPECT_TRUE(core::peer_is(pair[0], ::getuid()));
  // As if another user had bound the socket first.
  EXPECT_FALSE(core::peer_is(pair[0], ::getuid() + 1));
  EXPECT_FALSE(core::peer_is(-1, ::getuid())) << "no connection, no peer";
  ::close(pair[0]);
  ::close(pair[1]);
}

// Walks own_socket_folder through a folder that is missing, open to others and replaced by a link.
// Each step changes what the one before left on disk, so their order matters.
TEST_F(Folder, TheSocketFolderOutsideTheDataFolderIsThisUsersAlone) {
  const auto deep = dir_ / std::string(120, 'd');
  const auto runtime = [this](const char* name) {
    return std::string(name) == "XDG_RUNTIME_DIR" ? std::optional<std::string>(dir_ / "run")
                                                  : std::nullopt;
  };
  auto paths = core::instance_paths(deep, runtime);
  EXPECT_EQ(paths.private_folder, dir_ / "run");
  // The short path keeps the socket inside the data folder, so no separate folder is needed and
  // the call succeeds.
  EXPECT_TRUE(core::own_socket_folder(core::instance_paths(dir_, kNoEnv)).ok()) << "data folder";
  // Missing: made owner-only.
  ASSERT_TRUE(core::own_socket_folder(paths).ok());
  using std::filesystem::perms;
  EXPECT_EQ(std::filesystem::status(dir_ / "run").permissions() & perms::all, perms::owner_all);
  // Open to others, or a link to somewhere else: refused, saying why.
  std::filesystem::permissions(dir_ / "run", perms::owner_all | perms::others_exec);
  // Execute permission for others is the only bit added, and it is already enough to be refused.
  auto open = core::own_socket_folder(paths);
  ASSERT_FALSE(open.ok());
  EXPECT_NE(open.error().message.find("is open to other users"), std::string::npos);
  std::filesystem::create_directory(dir_ / "elsewhere");
  // The link's target is owner-only, so the refusal below comes from the link itself and not from
  // the permissions behind it.
  std::filesystem::permissions(dir_ / "elsewhere", perms::owner_all);
  paths.private_folder = dir_ / "link";
  std::filesystem::create_directory_symlink(dir_ / "elsewhere", paths.private_folder);
  auto link = core::own_socket_folder(paths);
  ASSERT_FALSE(link.ok());
  EXPECT_NE(link.error().message.find("is not a folder"), std::string::npos);
  // With no runtime folder: /tmp/quorvo-<uid>, never /tmp itself.
  const auto bare = core::instance_paths(deep, kNoEnv);
  // The user id in the name keeps users apart in the shared /tmp.
  EXPECT_EQ(bare.private_folder, "/tmp/quorvo-" + std::to_string(::getuid()));
  EXPECT_EQ(bare.socket.parent_path(), bare.private_folder);
}

// What a status check makes of an answer from a process of this user that is
// no panel, or of a panel's fields with control characters.
TEST_F(Folder, StatusSaysMalformedAnswerAndEscapesControlCharacters) {
  const auto paths = core::instance_paths(dir_, kNoEnv);
  std::string answer;
  // The handler captures the answer by reference, so one server can give a different reply to each
  // check below.
  auto server =
      glib::InstanceServer::listen(paths.socket, [&](std::string_view) { return answer; });
  ASSERT_TRUE(server.ok()) << server.error().message;
  const auto ask = [&](bool as_json) {
    return with_main_loop([&] { return core::query_status(dir_, paths, as_json); });
  };
  for (const auto* bad :
       {"not json\n", "[1,2]\n", R"({"running":true,"pid":"x"})",
        R"({"running":true,"display_awake":[1]})", R"({"running":"yes"})",
        R"({"running":true,"sound":null})", R"({"running":true,"last_error":{"kind":5}})"}) {
    // Each reply is checked as text and as JSON. Some do not parse, some are not an object, and
    // others have a field of the wrong type; all must end as a degraded panel with the same
    // problem.
    answer = bad;
    const auto text = ask(false);
    EXPECT_EQ(text.exit_code, core::kStatusDegraded) << bad;
    EXPECT_EQ(text.text, "state:          degraded: running, but malformed answer\n") << bad;
    const auto as_json = ask(true);
    EXPECT_EQ(as_json.exit_code, core::kStatusDegraded) << bad;
    EXPECT_NE(as_json.text.find(R"("problems":["malformed answer"])"), std::string::npos)
        << as_json.text;
  }
  answer = R"({"running":true,"tenant":"demo\u001b]0;x\u0007","panel":"a\u009b2Jb",)"
           R"("display_awake":["ok\r"]})";
  const auto text = ask(false);
  EXPECT_EQ(text.exit_code, core::kStatusDegraded);
  // U+009B is two bytes in UTF-8, c2 and 9b, so it shows as two escapes, while the escape
  // character shows as \x1b.
  EXPECT_NE(text.text.find("panel:          demo\\x1b]0;x\\x07 / a\\xc2\\x9b2Jb\n"),
            std::string::npos)
      << text.text;
  EXPECT_NE(text.text.find("ok\\x0d"), std::string::npos) << text.text;
  // No raw escape or carriage return may be left, since either could alter what a terminal shows.
  EXPECT_EQ(text.text.find('\x1b'), std::string::npos);
  EXPECT_EQ(text.text.find('\r'), std::string::npos);
}

}  // namespace
}  // namespace quorvo
