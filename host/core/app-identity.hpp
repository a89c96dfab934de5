#pragma once

#include <string_view>

namespace orlo {

// Fixed at build time; the title bar shows kProductName too.
inline constexpr std::string_view kProductName = "Orlo Money";
inline constexpr std::string_view kVersion = "0.2.0";

struct WindowSettings {
  int width;
  int height;
  int min_width;
  int min_height;
  bool decorated;
  bool resizable;
};

// Main window and note windows share these settings.
inline constexpr WindowSettings kWindowSettings{1100, 760, 340, 520, false, true};

inline constexpr std::string_view kMainLabel = "main";
inline constexpr std::string_view kStartPath = "/index.html";

// The two commands are the page's whole capability set.
inline constexpr std::string_view kWindowCommand = "vanta_window";
inline constexpr std::string_view kNewWindowCommand = "vanta_new_window";

// Main window plus note windows.
inline constexpr std::size_t kMaxWindows = 8;

}  // namespace orlo
