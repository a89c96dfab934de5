/*
 * Pins down how a suggested name becomes a file name for a download, how later copies are numbered
 * within the byte limit, and how the outcome is shown to the user and sent to the page. The tests
 * work on fixed strings alone, so no download takes place and no file is created.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/download-name.hpp"
#include "core/json.hpp"

namespace {

TEST(DownloadName, KeepsOnePlainPathComponent) {
  // What follows the last slash or backslash counts, less its leading dot: "../../.bashrc" comes
  // down to ".bashrc" and ends as "bashrc". Where nothing usable remains, as after the final slash
  // of "a/b/", the name becomes "download". The explicit length of 12 covers the line break and
  // the control byte, both of which must disappear from the result.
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
  // Only the last dot starts the extension, so the number lands between "export.tar" and ".gz".
  EXPECT_EQ(orlo::numbered_download_name("export.tar.gz", 2), "export.tar (2).gz");
}

TEST(DownloadName, FitsTheFileSystemsNameLimitOnACharacterBoundary) {
  // 240 characters of Cyrillic (480 bytes), as an attachment name may be.
  std::string stem;
  for (int i = 0; i < 240; ++i) stem += "\xd0\x96";
  const std::string name = stem + ".pdf";
  // The tail takes 4, 8 and 12 bytes for these numbers, so the stem must give up more room as the
  // number grows.
  for (int n : {1, 2, 10000}) {
    const std::string fitted = orlo::numbered_download_name(name, n);
    EXPECT_LE(fitted.size(), orlo::kMaxFileNameBytes) << n;
    // The stem's characters are two bytes wide, so keeping them whole costs at most one byte of
    // the limit. A shorter result would mean that too much was cut.
    EXPECT_GE(fitted.size(), orlo::kMaxFileNameBytes - 1) << n;
    const std::string tail = (n == 1 ? std::string() : " (" + std::to_string(n) + ")") + ".pdf";
    EXPECT_EQ(fitted.substr(fitted.size() - tail.size()), tail) << n;
    const std::string kept = fitted.substr(0, fitted.size() - tail.size());
    EXPECT_EQ(kept, stem.substr(0, kept.size())) << n;
    // The kept part is a prefix of the two-byte characters, so an odd length would end in half of
    // one.
    EXPECT_EQ(kept.size() % 2, 0u) << "a character was cut in half";
  }
  // An "extension" too long to be one is shortened with the rest of the name.
  const std::string dotted = std::string(200, 'a') + "." + std::string(200, 'b');
  EXPECT_EQ(orlo::numbered_download_name(dotted, 1), dotted.substr(0, orlo::kMaxFileNameBytes));
  // Names that fit are left alone.
  const std::string exact(orlo::kMaxFileNameBytes, 'x');
  EXPECT_EQ(orlo::numbered_download_name(exact, 1), exact);
}

TEST(DownloadName, ShowsPlacesInsideHomeWithATilde) {
  struct Case {
    const char* path;
    const char* home;
    const char* shown;
  };
  // A trailing slash on the home folder makes no difference. A home of "/" or an empty one
  // shortens nothing, since otherwise every absolute path would seem to lie inside it.
  const Case cases[] = {
      {"/home/ana/Downloads/orlo-money-2027-01-02.vanta", "/home/ana",
       "~/Downloads/orlo-money-2027-01-02.vanta"},
      {"/home/ana/Downloads/x.csv", "/home/ana/", "~/Downloads/x.csv"},
      {"/home/ana", "/home/ana", "~"},
      // Another user whose name starts the same is not inside this home.
      {"/home/anabel/x.csv", "/home/ana", "/home/anabel/x.csv"},
      {"/media/usb/x.vanta", "/home/ana", "/media/usb/x.vanta"},
      {"/x.vanta", "/", "/x.vanta"},
      {"/srv/x.vanta", "", "/srv/x.vanta"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(orlo::home_relative_path(c.path, c.home), c.shown) << c.path << " in " << c.home;
  }
}

TEST(DownloadName, TellsThePageWhatBecameOfADownload) {
  const std::string saved = orlo::download_outcome_script(
      "blob:orlo://localhost/1f", orlo::DownloadOutcome::saved, "~/Downloads/a.vanta");
  EXPECT_EQ(saved,
            "window.dispatchEvent(new CustomEvent('vanta-download', {detail: "
            "{\"url\":\"blob:orlo://localhost/1f\",\"outcome\":\"saved\",\"place\":\"~/"
            "Downloads/a.vanta\"}}));");
  // A cancelled or failed download names no place, whatever the host passed.
  EXPECT_NE(orlo::download_outcome_script("u", orlo::DownloadOutcome::cancelled, "~/x")
                .find("\"outcome\":\"cancelled\",\"place\":\"\""),
            std::string::npos);
  EXPECT_NE(orlo::download_outcome_script("u", orlo::DownloadOutcome::failed, "")
                .find("\"outcome\":\"failed\""),
            std::string::npos);
  // A hostile file name stays inside its JSON string: the detail parses back whole.
  const std::string place = "~/a\"}));alert(1);//\u2028.csv";
  const std::string script =
      orlo::download_outcome_script("u", orlo::DownloadOutcome::saved, place);
  // Steps over the 9 characters of "{detail: "; the 4 left off at the end are "}));", so exactly
  // the JSON object remains for the parser.
  const auto start = script.find("{detail: ") + 9;
  const auto detail = orlo::json::parse(script.substr(start, script.size() - start - 4));
  ASSERT_TRUE(detail.has_value());
  ASSERT_NE(detail->as_object(), nullptr);
  EXPECT_EQ(*detail->as_object()->at("place").as_string(), place);
}

}  // namespace
