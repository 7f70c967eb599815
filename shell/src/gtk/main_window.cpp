#include "gtk/main_window.hpp"

#include <gdk/gdkx.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/data_dir.hpp"
#include "core/embedded.hpp"
#include "gtk/acceleration_policy.hpp"
#include "gtk/fullscreen_requests.hpp"
#include "gtk/gdk_monitors.hpp"
#include "gtk/page_guard.hpp"

namespace quorvo::gtk {
namespace {

constexpr const char* kWorld = "quorvo";
// build_content_manager spells this name out again as the signal's detail ("...received::quorvo");
// if the two differ, no message arrives.
constexpr const char* kHandler = "quorvo";
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Throws instead of returning a Result, so a missing or undecodable file ends the start: main logs
// what was thrown and exits with 1.
std::string resource(std::string_view name) {
  const auto* file = core::find_embedded(generated::shell_resources(), name);
  if (file == nullptr) throw std::runtime_error("missing carried file " + std::string(name));
  auto text = core::decode_embedded(*file);
  if (!text) throw std::runtime_error(text.error().message);
  return std::move(text).value();
}

// A null text has no prefix. substr stops at the text's end, so a text shorter than the prefix
// compares unequal instead of reading past it.
bool starts_with(const char* text, std::string_view prefix) {
  return text != nullptr && std::string_view(text).substr(0, prefix.size()) == prefix;
}

// Scripts go to the shell's isolated world unless `world` is null (the
// page's own world).
void add_script(WebKitUserContentManager* content, const std::string& source,
                const char* world = kWorld) {
  // WebKit injects the script only where the address matches this null-terminated list, and only
  // in the top frame, before the document's own scripts run.
  static const char* const kAllow[] = {"app://panel/*", nullptr};
  WebKitUserScript* script =
      world != nullptr
          ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                             kAllow, nullptr)
          : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kAllow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  // The content manager holds its own reference by now; this drops ours.
  webkit_user_script_unref(script);
}

void finish_with(WebKitURISchemeRequest* request, std::string body, std::string_view type,
                 int status) {
  // Taken before the move below empties body.
  const auto size = static_cast<gint64>(body.size());
  // GLib owns the copy from here and frees it through the function given.
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory)
  auto* heap = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      heap->data(), heap->size(),
      // NOLINTNEXTLINE(cppcoreguidelines-owning-memory)
      [](gpointer p) { delete static_cast<std::string*>(p); }, heap);
  // The stream takes its own reference to the bytes, so ours can go at once; the string is deleted
  // when the last reference does.
  const GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  const GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), status, nullptr);
  // A string_view need not end in a null character, hence the temporary string for the C call.
  webkit_uri_scheme_response_set_content_type(response.get(), std::string(type).c_str());
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// The answer to one document request, held until the command finishes.
struct PendingReply {
  // Shared because the answer is built as a value in this context, possibly long after the
  // message's own callback has ended.
  GObjectPtr<JSCContext> context;
  // A counted boxed type, not a GObject, so it is referenced and unreferenced by hand.
  WebKitScriptMessageReply* reply;
  PendingReply(JSCContext* c, WebKitScriptMessageReply* r)
      : context(share(c)), reply(webkit_script_message_reply_ref(r)) {}
  // A copy would drop the same single reference twice.
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() { webkit_script_message_reply_unref(reply); }

  // On the document's side the promise from postMessage rejects with the error's message, or
  // resolves with the result, which crosses over as JSON text.
  void answer(const core::Result<nlohmann::json>& result) const {
    if (!result) {
      webkit_script_message_reply_return_error_message(reply, result.error().message.c_str());
      return;
    }
    const GObjectPtr<JSCValue> value(
        jsc_value_new_from_json(context.get(), result.value().dump().c_str()));
    webkit_script_message_reply_return_value(reply, value.get());
  }
};

// Without a window manager a full-screen request does nothing; the window
// then covers its monitor by its own size and position.
bool window_manager_fullscreens(GdkScreen* screen) {
  // Off X11 there is no such hint to ask for, so full-screen support is assumed.
  if (!GDK_IS_X11_SCREEN(screen)) return true;
  return gdk_x11_screen_supports_net_wm_hint(
             screen, gdk_atom_intern_static_string("_NET_WM_STATE_FULLSCREEN")) != FALSE;
}

void set_icon(GtkWindow* window) {
  // Only a picture that fails to decode is tolerated below; a missing icon.png still throws.
  const auto png = resource("icon.png");
  const GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  const bool ok = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()),
                                          png.size(), nullptr) != FALSE &&
                  gdk_pixbuf_loader_close(loader.get(), nullptr) != FALSE;
  if (!ok) return;  // an icon is not worth failing the start for
  // Borrowed from the loader, which is released when this function returns; the window and the
  // default icon list keep their own references.
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  gtk_window_set_icon(window, pixbuf);
  gtk_window_set_default_icon(pixbuf);
}

}  // namespace

core::Result<std::unique_ptr<MainWindow>> MainWindow::create(
    WindowConfig config, const core::DocumentSource& documents, core::CommandRouter& router,
    DocumentGuard& guard, std::function<void()> close_requested) {
  std::unique_ptr<MainWindow> window(
      new MainWindow(std::move(config), documents, router, guard, std::move(close_requested)));
  // On failure, or if a resource throws, the unique_ptr destroys the half-built window, so the
  // destructor must cope with members that are still null or 0.
  if (auto built = window->build(); !built) return built.error();
  return window;
}

MainWindow::MainWindow(WindowConfig config, const core::DocumentSource& documents,
                       core::CommandRouter& router, DocumentGuard& guard,
                       std::function<void()> close_requested)
    : config_(std::move(config)),
      documents_(documents),
      router_(router),
      guard_(guard),
      close_requested_(std::move(close_requested)) {}

// Spelled out: Xlib (through gdkx.h) defines Status as a macro.
core::Result<core::Done> MainWindow::build() {
  build_context();
  if (auto made = build_content_manager(); !made) return made;
  build_view();
  build_window();
  connect_view_signals();
  return core::success();
}

MainWindow::~MainWindow() {
  // The handlers carry this object as their data and the content manager may have other owners, so
  // they are cut off first. An id of 0 means never connected.
  if (message_handler_ != 0) g_signal_handler_disconnect(content_.get(), message_handler_);
  if (window_ != nullptr) {
    if (delete_handler_ != 0) g_signal_handler_disconnect(window_, delete_handler_);
    // Destroys the view too, as the window's child.
    gtk_widget_destroy(window_);
  } else if (view_ != nullptr) {
    // Built but never placed in a window: the floating reference is ours.
    g_object_ref_sink(view_);
    g_object_unref(view_);
  }
}

void MainWindow::build_context() {
  const auto data = (config_.data_dir / "webkit").string();
  const auto cache = (config_.data_dir / "cache").string();
  const GObjectPtr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  context_ =
      GObjectPtr<WebKitWebContext>(webkit_web_context_new_with_website_data_manager(manager.get()));
  webkit_web_context_register_uri_scheme(context_.get(), "app", &MainWindow::serve, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
  // Secure and CORS-enabled, not local: module scripts need a real origin.
  webkit_security_manager_register_uri_scheme_as_secure(security, "app");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
}

core::Result<core::Done> MainWindow::build_content_manager() {
  content_ = GObjectPtr<WebKitUserContentManager>(webkit_user_content_manager_new());
  // Registered in the isolated world, so the bridge can post messages while the page's own scripts
  // do not see the handler. No view exists yet, so no message can fall between this and the
  // connect below.
  if (webkit_user_content_manager_register_script_message_handler_with_reply(
          content_.get(), kHandler, kWorld) == FALSE) {
    return core::failure("cannot register the document's message handler");
  }
  message_handler_ = g_signal_connect(content_.get(), "script-message-with-reply-received::quorvo",
                                      G_CALLBACK(&MainWindow::on_message), this);
  add_script(content_.get(), resource("bridge.js"));
  add_script(content_.get(), resource("link-opener.js"));
  // The file must hold a function expression, which is called at once with the address: a base of
  // abc gives (file)("abc"); in the page's own world. Dumping it as JSON adds the quotes and
  // escapes, so a quote or backslash in the value cannot break the script.
  if (config_.api_base) {
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + string&&.
    std::string script = "(";
    script += resource("api-override.js");
    script += ")(";
    script += nlohmann::json(*config_.api_base).dump();
    script += ");";
    add_script(content_.get(), script, nullptr);
  }
  if (config_.preset_script) add_script(content_.get(), *config_.preset_script, nullptr);
  return core::success();
}

void MainWindow::build_view() {
  const GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  webkit_settings_set_hardware_acceleration_policy(settings.get(), acceleration_policy());
  webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings.get(), TRUE);
  // Together with the autoplay policy below this lets media start with sound and without a click
  // or key press.
  webkit_settings_set_media_playback_requires_user_gesture(settings.get(), FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
  webkit_settings_set_enable_fullscreen(settings.get(), TRUE);
  const GObjectPtr<WebKitWebsitePolicies> policies(
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
  // The context, content manager and website policies can be given only at construction. The new
  // view has a floating reference, which gtk_container_add takes over in build_window.
  view_ = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "user-content-manager", content_.get(),
      "settings", settings.get(), "website-policies", policies.get(), nullptr));
}

void MainWindow::build_window() {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* win = window();
  gtk_window_set_title(win, "Quorvo Cloud");
  gtk_window_set_role(win, "main");
  gtk_window_set_resizable(win, TRUE);
  gtk_window_set_default_size(win, kWidth, kHeight);
  set_icon(win);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));

  GdkMonitor* monitor = GdkMonitors::find_or_default(config_.monitor_id);
  // Used as it stands when there is no monitor; the centring offsets are then 0 and the window
  // goes to the origin.
  GdkRectangle area{0, 0, kWidth, kHeight};
  // Geometry is in desktop coordinates, so the monitor's own corner is added. A 1920x1080 monitor
  // at (1920, 0) puts the window at (1920 + 320, 0 + 180) = (2240, 180). On a monitor 1024 wide
  // the offset would be negative, and max keeps the window at the left edge.
  if (monitor != nullptr) gdk_monitor_get_geometry(monitor, &area);
  // Centred on its monitor when not full screen.
  gtk_window_move(win, area.x + std::max(0, (area.width - kWidth) / 2),
                  area.y + std::max(0, (area.height - kHeight) / 2));
  if (!config_.windowed) {
    gtk_window_set_decorated(win, FALSE);
    // The full-screen request below is still made; this only makes the window cover the monitor if
    // nobody acts on it.
    if (!window_manager_fullscreens(gtk_window_get_screen(win))) {
      gtk_window_move(win, area.x, area.y);
      gtk_window_set_default_size(win, area.width, area.height);
    }
    // GTK 3 takes a monitor's number here, not its object. With a negative index the window goes
    // full screen on whichever monitor it is on.
    const int index = GdkMonitors::index_of(monitor);
    if (index >= 0) {
      gtk_window_fullscreen_on_monitor(win, gtk_window_get_screen(win), index);
    } else {
      gtk_window_fullscreen(win);
    }
  }
  delete_handler_ = g_signal_connect(window_, "delete-event",
                                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) {
                                       static_cast<MainWindow*>(self)->close_requested_();
                                       // TRUE stops GTK's default, which would destroy the window
                                       // under this object; closing is left to close_requested_.
                                       return TRUE;
                                     }),
                                     this);
}

// Runs before show loads the address, so even the first navigation passes the page guard.
void MainWindow::connect_view_signals() {
  guard_page(view_, config_.address);
  guard_.guard(view_, config_.address);
  // No context menu.
  g_signal_connect(view_, "context-menu",
                   G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                  WebKitHitTestResult*, gpointer) -> gboolean { return TRUE; }),
                   nullptr);
  // The panel is never zoomed, whatever asks for it.
  g_signal_connect(view_, "notify::zoom-level",
                   G_CALLBACK(+[](WebKitWebView* v, GParamSpec*, gpointer) {
                     // Setting the level notifies again; the nested call finds 1.0 and stops, so
                     // this cannot loop.
                     if (webkit_web_view_get_zoom_level(v) != 1.0) {
                       webkit_web_view_set_zoom_level(v, 1.0);
                     }
                   }),
                   nullptr);
  keep_window_out_of_fullscreen_requests(view_);
}

void MainWindow::show() {
  gtk_widget_show_all(window_);
  gtk_window_present(window());
  gtk_widget_grab_focus(GTK_WIDGET(view_));
  // Last, once the view is on screen and has the keyboard focus. Each call to show loads the start
  // address again.
  webkit_web_view_load_uri(view_, config_.address.c_str());
}

// The channel's present request leaves an invisible window alone, so a second start cannot bring
// it back while closing.
void MainWindow::hide() { gtk_widget_hide(window_); }

void MainWindow::serve(WebKitURISchemeRequest* request, gpointer self) {
  const auto& documents = static_cast<MainWindow*>(self)->documents_;
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (!starts_with(uri, "app://panel/")) {
    finish_with(request, "Not found\n", "text/plain", 404);
    return;
  }
  auto document = documents.fetch(webkit_uri_scheme_request_get_path(request));
  if (!document) {
    finish_with(request, "Not found\n", "text/plain", 404);
    return;
  }
  // Read in its own statement because the next one moves out of the document.
  const auto type = document.value().content_type;
  finish_with(request, std::move(document).value().bytes, type, 200);
}

gboolean MainWindow::on_message(WebKitUserContentManager* /*content*/, JSCValue* value,
                                WebKitScriptMessageReply* reply, gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  // Null when the value has no JSON form, such as undefined; the empty text used instead then
  // fails to parse.
  char* text = jsc_value_to_json(value, 0);
  // The false turns exceptions off: bad input gives a discarded value, and nothing is thrown
  // through WebKit's C code.
  const auto request = nlohmann::json::parse(text != nullptr ? text : "", nullptr, false);
  g_free(text);
  // std::function needs a copyable callable and PendingReply is not one, so copies of the callback
  // share it. The reply is released with the last copy.
  auto pending = std::make_shared<PendingReply>(jsc_value_get_context(value), reply);
  // Unparsable input goes on as JSON null, so the router still gets to answer and the document is
  // not left waiting by this step.
  window->router_.handle(
      request.is_discarded() ? nlohmann::json() : request,
      [pending](const core::Result<nlohmann::json>& result) { pending->answer(result); });
  // Tells WebKit the reply is taken care of, now or later.
  return TRUE;
}

}  // namespace quorvo::gtk
