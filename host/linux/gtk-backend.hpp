#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/commands.hpp"
#include "core/static-context.hpp"
#include "gobject-ptr.hpp"
#include "host-window.hpp"

namespace orlo::gtk {

struct StartError {
  std::string text;
};

// The Linux window system: GTK 4 windows holding WebKitGTK 6 web views that share one web
// context (the app scheme) and one network session (the per-user profile).
class GtkBackend final : public WindowSystem {
 public:
  explicit GtkBackend(const StaticContext& context);
  ~GtkBackend() override;

  // Sets up the web context, the profile and the main window; an error text on failure.
  std::optional<StartError> start(const std::string& start_path);
  // Runs the event loop until the last window has been destroyed.
  void run();

  std::optional<std::string> shown_url(std::string_view label) override;
  std::optional<CommandError> apply(std::string_view label, WindowAction action) override;
  std::optional<bool> is_maximized(std::string_view label) override;
  std::size_t open_window_count() override { return windows_.size(); }
  std::optional<CommandError> open_note_window(const std::string& label,
                                               const std::string& url) override;

  // Used by HostWindow.
  const StaticContext& context() const { return context_; }
  WebKitWebContext* web_context() const { return web_context_.get(); }
  WebKitNetworkSession* network_session() const { return session_.get(); }
  WebKitSettings* settings() const { return settings_.get(); }
  void handle_bridge_message(const std::string& label, std::string request,
                             WebKitScriptMessageReply* reply, JSCContext* js);
  void window_destroyed(const std::string& label);
#ifdef ORLO_TEST_HOST
  void report(const std::string& label, const std::string& line);
#endif

 private:
  HostWindow* find(std::string_view label);
  static void serve_app(WebKitURISchemeRequest* request, gpointer self);
  static void serve_nothing(WebKitURISchemeRequest* request, gpointer self);

  const StaticContext& context_;
  Commands commands_{*this, context_.origins};
  GPtr<WebKitWebContext> web_context_;
  GPtr<WebKitNetworkSession> session_;
  GPtr<WebKitSettings> settings_;
  std::unique_ptr<SignalConnection> downloads_;
  GBoxPtr<GMainLoop, g_main_loop_unref> loop_;
  std::map<std::string, std::unique_ptr<HostWindow>, std::less<>> windows_;
};

}  // namespace orlo::gtk
