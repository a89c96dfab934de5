#pragma once

#include <glib-object.h>

#include <memory>
#include <utility>

namespace orlo::gtk {

// Owns one reference to a GObject.
template <typename T>
class GPtr {
 public:
  GPtr() = default;
  // Takes over a reference the caller owns (a "transfer full" return value).
  static GPtr adopt(T* object) {
    GPtr p;
    p.object_ = object;
    return p;
  }
  // Adds a reference of our own (a "transfer none" value, or a floating widget).
  static GPtr retain(T* object) {
    GPtr p;
    p.object_ = object ? static_cast<T*>(g_object_ref_sink(object)) : nullptr;
    return p;
  }
  GPtr(const GPtr&) = delete;
  GPtr& operator=(const GPtr&) = delete;
  GPtr(GPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GPtr& operator=(GPtr&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  ~GPtr() { reset(); }

  void reset() {
    if (object_) g_object_unref(std::exchange(object_, nullptr));
  }
  // Hands the reference to the caller (to pass through a C callback's user data).
  [[nodiscard]] T* release() { return std::exchange(object_, nullptr); }
  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

// Owns a string GLib allocated (a "transfer full" gchar*).
struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

// Owns one reference to a value that is not a GObject (GBytes, GMainLoop, WebKit's boxed
// types), released through that type's own unref function.
template <typename T, void (*Unref)(T*)>
struct UnrefWith {
  void operator()(T* value) const { Unref(value); }
};
template <typename T, void (*Unref)(T*)>
using GBoxPtr = std::unique_ptr<T, UnrefWith<T, Unref>>;

// A signal handler that is disconnected when this object goes away, if its instance still
// exists. It holds only a weak reference, so it never keeps a window alive.
class SignalConnection {
 public:
  SignalConnection(gpointer instance, const char* signal, GCallback callback, gpointer data)
      : id_(g_signal_connect(instance, signal, callback, data)) {
    g_weak_ref_init(&instance_, instance);
  }
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;
  SignalConnection(SignalConnection&& other) noexcept : id_(std::exchange(other.id_, 0)) {
    g_weak_ref_init(&instance_, nullptr);
    gpointer target = g_weak_ref_get(&other.instance_);
    g_weak_ref_set(&instance_, target);
    g_weak_ref_set(&other.instance_, nullptr);
    if (target) g_object_unref(target);
  }
  SignalConnection& operator=(SignalConnection&&) = delete;
  ~SignalConnection() {
    disconnect();
    g_weak_ref_clear(&instance_);
  }

  void disconnect() {
    gpointer target = g_weak_ref_get(&instance_);
    if (target) {
      if (id_ && g_signal_handler_is_connected(target, id_))
        g_signal_handler_disconnect(target, id_);
      g_object_unref(target);
    }
    g_weak_ref_set(&instance_, nullptr);
    id_ = 0;
  }

 private:
  GWeakRef instance_{};
  gulong id_ = 0;
};

}  // namespace orlo::gtk
