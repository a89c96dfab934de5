/*
 * Turns the arguments into a launch decision and builds the texts for the informational options.
 * Nothing here prints or exits: the caller gets a Launch or a string and acts on it.
 */
#include "core/command-line.hpp"

#include "core/app-identity.hpp"

namespace orlo {

Launch parse_command_line(const std::vector<std::string_view>& args) {
  // This also covers an empty list, so args[1] is read only when it exists.
  if (args.size() <= 1) return {LaunchMode::OpenWindow, {}};
  if (args.size() == 2) {
    if (args[1] == "--help" || args[1] == "-h") return {LaunchMode::ShowHelp, {}};
    if (args[1] == "--version") return {LaunchMode::ShowVersion, {}};
  }
  // Anything else is refused rather than ignored: a mistyped option should not open the app.
  std::string error = "orlo-money: ";
  // Only a lone argument can be called an unknown option; with two or more, the complaint is about
  // the extra one.
  if (args.size() == 2 && args[1].starts_with("-")) {
    error += "unknown option '" + std::string(args[1]) + "'";
  } else {
    // With several arguments the second is named, whatever the first was: "--help extra" reports
    // "extra".
    error += "unexpected argument '" + std::string(args.size() == 2 ? args[1] : args[2]) + "'";
  }
  error += ". Try 'orlo-money --help'.";
  return {LaunchMode::Refuse, std::move(error)};
}

std::string version_text() {
  return std::string(kProductName) + " " + std::string(kVersion) + "\n";
}

// The paths are printed as passed in, so the caller must resolve them first. The default locations
// under Environment are fixed text and do not follow these values.
std::string help_text(const ProfilePlaces& places) {
  std::string text;
  text += "Usage: orlo-money [--help | --version]\n\n";
  text += std::string(kProductName) +
          ": a private ledger for income, spending and monthly budgets.\n"
          "Without options it opens the app's window. It opens no network connection.\n\n";
  text +=
      "Options:\n"
      "  -h, --help  Show this help and exit.\n"
      "  --version   Show the version and exit.\n\n";
  text += "Files:\n";
  text += "  " + places.profile + "\n      the profile: the encrypted vault and window storage\n";
  text += "  " + places.cache + "\n      the web view's cache\n";
  text += "  " + places.downloads + "\n      where backups and CSV exports are saved\n\n";
  text +=
      "Environment:\n"
      "  XDG_DATA_HOME    the profile is XDG_DATA_HOME/orlo-money (default ~/.local/share)\n"
      "  XDG_CACHE_HOME   the cache is XDG_CACHE_HOME/orlo-money (default ~/.cache)\n"
      "  XDG_CONFIG_HOME  user-dirs.dirs there names the download folder (default ~/.config)\n"
      "  DISPLAY, WAYLAND_DISPLAY  the display the window opens on\n";
  return text;
}

}  // namespace orlo
