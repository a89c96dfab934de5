/*
 * Checks the launch mode, error text, version text and help text that the core returns for given
 * input. The parser runs over a table of argument lists, while the version check reads
 * package.json from the source tree, so it needs the repository at the path compiled in as
 * ORLO_REPO_DIR.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/app-identity.hpp"
#include "core/command-line.hpp"

namespace {

using orlo::LaunchMode;

struct Case {
  // Holds the program name first, as argv does; the row with no words at all must still open the
  // window.
  std::vector<std::string_view> args;
  LaunchMode mode;
  std::string error;
};

TEST(CommandLine, KnowsOnlyHelpAndVersion) {
  const std::vector<Case> cases{
      {{"orlo-money"}, LaunchMode::OpenWindow, ""},
      {{}, LaunchMode::OpenWindow, ""},
      {{"orlo-money", "--help"}, LaunchMode::ShowHelp, ""},
      {{"orlo-money", "-h"}, LaunchMode::ShowHelp, ""},
      {{"orlo-money", "--version"}, LaunchMode::ShowVersion, ""},
      {{"orlo-money", "--verbose"},
       LaunchMode::Refuse,
       "orlo-money: unknown option '--verbose'. Try 'orlo-money --help'."},
      {{"orlo-money", "-V"},
       LaunchMode::Refuse,
       "orlo-money: unknown option '-V'. Try 'orlo-money --help'."},
      {{"orlo-money", "vault.vanta"},
       LaunchMode::Refuse,
       "orlo-money: unexpected argument 'vault.vanta'. Try 'orlo-money --help'."},
      // Options do not combine: the second word is the one refused.
      {{"orlo-money", "--version", "--help"},
       LaunchMode::Refuse,
       "orlo-money: unexpected argument '--help'. Try 'orlo-money --help'."},
  };
  for (const auto& c : cases) {
    // The joined words tell which row of the table a failed check belongs to.
    std::string joined;
    for (auto a : c.args) joined += std::string(a) + " ";
    const auto launch = orlo::parse_command_line(c.args);
    EXPECT_EQ(launch.mode, c.mode) << joined;
    EXPECT_EQ(launch.error, c.error) << joined;
  }
}

TEST(CommandLine, VersionIsPackageJsonVersion) {
  std::ifstream in(ORLO_REPO_DIR "/package.json");
  const std::string json{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The key is matched as text, with exactly one space after the colon. If the file cannot be
  // opened, the text is empty, the search finds nothing and the check fails.
  EXPECT_NE(json.find("\"version\": \"" + std::string(orlo::kVersion) + "\""), std::string::npos);
  EXPECT_EQ(orlo::version_text(), "Orlo Money " + std::string(orlo::kVersion) + "\n");
}

TEST(CommandLine, HelpNamesThePlacesItUses) {
  const auto help = orlo::help_text(
      {"/home/ana/.local/share/orlo-money", "/home/ana/.cache/orlo-money", "/home/ana/Downloads"});
  // The line break is part of the match, so nothing may follow the usage on its first line.
  EXPECT_TRUE(help.starts_with("Usage: orlo-money [--help | --version]\n"));
  for (const char* part :
       {"/home/ana/.local/share/orlo-money", "/home/ana/.cache/orlo-money", "/home/ana/Downloads",
        "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "no network connection"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
}

}  // namespace
