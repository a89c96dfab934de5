/*
 * Checks which URLs the host may navigate to and which of them count as the app's own origin. One
 * table of URLs runs through two parameterized tests, first with virtual hosts mapped and then
 * with custom schemes only. Its verdicts are written for the mapped setting, and the second test
 * derives its own from them. The remaining tests cover the narrower app origin check, the list of
 * origin forms and the building of start URLs.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/origin.hpp"

namespace {

// The flag is the verdict with virtual hosts mapped. The pointer is not owned, so it must refer to
// text that outlives the test, as a string literal does.
struct GuardCase {
  const char* url;
  bool allowed;
};

// Shown by GoogleTest in test listings and failures.
void PrintTo(const GuardCase& c, std::ostream* os) {
  *os << '"' << c.url << '"';
}

class NavigationGuard : public testing::TestWithParam<GuardCase> {};

// The table holds the shared rules of a backend that maps custom schemes to virtual hosts.
TEST_P(NavigationGuard, AllowsOnlyTheLocalOrigins) {
  EXPECT_EQ(orlo::navigation_allowed(GetParam().url, orlo::kMappedVirtualHosts), GetParam().allowed)
      << GetParam().url;
}

// Without virtual hosts the local host names are plain loopback addresses: every http/https
// form (and its blob: URLs) drops out, everything else is decided as before.
TEST_P(NavigationGuard, WithoutVirtualHostsAllowsOnlyTheCustomSchemes) {
  const std::string url = GetParam().url;
  // Both searches are needed, since "orlo-asset.localhost" does not contain "orlo.localhost". They
  // look at the whole URL, so a name in the query matches too; that changes nothing for a row
  // already marked as refused.
  const bool virtual_host_form = url.find("orlo.localhost") != std::string::npos ||
                                 url.find("orlo-asset.localhost") != std::string::npos;
  EXPECT_EQ(orlo::navigation_allowed(url, orlo::kCustomSchemesOnly),
            GetParam().allowed && !virtual_host_form)
      << url;
}

// The host has to match as a whole: a longer name that merely starts with it, a user part before
// "@" or a port all lead to refusal. Nothing is trimmed either, as the last row with its leading
// space shows.
INSTANTIATE_TEST_SUITE_P(
    Table, NavigationGuard,
    testing::Values(
        // the app and asset schemes on "localhost"
        GuardCase{"orlo://localhost/index.html", true},
        GuardCase{"orlo://localhost/index.html?vanta-window=abc#/notes", true},
        GuardCase{"orlo://localhost", true}, GuardCase{"orlo-asset://localhost/x.png", true},
        GuardCase{"orlo://localhost.evil.example/", false},
        GuardCase{"orlo://evil.example/index.html", false},
        GuardCase{"orlo://localhost@evil.example/", false},
        GuardCase{"orlo://evil@localhost/", false}, GuardCase{"orlo://localhost:8080/", false},
        GuardCase{"orlo:localhost/index.html", false},
        // case-sensitive: no folding of scheme or host
        GuardCase{"ORLO://localhost/index.html", false},
        GuardCase{"orlo://LOCALHOST/index.html", false}, GuardCase{"Orlo://localhost/", false},
        // the local host names of the http/https forms
        GuardCase{"http://orlo.localhost/index.html", true},
        GuardCase{"https://orlo.localhost/index.html", true},
        GuardCase{"https://orlo-asset.localhost/a.png", true},
        GuardCase{"https://ORLO.localhost/", false},
        GuardCase{"https://orlo.localhost.evil.example/", false},
        GuardCase{"https://evil.example/?orlo.localhost", false},
        GuardCase{"https://localhost/", false}, GuardCase{"http://127.0.0.1/", false},
        GuardCase{"https://example.com/", false}, GuardCase{"ftp://orlo.localhost/", false},
        // blob: only for the app origin's three forms, followed by "/"
        GuardCase{"blob:orlo://localhost/6f1c-uuid", true},
        GuardCase{"blob:http://orlo.localhost/6f1c", true},
        GuardCase{"blob:https://orlo.localhost/6f1c", true},
        GuardCase{"blob:orlo://localhost", false},
        GuardCase{"blob:orlo-asset://localhost/6f1c", false},
        GuardCase{"blob:https://orlo-asset.localhost/6f1c", false},
        GuardCase{"blob:https://example.com/6f1c", false}, GuardCase{"blob:null/6f1c", false},
        GuardCase{"BLOB:orlo://localhost/6f1c", false},
        GuardCase{"blob:orlo://localhost.evil/6f1c", false},
        // everything else
        GuardCase{"about:blank", false}, GuardCase{"data:text/html,<script>1</script>", false},
        GuardCase{"javascript:alert(1)", false}, GuardCase{"file:///etc/passwd", false},
        GuardCase{"", false}, GuardCase{"localhost", false},
        GuardCase{" orlo://localhost/", false}),
    [](const testing::TestParamInfo<GuardCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so the URL cannot
      // serve as one. The index keeps names unique, as in "allows_0"; inserting a row shifts the
      // names of those after it.
      return (info.param.allowed ? "allows_" : "refuses_") + std::to_string(info.index);
    });

// This is stricter than the navigation guard: asset URLs and blob: URLs of the app may be
// navigated to, yet they do not count as the app origin.
TEST(AppOrigin, IsTheAppSchemeOrTheAppLocalHostOnly) {
  const auto mapped = orlo::kMappedVirtualHosts;
  EXPECT_TRUE(orlo::is_app_origin_url("orlo://localhost/index.html", mapped));
  EXPECT_TRUE(orlo::is_app_origin_url("https://orlo.localhost/index.html", mapped));
  EXPECT_TRUE(orlo::is_app_origin_url("http://orlo.localhost/", mapped));
  EXPECT_FALSE(orlo::is_app_origin_url("orlo-asset://localhost/index.html", mapped));
  EXPECT_FALSE(orlo::is_app_origin_url("https://orlo-asset.localhost/index.html", mapped));
  EXPECT_FALSE(orlo::is_app_origin_url("blob:orlo://localhost/abc", mapped));
  EXPECT_FALSE(orlo::is_app_origin_url("orlo://localhost:1/index.html", mapped));
  EXPECT_FALSE(orlo::is_app_origin_url("https://example.com/", mapped));
}

TEST(AppOrigin, WithoutVirtualHostsIsTheAppSchemeOnly) {
  const auto custom = orlo::kCustomSchemesOnly;
  EXPECT_TRUE(orlo::is_app_origin_url("orlo://localhost/index.html", custom));
  EXPECT_FALSE(orlo::is_app_origin_url("http://orlo.localhost/index.html", custom));
  EXPECT_FALSE(orlo::is_app_origin_url("https://orlo.localhost/", custom));
  EXPECT_EQ(orlo::app_origin_forms(custom), std::vector<std::string>{"orlo://localhost"});
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces. Comparing vectors also fixes the order, with the custom scheme first.
  EXPECT_EQ(orlo::app_origin_forms(orlo::kMappedVirtualHosts),
            (std::vector<std::string>{"orlo://localhost", "http://orlo.localhost",
                                      "https://orlo.localhost"}));
}

TEST(AppOrigin, BuildsStartUrls) {
  // The path brings its own leading slash and follows the custom scheme origin directly. No
  // virtual host setting is passed.
  EXPECT_EQ(orlo::app_url("/index.html?vanta-window=x"),
            "orlo://localhost/index.html?vanta-window=x");
}

}  // namespace
