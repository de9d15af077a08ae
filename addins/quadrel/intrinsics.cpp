// The dispatch of the add-in's intrinsics 13000 to 13018 and the small ones
// served here: the notice, the last error, the profile name and Excel's
// window.
#include "addins/common/xil_args.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/rgroup_link.h"
#include "addins/quadrel/dialogs/define/modified_query_dialog.h"
#include "addins/quadrel/dialogs/preferences/preferences_dialog.h"
#include "addins/quadrel/table_commands.h"

#include "platform/shell.h"
#include "platform/windows.h"

#include <string>

namespace quadrel {

using xil::ArgBool;
using xil::ArgInt;
using xil::ArgRef;
using xil::ArgStr;
using xil::CopyText;
using xil::SetBool;
using xil::SetInt;
using xil::SetText;

namespace {

constexpr int kNoticeResult = 216;

}  // namespace

// The index is the intrinsic's number less 13000. Each case writes its own result; those without
// one, such as 13003 and 13007, leave the host's result as it was, and so does an index above 18.
void CQuadrelApp::DispatchIntrinsic(uint16_t index, XILArgs* a) {
  switch (index) {
    case 0:  // 13000 the notice
      CopyText(ArgRef<char>(a, 1), ArgInt(a, 0), LoadText(2001));
      SetInt(a, kNoticeResult);
      break;
    case 1:  // 13001 the last error
      // The category goes out through the reference and the message id as the result. Reading
      // clears neither, so the same error is given again until another is reported.
      xil::SetRefInt(a, 0, lastCategory);
      SetInt(a, lastMessageId);
      break;
    case 2:  // 13002
      SetInt(a, DefineAndWriteTable(*this, ArgInt(a, 0), ArgInt(a, 1),
                                    ArgRef<char>(a, 2), ArgRef<int32_t>(a, 3)));
      break;
    case 3: {  // 13003
      // Quiet 0 lets errors raised inside the dialog show their boxes, and the scope gives the
      // former value back when the case is left.
      QuietScope messages(*this, 0);
      ShowPreferencesDialog(*this, 1004);
      break;
    }
    case 4:  // 13004
      SetInt(a, ModifyQueryWithConfirmation(*this, ArgInt(a, 0), ArgBool(a, 1), ArgBool(a, 2)));
      break;
    case 5:  // 13005
      SetBool(a, ModifyQueryQuietly(*this, ArgInt(a, 0), ArgBool(a, 1), ArgBool(a, 2)));
      break;
    case 6: {  // 13006
      // Errors from this command may be shown, whatever quiet was before the call.
      QuietScope messages(*this, 0);
      SetBool(a, SetCoreQueryFromSketch(*this, ArgInt(a, 0)));
      break;
    }
    case 7:  // 13007
      SelectStructureFieldByPath(*this, ArgStr(a, 0));
      break;
    case 8:  // 13008
      SetInt(a, WriteTableFromDefinition(*this, ArgInt(a, 0), ArgStr(a, 1), ArgStr(a, 2)));
      break;
    case 9:  // 13009
      SetInt(a, DefineFromFileAndWrite(*this, ArgInt(a, 0), ArgStr(a, 1), ArgStr(a, 2)));
      break;
    case 10:  // 13010
      SetInt(a, CurrentStructureField(*this));
      break;
    case 11:  // 13011
      SetInt(a, CopyOfCoreQuery(*this));
      break;
    case 12:  // 13012 the profile file name
      SetText(a, ProfileName());
      break;
    case 13: {  // 13013
      std::string name = ArgStr(a, 0);
      // With its closing zero, a name of 259 characters fills the 260 of MAX_PATH; a longer one is
      // cut without a report.
      if (name.size() > 259) name.resize(259);
      SetProfileName(name.c_str());
      break;
    }
    case 14: {  // 13014
      QuietScope messages(*this, 0);
      ShowPreferencesDialog(*this, 1011);
      break;
    }
    case 15: {  // 13015 bring Excel to the front
      // Looks for a top-level window by its class with any title. When Excel is not running, the
      // case ends without setting a result.
      HWND excel = FindWindow("XLMAIN", nullptr);
      if (excel == 0) break;
      DWORD excelThread = GetWindowThreadProcessId(excel, nullptr);
      DWORD hostThread = mainWindow != 0 ? GetWindowThreadProcessId(mainWindow, nullptr) : 0;
      // Each message carries the thread of the other side, so both ids must be known before either
      // is posted: Excel is told that it becomes active, the host's main window that it stops
      // being so. Posting does not wait for either window to answer.
      if (excelThread != 0 && hostThread != 0) {
        PostMessage(excel, WM_ACTIVATEAPP, 1, static_cast<LPARAM>(hostThread));
        PostMessage(mainWindow, WM_ACTIVATEAPP, 0, static_cast<LPARAM>(excelThread));
      }
      break;
    }
    case 16:  // 13016
      SetBool(a, false);
      SetBool(a, FindWindow("XLMAIN", nullptr) != 0);
      break;
    case 17:  // 13017
      SetBool(a, SplitQueryText(*this, ArgInt(a, 0), ArgInt(a, 1), ArgRef<char>(a, 2), ArgInt(a, 3),
                                ArgRef<char>(a, 4)));
      break;
    case 18: {  // 13018
      // Starts as zeros, so the result is an empty text when FindExecutable writes no program
      // name.
      char program[MAX_PATH + 1] = {0};
      FindExecutable(ArgStr(a, 0), nullptr, program);
      SetText(a, program);
      break;
    }
    default:
      break;
  }
}

}  // namespace quadrel
