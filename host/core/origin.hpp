#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlo {

// The one origin definition shared by the navigation guard, the bridge's caller check and the
// chrome script's own check (host/chrome/README.md).
inline constexpr std::string_view kAppScheme = "orlo";
inline constexpr std::string_view kAssetScheme = "orlo-asset";
inline constexpr std::string_view kCustomSchemeHost = "localhost";
// Host names of the http/https forms that other web-view platforms map custom schemes to.
inline constexpr std::string_view kAppLocalHost = "orlo.localhost";
inline constexpr std::string_view kAssetLocalHost = "orlo-asset.localhost";

// Scheme and authority of an absolute hierarchical URL ("scheme://authority/...").
struct UrlHead {
  std::string_view scheme;
  std::string_view authority;
};

// Splits the serialised URL text without normalising anything: comparisons against it are
// exact and case-sensitive. Returns nothing for text that is not "scheme://authority...".
std::optional<UrlHead> split_url_head(std::string_view url);

// True when the URL's document is on the app origin (custom scheme on "localhost", or
// http/https on the app's local host name). The asset origin and blob: URLs are not.
bool is_app_origin_url(std::string_view url);

// The navigation guard: every navigation of every window is allowed only when this holds.
bool navigation_allowed(std::string_view url);

// "orlo://localhost" + path (path starts with "/").
std::string app_url(std::string_view path_and_query);

}  // namespace orlo
