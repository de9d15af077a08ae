// WinHelp: there is no help viewer; the request is recorded so that tests
// can see what help the programs asked for.
#include "platform/dialogs.h"

#include <cstring>

namespace {
VokaHelpRequest g_last;
bool g_have = false;
int g_count = 0;
}  // namespace

BOOL WinHelpA(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) {
  VokaHelpRequest r = {};
  r.hwnd = hWndMain;
  if (lpszHelp != nullptr) strncpy(r.file, lpszHelp, sizeof r.file - 1);
  r.command = uCommand;
  if ((uCommand == HELP_KEY || uCommand == HELP_PARTIALKEY || uCommand == HELP_COMMAND) &&
      dwData != 0) {
    strncpy(r.key, reinterpret_cast<const char*>(dwData), sizeof r.key - 1);
    r.data = 0;
  } else {
    r.data = dwData;
  }
  g_last = r;
  g_have = true;
  ++g_count;
  return TRUE;
}

BOOL VokaLastHelpRequest(VokaHelpRequest* out) {
  if (!g_have || out == nullptr) return FALSE;
  *out = g_last;
  return TRUE;
}

int VokaHelpRequestCount(void) { return g_count; }

void VokaResetHelpRequests(void) {
  g_have = false;
  g_count = 0;
  g_last = VokaHelpRequest();
}
