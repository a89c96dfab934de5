#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlo {

// The policy the host sends with every app-origin response. It must stay identical to the
// meta element of assets/index.html (a unit test compares them). WebKitGTK's bridge is a
// script message handler, not a network endpoint, so the page may connect to nothing.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; worker-src 'self'; style-src 'self'; "
    "img-src 'self' data:; font-src 'self'; connect-src 'none'; object-src 'none'; "
    "base-uri 'none'; form-action 'none'; frame-src 'none'";

// The content of the document's Content-Security-Policy meta element, if it has one.
std::optional<std::string> meta_policy_of(std::string_view html);

}  // namespace orlo
