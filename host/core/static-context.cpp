/*
 * Turns the embedded assets and script templates into the finished context, or into an error text.
 * build_static_context checks its inputs before it fills anything in. The scripts get their values
 * as JSON literals through replace_all, with the origins taken from app_origin_forms, so the
 * scripts and the native checks work from one list.
 */
#include "static-context.hpp"

#include "app-identity.hpp"
#include "csp.hpp"
#include "json.hpp"
#include "origin.hpp"

namespace orlo {

// Resumes the search behind each match, so inserted text is not searched again. The token must not
// be empty, since find would then match at the same position forever.
std::string replace_all(std::string_view text, std::string_view token, std::string_view with) {
  std::string out;
  out.reserve(text.size() + with.size());
  std::size_t from = 0;
  while (true) {
    const auto at = text.find(token, from);
    if (at == std::string_view::npos) break;
    out.append(text.substr(from, at - from));
    out += with;
    from = at + token.size();
  }
  out.append(text.substr(from));
  return out;
}

std::string with_app_name(std::string_view script, std::string_view app_name) {
  return replace_all(script, kAppNamePlaceholder, json::quote(app_name));
}

std::string app_origins_json(OriginForms forms) {
  std::string out = "[";
  for (const auto& form : app_origin_forms(forms)) {
    // Before the first entry out holds just "[", so a size of 1 means that no comma is due.
    if (out.size() > 1) out += ",";
    out += json::quote(form);
  }
  return out + "]";
}

std::string prepare_chrome_script(std::string_view script, OriginForms forms) {
  return replace_all(with_app_name(script, kProductName), kAppOriginsPlaceholder,
                     app_origins_json(forms));
}

std::string prepare_bridge_shim(std::string_view script, OriginForms forms) {
  return replace_all(script, kAppOriginsPlaceholder, app_origins_json(forms));
}

ContextOutcome build_static_context(const StaticInputs& inputs) {
  ContextOutcome outcome{false, {}, {}};
  bool has_start = false;
  for (const auto& table : inputs.assets) {
    // The start page may be in any of the tables.
    if (find_asset(table, kStartPath)) has_start = true;
  }
  if (!has_start) {
    outcome.error = "the embedded assets hold no " + std::string(kStartPath);
    return outcome;
  }
  if (inputs.bridge_shim.find(kAppOriginsPlaceholder) == std::string_view::npos) {
    // Without its origin list the bridge would have no origin check of its own.
    outcome.error = "the bridge script is missing or has no origin list";
    return outcome;
  }
  StaticContext& ctx = outcome.context;
  ctx.assets = inputs.assets;
  ctx.content_security_policy = kContentSecurityPolicy;
  ctx.capabilities = {kWindowCommand, kNewWindowCommand};
  ctx.origins = inputs.origins;
  // Both scripts become strings of the context's own, independent of the input views.
  ctx.bridge_shim = prepare_bridge_shim(inputs.bridge_shim, inputs.origins);
  ctx.chrome_script = prepare_chrome_script(inputs.chrome_script, inputs.origins);
  outcome.ok = true;
  return outcome;
}

}  // namespace orlo
