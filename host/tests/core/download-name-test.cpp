/*
 * Checks how a suggested download name becomes one plain file name, and how later copies are
 * numbered within a byte limit. Each test passes strings straight to the functions and shares no
 * state with the others.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/download-name.hpp"

namespace {

// Both slash kinds separate, and only the text after the last one counts. Leading dots then go:
// "../../.bashrc" gives ".bashrc", then "bashrc". Control characters are dropped, not replaced,
// and an empty remainder becomes "download".
TEST(DownloadName, KeepsOnePlainPathComponent) {
  const std::pair<std::string, std::string> cases[] = {
      {"orlo-money-2026-12-15.vanta", "orlo-money-2026-12-15.vanta"},
      {"../../.bashrc", "bashrc"},
      {"/etc/passwd", "passwd"},
      {"..\\..\\evil.vanta", "evil.vanta"},
      {"a/b/", "download"},
      {"..", "download"},
      {".", "download"},
      {"", "download"},
      {"   ", "download"},
      {std::string("re\nport\x01.csv", 12), "report.csv"},
      {".hidden", "hidden"},
      {"Spending – März.csv", "Spending – März.csv"},
  };
  for (const auto& [suggested, expected] : cases) {
    EXPECT_EQ(orlo::safe_download_name(suggested), expected) << suggested;
  }
}

TEST(DownloadName, NumbersLaterCopiesBeforeTheExtension) {
  EXPECT_EQ(orlo::numbered_download_name("orlo-money-2026-12-15.vanta", 1),
            "orlo-money-2026-12-15.vanta");
  EXPECT_EQ(orlo::numbered_download_name("orlo-money-2026-12-15.vanta", 2),
            "orlo-money-2026-12-15 (2).vanta");
  EXPECT_EQ(orlo::numbered_download_name("receipt", 3), "receipt (3)");
  EXPECT_EQ(orlo::numbered_download_name("export.tar.gz", 2), "export.tar (2).gz");
}

TEST(DownloadName, FitsTheFileSystemsNameLimitOnACharacterBoundary) {
  // 240 characters of Cyrillic (480 bytes), as an attachment name may be.
  std::string stem;
  for (int i = 0; i < 240; ++i) stem += "\xd0\x96";
  const std::string name = stem + ".pdf";
  // The number and extension use up the same byte budget: for 10000 the tail " (10000).pdf" takes
  // 12 bytes, so less of the stem survives.
  for (int n : {1, 2, 10000}) {
    const std::string fitted = orlo::numbered_download_name(name, n);
    EXPECT_LE(fitted.size(), orlo::kMaxFileNameBytes) << n;
    // Each stem character is two bytes, so a cut on a character boundary may leave one byte
    // unused, but no more.
    EXPECT_GE(fitted.size(), orlo::kMaxFileNameBytes - 1) << n;
    const std::string tail = (n == 1 ? std::string() : " (" + std::to_string(n) + ")") + ".pdf";
    EXPECT_EQ(fitted.substr(fitted.size() - tail.size()), tail) << n;
    const std::string kept = fitted.substr(0, fitted.size() - tail.size());
    EXPECT_EQ(kept, stem.substr(0, kept.size())) << n;
    EXPECT_EQ(kept.size() % 2, 0u) << "a character was cut in half";
  }
  // An "extension" too long to be one is shortened with the rest of the name.
  const std::string dotted = std::string(200, 'a') + "." + std::string(200, 'b');
  EXPECT_EQ(orlo::numbered_download_name(dotted, 1), dotted.substr(0, orlo::kMaxFileNameBytes));
  // Names that fit are left alone.
  const std::string exact(orlo::kMaxFileNameBytes, 'x');
  // The limit is inclusive.
  EXPECT_EQ(orlo::numbered_download_name(exact, 1), exact);
}

}  // namespace
