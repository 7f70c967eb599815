// Keeps the display on and the system awake while the panel runs: the
// thread's execution state, which Windows honours until it is reset or the
// thread ends.
#pragma once

#include "core/platform.hpp"

namespace quorvo::win {

class KeepAwake final : public core::DisplayKeepAwake {
 public:
  KeepAwake();
  ~KeepAwake() override;
  KeepAwake(const KeepAwake&) = delete;
  KeepAwake& operator=(const KeepAwake&) = delete;

 protected:
  std::vector<std::string> in_effect_impl() const override;

 private:
  bool set_ = false;
};

}  // namespace quorvo::win
