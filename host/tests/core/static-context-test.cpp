/*
 * Checks the fixed material the host prepares before a page is shown: the content security policy,
 * the scripts with their placeholders filled in, and the context built from them. The policy
 * constant is compared with the page both on disk and as embedded in the program. The last test
 * builds the context repeatedly from one set of inputs, changing it step by step.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/app-identity.hpp"
#include "core/assets.hpp"
#include "core/csp.hpp"
#include "core/static-context.hpp"

// Declared outside the unnamed namespace on purpose: inside it, the names would have internal
// linkage and would not refer to the tables defined elsewhere.
extern const orlo::AssetEntry orlo_page_assets_entries[];
extern const std::size_t orlo_page_assets_count;

namespace {

// A file that cannot be opened gives an empty string, not an error, so callers must check what
// they find in the text.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ContentSecurityPolicy, HostPolicyMatchesThePageDocument) {
  const auto source = orlo::meta_policy_of(read_file(ORLO_REPO_DIR "/assets/index.html"));
  ASSERT_TRUE(source) << "assets/index.html has no policy meta element";
  EXPECT_EQ(*source, orlo::kContentSecurityPolicy);

  // The embedded copy is checked as well as the source file, because a page embedded before the
  // last edit could still carry an older policy.
  const std::array<orlo::AssetTable, 1> tables{
      orlo::AssetTable(orlo_page_assets_entries, orlo_page_assets_count)};
  const auto page = orlo::load_asset(tables, "/index.html");
  ASSERT_TRUE(page.asset);
  const auto embedded =
      orlo::meta_policy_of(std::string(page.asset->body.begin(), page.asset->body.end()));
  ASSERT_TRUE(embedded);
  EXPECT_EQ(*embedded, orlo::kContentSecurityPolicy);
}

TEST(ContentSecurityPolicy, HasTheDirectivesInOrder) {
  EXPECT_EQ(std::string(orlo::kContentSecurityPolicy),
            "default-src 'none'; script-src 'self'; worker-src 'self'; style-src 'self'; "
            "img-src 'self' data:; font-src 'self'; connect-src 'none'; object-src 'none'; "
            "base-uri 'none'; form-action 'none'; frame-src 'none'");
  EXPECT_FALSE(orlo::meta_policy_of("<meta name=x content=\"y\">"));
}

TEST(StaticContext, WritesTheAppNameAsAJsonLiteral) {
  // The placeholder stands without quotes in the script because the JSON literal brings its own,
  // and every occurrence is replaced.
  EXPECT_EQ(orlo::with_app_name("const n = __APP_NAME_JSON__; f(__APP_NAME_JSON__)", "Orlo Money"),
            "const n = \"Orlo Money\"; f(\"Orlo Money\")");
  EXPECT_EQ(orlo::with_app_name("x", "Orlo Money"), "x");
  EXPECT_EQ(orlo::with_app_name("n=__APP_NAME_JSON__", "a\"</script>\\"),
            "n=\"a\\\"</script>\\\\\"");
}

TEST(StaticContext, WritesTheAppOriginsFromTheGuardsDefinition) {
  // The host mapping decides the list: mapped virtual hosts add the http and https forms to the
  // custom scheme, which otherwise stands alone.
  EXPECT_EQ(orlo::app_origins_json(orlo::kMappedVirtualHosts),
            R"(["orlo://localhost","http://orlo.localhost","https://orlo.localhost"])");
  EXPECT_EQ(orlo::app_origins_json(orlo::kCustomSchemesOnly), R"(["orlo://localhost"])");
  EXPECT_EQ(orlo::prepare_chrome_script("a=__APP_NAME_JSON__;o=__APP_ORIGINS_JSON__;",
                                        orlo::kCustomSchemesOnly),
            R"(a="Orlo Money";o=["orlo://localhost"];)");
  EXPECT_EQ(orlo::prepare_bridge_shim("o=__APP_ORIGINS_JSON__;", orlo::kCustomSchemesOnly),
            R"(o=["orlo://localhost"];)");
}

TEST(StaticContext, NeedsTheStartDocumentAndTheBridge) {
  orlo::StaticInputs inputs;
  inputs.bridge_shim = "origins=__APP_ORIGINS_JSON__";
  inputs.chrome_script = "name=__APP_NAME_JSON__";
  EXPECT_FALSE(orlo::build_static_context(inputs).ok);

  // The assets stay in place from here on, so the two later refusals can only come from the
  // changed bridge script.
  inputs.assets.emplace_back(orlo_page_assets_entries, orlo_page_assets_count);
  const auto built = orlo::build_static_context(inputs);
  ASSERT_TRUE(built.ok) << built.error;
  EXPECT_EQ(built.context.chrome_script, "name=\"Orlo Money\"");
  EXPECT_EQ(built.context.bridge_shim, R"(origins=["orlo://localhost"])");
  // Stops the test on a wrong size, before the elements are read by index.
  ASSERT_EQ(built.context.capabilities.size(), 2u);
  EXPECT_EQ(built.context.capabilities[0], "vanta_window");
  EXPECT_EQ(built.context.capabilities[1], "vanta_new_window");

  // A bridge script without its origin list would have no origin check of its own.
  inputs.bridge_shim = "bridge";
  EXPECT_FALSE(orlo::build_static_context(inputs).ok);
  inputs.bridge_shim = {};
  EXPECT_FALSE(orlo::build_static_context(inputs).ok);
}

}  // namespace
