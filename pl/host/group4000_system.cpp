// System services for PL programs.
#include "pl/host/group4000_system.h"

#include "core/dialogs/help.h"
#include "core/files/directories.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/window_ops.h"
#include "core/framework/window_table.h"
#include "core/locale/locale_settings.h"
#include "core/printing/printing.h"
#include "pl/core/intrinsic_calls.h"
#include "pl/core/pl_file_services.h"
#include "pl/core/pl_files.h"
#include "pl/core/program_table.h"
#include "platform/platform.h"
#include "sketch/model/sketch.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <string>

namespace pl {
namespace {

// Codes 90 to 97 are directories that can be read and set; 5090 and 5091 below can only be read.
constexpr int32_t kFirstDirectoryCode = 90;
constexpr int32_t kLastDirectoryCode = 97;
constexpr int32_t kStartupDirectoryCode = 5090;
constexpr int32_t kProgramDirectoryCode = 5091;
constexpr size_t kMaxPath = 255;
constexpr uint32_t kSketchPrinterChanged = 0x8000;
constexpr int32_t kTitleSize = 256;

bool IsDirectoryCode(int32_t code) {
  return code >= kFirstDirectoryCode && code <= kLastDirectoryCode;
}

// Limits a path to the 255 characters a PL string result is given here; a longer path loses its
// end.
std::string Cut(std::string s) {
  if (s.size() > kMaxPath) s.resize(kMaxPath);
  return s;
}

// The code in argument 0 chooses the source: 90 to 97 the program's directory table, 5090 and 5091
// the PL directories. An unknown code gives an empty string and no argument error.
void GetDirectoryPath(const HostArgs& a) {
  int32_t code = a.Int(0);
  if (IsDirectoryCode(code)) {
    char buffer[600] = {0};
    QELGetDirStr(buffer, code);
    return a.SetStr(Cut(buffer));
  }
  // The start-up directory of the program that runs the interpreter: the
  // add-in manager installs an add-in's program there, and the database
  // program loads only its own directory at start.
  if (code == kStartupDirectoryCode)
    return a.SetStr(Cut(GetPLStartupDir(PLGetHostProgram() == kPLBaseProgram ? 1 : 0)));
  if (code == kProgramDirectoryCode) return a.SetStr(Cut(GetCurrentPLProgramDir()));
  a.SetStr("");
}

// 0 arrow, 1 wait, 2 cross, then no further changes; 3 nothing; any other
// value the arrow with changes allowed.
void SetPLCursor(int32_t kind) {
  if (kind == 3) return;
  // An earlier call with kind 0, 1 or 2 left cursor changes forbidden, so they must be allowed
  // again before a new cursor can be set.
  QELAllowCursorChanges(1);
  switch (kind) {
    case 1: QELWaitCursor(); break;
    case 2: QELCrossCursor(); break;
    default: QELResetCursor(); break;
  }
  // Kinds 0 and 7 both show the arrow, but 0 then holds it fixed while 7 leaves it free to change.
  if (kind >= 0 && kind <= 2) QELAllowCursorChanges(0);
}

// After the dialog is confirmed, the current sketch window gets its zoom set again and its sketch
// is flagged for the printer change. A cancelled dialog or a missing sketch window changes nothing
// here.
void PrinterSetupDialog() {
  if (QELPrintDialog(PD_PRINTSETUP, nullptr) == 0) return;
  QELWindowRecord* w = GetSketchWindow();
  // From a successful push on, the function must reach PopSketchWindow at its end; do not add a
  // return in between.
  if (w == nullptr || !PushSketchWindow(w)) return;
  // Sets the zoom index that is already in force, so the zoom is worked out anew without changing
  // the user's choice.
  SetZoom(GetZoomIndex());
  // The unlock stands inside this block because it may only answer a lock that succeeded.
  if (SketchWindowData* data = LockSketchWindowData()) {
    if (data->sketch != nullptr) data->sketch->flags |= kSketchPrinterChanged;
    UnlockSketchWindowData();
  }
  PopSketchWindow();
}

// The current sketch window, else the active window, else the frame.
QELWindowRecord* TitleWindow() {
  QELWindowRecord* w = GetSketchWindow();
  if (w == nullptr) w = QELGetActiveWindow();
  if (w == nullptr) w = QELMasterWindow();
  return w != nullptr && w->window != 0 ? w : nullptr;
}

void GetSketchWindowTitle(const HostArgs& a) {
  QELWindowRecord* w = TitleWindow();
  if (w == nullptr) {
    PLArgError(kArgErrNoActiveWindow);
    return a.SetStr("");
  }
  char title[kTitleSize] = {0};
  // The platform call cuts the title to the array, which leaves 255 characters and the terminator.
  GetWindowTextA(w->window, title, sizeof title);
  a.SetStr(title);
}

}  // namespace

bool DispatchSystemIntrinsic(const HostArgs& a, int number) {
  switch (number) {
    case 4044: SetPLCursor(a.Int(0)); return true;
    case 4045: GetDirectoryPath(a); return true;
    case 4046:
      // The code is tested first, so for one outside 90 to 97 nothing is set and the answer is
      // false. Here the code is argument 0 and the path argument 1.
      a.SetBool(IsDirectoryCode(a.Int(0)) && QELSetDirStr(a.Str(1), a.Int(0)) != 0);
      return true;
    case 4047:
      // Argument 0 is the type for files to be created, argument 1 the one for files to be read;
      // one call sets both.
      SetPLFileCreationType(a.Int(0));
      SetPLFileReadType(a.Int(1));
      return true;
    case 4048: PrinterSetupDialog(); return true;
    case 4057: GetSketchWindowTitle(a); return true;
    case 4058: {
      QELWindowRecord* w = TitleWindow();
      if (w == nullptr) {
        PLArgError(kArgErrNoActiveWindow);
      } else {
        QELSetWindowTitle(w, a.Str(0));
      }
      return true;
    }
    // The sense is turned round: the program passes true to have the dialog, while the called
    // function takes 1 to disable it.
    case 4078: QELDisableOpenPrintDialog(a.Bool(0) ? 0 : 1); return true;
    case 4080: QELSetInterrupt(); return true;
    case 4081: QELHelp(HELP_CONTEXT, static_cast<ULONG_PTR>(a.Int(0))); return true;
    // The same switch that SetPLCursor sets, so true here also releases a cursor held by number
    // 4044.
    case 4107: QELAllowCursorChanges(a.Bool(0) ? 1 : 0); return true;
    case 4111: a.SetInt(QELGetDateOrder()); return true;
    default: return false;
  }
}

}  // namespace pl
