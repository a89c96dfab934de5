#pragma once

#include <optional>
#include <string>

#include "core/command-line.hpp"

namespace orlo::gtk {

// The profile, cache and download folders for this user, from the XDG environment.
ProfilePlaces profile_places();

// Creates a private folder (mode 0700) if needed and checks that it can be written. On failure
// the error says which folder and why.
std::optional<std::string> prepare_private_dir(const std::string& dir, const char* what,
                                               std::string& error);

}  // namespace orlo::gtk
