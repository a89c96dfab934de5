/*
 * Feeds small Brotli-compressed asset tables to the lookup and decode functions and checks the
 * body, content type and error that come back. Most tests build their tables by hand from
 * compress(), whose vectors must outlive the entries, since an entry holds a raw pointer to the
 * bytes. The last test walks the generated page table instead, so a bad embed step shows up here.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/assets.hpp"

// The same symbols that host/linux/main.cpp puts in its asset list.
extern const orlo::AssetEntry orlo_page_assets_entries[];
extern const std::size_t orlo_page_assets_count;

namespace {

std::vector<unsigned char> compress(const std::string& text) {
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  // Goes in as the buffer's capacity and comes back as the number of bytes written, hence the
  // resize below: without it the entry sizes would count unused tail bytes as part of the stream.
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const uint8_t*>(text.data()), &size,
                                    out.data()));
  out.resize(size);
  return out;
}

TEST(Assets, LooksUpByExactKeyAndDecompressesOnDemand) {
  const auto html = compress("<!doctype html><title>Orlo Money</title>");
  const auto js = compress("export const x = 1;");
  const auto empty = compress("");
  // The last number is the decoded length, which must be exact: the title page is 40 characters
  // and the script 19. The keys are kept in ascending order, as the embedded table's are.
  const std::array<orlo::AssetEntry, 3> entries{{
      {"/assets/index-abc.js", js.data(), js.size(), 19},
      {"/empty.txt", empty.data(), empty.size(), 0},
      {"/index.html", html.data(), html.size(), 40},
  }};
  const std::array<orlo::AssetTable, 1> tables{orlo::AssetTable(entries)};

  const auto page = orlo::load_asset(tables, "/index.html");
  ASSERT_TRUE(page.asset);
  EXPECT_EQ(std::string(page.asset->body.begin(), page.asset->body.end()),
            "<!doctype html><title>Orlo Money</title>");
  EXPECT_EQ(page.asset->content_type, "text/html; charset=utf-8");
  EXPECT_EQ(orlo::load_asset(tables, "/assets/index-abc.js").asset->content_type,
            "text/javascript; charset=utf-8");
  // A zero-length file is still found: it gives an asset with an empty body, not NotFound.
  EXPECT_TRUE(orlo::load_asset(tables, "/empty.txt").asset->body.empty());

  for (const char* missing :
       {"", "/", "index.html", "/INDEX.html", "/index.html/", "/assets/../index.html",
        "//index.html", "/index.html%00", "/index.htm", "/assets/index-abc.js?x"}) {
    const auto result = orlo::load_asset(tables, missing);
    EXPECT_FALSE(result.asset) << missing;
    EXPECT_EQ(result.error, orlo::AssetError::NotFound) << missing;
  }
}

TEST(Assets, ACorruptOrMislabelledBodyIsAnErrorNotGarbage) {
  auto body = compress("hello world, hello world");
  const std::array<orlo::AssetEntry, 2> entries{{
      {"/short.txt", body.data(), body.size(), 10},  // wrong decoded size
      {"/trunc.txt", body.data(), body.size() / 2, 24},
  }};
  const std::array<orlo::AssetTable, 1> tables{orlo::AssetTable(entries)};
  // The stream decodes to 24 bytes but its entry promises 10. The second entry has the right
  // length, 24, but half the stream. Both keys exist, so the error must be Corrupt and not
  // NotFound.
  EXPECT_EQ(orlo::load_asset(tables, "/short.txt").error, orlo::AssetError::Corrupt);
  EXPECT_EQ(orlo::load_asset(tables, "/trunc.txt").error, orlo::AssetError::Corrupt);
  const unsigned char junk[] = {0xff, 0xff, 0xff, 0xff};
  EXPECT_FALSE(orlo::brotli_decode(junk, 4));
}

TEST(Assets, ContentTypesFollowTheExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/main-1a2b.js", "text/javascript; charset=utf-8"},
      {"/assets/main-1a2b.css", "text/css; charset=utf-8"},
      {"/brand/app-icon.png", "image/png"},
      {"/brand/stamp.svg", "image/svg+xml"},
      {"/brand/favicon.ico", "image/x-icon"},
      {"/fonts/inter-latin.woff2", "font/woff2"},
      {"/fonts/LICENSE.txt", "text/plain; charset=utf-8"},
      {"/fonts/OFL", "application/octet-stream"},
      {"/a.d/b", "application/octet-stream"},
      {"/x.JS", "application/octet-stream"},
      {"/x.exe", "application/octet-stream"},
  };
  // Matching is case-sensitive, so .JS falls back to the generic type, and a dot in a folder name,
  // as in /a.d/b, does not count as an extension.
  for (const auto& [path, type] : cases) EXPECT_EQ(orlo::content_type_for(path), type) << path;
}

TEST(EmbeddedPage, IsSortedAndEveryEntryDecodes) {
  const orlo::AssetTable table(orlo_page_assets_entries, orlo_page_assets_count);
  // Stops the test on an empty table, which the loop below would otherwise pass without checking
  // anything.
  ASSERT_NE(orlo::find_asset(table, "/index.html"), nullptr);
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i > 0) {
      // Strictly less, so a duplicate key fails as well as a misplaced one.
      EXPECT_LT(std::string(table[i - 1].key), std::string(table[i].key));
    }
    const auto body =
        orlo::brotli_decode({table[i].body, table[i].body_size}, table[i].original_size);
    EXPECT_TRUE(body) << table[i].key;
  }
}

}  // namespace
