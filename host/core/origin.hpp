#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlo {

// The one origin definition shared by the navigation guard, the bridge's caller check and the
// chrome script's own check (host/chrome/README.md).
inline constexpr std::string_view kAppScheme = "orlo";
inline constexpr std::string_view kAssetScheme = "orlo-asset";
inline constexpr std::string_view kCustomSchemeHost = "localhost";
// Host names of the http/https forms that other web-view platforms map custom schemes to.
inline constexpr std::string_view kAppLocalHost = "orlo.localhost";
inline constexpr std::string_view kAssetLocalHost = "orlo-asset.localhost";

// Which forms of the app and asset origins a backend serves. The http/https forms on the local
// host names belong only to a web view that maps custom schemes to those virtual hosts; where
// none does (WebKitGTK), the names resolve to 127.0.0.1, and trusting them would hand the
// bridge and the window to any local server on port 80.
struct OriginForms {
  bool virtual_hosts;
};
inline constexpr OriginForms kCustomSchemesOnly{false};
inline constexpr OriginForms kMappedVirtualHosts{true};

// Scheme and authority of an absolute hierarchical URL ("scheme://authority/...").
struct UrlHead {
  std::string_view scheme;
  std::string_view authority;
};

// Splits the serialised URL text without normalising anything: comparisons against it are
// exact and case-sensitive. Returns nothing for text that is not "scheme://authority...".
std::optional<UrlHead> split_url_head(std::string_view url);

// True when the URL's document is on the app origin (custom scheme on "localhost", or, with
// virtual hosts, http/https on the app's local host name). The asset origin and blob: URLs are not.
bool is_app_origin_url(std::string_view url, OriginForms forms);

// The navigation guard: every navigation of every window is allowed only when this holds.
bool navigation_allowed(std::string_view url, OriginForms forms);

// The app origin's forms as "scheme://host", the custom scheme first.
std::vector<std::string> app_origin_forms(OriginForms forms);

// "orlo://localhost" + path (path starts with "/").
std::string app_url(std::string_view path_and_query);

}  // namespace orlo
