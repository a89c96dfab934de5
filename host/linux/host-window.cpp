/*
 * Builds one top-level GTK window around a WebKit web view and turns signals from the window, the
 * page and the crash panel into actions. The constructor wires everything up before it loads the
 * start address. From then on control arrives through static handlers that get the HostWindow back
 * as user data, or through apply(). Page messages go to the backend along with the window's label.
 * page_alive_ links three handlers: the end of the web process clears it, a committed load sets
 * it, and a close request reads it. destroy_soon() queues the window's destruction, and
 * on_destroy() reports its end to the backend.
 */
#include "host-window.hpp"

#include "core/app-identity.hpp"
#include "core/origin.hpp"
#include "gtk-backend.hpp"

#ifdef ORLO_TEST_HOST
// The test build's first-paint and load reporter (host/tests/pages/report-script.js).
extern const std::string_view orlo_test_report_script;
#endif

namespace orlo::gtk {

namespace {

// The same name appears as the detail after "::" in the signal name in the constructor, and again
// when the destructor unregisters the handler. Change them together, or messages from the page
// will no longer reach on_bridge_message.
constexpr char kBridgeHandler[] = "orlo";
#ifdef ORLO_TEST_HOST
constexpr char kTestHandler[] = "orloTest";
#endif
constexpr char kCloseRequestScript[] = "window.dispatchEvent(new Event('vanta-close-request'))";

// An empty source adds nothing. The script runs in the top frame only, so embedded frames do not
// get it, and at document start, ahead of the page's own scripts. The two null lists mean no
// address filter. The manager keeps its own reference, so the local one can go at the end of the
// scope.
void add_script(WebKitUserContentManager* manager, const std::string& source) {
  if (source.empty()) return;
  const GBoxPtr<WebKitUserScript, webkit_user_script_unref> script(
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(manager, script.get());
}

}  // namespace

HostWindow::HostWindow(GtkBackend& backend, std::string label, const std::string& start_url)
    : backend_(backend), label_(std::move(label)) {
  const auto& ctx = backend.context();

  content_ = GPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  // The bridge first, so the chrome script and the page find __ORLO_HOST__ in place.
  add_script(content_.get(), ctx.bridge_shim);
#ifdef ORLO_TEST_HOST
  add_script(content_.get(), std::string(orlo_test_report_script));
#endif
  add_script(content_.get(), ctx.chrome_script);
  // The null world name selects the default script world, the one the page's own scripts run in.
  // Registering before connecting the signal loses no message here, because nothing is loaded
  // until the end of the constructor.
  webkit_user_content_manager_register_script_message_handler_with_reply(content_.get(),
                                                                         kBridgeHandler, nullptr);
  connections_.emplace_back(content_.get(), "script-message-with-reply-received::orlo",
                            G_CALLBACK(on_bridge_message), this);
#ifdef ORLO_TEST_HOST
  webkit_user_content_manager_register_script_message_handler(content_.get(), kTestHandler,
                                                              nullptr);
  connections_.emplace_back(content_.get(), "script-message-received::orloTest",
                            G_CALLBACK(on_test_report), this);
#endif

  // The web context, network session and content manager can be set only while the view is being
  // constructed, hence g_object_new with properties instead of setters afterwards. The property
  // list must end with a null.
  view_ = GPtr<WebKitWebView>::retain(WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", backend.web_context(), "network-session",
                   backend.network_session(), "user-content-manager", content_.get(), "settings",
                   backend.settings(), nullptr)));
  // The minimum inner size is the web view's size request.
  gtk_widget_set_size_request(GTK_WIDGET(view_.get()), kWindowSettings.min_width,
                              kWindowSettings.min_height);
  gtk_widget_set_hexpand(GTK_WIDGET(view_.get()), TRUE);
  gtk_widget_set_vexpand(GTK_WIDGET(view_.get()), TRUE);

  // Shown only when the page's web process has died.
  GtkWidget* panel = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  // Holding a reference here keeps the pointer usable for the handlers that show and hide the
  // panel, independently of the widget tree.
  crash_panel_ = GPtr<GtkWidget>::retain(panel);
  gtk_widget_add_css_class(panel, "osd");
  gtk_widget_set_halign(panel, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(panel, GTK_ALIGN_CENTER);
  gtk_widget_set_margin_top(panel, 24);
  gtk_widget_set_margin_bottom(panel, 24);
  gtk_widget_set_margin_start(panel, 24);
  gtk_widget_set_margin_end(panel, 24);
  gtk_box_append(GTK_BOX(panel), gtk_label_new("This window's page stopped working."));
  GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_widget_set_halign(buttons, GTK_ALIGN_CENTER);
  GtkWidget* reload = gtk_button_new_with_label("Reload");
  GtkWidget* close = gtk_button_new_with_label("Close window");
  gtk_box_append(GTK_BOX(buttons), reload);
  gtk_box_append(GTK_BOX(buttons), close);
  gtk_box_append(GTK_BOX(panel), buttons);
  connections_.emplace_back(reload, "clicked", G_CALLBACK(on_reload_clicked), this);
  connections_.emplace_back(close, "clicked", G_CALLBACK(on_close_clicked), this);
  gtk_widget_set_visible(panel, FALSE);

  GtkWidget* overlay = gtk_overlay_new();
  // The view is the overlay's main child and fills the window. The panel floats above it, so
  // showing or hiding the panel does not move or resize the page.
  gtk_overlay_set_child(GTK_OVERLAY(overlay), GTK_WIDGET(view_.get()));
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), panel);

  window_ = GTK_WINDOW(gtk_window_new());
  GtkWindow* window = window_;
  gtk_window_set_title(window, std::string(kProductName).c_str());
  gtk_window_set_decorated(window, kWindowSettings.decorated);
  gtk_window_set_resizable(window, kWindowSettings.resizable);
  gtk_window_set_default_size(window, kWindowSettings.width, kWindowSettings.height);
  gtk_window_set_child(window, overlay);

  WebKitWebView* view = view_.get();
  // Connected before the load below, so that the very first navigation already passes through
  // on_decide_policy. A start address that navigation_allowed rejects would leave the window
  // empty.
  connections_.emplace_back(window, "close-request", G_CALLBACK(on_close_request), this);
  connections_.emplace_back(window, "destroy", G_CALLBACK(on_destroy), this);
  connections_.emplace_back(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
  connections_.emplace_back(view, "create", G_CALLBACK(on_create), this);
  connections_.emplace_back(view, "permission-request", G_CALLBACK(on_permission_request), this);
  connections_.emplace_back(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                            this);
  connections_.emplace_back(view, "load-changed", G_CALLBACK(on_load_changed), this);

  webkit_web_view_load_uri(view, start_url.c_str());
  gtk_window_present(window);
}

HostWindow::~HostWindow() {
  // The handlers hold a raw pointer to this object, so the connections go first, before the
  // members they use are torn down.
  connections_.clear();
  if (content_) {
    webkit_user_content_manager_unregister_script_message_handler(content_.get(), kBridgeHandler,
                                                                  nullptr);
#ifdef ORLO_TEST_HOST
    webkit_user_content_manager_unregister_script_message_handler(content_.get(), kTestHandler,
                                                                  nullptr);
#endif
  }
}

std::optional<std::string> HostWindow::shown_url() const {
  // The returned string belongs to the view, so it is copied. It is null before anything has been
  // loaded, which callers see as no value.
  const char* uri = view_ ? webkit_web_view_get_uri(view_.get()) : nullptr;
  if (!uri) return std::nullopt;
  return std::string(uri);
}

bool HostWindow::maximized() const {
  return gtk_window_is_maximized(window_);
}

void HostWindow::destroy_soon() {
  // A second request, such as a Close command after a click on the panel's button, must not queue
  // a second task. The flag is never reset, since destruction is not called off.
  if (destroy_pending_) return;
  destroy_pending_ = true;
  // The task receives the window and not this object, so it does not depend on HostWindow living
  // that long. The reference released into data is adopted again inside the callback, which keeps
  // the count balanced.
  g_idle_add_once(
      [](gpointer data) {
        // The task holds a reference of its own until the window is destroyed.
        const auto window = GPtr<GtkWindow>::adopt(GTK_WINDOW(data));
        gtk_window_destroy(window.get());
      },
      GPtr<GtkWindow>::retain(window_).release());
}

// Without an edge the window is moved, with one it is resized from that edge. An empty result
// means the request was handed to the window system, not that the drag has finished.
std::optional<CommandError> HostWindow::begin_drag(std::optional<GdkSurfaceEdge> edge) {
  // The surface is null until the window has been realized, so this check has to come before any
  // use of it.
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window_));
  if (!surface || !GDK_IS_TOPLEVEL(surface)) return CommandError{"The window is not shown"};
  GdkSeat* seat = gdk_display_get_default_seat(gdk_surface_get_display(surface));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return CommandError{"No pointer device is available"};
  double x = 0;
  double y = 0;
  // The request carries no GDK input event, so the pointer's place is asked for here, in surface
  // coordinates, and the primary button is assumed to be the one held.
  gdk_surface_get_device_position(surface, pointer, &x, &y, nullptr);
  if (edge) {
    gdk_toplevel_begin_resize(GDK_TOPLEVEL(surface), *edge, pointer, GDK_BUTTON_PRIMARY, x, y,
                              GDK_CURRENT_TIME);
  } else {
    gdk_toplevel_begin_move(GDK_TOPLEVEL(surface), pointer, GDK_BUTTON_PRIMARY, x, y,
                            GDK_CURRENT_TIME);
  }
#ifdef ORLO_TEST_HOST
  // The window tests move the pointer only once the window manager has the drag.
  backend_.report(label_, edge ? "drag-begun resize" : "drag-begun move");
#endif
  return std::nullopt;
}

std::optional<CommandError> HostWindow::apply(WindowAction action) {
  GtkWindow* window = window_;
  switch (action) {
    case WindowAction::State:
      return std::nullopt;
    case WindowAction::Minimize:
      gtk_window_minimize(window);
      return std::nullopt;
    // Maximizing is a request to the window system and may take effect later, so maximized() can
    // still give the old answer right after this returns.
    case WindowAction::ToggleMaximize:
      if (gtk_window_is_maximized(window)) {
        gtk_window_unmaximize(window);
      } else {
        gtk_window_maximize(window);
      }
      return std::nullopt;
    // Goes straight to destruction without raising close-request, so the page is not asked again.
    case WindowAction::Close:
      destroy_soon();
      return std::nullopt;
    case WindowAction::Drag:
      return begin_drag(std::nullopt);
    case WindowAction::ResizeNorth:
      return begin_drag(GDK_SURFACE_EDGE_NORTH);
    case WindowAction::ResizeSouth:
      return begin_drag(GDK_SURFACE_EDGE_SOUTH);
    case WindowAction::ResizeEast:
      return begin_drag(GDK_SURFACE_EDGE_EAST);
    case WindowAction::ResizeWest:
      return begin_drag(GDK_SURFACE_EDGE_WEST);
    case WindowAction::ResizeNorthEast:
      return begin_drag(GDK_SURFACE_EDGE_NORTH_EAST);
    case WindowAction::ResizeNorthWest:
      return begin_drag(GDK_SURFACE_EDGE_NORTH_WEST);
    case WindowAction::ResizeSouthEast:
      return begin_drag(GDK_SURFACE_EDGE_SOUTH_EAST);
    case WindowAction::ResizeSouthWest:
      return begin_drag(GDK_SURFACE_EDGE_SOUTH_WEST);
  }
  // Reached only by a value that has no case above. Returning an empty result here would report
  // success.
  return CommandError{"Unknown window action"};
}

// TRUE stops GTK's default handling, which would destroy the window; FALSE lets it proceed. With a
// live page the window therefore stays open until something else closes it, such as a Close
// action.
gboolean HostWindow::on_close_request(GtkWindow*, gpointer self) {
  auto* me = static_cast<HostWindow*>(self);
#ifdef ORLO_TEST_HOST
  // Lets the window tests know the request arrived, and whether the page was asked.
  me->backend_.report(me->label_, me->page_alive_ ? "os-close-request page" : "os-close-request");
#endif
  // A dead page cannot answer the close request; let the window go rather than strand it.
  if (!me->page_alive_) return FALSE;
  // The length of -1 means the script is null-terminated. No callback is passed, so the outcome of
  // the script is not observed.
  webkit_web_view_evaluate_javascript(me->view_.get(), kCloseRequestScript, -1, nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
  return TRUE;
}

void HostWindow::on_destroy(GtkWindow*, gpointer self) {
  auto* me = static_cast<HostWindow*>(self);
  // The backend owns this object through its window map, so keep this call last and do not touch
  // me after it.
  me->backend_.window_destroyed(me->label_);
}

// Returning TRUE means the decision was made here. A new-window action is refused whatever its
// address. A navigation is used only if it has an address and navigation_allowed accepts it; a
// missing action, request or address counts as a refusal.
gboolean HostWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer self) {
  auto* me = static_cast<HostWindow*>(self);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;  // responses: WebKit's own handling (show, or download)
  }
  // This cast is valid only after the type check above, since response decisions are of a
  // different class.
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(navigation);
  WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  // Pages never open web-view windows of their own; note windows come from vanta_new_window.
  const bool allowed = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri &&
                       navigation_allowed(uri, me->backend_.context().origins);
  if (allowed) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
#ifdef ORLO_TEST_HOST
    // Lets the window tests tell a refused navigation from one that failed to load.
    if (uri) me->backend_.report(me->label_, std::string("navigation-refused ") + uri);
#endif
  }
  return TRUE;
}

// Returning null tells WebKit that no view was made, so the requested window does not open. This
// holds independently of the new-window case in on_decide_policy.
GtkWidget* HostWindow::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;
}

gboolean HostWindow::on_permission_request(WebKitWebView*, WebKitPermissionRequest* request,
                                           gpointer) {
  // The page needs no permission of any kind.
  webkit_permission_request_deny(request);
  return TRUE;
}

// The reason is ignored: a crash and an exceeded memory limit are treated alike. From here until a
// load commits, a close request no longer goes to the page.
void HostWindow::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                           gpointer self) {
  auto* me = static_cast<HostWindow*>(self);
  me->page_alive_ = false;
#ifdef ORLO_TEST_HOST
  me->backend_.report(me->label_, "page-terminated");
#endif
  gtk_widget_set_visible(me->crash_panel_.get(), TRUE);
}

void HostWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* me = static_cast<HostWindow*>(self);
  // Earlier load events do not count, because a load that has only started can still fail. After a
  // crash, Reload leads to a commit, which sets page_alive_ and hides the panel; without the
  // commit the panel stays up.
  if (event == WEBKIT_LOAD_COMMITTED) {
    me->page_alive_ = true;
    gtk_widget_set_visible(me->crash_panel_.get(), FALSE);
  }
}

// The page is not asked, as it is dead when this button shows. Deferring the destruction lets the
// click finish before its button goes away.
void HostWindow::on_close_clicked(GtkButton*, gpointer self) {
  static_cast<HostWindow*>(self)->destroy_soon();
}

void HostWindow::on_reload_clicked(GtkButton*, gpointer self) {
  auto* me = static_cast<HostWindow*>(self);
  webkit_web_view_reload(me->view_.get());
}

// Only a JavaScript string is accepted; an object is answered with an error even if it would
// serialize to valid JSON. TRUE tells WebKit that the reply is taken care of, either here or by
// the backend, which is handed the reply object.
gboolean HostWindow::on_bridge_message(WebKitUserContentManager*, JSCValue* value,
                                       WebKitScriptMessageReply* reply, gpointer self) {
  auto* me = static_cast<HostWindow*>(self);
  if (!jsc_value_is_string(value)) {
    webkit_script_message_reply_return_error_message(reply,
                                                     "The command request is not valid JSON");
    return TRUE;
  }
  // The converted text is a separate allocation that GCharPtr frees. The null check matters
  // because building a std::string from null is undefined.
  const GCharPtr text(jsc_value_to_string(value));
  std::string request(text ? text.get() : "");
  me->backend_.handle_bridge_message(me->label_, std::move(request), reply,
                                     jsc_value_get_context(value));
  return TRUE;
}

#ifdef ORLO_TEST_HOST
// This handler is one-way and has no reply to send. Unlike the bridge, it converts whatever value
// arrives to text without checking its type.
void HostWindow::on_test_report(WebKitUserContentManager*, JSCValue* value, gpointer self) {
  auto* me = static_cast<HostWindow*>(self);
  const GCharPtr text(jsc_value_to_string(value));
  me->backend_.report(me->label_, text ? text.get() : "");
}
#endif

}  // namespace orlo::gtk
