// Windows of the user's other processes of the suite: not yet published;
// every lookup answers "none".
#include "window_internal.h"

namespace voka {
void RegistryPublishChanged() {}
bool RegistryPoll(int) { return false; }
bool RegistryIsProxy(HWND) { return false; }
LRESULT RegistrySend(HWND, UINT, WPARAM, LPARAM, bool, bool* ok) {
  *ok = false;
  return 0;
}
bool RegistryProxyText(HWND, std::string*) { return false; }
HWND RegistryFindRemote(LPCSTR, LPCSTR) { return 0; }
}  // namespace voka
