#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets.hpp"
#include "origin.hpp"

namespace orlo {

// Everything the host needs that is fixed at build time, checked once at start-up.
struct StaticContext {
  std::vector<AssetTable> assets;
  std::string_view content_security_policy;
  std::vector<std::string_view> capabilities;  // the commands the page may call
  OriginForms origins{kCustomSchemesOnly};     // which app-origin forms the backend serves
  std::string bridge_shim;                     // with the origins written in as a JSON literal
  std::string chrome_script;  // with the app name and origins written in as JSON literals
};

struct StaticInputs {
  std::vector<AssetTable> assets;
  OriginForms origins{kCustomSchemesOnly};
  std::string_view bridge_shim;
  std::string_view chrome_script;
};

struct ContextOutcome {
  bool ok;
  StaticContext context;
  std::string error;
};

// The scripts' placeholders: the app name (chrome script), and the app origin's forms
// ("scheme://host") from the same definition the navigation guard and caller check use
// (chrome script and bridge script).
inline constexpr std::string_view kAppNamePlaceholder = "__APP_NAME_JSON__";
inline constexpr std::string_view kAppOriginsPlaceholder = "__APP_ORIGINS_JSON__";

std::string replace_all(std::string_view text, std::string_view token, std::string_view with);
std::string with_app_name(std::string_view script, std::string_view app_name);
// The JSON array literal of the app origin's forms.
std::string app_origins_json(OriginForms forms);
std::string prepare_chrome_script(std::string_view script, OriginForms forms);
std::string prepare_bridge_shim(std::string_view script, OriginForms forms);

ContextOutcome build_static_context(const StaticInputs& inputs);

}  // namespace orlo
