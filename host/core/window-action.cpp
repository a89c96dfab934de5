/*
 * Translates between action names and WindowAction values, with both directions reading the same
 * table.
 */
#include "window-action.hpp"

#include <array>
#include <utility>

namespace orlo {

namespace {

// The size is written out. A further row without a larger size does not compile, while a missing
// row would leave an empty name paired with State.
constexpr std::array<std::pair<std::string_view, WindowAction>, 13> kActions{{
    {"state", WindowAction::State},
    {"minimize", WindowAction::Minimize},
    {"toggle-maximize", WindowAction::ToggleMaximize},
    {"close", WindowAction::Close},
    {"drag", WindowAction::Drag},
    {"resize-north", WindowAction::ResizeNorth},
    {"resize-south", WindowAction::ResizeSouth},
    {"resize-east", WindowAction::ResizeEast},
    {"resize-west", WindowAction::ResizeWest},
    {"resize-north-east", WindowAction::ResizeNorthEast},
    {"resize-north-west", WindowAction::ResizeNorthWest},
    {"resize-south-east", WindowAction::ResizeSouthEast},
    {"resize-south-west", WindowAction::ResizeSouthWest},
}};

}  // namespace

// The comparison is exact and case-sensitive, so "Close" gives nothing.
std::optional<WindowAction> parse_window_action(std::string_view text) {
  for (const auto& [name, action] : kActions) {
    if (name == text) return action;
  }
  return std::nullopt;
}

std::string_view window_action_name(WindowAction action) {
  for (const auto& [name, value] : kActions) {
    if (value == action) return name;
  }
  // An empty name marks a value that has no row.
  return {};
}

}  // namespace orlo
