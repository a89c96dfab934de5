#include "profile.hpp"

#include <glib.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <cerrno>

#include "gobject-ptr.hpp"

namespace orlo::gtk {

namespace {

std::string app_folder(const char* base) {
  const GCharPtr path(g_build_filename(base, "orlo-money", nullptr));
  return path.get();
}

}  // namespace

ProfilePlaces profile_places() {
  const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  return {app_folder(g_get_user_data_dir()), app_folder(g_get_user_cache_dir()),
          downloads ? downloads : g_get_home_dir()};
}

std::optional<std::string> prepare_private_dir(const std::string& dir, const char* what,
                                               std::string& error) {
  const auto refuse = [&](const char* step) -> std::optional<std::string> {
    error = std::string("cannot ") + step + " the " + what + " folder " + dir + ": " +
            g_strerror(errno);
    return std::nullopt;
  };
  if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) return refuse("create");
  if (g_chmod(dir.c_str(), 0700) != 0) return refuse("protect");
  // An existing folder may still be read-only (another owner, a read-only file system): the
  // vault would then fail on its first save, long after start-up, so refuse now.
  if (access(dir.c_str(), W_OK | X_OK) != 0) return refuse("write to");
  return dir;
}

}  // namespace orlo::gtk
