/*
 * Looks up page files by path in tables of Brotli-compressed entries and unpacks them into memory.
 * load_asset drives the work: it searches the tables in order, decodes the first match and adds a
 * content type taken from the path. Nothing is cached, so each successful load decompresses the
 * entry again and hands the caller its own copy of the bytes.
 */
#include "assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace orlo {

// The table must be sorted by key in byte order, or the binary search can miss entries. The
// returned pointer refers into the table itself.
const AssetEntry* find_asset(AssetTable table, std::string_view path) {
  const auto it = std::lower_bound(table.begin(), table.end(), path,
                                   [](const AssetEntry& entry, std::string_view key) {
                                     return std::string_view(entry.key) < key;
                                   });
  // lower_bound gives the first key not below path, which may be another one: "/b" among "/a" and
  // "/c" lands on "/c".
  if (it == table.end() || std::string_view(it->key) != path) return nullptr;
  return &*it;
}

std::optional<std::vector<unsigned char>> brotli_decode(std::span<const unsigned char> data,
                                                        std::size_t original_size) {
  std::vector<unsigned char> out(original_size);
  // Passed in as the buffer's capacity and overwritten with the number of bytes written.
  std::size_t decoded = original_size;
  // An empty output buffer still needs a valid pointer for the decoder.
  unsigned char scratch = 0;
  unsigned char* target = out.empty() ? &scratch : out.data();
  const auto result = BrotliDecoderDecompress(data.size(), data.data(), &decoded, target);
  // Output shorter than recorded fails the size test. Longer output does not fit the buffer, so
  // the decoder itself reports no success.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != original_size) return std::nullopt;
  return out;
}

AssetLookup load_asset(std::span<const AssetTable> tables, std::string_view path) {
  for (const auto& table : tables) {
    const AssetEntry* entry = find_asset(table, path);
    if (!entry) continue;
    auto body = brotli_decode({entry->body, entry->body_size}, entry->original_size);
    // A damaged entry ends the search, so a later table's entry with the same path does not hide
    // the damage.
    if (!body) return {std::nullopt, AssetError::Corrupt};
    // The error field means something only when there is no asset; here it is just filler.
    return {Asset{std::move(*body), std::string(content_type_for(path))}, AssetError::NotFound};
  }
  return {std::nullopt, AssetError::NotFound};
}

std::string_view content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain; charset=utf-8"},
  }};
  // Dropping the folders first keeps their dots out of the extension: "/v1.2/readme" has none,
  // while "/js/app.min.js" gives ".js". The match is case-sensitive.
  const auto slash = path.rfind('/');
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  const auto ext = name.substr(dot);
  for (const auto& [suffix, type] : kTypes) {
    if (suffix == ext) return type;
  }
  return "application/octet-stream";
}

}  // namespace orlo
