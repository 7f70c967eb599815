/*
 * Answers in two steps, the cheap one first. has_render_node() looks for a device entry, and only
 * if there is one does renderer_string() load EGL, make a temporary GLES 2 context and read the
 * renderer's name. A failure in either step is reported as a missing fact, not as an error.
 */
#include "gtk/gl_probe.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace quorvo::gtk {
namespace {

// An entry such as renderD128 counts, while card0 does not. If /dev/dri is missing or unreadable,
// ec is set, the loop does not start or go on, and the answer is false.
bool has_render_node() {
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/dev/dri", ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

// The EGL entry points, looked up at run time so that the shell neither links
// nor loads a GL library on machines without a GPU.
struct Egl {
  void* library = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
  // Gives null for a missing library as well as for a missing symbol, so the one null check in
  // renderer_string() covers both.
  template <typename F>
  F get(const char* name) const {
    return library == nullptr ? nullptr : reinterpret_cast<F>(dlsym(library, name));
  }
};

std::optional<std::string> renderer_string() {
  const Egl egl;
  // The library stays loaded: a GL driver does not always survive unloading.
  const auto get_display = egl.get<PFNEGLGETPLATFORMDISPLAYPROC>("eglGetPlatformDisplay");
  const auto initialize = egl.get<PFNEGLINITIALIZEPROC>("eglInitialize");
  const auto bind_api = egl.get<PFNEGLBINDAPIPROC>("eglBindAPI");
  const auto choose_config = egl.get<PFNEGLCHOOSECONFIGPROC>("eglChooseConfig");
  const auto create_context = egl.get<PFNEGLCREATECONTEXTPROC>("eglCreateContext");
  const auto make_current = egl.get<PFNEGLMAKECURRENTPROC>("eglMakeCurrent");
  const auto destroy_context = egl.get<PFNEGLDESTROYCONTEXTPROC>("eglDestroyContext");
  const auto terminate = egl.get<PFNEGLTERMINATEPROC>("eglTerminate");
  const auto release_thread = egl.get<PFNEGLRELEASETHREADPROC>("eglReleaseThread");
  const auto proc_address = egl.get<PFNEGLGETPROCADDRESSPROC>("eglGetProcAddress");
  if (get_display == nullptr || initialize == nullptr || bind_api == nullptr ||
      choose_config == nullptr || create_context == nullptr || make_current == nullptr ||
      destroy_context == nullptr || terminate == nullptr || release_thread == nullptr ||
      proc_address == nullptr) {
    return std::nullopt;
  }
  using GetString = const unsigned char* (*)(unsigned int);
  // Fetched through EGL, so no GL library has to be opened by name here.
  const auto get_string = reinterpret_cast<GetString>(proc_address("glGetString"));
  if (get_string == nullptr) return std::nullopt;

  // Surfaceless: no window and no connection to the display server.
  EGLDisplay display = get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY || initialize(display, nullptr, nullptr) == EGL_FALSE) {
    return std::nullopt;
  }
  std::optional<std::string> renderer;
  // EGL_SURFACE_TYPE defaults to window support when left out. Asking for "don't care" admits
  // configs that cannot draw to windows, which is enough here because no surface is created.
  const EGLint config_attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE,
                                      EGL_DONT_CARE, EGL_NONE};
  const EGLint context_attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // eglChooseConfig can succeed with no match, so count is checked before config is used. From
  // here on a failure only leaves renderer empty and still reaches terminate() and
  // release_thread().
  if (bind_api(EGL_OPENGL_ES_API) == EGL_TRUE &&
      choose_config(display, config_attributes, &config, 1, &count) == EGL_TRUE && count > 0) {
    EGLContext context = create_context(display, config, EGL_NO_CONTEXT, context_attributes);
    if (context != EGL_NO_CONTEXT) {
      if (make_current(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE) {
        constexpr unsigned int kGlRenderer = 0x1F01;
        if (const auto* text = get_string(kGlRenderer); text != nullptr) {
          // Copies the text into a std::string while the context exists, because the driver owns
          // the original.
          renderer = reinterpret_cast<const char*>(text);
        }
        // Unbinds the context first: EGL puts off destroying one that is still current.
        make_current(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      }
      destroy_context(display, context);
    }
  }
  terminate(display);
  release_thread();
  return renderer;
}

}  // namespace

core::GlFacts probe_gl() {
  core::GlFacts facts;
  facts.render_node = has_render_node();
  // Without a render node, renderer keeps its default value and EGL is not touched.
  if (facts.render_node) facts.renderer = renderer_string();
  return facts;
}

}  // namespace quorvo::gtk
