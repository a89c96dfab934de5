#pragma once

#include <optional>
#include <string_view>

#include "origin.hpp"

namespace orlo {

inline constexpr std::string_view kFrameCallerError =
    "Only a local app window can control its own frame";
inline constexpr std::string_view kNoteCallerError =
    "Only a local app window can open a note window";
inline constexpr std::string_view kTokenError = "Invalid window capability";
inline constexpr std::string_view kWindowLimitError =
    "Up to eight note windows can be open at once";

// "main", or "note-" followed by one or more ASCII digits.
bool is_app_window_label(std::string_view label);

// The label check plus the shown URL on the app origin; an unreadable URL fails.
bool caller_allowed(std::string_view label, const std::optional<std::string_view>& shown_url,
                    OriginForms forms);

// 36 characters, each a decimal digit, A-F in either case, or "-".
bool is_window_token(std::string_view token);

}  // namespace orlo
