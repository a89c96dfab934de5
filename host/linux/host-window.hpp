#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <optional>
#include <string>
#include <vector>

#include "core/commands.hpp"
#include "gobject-ptr.hpp"

namespace orlo::gtk {

class GtkBackend;

// One undecorated window with its web view. The window's label is the host's own record of
// who is calling; the page never names itself.
class HostWindow {
 public:
  HostWindow(GtkBackend& backend, std::string label, const std::string& start_url);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  const std::string& label() const { return label_; }
  GtkWindow* window() const { return window_; }
  std::optional<std::string> shown_url() const;
  std::optional<CommandError> apply(WindowAction action);
  bool maximized() const;
  // Starts destruction on the next turn of the loop, after the caller's reply has gone out.
  void destroy_soon();

 private:
  static gboolean on_close_request(GtkWindow* window, gpointer self);
  static void on_destroy(GtkWindow* window, gpointer self);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                                        gpointer self);
  static void on_web_process_terminated(WebKitWebView* view,
                                        WebKitWebProcessTerminationReason reason, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_reload_clicked(GtkButton* button, gpointer self);
  static void on_close_clicked(GtkButton* button, gpointer self);
  static gboolean on_bridge_message(WebKitUserContentManager* manager, JSCValue* value,
                                    WebKitScriptMessageReply* reply, gpointer self);
#ifdef ORLO_TEST_HOST
  static void on_test_report(WebKitUserContentManager* manager, JSCValue* value, gpointer self);
#endif

  std::optional<CommandError> begin_drag(std::optional<GdkSurfaceEdge> edge);

  GtkBackend& backend_;
  std::string label_;
  GtkWindow* window_ = nullptr;  // owned by GTK until destroyed
  GPtr<WebKitUserContentManager> content_;
  GPtr<WebKitWebView> view_;
  GPtr<GtkWidget> crash_panel_;
  bool page_alive_ = true;
  bool destroy_pending_ = false;
  std::vector<SignalConnection> connections_;
};

}  // namespace orlo::gtk
