/*
 * Runs a function on a temporary thread with a chosen stack size and blocks the caller until it
 * ends.
 */
#include "big-stack-thread.hpp"

#include <pthread.h>

namespace orlo::gtk {

namespace {

void* trampoline(void* arg) {
  (*static_cast<const std::function<void()>*>(arg))();
  return nullptr;
}

}  // namespace

bool run_on_big_stack(const std::function<void()>& work) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_t thread;
  const bool created =
      pthread_attr_setstacksize(&attr, kContextStackBytes) == 0 &&
      pthread_create(&thread, &attr, trampoline, const_cast<std::function<void()>*>(&work)) == 0;
  pthread_attr_destroy(&attr);
  if (!created) return false;
  // The thread reaches the caller's function object by address, so it must end before this
  // returns.
  pthread_join(thread, nullptr);
  return true;
}

}  // namespace orlo::gtk
