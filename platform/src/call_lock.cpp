// The process's call lock for the core's automation object.
#include "platform/call_lock.h"

#include <mutex>

namespace {

std::recursive_mutex& Lock() {
  static std::recursive_mutex* lock = new std::recursive_mutex;
  return *lock;
}

thread_local int t_depth = 0;

}  // namespace

void VokaCallLockEnter() {
  Lock().lock();
  ++t_depth;
}

void VokaCallLockLeave() {
  if (t_depth == 0) return;
  --t_depth;
  Lock().unlock();
}

int VokaCallLockDepth() { return t_depth; }
