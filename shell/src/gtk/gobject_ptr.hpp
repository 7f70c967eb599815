// Move-only owners for GLib references: one reference each, released once.
#pragma once

#include <glib-object.h>

#include <utility>

namespace quorvo::gtk {

template <typename T, void (*Release)(T*)>
class Owned {
 public:
  Owned() = default;
  // Takes over a reference the caller owns (a "transfer full" return value).
  explicit Owned(T* adopted) : ptr_(adopted) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      reset();
      ptr_ = std::exchange(other.ptr_, nullptr);
    }
    return *this;
  }
  ~Owned() { reset(); }

  void reset() {
    if (ptr_ != nullptr) Release(std::exchange(ptr_, nullptr));
  }
  [[nodiscard]] T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

 private:
  T* ptr_ = nullptr;
};

namespace detail {
template <typename T>
void unref_object(T* p) {
  g_object_unref(p);
}
}  // namespace detail

template <typename T>
using GObjectPtr = Owned<T, detail::unref_object<T>>;

// A new owner holding an added reference to a borrowed ("transfer none") object.
template <typename T>
GObjectPtr<T> share(T* borrowed) {
  return GObjectPtr<T>(static_cast<T*>(g_object_ref(borrowed)));
}

inline void free_error(GError* e) { g_error_free(e); }
using ErrorPtr = Owned<GError, free_error>;

}  // namespace quorvo::gtk
