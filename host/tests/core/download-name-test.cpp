#include <gtest/gtest.h>

#include <string>

#include "core/download-name.hpp"

namespace {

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

}  // namespace
