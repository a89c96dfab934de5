/*
 * Carries out the page's JSON requests against the platform's window system. invoke parses the
 * request, picks the command and extracts its one string argument; the private handlers then check
 * the caller and act through windows_. Failures come back as error results, not exceptions, with
 * the text for the page. The only state changed here is the note-window counter.
 */
#include "commands.hpp"

#include "app-identity.hpp"
#include "caller-check.hpp"
#include "json.hpp"
#include "origin.hpp"

namespace orlo {

namespace {

std::string missing_argument(std::string_view command, std::string_view key) {
  return "Invalid argument `" + std::string(key) + "` for command `" + std::string(command) +
         "`: a string is required";
}

// Reads one string member of the command's args object.
const std::string* string_arg(const json::Object* args, std::string_view key) {
  // Null stands for every way the argument can be unusable: no args object, no such key, or a
  // value that is not a string.
  if (!args) return nullptr;
  const auto it = args->find(key);
  return it == args->end() ? nullptr : it->second.as_string();
}

}  // namespace

CommandResult Commands::invoke(std::string_view caller_label, std::string_view request_json) {
  const auto request = json::parse(request_json);
  const json::Object* body = request ? request->as_object() : nullptr;
  if (!body) return CommandResult::error("The command request is not valid JSON");
  const auto command_it = body->find("command");
  const std::string* command = command_it == body->end() ? nullptr : command_it->second.as_string();
  if (!command) return CommandResult::error("The command request names no command");

  // An args member that is not an object counts as absent, so it surfaces below as a missing
  // argument.
  const auto args_it = body->find("args");
  const json::Object* args = args_it == body->end() ? nullptr : args_it->second.as_object();

  if (*command == kWindowCommand) {
    const std::string* action = string_arg(args, "action");
    if (!action) return CommandResult::error(missing_argument(kWindowCommand, "action"));
    return window_command(caller_label, *action);
  }
  if (*command == kNewWindowCommand) {
    const std::string* token = string_arg(args, "token");
    if (!token) return CommandResult::error(missing_argument(kNewWindowCommand, "token"));
    return new_window_command(caller_label, *token);
  }
  return CommandResult::error("Unknown command");
}

// The label is tested first, so the window system is not asked about labels that cannot belong to
// the app. The URL is read anew on each command, because a window may have navigated since the
// last one.
bool Commands::caller_ok(std::string_view caller) {
  if (!is_app_window_label(caller)) return false;
  const auto url = windows_.shown_url(caller);
  if (!url) return false;
  return caller_allowed(caller, std::string_view(*url), origins_);
}

CommandResult Commands::window_command(std::string_view caller, std::string_view action_text) {
  // The action is parsed before the caller check, so a bad action gets the same answer whoever
  // sent it.
  const auto action = parse_window_action(action_text);
  if (!action) {
    return CommandResult::error(
        "Invalid argument `action` for command `vanta_window`: "
        "not one of the window actions");
  }
  if (!caller_ok(caller)) return CommandResult::error(std::string(kFrameCallerError));
  if (auto failure = windows_.apply(caller, *action)) return CommandResult::error(failure->text);
  // Read after the action has been applied, so the reply carries the state that follows it rather
  // than the one before.
  const auto maximized = windows_.is_maximized(caller);
  if (!maximized) {
    // A closed window may be gone already; there is no state left to report.
    if (*action == WindowAction::Close) return CommandResult::value(R"({"maximized":false})");
    return CommandResult::error("The window state cannot be read");
  }
  return CommandResult::value(*maximized ? R"({"maximized":true})" : R"({"maximized":false})");
}

// The checks run before a number is taken, so a refused request does not use one up.
CommandResult Commands::new_window_command(std::string_view caller, std::string_view token) {
  if (!caller_ok(caller)) return CommandResult::error(std::string(kNoteCallerError));
  if (!is_window_token(token)) return CommandResult::error(std::string(kTokenError));
  if (windows_.open_window_count() >= kMaxWindows) {
    return CommandResult::error(std::string(kWindowLimitError));
  }
  // fetch_add returns the old value, so the first note is "note-1". If opening it fails, the
  // number stays spent and the next attempt is "note-2".
  const std::uint64_t number = next_note_.fetch_add(1);
  const std::string label = "note-" + std::to_string(number);
  // The token holds only hex digits and hyphens by now, so it can join the query without escaping.
  const std::string url = app_url(std::string(kStartPath) + "?vanta-window=" + std::string(token));
  if (auto failure = windows_.open_note_window(label, url)) {
    return CommandResult::error(failure->text);
  }
  // A successful result must be JSON text, so the label is returned with its quotes.
  return CommandResult::value(json::quote(label));
}

}  // namespace orlo
