#include "gtk/gtk_link_opener.hpp"

#include <string>

#include "gtk/gobject_ptr.hpp"

namespace quorvo::gtk {

core::Status GtkLinkOpener::open_impl(std::string_view uri) {
  const std::string address(uri);
  GError* raw = nullptr;
  gtk_show_uri_on_window(parent_, address.c_str(), GDK_CURRENT_TIME, &raw);
  const ErrorPtr error(raw);
  if (error) return core::failure(std::string("não foi possível abrir: ") + error->message);
  return core::success();
}

}  // namespace quorvo::gtk
