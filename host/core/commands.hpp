#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "origin.hpp"
#include "window-action.hpp"

namespace orlo {

// An error at the bridge boundary: the user-facing text the page's promise rejects with.
struct CommandError {
  std::string text;
};

// Either a JSON result text or an error text.
struct CommandResult {
  bool ok;
  std::string text;

  static CommandResult value(std::string json) { return {true, std::move(json)}; }
  static CommandResult error(std::string message) { return {false, std::move(message)}; }
};

// What a platform backend provides to the commands. Every call runs on the window event loop.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  // The URL the labelled window's web view shows now, or nothing when it cannot be read.
  virtual std::optional<std::string> shown_url(std::string_view label) = 0;
  // Carries out a window action on the labelled window; an error text on failure.
  virtual std::optional<CommandError> apply(std::string_view label, WindowAction action) = 0;
  // Whether the labelled window is maximised, or an error text.
  virtual std::optional<bool> is_maximized(std::string_view label) = 0;
  virtual std::size_t open_window_count() = 0;
  // Opens a note window with the shared window settings and the given start URL.
  virtual std::optional<CommandError> open_note_window(const std::string& label,
                                                       const std::string& url) = 0;
};

// The page's two commands. The request is the JSON text the bridge shim sends:
// {"command": "...", "args": {...}}; the caller's label is the host's own record of which
// window the message came from, never the page's word.
class Commands {
 public:
  Commands(WindowSystem& windows, OriginForms origins) : windows_(windows), origins_(origins) {}

  CommandResult invoke(std::string_view caller_label, std::string_view request_json);

  // Numbers of note windows are never reused within one run.
  std::uint64_t peek_next_note_number() const { return next_note_.load(); }

 private:
  CommandResult window_command(std::string_view caller, std::string_view action);
  CommandResult new_window_command(std::string_view caller, std::string_view token);
  bool caller_ok(std::string_view caller);

  WindowSystem& windows_;
  OriginForms origins_;
  std::atomic<std::uint64_t> next_note_{1};
};

}  // namespace orlo
