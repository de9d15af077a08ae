// Dialogs that PL routines drive: the stack of running dialog entries (PL
// dialogs and application dialogs a PL routine took over), the event
// callback that turns dialog events into calls of the PL procedure, and the
// table of modeless PL dialogs. The current dialog named here is the one
// every dialog-control intrinsic acts on.
#pragma once

#include "core/framework/window_table.h"
#include "platform/platform.h"

#include <cstdint>

namespace pl {

struct UserDialogEntry {
  int32_t programSlot;
  int32_t procIndex;
  int32_t procNumber;  // -1 until first needed (subclass entries)
  int32_t lastResult;
  int32_t message;
  int32_t controlId;   // low word of a command's wparam
  int32_t wparamLow;   // wparam & 0xFF; subclass entries only
  int32_t notifyCode;  // high word of a command's wparam
  QELWindowRecord* window;
  int32_t mouseX;
  int32_t mouseY;
};

inline constexpr int kMaxUserDialogs = 10;
inline constexpr int kMaxModelessUserDialogs = 5;
inline constexpr int32_t kFirstModelessDialogID = 23123;

// Dialog messages as the PL procedure sees them.
enum : int32_t {
  kPLDlgInit = 272,
  kPLDlgCommand = 273,
  kPLDlgPaint = 15,
  kPLDlgMouseMove = 512,
};

// A modal dialog of the template driven by the named integer function
// without parameters (an empty program name: any loaded program, the
// highest slot first). The dialog's end value; -1 no such procedure, -2 it
// takes parameters, -3 its result is not an integer, -4 the machine cannot
// switch programs; 0 when ten dialogs run already or a modeless PL dialog
// is current.
int32_t PLUserDialogBox(HINSTANCE module, int32_t templateId, const char* program,
                        const char* procedure);
// The current modeless PL dialog, else the current entry's dialog, else null.
QELWindowRecord* PLGetUserDialogWindow();
// The current entry's event fields; absent outputs are skipped; nothing is
// written with an empty stack.
void PLUserDlgGetCallBackInfo(int32_t* message, int32_t* controlId, int32_t* wparamLow);
int32_t PLUserDlgListBoxCmd();
void PLGetUserDialogMousePoint(int32_t* x, int32_t* y);
void MarkUserDialogFocusSetDuringInit(bool flag);
// The event callback of PL dialogs.
int32_t PLUserDialogCallback(QELEvent* event);

// Modeless PL dialogs: a PL id 23123..23127, 0 on failure.
int32_t PLModelessUserDialogBox(HINSTANCE module, int32_t templateId);
void PLEndModelessUserDialogBox(int32_t id);
QELWindowRecord* GetModelessDialogWindPtr(int32_t id);
// What the two modeless intrinsics do, with their flag and reports.
int32_t OpenModelessUserDialog(HINSTANCE module, int32_t templateId);
void CloseModelessUserDialog(int32_t id);

// The topmost entry of that dialog window, null when none.
UserDialogEntry* FindUserDialogEntry(QELWindowRecord* window);

// The stack itself, for the dialogs that PL routines take over.
// A zero-filled entry made current; null when ten are in use.
UserDialogEntry* PushUserDialogEntry();
// Pops the top entry; the one below becomes current and is repainted.
void PopUserDialogEntry();
UserDialogEntry* CurrentUserDialogEntry();
void SetCurrentUserDialogEntry(UserDialogEntry* entry);
int UserDialogDepthForTest();
// Invalidates the current entry's whole dialog without erasing.
void RepaintCurrentUserDialog();

void PLResetUserDialogsForTest();

}  // namespace pl
