// The shell's use of its data folder's channel (core/instance_channel.hpp):
// at start, hand over to a panel already running there; once the window
// exists, answer "present" (the window comes to the front) and "status" (the
// status board's snapshot).
#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <memory>

#include "core/instance_channel.hpp"
#include "core/panel_status.hpp"
#include "core/result.hpp"
#include "glib/instance_server.hpp"

namespace quorvo::gtk {

// Before anything is shown: takes the data folder for this process (the lock
// lands in `lock`; true), or asks the running panel to come to the front and
// says so on standard error (false: this process must end well). A panel that
// holds the folder but never answers is a failure.
core::Result<bool> claim_or_hand_over(const std::filesystem::path& data_dir,
                                      core::InstanceLock& lock);

// Answers the data folder's channel while it lives. `window` and `board`
// must outlive it. A failure to listen is logged: the panel runs without it.
std::unique_ptr<glib::InstanceServer> serve_channel(const std::filesystem::path& data_dir,
                                                    GtkWindow* window,
                                                    const core::StatusBoard& board);

}  // namespace quorvo::gtk
