#pragma once

#include <optional>
#include <string_view>

namespace orlo {

enum class WindowAction {
  State,
  Minimize,
  ToggleMaximize,
  Close,
  Drag,
  ResizeNorth,
  ResizeSouth,
  ResizeEast,
  ResizeWest,
  ResizeNorthEast,
  ResizeNorthWest,
  ResizeSouthEast,
  ResizeSouthWest,
};

// Exactly the thirteen action names; anything else (e.g. "maximize") is not an action.
std::optional<WindowAction> parse_window_action(std::string_view text);
std::string_view window_action_name(WindowAction action);

}  // namespace orlo
