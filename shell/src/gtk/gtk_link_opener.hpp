// Opens allowed addresses with the desktop's default handler.
#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "core/platform.hpp"

namespace quorvo::gtk {

// `parent` may be null, or set later with set_parent (the launch is tied to
// the window's screen).
class GtkLinkOpener final : public core::LinkOpener {
 public:
  void set_parent(GtkWindow* parent) { parent_ = parent; }

 protected:
  core::Status open_impl(std::string_view uri) override;

 private:
  GtkWindow* parent_ = nullptr;
};

}  // namespace quorvo::gtk
