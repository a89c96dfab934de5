/* Benchmark baseline: the plainest WebKitGTK window that shows the same built page, read from
 * disk through a custom scheme, with the same first-paint reporter as the test host. Prints
 * "<epoch ms> first-paint" on standard output. Usage: orlo-bare-window PAGE_DIR REPORT_SCRIPT */
#include <time.h>
#include <webkit/webkit.h>

/* Borrowed from argv and set in main before the load starts, so serve can read it without a check. */
static const char* page_dir;

/* Answers one request for the bare scheme by joining its path to page_dir: with PAGE_DIR "dist",
   "/index.html" opens "dist/index.html". Each branch finishes the request exactly once, with
   either an error or a response. */
static void serve(WebKitURISchemeRequest* request, gpointer data) {
  (void)data;
  const char* path = webkit_uri_scheme_request_get_path(request);
  char* file = g_build_filename(page_dir, path, NULL);
  GFile* f = g_file_new_for_path(file);
  GError* error = NULL;
  GFileInputStream* stream = g_file_read(f, NULL, &error);
  if (!stream) {
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
  } else {
    /* The length -1 means unknown, so WebKit reads the stream to its end. */
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(G_INPUT_STREAM(stream), -1);
    /* Other suffixes leave type NULL, and the response then goes out with no content type set. */
    const char* type = g_str_has_suffix(path, ".js")     ? "text/javascript"
                       : g_str_has_suffix(path, ".css")  ? "text/css"
                       : g_str_has_suffix(path, ".html") ? "text/html"
                                                         : NULL;
    if (type) webkit_uri_scheme_response_set_content_type(response, type);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
  }
  g_object_unref(f);
  g_free(file);
}

static void on_report(WebKitUserContentManager* manager, JSCValue* value, gpointer data) {
  (void)manager;
  (void)data;
  char* text = jsc_value_to_string(value);
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  /* Seconds are widened before the multiplication so that the milliseconds cannot overflow a
     narrower time_t: 5 s and 250000000 ns print as 5250. */
  printf("%lld main %s\n", (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000, text);
  /* Output to a pipe is fully buffered, so without the flush a reading process would not see the
     line until exit. */
  fflush(stdout);
  g_free(text);
}

static void on_destroy(GtkWidget* w, gpointer loop) {
  (void)w;
  g_main_loop_quit(loop);
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  page_dir = argv[1];
  char* script = NULL;
  if (!g_file_get_contents(argv[2], &script, NULL, NULL)) return 2;
  gtk_init();
  GMainLoop* loop = g_main_loop_new(NULL, FALSE);
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "bare", serve, NULL, NULL);
  /* A secure scheme is treated like https, for example in mixed-content checks. */
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), "bare");
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  /* Injection at document start puts the reporter in place before the page's own scripts run. The
     two NULL lists apply no URL filter. */
  WebKitUserScript* user =
      webkit_user_script_new(script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, NULL, NULL);
  webkit_user_content_manager_add_script(content, user);
  /* The script posts through window.webkit.messageHandlers.orloTest, so this name and the signal
     detail below must stay the same. */
  webkit_user_content_manager_register_script_message_handler(content, "orloTest", NULL);
  g_signal_connect(content, "script-message-received::orloTest", G_CALLBACK(on_report), NULL);
  /* Both properties can be set only at construction, so the context and the content manager must
     exist before the view. */
  GtkWidget* view = g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                 "user-content-manager", content, NULL);
  GtkWidget* window = gtk_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window), 1100, 760);
  gtk_window_set_child(GTK_WINDOW(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), loop);
  /* The load comes after the scheme, script and message handler are set up, because the page
     depends on all three. */
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://localhost/index.html");
  gtk_window_present(GTK_WINDOW(window));
  g_main_loop_run(loop);
  return 0;
}
