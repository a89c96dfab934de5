#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orlo {

// The file name a download is saved under: the page's suggested name reduced to one plain
// path component (no directories, no control characters, never "." or ".."), or "download".
std::string safe_download_name(std::string_view suggested);

// The longest file name, in bytes, that the file systems of the download folder accept.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// "name.ext" for n <= 1, otherwise "name (n).ext", so a second backup on the same day does not
// collide with the first. The result fits kMaxFileNameBytes: a longer name loses the end of its
// stem (never part of a UTF-8 character), keeping the number and the extension.
std::string numbered_download_name(std::string_view name, int n);

// How the page names a saved file's place: a path inside the home folder starts with "~/"
// ("~/Downloads/orlo-money-2027-01-02.vanta"); any other path stays as it is.
std::string home_relative_path(std::string_view path, std::string_view home);

// What became of a download the page started: "saved" (with the place), "cancelled" (the save
// dialog was dismissed; nothing was written) or "failed".
enum class DownloadOutcome { saved, cancelled, failed };

// The script that tells the page, as the window event "vanta-download" whose detail is
// {url, outcome, place}: `url` is the address the page downloaded (its object URL), `place`
// the saved file's path for the page to show ("" unless saved).
std::string download_outcome_script(std::string_view url, DownloadOutcome outcome,
                                    std::string_view place);

}  // namespace orlo
