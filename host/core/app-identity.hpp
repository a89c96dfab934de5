#pragma once

#include <string_view>

namespace orlo {

// Fixed at build time; the title bar shows kProductName too.
inline constexpr std::string_view kProductName = "Orlo Money";
// package.json's "version", handed in by the build (host/CMakeLists.txt) so there is one place.
#ifndef ORLO_VERSION
#error "ORLO_VERSION is defined by host/CMakeLists.txt from package.json"
#endif
inline constexpr std::string_view kVersion = ORLO_VERSION;

// The desktop entry's name, the icon's name in the theme and the window's class (the Wayland
// app id), so desktops match the running window to its entry and icon.
#ifndef ORLO_APP_ID
#error "ORLO_APP_ID is defined by host/CMakeLists.txt"
#endif
inline constexpr std::string_view kAppId = ORLO_APP_ID;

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
