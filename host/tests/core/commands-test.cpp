/*
 * Drives the bridge's command handler with raw JSON requests against an in-memory window system,
 * so no display is needed. A request goes in through invoke() with the label of the calling
 * window; the handler asks the fake for that window's URL, then has it apply an action or open a
 * note window. The tests read the reply text together with the fake's records, which shows both
 * what the page is told and whether a window was touched. Each test makes its own fake and
 * handler, so note numbers start again at 1.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/commands.hpp"

namespace {

using orlo::CommandError;
using orlo::WindowAction;

// A window system in memory: windows by label with the URL each shows.
class FakeWindows : public orlo::WindowSystem {
 public:
  // Doubles as the list of open windows: adding an entry opens one and erasing it closes it. The
  // transparent std::less<> lets find() take a string_view without building a string.
  std::map<std::string, std::string, std::less<>> urls{{"main", "orlo://localhost/index.html"}};
  std::map<std::string, bool, std::less<>> maximized;
  std::vector<std::pair<std::string, WindowAction>> applied;
  std::vector<std::pair<std::string, std::string>> opened;
  // When set, the next openings fail with this text until it is reset.
  std::optional<std::string> fail_open;

  std::optional<std::string> shown_url(std::string_view label) override {
    const auto it = urls.find(label);
    // An unknown or closed label has no URL, which is how the handler comes to refuse a caller
    // that has gone.
    if (it == urls.end()) return std::nullopt;
    return it->second;
  }
  std::optional<CommandError> apply(std::string_view label, WindowAction action) override {
    // Recorded before the action takes effect, so a test can count what got past the handler's
    // checks.
    applied.emplace_back(std::string(label), action);
    if (action == WindowAction::ToggleMaximize) maximized[std::string(label)] ^= true;
    // Needs the label to be open, because erase() does not accept the end iterator that find()
    // gives for a missing one.
    if (action == WindowAction::Close) urls.erase(urls.find(label));
    return std::nullopt;
  }
  std::optional<bool> is_maximized(std::string_view label) override {
    return maximized[std::string(label)];
  }
  std::size_t open_window_count() override { return urls.size(); }
  std::optional<CommandError> open_note_window(const std::string& label,
                                               const std::string& url) override {
    // Returns before anything is recorded, so a failed opening leaves the window count as it was.
    if (fail_open) return CommandError{*fail_open};
    opened.emplace_back(label, url);
    urls[label] = url;
    return std::nullopt;
  }
};

// The action is pasted in without escaping, so it must not contain quotes or backslashes. "drag"
// gives {"command":"vanta_window","args":{"action":"drag"}}.
std::string window_request(const std::string& action) {
  return R"({"command":"vanta_window","args":{"action":")" + action + R"("}})";
}
std::string new_window_request(const std::string& token) {
  return R"({"command":"vanta_new_window","args":{"token":")" + token + R"("}})";
}
constexpr const char* kToken = "123e4567-e89b-12d3-a456-426614174000";

TEST(VantaWindow, AcceptsExactlyTheThirteenActions) {
  FakeWindows windows;
  orlo::Commands commands(windows, orlo::kCustomSchemesOnly);
  for (const char* action : {"state", "minimize", "toggle-maximize", "drag", "resize-north",
                             "resize-south", "resize-east", "resize-west", "resize-north-east",
                             "resize-north-west", "resize-south-east", "resize-south-west"}) {
    const auto result = commands.invoke("main", window_request(action));
    EXPECT_TRUE(result.ok) << action << ": " << result.text;
  }
  // Twelve and not eleven: "state" also goes through apply(), although it changes nothing.
  EXPECT_EQ(windows.applied.size(), 12u);
  for (const char* bad : {"maximize", "Close", "STATE", "", "drag ", "resize-up", "resize"}) {
    const auto result = commands.invoke("main", window_request(bad));
    EXPECT_FALSE(result.ok) << bad;
    // The message must name the argument, which shows that the action was refused and not the
    // caller.
    EXPECT_NE(result.text.find("`action`"), std::string::npos) << result.text;
  }
  EXPECT_EQ(windows.applied.size(), 12u);  // refused before anything happened
  // The thirteenth action comes last because it removes "main" from the fake, after which calls
  // from that label would be refused.
  EXPECT_TRUE(commands.invoke("main", window_request("close")).ok);
}

// The fake starts at false and flips on each toggle, so a reply built from the state before the
// toggle would say false in the second step. The third call shows that reading the state does not
// change it.
TEST(VantaWindow, ReturnsTheMaximisedStateReadAfterTheAction) {
  FakeWindows windows;
  orlo::Commands commands(windows, orlo::kCustomSchemesOnly);
  EXPECT_EQ(commands.invoke("main", window_request("state")).text, R"({"maximized":false})");
  EXPECT_EQ(commands.invoke("main", window_request("toggle-maximize")).text,
            R"({"maximized":true})");
  EXPECT_EQ(commands.invoke("main", window_request("state")).text, R"({"maximized":true})");
}

TEST(VantaWindow, RefusesCallersThatAreNotLocalAppWindows) {
  FakeWindows windows;
  windows.urls["note-"] = "orlo://localhost/index.html";
  windows.urls["note-7x"] = "orlo://localhost/index.html";
  windows.urls["note-2"] = "orlo-asset://localhost/index.html";
  windows.urls["note-3"] = "blob:orlo://localhost/abc";
  windows.urls["note-4"] = "https://example.com/";
  // A local server reached through the app's local host name, on a backend without virtual hosts.
  windows.urls["note-5"] = "http://orlo.localhost/index.html";
  orlo::Commands commands(windows, orlo::kCustomSchemesOnly);
  // The first two have a good URL but a bad label, the next four a good label but a foreign URL,
  // and the last two are not open at all. All get the same message, so the reply does not say
  // which check failed.
  for (const char* label :
       {"note-", "note-7x", "note-2", "note-3", "note-4", "note-5", "note-9", "other"}) {
    const auto result = commands.invoke(label, window_request("minimize"));
    EXPECT_FALSE(result.ok) << label;
    EXPECT_EQ(result.text, "Only a local app window can control its own frame") << label;
  }
  EXPECT_TRUE(windows.applied.empty());
}

TEST(VantaWindow, ActsOnTheCallingWindowOnly) {
  FakeWindows windows;
  windows.urls["note-1"] = "orlo://localhost/index.html?vanta-window=x";
  orlo::Commands commands(windows, orlo::kCustomSchemesOnly);
  // A "window" member in the args is not the host's record of the caller.
  commands.invoke("note-1",
                  R"({"command":"vanta_window","args":{"action":"minimize","window":"main"}})");
  // An assertion and not an expectation, since the next line indexes the first element.
  ASSERT_EQ(windows.applied.size(), 1u);
  EXPECT_EQ(windows.applied[0].first, "note-1");
}

TEST(Bridge, RefusesMalformedRequests) {
  FakeWindows windows;
  orlo::Commands commands(windows, orlo::kCustomSchemesOnly);
  for (const char* bad :
       {"", "null", "[]", "{}", R"({"command":1})", R"({"command":"vanta_window"})",
        R"({"command":"vanta_window","args":{"action":5}})",
        R"({"command":"vanta_window","args":"drag"})",
        R"({"command":"vanta_new_window","args":{}})",
        R"({"command":"plugin:shell|open","args":{}})",
        R"({"command":"vanta_window ","args":{"action":"state"}})"}) {
    // Broken input must come back as an ordinary failed result, even an empty string or JSON of
    // the wrong type. Command names match exactly, so a trailing space is enough to be refused.
    EXPECT_FALSE(commands.invoke("main", bad).ok) << bad;
  }
  EXPECT_TRUE(windows.applied.empty());
  EXPECT_TRUE(windows.opened.empty());
}

TEST(VantaNewWindow, NumbersNoteWindowsAndNeverReusesNumbers) {
  FakeWindows windows;
  orlo::Commands commands(windows, orlo::kCustomSchemesOnly);
  // The reply is JSON, so the label comes back with its quotes.
  EXPECT_EQ(commands.invoke("main", new_window_request(kToken)).text, R"("note-1")");
  ASSERT_EQ(windows.opened.size(), 1u);
  EXPECT_EQ(windows.opened[0].second,
            std::string("orlo://localhost/index.html?vanta-window=") + kToken);
  windows.urls.erase("note-1");  // closed in between
  EXPECT_EQ(commands.invoke("note-1" /* gone */, new_window_request(kToken)).text,
            "Only a local app window can open a note window");
  // Number 1 is free again but stays used, and the refused call just above took none, so the next
  // is 2.
  EXPECT_EQ(commands.invoke("main", new_window_request(kToken)).text, R"("note-2")");
  // A note window may open another.
  EXPECT_EQ(commands.invoke("note-2", new_window_request(kToken)).text, R"("note-3")");
}

TEST(VantaNewWindow, ChecksCallerThenTokenThenCount) {
  FakeWindows windows;
  windows.urls["note-"] = "orlo://localhost/index.html";
  orlo::Commands commands(windows, orlo::kCustomSchemesOnly);
  // Both the label and the token are bad here; the caller's message wins, so a stranger learns
  // nothing about its token.
  EXPECT_EQ(commands.invoke("note-", new_window_request("bad")).text,
            "Only a local app window can open a note window");
  for (const char* token :
       {"", "123e4567-e89b-12d3-a456-42661417400", "123e4567-e89b-12d3-a456-42661417400z",
        "123e4567-e89b-12d3-a456-4266141740&a"}) {
    EXPECT_EQ(commands.invoke("main", new_window_request(token)).text, "Invalid window capability");
  }
  EXPECT_EQ(commands.peek_next_note_number(), 1u);  // refusals take no number
}

TEST(VantaNewWindow, AllowsEightWindowsInAll) {
  FakeWindows windows;
  orlo::Commands commands(windows, orlo::kCustomSchemesOnly);
  // The main window counts towards the limit: 1 + 7 notes = 8, so the eighth note is refused.
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(commands.invoke("main", new_window_request(kToken)).text,
              "\"note-" + std::to_string(i) + "\"");
  }
  EXPECT_EQ(windows.open_window_count(), 8u);
  const auto refused = commands.invoke("note-7", new_window_request(kToken));
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.text, "Up to eight note windows can be open at once");
  windows.urls.erase("note-3");
  // Closing note-3 brings the count down to 7 and makes room. The new window is note-8, which
  // shows that the refusal took no number and that 3 is not handed out again.
  EXPECT_EQ(commands.invoke("main", new_window_request(kToken)).text, R"("note-8")");
}

TEST(VantaNewWindow, AFailedCreationStillUsesItsNumber) {
  FakeWindows windows;
  orlo::Commands commands(windows, orlo::kCustomSchemesOnly);
  windows.fail_open = "The window could not be created";
  // The window system's own text reaches the page unchanged.
  EXPECT_EQ(commands.invoke("main", new_window_request(kToken)).text,
            "The window could not be created");
  windows.fail_open.reset();
  // Number 1 went to the failed attempt. The number is spent once creation is tried, unlike a
  // refused caller, token or count, which leaves it alone.
  EXPECT_EQ(commands.invoke("main", new_window_request(kToken)).text, R"("note-2")");
}

}  // namespace
