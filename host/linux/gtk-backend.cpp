/*
 * Runs the app's windows on WebKitGTK. It sets up one web session and context, serves the page's
 * files from the asset tables over a custom scheme and keeps the open windows in a map by label.
 * start() has to succeed before run(), which blocks until the last window is gone. A page's
 * message is queued as an idle task, passed to the commands and answered from there; the commands
 * call back into this class to act on windows. Downloads follow their own chain of signal
 * handlers, from the save dialog to a script that tells the page the outcome.
 */
#include "gtk-backend.hpp"

#include <glib/gstdio.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "core/app-identity.hpp"
#include "core/download-name.hpp"
#include "core/origin.hpp"
#include "profile.hpp"

namespace orlo::gtk {

namespace {

// Answers a request with a status and a zero-length body. The local references to the stream and
// the response are dropped on return; WebKit holds its own for as long as it needs them.
void finish_empty(WebKitURISchemeRequest* request, guint status, const char* reason) {
  const auto stream = GPtr<GInputStream>::adopt(g_memory_input_stream_new());
  const auto response =
      GPtr<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), 0));
  webkit_uri_scheme_response_set_status(response.get(), status, reason);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Finds the feature by its identifier at run time, so a WebKit build that does not list that name
// is left unchanged and nothing is reported.
void enable_feature(WebKitSettings* settings, const char* identifier) {
  const GBoxPtr<WebKitFeatureList, webkit_feature_list_unref> features(
      webkit_settings_get_all_features());
  for (gsize i = 0; i < webkit_feature_list_get_length(features.get()); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features.get(), i);
    if (g_strcmp0(webkit_feature_get_identifier(feature), identifier) == 0) {
      webkit_settings_set_feature_enabled(settings, feature, TRUE);
    }
  }
}

// Downloads (a backup file, a CSV export, an attachment) ask where to save with the desktop's
// save dialog, opened on the page's file name in the user's download folder. Cancel writes
// nothing. The page hears what became of each one (the "vanta-download" event), so it can say
// where the file went, or that nothing was saved.
const char* download_folder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  // The lookup gives null when the user has no download folder configured. Both strings belong to
  // GLib and must not be freed.
  return folder ? folder : g_get_home_dir();
}

std::string download_url(WebKitDownload* download) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

void tell_page(WebKitDownload* download, orlo::DownloadOutcome outcome, std::string_view place) {
  // Told once: a cancelled download also ends with "finished".
  if (g_object_get_data(G_OBJECT(download), "orlo-told")) return;
  // The mark is stored on the download itself and set before the view is looked up, so the first
  // outcome reported is final even if no page is there to hear it.
  g_object_set_data(G_OBJECT(download), "orlo-told", GINT_TO_POINTER(1));
  WebKitWebView* view = webkit_download_get_web_view(download);
  if (!view) return;
  const std::string script = orlo::download_outcome_script(download_url(download), outcome, place);
  // The script is sent without a callback, so an error inside it goes unnoticed here.
  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

void on_download_failed(WebKitDownload* download, GError* error, gpointer) {
  // This is the code that webkit_download_cancel() leads to when the save dialog is dismissed;
  // every other error counts as a failure.
  const bool cancelled = error && g_error_matches(error, WEBKIT_DOWNLOAD_ERROR,
                                                  WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
  tell_page(download, cancelled ? orlo::DownloadOutcome::cancelled : orlo::DownloadOutcome::failed,
            "");
}

void on_download_finished(WebKitDownload* download, gpointer) {
  // "finished" also follows a failure, but by then tell_page() has its mark and ignores the
  // "saved" sent from here.
  const char* path = webkit_download_get_destination(download);
  tell_page(download, orlo::DownloadOutcome::saved,
            orlo::home_relative_path(path ? path : "", g_get_home_dir()));
}

// One open save dialog and the download waiting on it.
struct SaveRequest {
  // Our own reference, because the user may take any length of time to answer and the download has
  // to exist until then.
  GPtr<WebKitDownload> download;
  // GTK does not keep native dialogs alive by itself, so dropping this reference early would end
  // the dialog.
  GPtr<GtkFileChooserNative> chooser;
};

G_GNUC_BEGIN_IGNORE_DEPRECATIONS  // GtkFileChooserNative: GTK 4.8 has no GtkFileDialog yet

    void
    on_save_response(GtkNativeDialog*, int response, gpointer data) {
  // Takes back what decide_destination() released; the dialog and download references go when this
  // handler returns, whichever way it leaves.
  const std::unique_ptr<SaveRequest> request(static_cast<SaveRequest*>(data));
  WebKitDownload* download = request->download.get();
  GCharPtr path;
  if (response == GTK_RESPONSE_ACCEPT) {
    const GPtr<GFile> file =
        GPtr<GFile>::adopt(gtk_file_chooser_get_file(GTK_FILE_CHOOSER(request->chooser.get())));
    // The path stays null for a place with no local path, such as some remote locations, and that
    // is then treated like a cancel.
    if (file) path.reset(g_file_get_path(file.get()));
  }
  if (!path) {
    webkit_download_cancel(download);
    return;
  }
  // The dialog has asked before replacing a file of that name.
  webkit_download_set_allow_overwrite(download, TRUE);
  // Setting the destination lets the waiting download continue, so the overwrite permission has to
  // be given before it.
  webkit_download_set_destination(download, path.get());
}

gboolean decide_destination(WebKitDownload* download, const gchar* suggested, gpointer) {
  GtkWindow* parent = nullptr;
  if (WebKitWebView* view = webkit_download_get_web_view(download)) {
    // The dialog is modal to the window that started the download; without a view it opens with no
    // parent.
    parent = GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(view)));
  }
  auto request = std::make_unique<SaveRequest>();
  request->download = GPtr<WebKitDownload>::retain(download);
  request->chooser = GPtr<GtkFileChooserNative>::adopt(gtk_file_chooser_native_new(
      "Save File", parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel"));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(request->chooser.get());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(request->chooser.get()), TRUE);
  const GPtr<GFile> folder = GPtr<GFile>::adopt(g_file_new_for_path(download_folder()));
  gtk_file_chooser_set_current_folder(chooser, folder.get(), nullptr);
  // Number 1 adds no suffix, so this step only enforces the length limit: "../backup.csv" is
  // offered as "backup.csv".
  const std::string name =
      orlo::numbered_download_name(orlo::safe_download_name(suggested ? suggested : ""), 1);
  gtk_file_chooser_set_current_name(chooser, name.c_str());
  GtkNativeDialog* dialog = GTK_NATIVE_DIALOG(request->chooser.get());
  // Ownership passes to the response handler here. The dialog pointer was taken beforehand because
  // the request can no longer be reached through this variable.
  g_signal_connect(dialog, "response", G_CALLBACK(on_save_response), request.release());
  gtk_native_dialog_show(dialog);
  // The download waits until the dialog sets its destination or cancels it.
  return TRUE;
}

G_GNUC_END_IGNORE_DEPRECATIONS

void on_download_started(WebKitNetworkSession*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_download_finished), nullptr);
}

// All that a queued call needs once the web view's signal has returned: copies of the texts and
// its own references to the reply and the script context. The backend is only borrowed, so it must
// outlive the queued call.
struct PendingCall {
  GtkBackend* backend;
  std::string label;
  std::string request;
  GBoxPtr<WebKitScriptMessageReply, webkit_script_message_reply_unref> reply;
  GPtr<JSCContext> js;  // the reply's value must live in the calling page's context
};

}  // namespace

GtkBackend::GtkBackend(const StaticContext& context) : context_(context) {}

GtkBackend::~GtkBackend() {
  // The windows were built with a reference to this backend, so they go first, while its other
  // members still exist.
  windows_.clear();
}

std::optional<StartError> GtkBackend::start(const std::string& start_path) {
  // The profile (and with it the vault) is per user and stable across runs and updates.
  std::string error;
  const ProfilePlaces places = profile_places();
  // Both folders are prepared before any web object is created, so a failure here returns with
  // nothing to undo.
  const auto data_dir = prepare_private_dir(places.profile, "profile", error);
  if (!data_dir) return StartError{error};
  const auto cache_dir = prepare_private_dir(places.cache, "cache", error);
  if (!cache_dir) return StartError{error};

  session_ = GPtr<WebKitNetworkSession>::adopt(
      webkit_network_session_new(data_dir->c_str(), cache_dir->c_str()));
  web_context_ = GPtr<WebKitWebContext>::adopt(webkit_web_context_new());
  // Connected on the session rather than on a view, so one handler covers the downloads of all
  // windows that use it.
  downloads_ = std::make_unique<SignalConnection>(session_.get(), "download-started",
                                                  G_CALLBACK(on_download_started), nullptr);
  if (!session_ || !web_context_) return StartError{"the web view runtime is unavailable"};

  WebKitWebContext* web = web_context_.get();
  // The schemes are registered before the first window is made, since its page is loaded through
  // them. The temporary strings supply the terminator the C functions need and last until each
  // call returns.
  webkit_web_context_register_uri_scheme(web, std::string(kAppScheme).c_str(), serve_app, this,
                                         nullptr);
  webkit_web_context_register_uri_scheme(web, std::string(kAssetScheme).c_str(), serve_nothing,
                                         this, nullptr);
  // A secure context: IndexedDB, Web Crypto, Web Locks and BroadcastChannel for the page.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web);
  webkit_security_manager_register_uri_scheme_as_secure(security, std::string(kAppScheme).c_str());
  webkit_security_manager_register_uri_scheme_as_secure(security,
                                                        std::string(kAssetScheme).c_str());

  settings_ = GPtr<WebKitSettings>::adopt(webkit_settings_new());
  WebKitSettings* settings = settings_.get();
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  enable_feature(settings, "StorageAPI");  // navigator.storage.persist()
  enable_feature(settings, "StorageAPIEstimate");

  // The loop exists before the first window because window_destroyed() quits it when the last one
  // closes.
  loop_.reset(g_main_loop_new(nullptr, FALSE));
  const std::string label(kMainLabel);
  windows_.emplace(label, std::make_unique<HostWindow>(*this, label, app_url(start_path)));
  return std::nullopt;
}

void GtkBackend::run() {
  // With no windows left nothing would quit the loop any more, so starting it would block for
  // good.
  if (!windows_.empty()) g_main_loop_run(loop_.get());
}

// The pointer is borrowed and is null for an unknown label. Callers look it up afresh each time,
// because a window can close while a command is still queued.
HostWindow* GtkBackend::find(std::string_view label) {
  const auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

std::optional<std::string> GtkBackend::shown_url(std::string_view label) {
  HostWindow* window = find(label);
  // A closed window has no readable URL, which makes the caller check refuse the command.
  if (!window) return std::nullopt;
  return window->shown_url();
}

std::optional<CommandError> GtkBackend::apply(std::string_view label, WindowAction action) {
  HostWindow* window = find(label);
  if (!window) return CommandError{"The window is no longer open"};
  return window->apply(action);
}

std::optional<bool> GtkBackend::is_maximized(std::string_view label) {
  HostWindow* window = find(label);
  if (!window) return std::nullopt;
  return window->maximized();
}

std::optional<CommandError> GtkBackend::open_note_window(const std::string& label,
                                                         const std::string& url) {
  // Checked before the window is built: emplace would otherwise construct a second one and then
  // discard it because the key is taken.
  if (find(label)) return CommandError{"A window with this label is already open"};
  windows_.emplace(label, std::make_unique<HostWindow>(*this, label, url));
  return std::nullopt;
}

void GtkBackend::handle_bridge_message(const std::string& label, std::string request,
                                       WebKitScriptMessageReply* reply, JSCContext* js) {
  // Commands run as their own task on the window loop, never inside the web view's signal.
  auto call = std::make_unique<PendingCall>(
      PendingCall{this, label, std::move(request),
                  decltype(PendingCall::reply)(webkit_script_message_reply_ref(reply)),
                  GPtr<JSCContext>::retain(js)});
  g_idle_add_once(
      [](gpointer data) {
        // Frees the call and its references on both branches, after exactly one reply has been
        // sent.
        const std::unique_ptr<PendingCall> pending(static_cast<PendingCall*>(data));
        const CommandResult result =
            pending->backend->commands_.invoke(pending->label, pending->request);
        if (result.ok) {
          // The shim parses the JSON text itself.
          const auto value =
              GPtr<JSCValue>::adopt(jsc_value_new_string(pending->js.get(), result.text.c_str()));
          webkit_script_message_reply_return_value(pending->reply.get(), value.get());
        } else {
          webkit_script_message_reply_return_error_message(pending->reply.get(),
                                                           result.text.c_str());
        }
      },
      call.release());
}

void GtkBackend::window_destroyed(const std::string& label) {
  const auto it = windows_.find(label);
  if (it == windows_.end()) return;
  // Free the window object after its destroy signal has finished.
  HostWindow* gone = it->second.release();
  // The entry goes at once, so from here on lookups and the emptiness test below no longer see the
  // closing window.
  windows_.erase(it);
  g_idle_add_once([](gpointer data) { delete static_cast<HostWindow*>(data); }, gone);
  // Closing the last window is what makes run() return.
  if (windows_.empty() && loop_) g_main_loop_quit(loop_.get());
}

void GtkBackend::serve_app(WebKitURISchemeRequest* request, gpointer self) {
  auto* me = static_cast<GtkBackend*>(self);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const auto head = uri ? split_url_head(uri) : std::nullopt;
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (!head || head->authority != kCustomSchemeHost || !path) {
    finish_empty(request, 404, "Not Found");
    return;
  }
  // An unknown path gets a 404 with no body: the page only asks for keys that exist.
  auto found = load_asset(me->context_.assets, path);
  if (!found.asset) {
    // A damaged asset is kept apart from an unknown path, so it shows up as a server error instead
    // of a missing file.
    if (found.error == AssetError::Corrupt) {
      finish_empty(request, 500, "Internal Server Error");
    } else {
      finish_empty(request, 404, "Not Found");
    }
    return;
  }
  // The body moves to the heap so that GBytes can point at it without another copy. WebKit may
  // read the stream after this function has returned, so the vector is deleted only with the last
  // reference to the bytes.
  auto* body = new std::vector<unsigned char>(std::move(found.asset->body));
  const GBoxPtr<GBytes, g_bytes_unref> bytes(g_bytes_new_with_free_func(
      body->data(), body->size(),
      [](gpointer data) { delete static_cast<std::vector<unsigned char>*>(data); }, body));
  const auto stream = GPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  const auto response = GPtr<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(
      stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get()))));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(response.get(), found.asset->content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", found.asset->content_type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy",
                              std::string(me->context_.content_security_policy).c_str());
  // Makes WebKit go by the declared content type instead of guessing one from the body.
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void GtkBackend::serve_nothing(WebKitURISchemeRequest* request, gpointer) {
  // The asset origin exists for the navigation guard only; it serves nothing.
  finish_empty(request, 404, "Not Found");
}

#ifdef ORLO_TEST_HOST
// Appends one timestamped line to the file named in the environment, and does nothing when that is
// unset or cannot be opened. Opening and closing for every line puts each one on file before the
// next step runs.
void GtkBackend::report(const std::string& label, const std::string& line) {
  const char* file = std::getenv("ORLO_TEST_REPORT");
  if (!file || !*file) return;
  FILE* out = std::fopen(file, "a");
  if (!out) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Whole seconds and nanoseconds are joined into milliseconds: 5 s and 250000000 ns give 5250.
  const long long ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  std::fprintf(out, "%lld %s %s\n", ms, label.c_str(), line.c_str());
  std::fclose(out);
}
#endif

}  // namespace orlo::gtk
