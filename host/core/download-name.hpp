#pragma once

#include <string>
#include <string_view>

namespace orlo {

// The file name a download is saved under: the page's suggested name reduced to one plain
// path component (no directories, no control characters, never "." or ".."), or "download".
std::string safe_download_name(std::string_view suggested);

// "name.ext" for n <= 1, otherwise "name (n).ext", so a second backup on the same day does not
// collide with the first.
std::string numbered_download_name(std::string_view name, int n);

}  // namespace orlo
