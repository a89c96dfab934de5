/*
 * Decides from the URL text alone whether a document belongs to the app and whether a window may
 * navigate to a URL. split_url_head cuts out scheme and authority as views into the caller's
 * string, which must outlive them, and the checks compare these with the header's constants. The
 * OriginForms argument decides whether the http/https host names count as well; no state is kept
 * between calls.
 */
#include "origin.hpp"

namespace orlo {

namespace {

bool is_scheme_char(char c, bool first) {
  const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return alpha;
  return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

std::optional<UrlHead> split_url_head(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  for (std::size_t i = 0; i < colon; ++i) {
    if (!is_scheme_char(url[i], i == 0)) return std::nullopt;
  }
  const std::string_view rest = url.substr(colon + 1);
  if (rest.substr(0, 2) != "//") return std::nullopt;
  const std::string_view after = rest.substr(2);
  const auto end = after.find_first_of("/?#");
  return UrlHead{url.substr(0, colon), after.substr(0, end)};
}

// The authority must be the bare host: user info or a port would name another origin (and
// "localhost@evil.example" is not "localhost").
static bool host_is(const UrlHead& head, std::string_view host) {
  return head.authority == host;
}

static bool is_http(std::string_view scheme) {
  return scheme == "http" || scheme == "https";
}

bool is_app_origin_url(std::string_view url, OriginForms forms) {
  const auto head = split_url_head(url);
  if (!head) return false;
  if (head->scheme == kAppScheme) return host_is(*head, kCustomSchemeHost);
  if (forms.virtual_hosts && is_http(head->scheme)) return host_is(*head, kAppLocalHost);
  return false;
}

std::vector<std::string> app_origin_forms(OriginForms forms) {
  std::vector<std::string> out{std::string(kAppScheme) + "://" + std::string(kCustomSchemeHost)};
  if (forms.virtual_hosts) {
    out.push_back("http://" + std::string(kAppLocalHost));
    out.push_back("https://" + std::string(kAppLocalHost));
  }
  return out;
}

bool navigation_allowed(std::string_view url, OriginForms forms) {
  // Handled first because split_url_head refuses these URLs: no "//" follows "blob:".
  constexpr std::string_view kBlob = "blob:";
  if (url.starts_with(kBlob)) {
    // Only object URLs the page itself created, on one of the app origin's forms.
    const std::string_view inner = url.substr(kBlob.size());
    for (const auto& form : app_origin_forms(forms)) {
      if (inner.starts_with(form + "/")) return true;
    }
    return false;
  }
  const auto head = split_url_head(url);
  if (!head) return false;
  if (head->scheme == kAppScheme || head->scheme == kAssetScheme) {
    return host_is(*head, kCustomSchemeHost);
  }
  if (forms.virtual_hosts && is_http(head->scheme)) {
    return host_is(*head, kAppLocalHost) || host_is(*head, kAssetLocalHost);
  }
  return false;
}

std::string app_url(std::string_view path_and_query) {
  std::string url(kAppScheme);
  url += "://";
  url += kCustomSchemeHost;
  // Appended unchanged; without its leading "/" the path would run into the host name.
  url += path_and_query;
  return url;
}

}  // namespace orlo
