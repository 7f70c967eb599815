// Processes whose standard error the shell does not pass on: the video
// page's web processes. A page can make the engine write warnings by the
// thousand (a loop of media or permission requests, say), and their text may
// carry the page's addresses; their lines are counted here as they arrive
// (on the console relay's thread, see gtk/console_relay) and never written,
// and the video view logs the count at most once a minute (core/page_noise).
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string_view>

namespace quorvo::core {

class MutedWriters {
 public:
  // The processes muted from now on (in place of those before).
  void mute_only(std::set<int> writers);

  // One write of the process `writer`: true when it is muted, its lines
  // then counted.
  bool held(int writer, std::string_view record);

  // The lines counted since the last call.
  std::uint64_t take_count();

 private:
  std::mutex mutex_;
  std::set<int> writers_;
  std::uint64_t lines_ = 0;
};

}  // namespace quorvo::core
