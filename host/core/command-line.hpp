#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orlo {

// What the process was asked to do. Started from the menu it gets no arguments and opens the
// window; the two informational options print and exit without touching the display.
enum class LaunchMode { OpenWindow, ShowHelp, ShowVersion, Refuse };

struct Launch {
  LaunchMode mode;
  std::string error;  // for Refuse: the line to print on standard error
};

// argv[0] is the program name and is not an argument.
Launch parse_command_line(const std::vector<std::string_view>& args);

// Where the app keeps things on this machine, resolved from the environment.
struct ProfilePlaces {
  std::string profile;    // the web view's data: the vault lives here
  std::string cache;      // the web view's cache
  std::string downloads;  // where backups and exports are saved
};

std::string version_text();
std::string help_text(const ProfilePlaces& places);

// Exit code for a refused command line (the usual code for a usage error).
inline constexpr int kUsageExit = 2;

}  // namespace orlo
