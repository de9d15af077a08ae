/*
 * Keeps the host's get and release procedures and forwards to them; until they are registered, a
 * get answers null and a release does nothing.
 */
#include "pl/host/pl_form_callbacks.h"

namespace pl {
namespace {

PLGetFormProc g_get = nullptr;
PLReleaseFormProc g_release = nullptr;

}  // namespace

void SetPLGetFormCallback(PLGetFormProc callback) { g_get = callback; }
void SetPLReleaseFormCallback(PLReleaseFormProc callback) { g_release = callback; }

void* PLGetHostForm(QELWindowRecord* window) {
  return g_get != nullptr ? g_get(window) : nullptr;
}

void PLReleaseHostForm(void* record) {
  if (g_release != nullptr) g_release(record);
}

}  // namespace pl
