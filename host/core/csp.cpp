/*
 * Extracts the policy text from an HTML document by plain string search, without parsing the
 * markup.
 */
#include "csp.hpp"

namespace orlo {

std::optional<std::string> meta_policy_of(std::string_view html) {
  constexpr std::string_view kMarker = "http-equiv=\"Content-Security-Policy\"";
  const auto at = html.find(kMarker);
  if (at == std::string_view::npos) return std::nullopt;
  constexpr std::string_view kContent = "content=\"";
  // The search starts after the marker, so the content attribute must follow http-equiv.
  const auto start = html.find(kContent, at + kMarker.size());
  const auto tag_end = html.find('>', at);
  // A match past the closing bracket belongs to a later element and does not count.
  if (start == std::string_view::npos || start > tag_end) return std::nullopt;
  const auto value_start = start + kContent.size();
  const auto end = html.find('"', value_start);
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(html.substr(value_start, end - value_start));
}

}  // namespace orlo
