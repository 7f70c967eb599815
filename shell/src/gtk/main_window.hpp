// The main window and its web view (GTK 3 + WebKitGTK, API 4.1): the app's
// scheme, the bridge in its isolated world, the page guard (gtk/page_guard) and
// the hooks of the shell's life (gtk/shell_app; recovery: gtk/document_guard).
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/commands.hpp"
#include "core/document_source.hpp"
#include "core/result.hpp"
#include "glib/main_context.hpp"
#include "gtk/document_guard.hpp"
#include "gtk/gobject_ptr.hpp"

namespace quorvo::gtk {

struct WindowConfig {
  std::string address;  // the document's full app:// address
  std::filesystem::path data_dir;
  bool windowed = false;
  std::optional<std::string> monitor_id;
  std::optional<std::string> api_base;
  std::optional<std::string> preset_script;  // for the page's own world, before its scripts
};

class MainWindow {
 public:
  // `documents`, `router` and `guard` must outlive the window;
  // `close_requested` runs when the window is asked to close (Alt+F4, the
  // window manager), which only the owner of the shell's life decides.
  static core::Result<std::unique_ptr<MainWindow>> create(WindowConfig config,
                                                          const core::DocumentSource& documents,
                                                          core::CommandRouter& router,
                                                          DocumentGuard& guard,
                                                          std::function<void()> close_requested);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow();

  GtkWindow* window() const { return GTK_WINDOW(window_); }

  // Shows the window and loads the document.
  void show();
  // Takes the window off the screen (the shell is closing).
  void hide();

 private:
  MainWindow(WindowConfig config, const core::DocumentSource& documents,
             core::CommandRouter& router, DocumentGuard& guard,
             std::function<void()> close_requested);
  core::Status build();
  void build_context();
  core::Status build_content_manager();
  void build_view();
  void build_window();
  void connect_view_signals();

  static void serve(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self);

  WindowConfig config_;
  const core::DocumentSource& documents_;
  core::CommandRouter& router_;
  DocumentGuard& guard_;
  std::function<void()> close_requested_;
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitUserContentManager> content_;
  WebKitWebView* view_ = nullptr;  // owned by window_
  GtkWidget* window_ = nullptr;    // owned by GTK's toplevel list until destroyed
  gulong message_handler_ = 0;     // on content_
  gulong delete_handler_ = 0;      // on window_
};

}  // namespace quorvo::gtk
