/*
 * Turns the names and paths around a download into text for the file system and the page. A
 * suggested name is first cut to one path component and then numbered and fitted to the byte
 * limit, so the second step gets a name that is not empty and has no leading dot. Once saved, the
 * path is shortened against the home folder and packed into a script that raises an event in the
 * page.
 */
#include "download-name.hpp"

#include "json.hpp"

namespace orlo {

std::string safe_download_name(std::string_view suggested) {
  const auto slash = suggested.find_last_of("/\\");
  // Both kinds of slash count, so "..\a/b.csv" becomes "b.csv".
  if (slash != std::string_view::npos) suggested = suggested.substr(slash + 1);
  std::string name;
  for (char c : suggested) {
    // Without the cast, bytes of multi-byte characters would be negative where char is signed, and
    // the control character test would drop them.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) continue;
    name += c;
  }
  while (!name.empty() && (name.front() == ' ' || name.front() == '.')) name.erase(0, 1);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return "download";
  return name;
}

std::string numbered_download_name(std::string_view name, int n) {
  const std::string suffix = n <= 1 ? std::string() : " (" + std::to_string(n) + ")";
  const auto dot = name.rfind('.');
  // An "extension" longer than any real one is part of the name and may be shortened.
  const bool has_ext = dot != std::string_view::npos && dot != 0 && name.size() - dot <= 32;
  std::string_view stem = has_ext ? name.substr(0, dot) : name;
  const std::string_view ext = has_ext ? name.substr(dot) : std::string_view();
  // The file system takes at most 255 bytes per name; a long attachment name in a multi-byte
  // script would otherwise make the download fail. Cut the stem on a character boundary.
  const std::size_t room = kMaxFileNameBytes - suffix.size() - ext.size();
  if (stem.size() > room) {
    // With 200 two-byte letters, ".csv" and n = 2, room is 255 - 4 - 4 = 247; that falls inside a
    // letter, so the cut moves back to 246.
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
    stem = stem.substr(0, cut);
  }
  return std::string(stem) + suffix + std::string(ext);
}

std::string home_relative_path(std::string_view path, std::string_view home) {
  while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
  if (home.empty() || home == "/") return std::string(path);
  if (path == home) return "~";
  // The slash after the prefix matters: with home "/home/ab", the path "/home/abc/x" must stay as
  // it is.
  if (path.size() > home.size() && path.substr(0, home.size()) == home &&
      path[home.size()] == '/') {
    return "~" + std::string(path.substr(home.size()));
  }
  return std::string(path);
}

std::string download_outcome_script(std::string_view url, DownloadOutcome outcome,
                                    std::string_view place) {
  const char* word = outcome == DownloadOutcome::saved       ? "saved"
                     : outcome == DownloadOutcome::cancelled ? "cancelled"
                                                             : "failed";
  const std::string detail =
      "{\"url\":" + json::quote(url) + ",\"outcome\":\"" + word +
      "\",\"place\":" + json::quote(outcome == DownloadOutcome::saved ? place : "") + "}";
  return "window.dispatchEvent(new CustomEvent('vanta-download', {detail: " + detail + "}));";
}

}  // namespace orlo
