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

}  // namespace orlo
