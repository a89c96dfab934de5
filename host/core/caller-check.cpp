/*
 * Decides from plain text whether a window may issue commands and whether a token is well formed.
 * The checks keep no state, and caller_allowed combines the label test with the origin test.
 */
#include "caller-check.hpp"

#include "origin.hpp"

namespace orlo {

bool is_app_window_label(std::string_view label) {
  if (label == "main") return true;
  constexpr std::string_view kNote = "note-";
  // A bare "note-" must be refused here, since the digit loop would have nothing to reject.
  if (!label.starts_with(kNote) || label.size() == kNote.size()) return false;
  for (char c : label.substr(kNote.size())) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool caller_allowed(std::string_view label, const std::optional<std::string_view>& shown_url,
                    OriginForms forms) {
  return is_app_window_label(label) && shown_url.has_value() &&
         is_app_origin_url(*shown_url, forms);
}

bool is_window_token(std::string_view token) {
  if (token.size() != 36) return false;
  for (char c : token) {
    const bool ok =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace orlo
