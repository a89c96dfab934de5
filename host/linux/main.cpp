// Orlo Money's desktop host: one undecorated GTK window per app window, each holding a
// WebKitGTK web view on the app origin. Reads no command-line arguments and no configuration.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "big-stack-thread.hpp"
#include "core/app-identity.hpp"
#include "core/static-context.hpp"
#include "gtk-backend.hpp"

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

}  // namespace

int main() {
  orlo::StaticInputs inputs;
  inputs.assets.emplace_back(orlo_page_assets_entries, orlo_page_assets_count);
#ifdef ORLO_TEST_HOST
  inputs.assets.emplace_back(orlo_test_assets_entries, orlo_test_assets_count);
#endif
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

  g_set_prgname("orlo-money");
  g_set_application_name(std::string(orlo::kProductName).c_str());
  if (!gtk_init_check()) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    cannot_start(std::string("cannot open a display (DISPLAY=") + (display ? display : "") +
                 ", WAYLAND_DISPLAY=" + (wayland ? wayland : "") + ")");
  }

  orlo::gtk::GtkBackend backend(built.context);
  if (auto error = backend.start(start_path())) cannot_start(error->text);
  backend.run();
  return 0;
}
