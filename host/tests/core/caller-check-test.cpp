/*
 * Pins down the checks that decide whether a window may call the host: the form of its label, the
 * URL it shows, and the form of the token given to a new note window. They are plain functions
 * over strings, so the tests need no window and can run in any order. Many refused inputs differ
 * from an accepted one in a single detail, so a loosened check fails on a specific line.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "core/caller-check.hpp"

namespace {

TEST(CallerCheck, LabelsAreMainOrNoteWithDigits) {
  // The last label has 24 digits, more than a 64-bit integer can hold, so the check has to look at
  // characters and not parse a number.
  for (const char* ok : {"main", "note-1", "note-7", "note-0", "note-123456789012345678901234"}) {
    EXPECT_TRUE(orlo::is_app_window_label(ok)) << ok;
  }
  // The digit in one of these is a full-width Unicode 1, which must not pass as an ASCII digit.
  for (const char* bad : {"", "note-", "note-7x", "note-1a", "note--1", "note- 1", "Note-1", "MAIN",
                          "main ", "note-１", "note-+1", "notes-1", "note-1/2"}) {
    EXPECT_FALSE(orlo::is_app_window_label(bad)) << bad;
  }
}

TEST(CallerCheck, NeedsBothLabelAndAppOriginUrl) {
  using std::optional;
  using std::string_view;
  EXPECT_TRUE(orlo::caller_allowed("main", string_view("orlo://localhost/index.html"),
                                   orlo::kCustomSchemesOnly));
  // A query after the path does not affect the origin, and note windows are opened with one.
  EXPECT_TRUE(orlo::caller_allowed("note-3",
                                   string_view("orlo://localhost/index.html?vanta-window=x"),
                                   orlo::kCustomSchemesOnly));
  EXPECT_FALSE(orlo::caller_allowed("note-", string_view("orlo://localhost/index.html"),
                                    orlo::kCustomSchemesOnly));
  EXPECT_FALSE(orlo::caller_allowed("note-7x", string_view("orlo://localhost/index.html"),
                                    orlo::kCustomSchemesOnly));
  EXPECT_FALSE(orlo::caller_allowed("main", string_view("orlo-asset://localhost/index.html"),
                                    orlo::kCustomSchemesOnly));
  EXPECT_FALSE(orlo::caller_allowed("main", string_view("blob:orlo://localhost/abc"),
                                    orlo::kCustomSchemesOnly));
  EXPECT_FALSE(
      orlo::caller_allowed("main", string_view("https://example.com/"), orlo::kCustomSchemesOnly));
  // No URL at all is a refusal, even for a valid label.
  EXPECT_FALSE(orlo::caller_allowed("main", optional<string_view>(), orlo::kCustomSchemesOnly));
  // The local host name is an app origin only where the web view maps it.
  const string_view loopback("http://orlo.localhost/index.html");
  EXPECT_FALSE(orlo::caller_allowed("main", loopback, orlo::kCustomSchemesOnly));
  EXPECT_TRUE(orlo::caller_allowed("main", loopback, orlo::kMappedVirtualHosts));
}

TEST(WindowToken, ChecksLengthAndAlphabetOnly) {
  // A token is 36 characters, each a hex digit of either case or a hyphen; where the hyphens stand
  // is not checked.
  EXPECT_TRUE(orlo::is_window_token("123e4567-e89b-12d3-a456-426614174000"));
  EXPECT_TRUE(orlo::is_window_token("ABCDEF00-0000-0000-0000-000000000000"));
  EXPECT_TRUE(orlo::is_window_token("------------------------------------"));  // alphabet only
  EXPECT_TRUE(orlo::is_window_token("0123456789abcdefABCDEF0123456789abcd"));
  EXPECT_FALSE(orlo::is_window_token(""));
  EXPECT_FALSE(orlo::is_window_token("123e4567-e89b-12d3-a456-42661417400"));    // 35
  EXPECT_FALSE(orlo::is_window_token("123e4567-e89b-12d3-a456-4266141740000"));  // 37
  EXPECT_FALSE(orlo::is_window_token("123e4567-e89b-12d3-a456-42661417400g"));
  EXPECT_FALSE(orlo::is_window_token("123e4567-e89b-12d3-a456-42661417400 "));
  // Still 36 characters, so the alphabet must catch it. An ampersand would start another parameter
  // in the note window's URL.
  EXPECT_FALSE(orlo::is_window_token("123e4567-e89b-12d3-a456-4266141740&x"));
  EXPECT_FALSE(orlo::is_window_token("123e4567-e89b-12d3-a456-42661417400\xc3"));
  // The explicit length keeps the trailing NUL in the view. Built from the bare literal it would
  // end at 35 characters and test the length instead.
  EXPECT_FALSE(
      orlo::is_window_token(std::string_view("123e4567-e89b-12d3-a456-42661417400\0", 36)));
}

}  // namespace
