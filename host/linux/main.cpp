// Orlo Money's desktop host: one undecorated GTK window per app window, each holding a
// WebKitGTK web view on the app origin. Reads no configuration; the only arguments it knows
// print the help or the version and exit without opening a window.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "big-stack-thread.hpp"
#include "core/app-identity.hpp"
#include "core/command-line.hpp"
#include "core/static-context.hpp"
#include "gobject-ptr.hpp"
#include "gtk-backend.hpp"
#include "profile.hpp"

// Generated at build time by host/tools/embed-assets.
extern const orlo::AssetEntry orlo_page_assets_entries[];
extern const std::size_t orlo_page_assets_count;
extern const std::string_view orlo_bridge_shim;
extern const std::string_view orlo_chrome_script;
#ifdef ORLO_TEST_HOST
extern const orlo::AssetEntry orlo_test_assets_entries[];
extern const std::size_t orlo_test_assets_count;
#endif

namespace {

using orlo::gtk::GCharPtr;

constexpr int kFatalExit = 101;

[[noreturn]] void fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::_Exit(kFatalExit);
}

[[noreturn]] void cannot_start(const std::string& detail) {
  fatal("Could not start the local application: " + detail);
}

std::string start_path() {
#ifdef ORLO_TEST_HOST
  // The test build may start on one of its own test pages instead of the app.
  if (const char* path = std::getenv("ORLO_TEST_START");
      path && std::string(path).starts_with("/test/")) {
    return path;
  }
#endif
  return std::string(orlo::kStartPath);
}

// The window icon comes from the icon theme by name. Beside the installed theme, look next to
// the executable: the build folder keeps its rendered icons in icons/, and an unpacked or
// relocated install keeps them in ../share/icons.
void use_app_icon() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return;
  GtkIconTheme* theme = gtk_icon_theme_get_for_display(display);
  if (const GCharPtr exe{g_file_read_link("/proc/self/exe", nullptr)}) {
    const GCharPtr dir(g_path_get_dirname(exe.get()));
    for (const char* relative : {"icons", "../share/icons"}) {
      const GCharPtr candidate(g_build_filename(dir.get(), relative, nullptr));
      const GCharPtr resolved(g_canonicalize_filename(candidate.get(), nullptr));
      if (g_file_test(resolved.get(), G_FILE_TEST_IS_DIR)) {
        gtk_icon_theme_add_search_path(theme, resolved.get());
      }
    }
  }
  gtk_window_set_default_icon_name(std::string(orlo::kAppId).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  const orlo::Launch launch = orlo::parse_command_line(args);
  switch (launch.mode) {
    case orlo::LaunchMode::ShowVersion:
      std::fputs(orlo::version_text().c_str(), stdout);
      return 0;
    case orlo::LaunchMode::ShowHelp:
      std::fputs(orlo::help_text(orlo::gtk::profile_places()).c_str(), stdout);
      return 0;
    case orlo::LaunchMode::Refuse:
      std::fprintf(stderr, "%s\n", launch.error.c_str());
      return orlo::kUsageExit;
    case orlo::LaunchMode::OpenWindow:
      break;
  }

  orlo::StaticInputs inputs;
  inputs.assets.emplace_back(orlo_page_assets_entries, orlo_page_assets_count);
#ifdef ORLO_TEST_HOST
  inputs.assets.emplace_back(orlo_test_assets_entries, orlo_test_assets_count);
#endif
  // WebKitGTK serves the page on the custom scheme itself and maps no virtual host.
  inputs.origins = orlo::kCustomSchemesOnly;
  inputs.bridge_shim = orlo_bridge_shim;
  inputs.chrome_script = orlo_chrome_script;

#ifdef ORLO_TEST_HOST
  // Lets the tests see a context that cannot be built.
  if (std::getenv("ORLO_TEST_BREAK_CONTEXT")) inputs.assets.clear();
#endif

  orlo::ContextOutcome built{false, {}, {}};
  if (!orlo::gtk::run_on_big_stack([&] { built = orlo::build_static_context(inputs); })) {
    fatal("unable to create thread with 8MiB stack");
  }
  if (!built.ok) fatal("failed to create the application context: " + built.error);

  g_set_prgname(std::string(orlo::kAppId).c_str());
  g_set_application_name(std::string(orlo::kProductName).c_str());
  if (!gtk_init_check()) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    cannot_start(std::string("cannot open a display (DISPLAY=") + (display ? display : "") +
                 ", WAYLAND_DISPLAY=" + (wayland ? wayland : "") + ")");
  }

  use_app_icon();

  orlo::gtk::GtkBackend backend(built.context);
  if (auto error = backend.start(start_path())) cannot_start(error->text);
  backend.run();
  return 0;
}
