#pragma once

#include <functional>

namespace orlo::gtk {

inline constexpr unsigned long kContextStackBytes = 8ul * 1024 * 1024;

// Runs the work on a new thread with an 8 MiB stack and waits for it. Returns false when the
// thread cannot be created.
bool run_on_big_stack(const std::function<void()>& work);

}  // namespace orlo::gtk
