// The dispatch of the add-in manager's intrinsics 12000 to 12174 over the
// parts that serve them, and the small ones served here: the version, the
// character search, the case-blind comparison, the bond-order sum and
// valence (by the add-ins' shared rule), the active window, the no-operations and the database program's services.
#include "addins/common/file_operations.h"
#include "addins/common/file_utilities.h"
#include "addins/common/xil_args.h"
#include "addins/common/structure_rules.h"
#include "addins/vokaaim/close_windows.h"
#include "addins/vokaaim/directory_list.h"
#include "addins/vokaaim/addin_dialogs.h"
#include "addins/vokaaim/disk_space.h"
#include "addins/vokaaim/file_dialogs.h"
#include "addins/vokaaim/font_dialog_intrinsic.h"
#include "addins/vokaaim/help_lists.h"
#include "addins/vokaaim/manager_dialog.h"
#include "addins/vokaaim/network_drives.h"
#include "addins/vokaaim/process_lists.h"
#include "addins/vokaaim/profile_intrinsics.h"
#include "addins/vokaaim/system_info_items.h"
#include "addins/vokaaim/text_intrinsics.h"
#include "addins/vokaaim/sketch_picture.h"
#include "addins/vokaaim/window_intrinsics.h"
#include "addins/vokaaim/vokaaim_app.h"

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/windows.h"

#include <cctype>
#include <cstring>
#include <string>

namespace vokaaim {

using xil::ArgBool;
using xil::ArgInt;
using xil::ArgRef;
using xil::ArgStr;
using xil::CopyText;
using xil::SetBool;
using xil::SetInt;
using xil::SetText;

namespace {

constexpr char kProfile[] = "VOKAAIM.INI";
// The host's directory code of the PL start-up directory.
constexpr int32_t kStartupDirectoryCode = 5090;
constexpr int32_t kCurrentDirectoryCode = 94;
constexpr UINT kAboutText = 9002;
// Limit for a system information item handed over in a PL buffer by 12127; 12126 returns a string
// result and uses the string limit instead.
constexpr size_t kReportListSize = 8192;

// 12080: the 1-based position of the first character of text found in
// set; the length + 1 when none is.
int32_t FindFirstOf(const char* set, const char* text) {
  // With the set "xyz", the text "abxc" gives 2 + 1 = 3 and "abc" gives 3 + 1 = 4. An empty text
  // gives 1, the same as a match on its first character, so a caller has to compare the result
  // with the length.
  return static_cast<int32_t>(std::strcspn(text, set)) + 1;
}

// 12081: at most n characters, case-blind; negative, 0 or positive.
int32_t CompareTextNoCase(const char* first, const char* second, int32_t n) {
  // With n of 0 or less nothing is compared and the texts count as equal.
  for (int32_t i = 0; i < n; ++i) {
    // The cast keeps characters above 127 from reaching tolower as negative values, for which it
    // is undefined.
    int a = std::tolower(static_cast<unsigned char>(first[i]));
    int b = std::tolower(static_cast<unsigned char>(second[i]));
    // The difference is that of the lower-case characters: "abC" against "abd" gives 99 - 100 =
    // -1. A text that ends first also leaves here, as its NUL differs from the other's character.
    if (a != b) return a - b;
    // Both texts ended together; going on would read past their NULs when n is larger than the
    // length.
    if (a == 0) break;
  }
  return 0;
}

// Takes slots 0 to 3 in the order of the structure's members: directory, second, third, service.
// The intrinsics that pass an entry in this way have their further arguments from slot 4 on.
AddInDirectoryEntry DirectoryEntryFrom(const XILArgs* a) {
  return AddInDirectoryEntry{ArgStr(a, 0), ArgStr(a, 1), ArgStr(a, 2), ArgStr(a, 3)};
}

// 12029/12030: the entry's four parts into the (size, text&) pairs.
void CopyDirectoryEntry(XILArgs* a, const AddInDirectoryEntry& entry) {
  // This order has to match DirectoryEntryFrom, so that an entry read by a program can be passed
  // back unchanged to remove it or ask for its flags. The service, i = 3, has its size in slot 6
  // and its text in slot 7.
  const std::string* parts[4] = {&entry.directory, &entry.second, &entry.third, &entry.service};
  for (int i = 0; i < 4; ++i) CopyText(ArgRef<char>(a, 2 * i + 1), ArgInt(a, 2 * i), *parts[i]);
}

}  // namespace

// The index is the intrinsic's number less 12000, so case 95 serves 12095. Each case reads its
// arguments by zero-based slot and stores the answer through a Set function for the result type; a
// case that stores none leaves the result as the host prepared it.
void CVokaaimApp::DispatchIntrinsic(uint16_t index, XILArgs* a) {
  // Read as signed, an index of 32768 or more turns negative (65535 becomes -1) and is refused by
  // the next check, with the result untouched.
  const auto signedIndex = static_cast<int16_t>(index);
  if (signedIndex < 0 || signedIndex >= kIntrinsicCount) return;
  switch (signedIndex) {
    case 0:  // 12000 GetAddInManagerVersion
      CopyText(ArgRef<char>(a, 1), ArgInt(a, 0), LoadText(kAboutText));
      SetInt(a, kManagerVersion);
      break;

    // The add-in lists.
    case 1:
      SetBool(a, Programs().RegisterAddInProgram(ArgStr(a, 0), ArgStr(a, 1), ArgStr(a, 2), ArgBool(a, 3),
                                                 ArgBool(a, 4), ArgBool(a, 5), ArgInt(a, 6), ArgStr(a, 7)));
      break;
    case 2: SetInt(a, Programs().SetAddInRunning(ArgStr(a, 0))); break;
    case 3: SetInt(a, Programs().ClearAddInRunning(ArgStr(a, 0))); break;
    case 4: SetInt(a, Programs().GetInstalledAddInCount()); break;
    case 5: SetInt(a, Programs().GetRunningAddInCount()); break;
    // 12007 takes no arguments and goes on from the place the walk has reached, so a program has
    // to start with 12006. The add-in sets work the same way with 12024 and 12025.
    case 6: SetText(a, Programs().GetFirstAddIn()); break;
    case 7: SetText(a, Programs().GetNextAddIn()); break;
    case 8: SetText(a, Programs().FindAddInByName(ArgStr(a, 0))); break;
    case 9: SetText(a, Programs().GetAddInName(ArgStr(a, 0))); break;
    // 12010, 12012, 12013 and 12014 look up the same record and differ only in the part they
    // return. Without a record the two texts are empty.
    case 10:
    case 13:
    case 14:
    case 12: {
      AddInRecord record;
      bool found = Programs().ReadRecord(ArgStr(a, 0), &record);
      if (signedIndex == 10) SetText(a, found ? record.program : std::string());
      // No record gives 0; only a host kind not initialised answers -1.
      if (signedIndex == 13) SetInt(a, found ? record.number : Programs().Initialised() ? 0 : -1);
      if (signedIndex == 14) SetText(a, found ? record.title : std::string());
      if (signedIndex == 12) {
        // The variables are cleared first: an id without a record leaves
        // all three false.
        if (found || Programs().Initialised()) {
          xil::SetRefBool(a, 1, record.flag1);
          xil::SetRefBool(a, 2, record.flag2);
          xil::SetRefBool(a, 3, record.flag3);
        }
        // For a host kind not yet initialised the three variables have kept the caller's values,
        // so they mean something only when the manager is initialised.
        SetBool(a, found);
      }
      break;
    }
    case 11: SetText(a, AddInProgramPath(ArgStr(a, 0))); break;
    case 15: SetBool(a, Programs().IsAddInInstalled(ArgStr(a, 0))); break;
    case 16: SetBool(a, Programs().IsAddInRunning(ArgStr(a, 0))); break;
    case 17: SetBool(a, Programs().IsAddInInSet(ArgStr(a, 0))); break;
    case 18: SetInt(a, ProgramControl().DisableAddIn(ArgStr(a, 0), ArgBool(a, 1), ArgStr(a, 2))); break;
    case 19: SetBool(a, ProgramControl().DisableAllAddIns()); break;
    case 20: SetInt(a, ProgramControl().EnableAddIn(ArgStr(a, 0), true)); break;
    case 21: SetBool(a, ProgramControl().EnableAllAddIns()); break;
    case 154: SetInt(a, ProgramControl().DisableAddInEx(ArgStr(a, 0))); break;
    case 22: SetInt(a, Programs().GetAddInSetMemberCount(ArgStr(a, 0))); break;
    case 23: SetText(a, Programs().GetAddInSetMember(ArgStr(a, 0), ArgInt(a, 1))); break;
    case 24: SetText(a, Programs().GetFirstAddInSet()); break;
    case 25: SetText(a, Programs().GetNextAddInSet()); break;
    case 95: {  // 12095 GetAddInSetMembers(program, size, text&)
      std::string members = Programs().GetAddInSetMembers(ArgStr(a, 0));
      // The text is copied before the result is decided, so a set without members overwrites the
      // caller's old text as well as answering false.
      CopyText(ArgRef<char>(a, 2), ArgInt(a, 1), members);
      SetBool(a, !members.empty());
      break;
    }
    case 155: SetInt(a, Programs().InitAddInManager(ArgInt(a, 0))); break;
    case 157: ShowAddInManager(this); break;

    // Help lists and help files.
    case 120:
      SetInt(a, HelpLists().Add(ArgStr(a, 0), ArgInt(a, 1), ArgStr(a, 2), ArgStr(a, 3), ArgInt(a, 4)));
      break;
    case 121: SetInt(a, HelpLists().Remove(ArgStr(a, 0), ArgInt(a, 1), ArgStr(a, 2))); break;
    // 12122 starts a walk over an owner's help items and 12123 continues it. 12123 names no owner,
    // so what it returns depends on the last walk started.
    case 122:
    case 123: {
      bool first = signedIndex == 122;
      // 12122 has the owner and a number in front, so its size, key, size, text and number fill
      // slots 2 to 6; in 12123 they fill slots 0 to 4. The code below counts from this offset to
      // serve both.
      int at = first ? 2 : 0;  // the slot of the key size
      int32_t keySize = ArgInt(a, at), textSize = ArgInt(a, at + 2);
      HelpItem item;
      // Stays the answer when a size is 0 or no item is found. The two differ for the caller's
      // variables: a zero size leaves them alone, a missing item leaves them emptied.
      int32_t code = kHelpNotDone;
      // A refused owner is reported before the sizes are looked at, and the variables stay as they
      // were. 12123 has no owner to check.
      if (first && !HelpLists().AcceptsOwner(ArgStr(a, 0))) {
        code = kHelpOwnerRefused;
      } else if (keySize != 0 && textSize != 0) {
        CopyText(ArgRef<char>(a, at + 1), keySize, std::string());
        CopyText(ArgRef<char>(a, at + 3), textSize, std::string());
        xil::SetRefInt(a, at + 4, 0);
        // First answers with a code and Next with a bool, so only the former is compared with
        // kHelpOk.
        bool found = first ? HelpLists().First(ArgStr(a, 0), ArgInt(a, 1), &item) == kHelpOk : HelpLists().Next(&item);
        if (found) {
          CopyText(ArgRef<char>(a, at + 1), keySize, item.key);
          CopyText(ArgRef<char>(a, at + 3), textSize, item.text);
          xil::SetRefInt(a, at + 4, item.number);
          code = kHelpOk;
        }
      }
      // 12122 returns the code, so a program can tell a refused owner from an empty list; 12123
      // has only true or false to give.
      if (first) {
        SetInt(a, code);
      } else {
        SetBool(a, code == kHelpOk);
      }
      break;
    }
    case 124: SetBool(a, HelpLists().SetVersion(ArgStr(a, 0), ArgInt(a, 1))); break;
    case 125: SetInt(a, HelpLists().Version(ArgStr(a, 0))); break;
    case 66:
    case 67:
    case 68:
    case 69: {
      const char* file = ArgStr(a, 0);
      bool shown = false;
      // An empty file name opens nothing: 12066 to 12068 then answer false.
      if (file[0] != '\0') {
        HWND owner = GetActiveWindow();
        if (signedIndex == 66) shown = WinHelpA(owner, file, HELP_CONTENTS, 0) != FALSE;
        if (signedIndex == 67)
          shown = WinHelpA(owner, file, HELP_PARTIALKEY, reinterpret_cast<ULONG_PTR>(ArgStr(a, 1))) != FALSE;
        // A negative number is refused before the cast, which would turn -1 into a huge unsigned
        // context number.
        if (signedIndex == 68 && ArgInt(a, 1) >= 0)
          shown = WinHelpA(owner, file, HELP_CONTEXT, static_cast<ULONG_PTR>(ArgInt(a, 1))) != FALSE;
        if (signedIndex == 69) WinHelpA(owner, file, HELP_QUIT, 0);
      }
      // 12069 only closes the help and has no result to set.
      if (signedIndex != 69) SetBool(a, shown);
      break;
    }

    // The active window and its controls.
    case 59: SetDefaultDialogButton(ArgInt(a, 0)); break;
    case 60: SetText(a, GetDialogItemText(ArgInt(a, 0))); break;
    case 61:
    case 115: SetDialogItemText(ArgInt(a, 0), ArgStr(a, 1)); break;
    case 62: ShowDialogItem(ArgInt(a, 0), ArgBool(a, 1)); break;
    case 74:
      GetActiveWindowRect(ArgRef<int32_t>(a, 0), ArgRef<int32_t>(a, 1), ArgRef<int32_t>(a, 2), ArgRef<int32_t>(a, 3));
      break;
    case 75: SetBool(a, MoveActiveWindow(ArgInt(a, 0), ArgInt(a, 1), ArgInt(a, 2), ArgInt(a, 3))); break;
    case 76: GetDesktopSize(ArgRef<int32_t>(a, 0), ArgRef<int32_t>(a, 1)); break;
    case 77: ShowActiveWindow(SW_SHOWMAXIMIZED); break;
    case 78: ShowActiveWindow(SW_SHOWMINIMIZED); break;
    case 79: ShowActiveWindow(SW_RESTORE); break;
    case 87: SetListBoxTabStop(ArgInt(a, 0), ArgInt(a, 1)); break;
    case 90: CenterActiveWindow(); break;
    case 91:
      SetBool(a, GetDialogItemRect(ArgInt(a, 0), ArgRef<int32_t>(a, 1), ArgRef<int32_t>(a, 2), ArgRef<int32_t>(a, 3),
                                   ArgRef<int32_t>(a, 4)));
      break;
    case 92: SetBool(a, MoveDialogItem(ArgInt(a, 0), ArgInt(a, 1), ArgInt(a, 2), ArgInt(a, 3), ArgInt(a, 4))); break;
    case 96: SetActiveWindowTitle(ArgStr(a, 0)); break;
    case 153: SetInt(a, SetActiveWindowHandle(ArgInt(a, 0))); break;
    case 116: {  // 12116 HostMessageBox(text, style)
      const char* caption = IsDrawHost() ? "VOKA/Draw" : "VOKA/Base";
      SetInt(a, MessageBoxA(GetActiveWindow(), ArgStr(a, 0), caption, static_cast<UINT>(ArgInt(a, 1)) + MB_TASKMODAL));
      break;
    }

    // The host's menus, commands and windows.
    case 71: SetInt(a, GetHostMenuItemCount(IsDrawHost(), ArgInt(a, 0))); break;
    case 72: SetText(a, GetHostMenuItemText(IsDrawHost(), ArgInt(a, 0), ArgInt(a, 1))); break;
    case 89: {  // 12089 ExitHost
      int32_t host = GetVOKAApplication();
      // The command is posted, not sent, so the calling program gets control back before the host
      // acts on it. The window check matters because PostMessage with a null window would put the
      // message in the thread's own queue. An application code other than 0 or 1 does nothing.
      if (mainWindow != 0 && (host == 0 || host == 1)) PostMessage(mainWindow, WM_COMMAND, host == 1 ? 527 : 530, 0);
      break;
    }
    case 73: SetBool(a, IsProgramRunning(ArgStr(a, 0))); break;
    case 135: SetBool(a, IsWindowTitleOpen(ArgStr(a, 0))); break;

    // Field paths, database program only.
    case 113: {  // 12113 GetUniqueFieldPath(field, size, path&)
      std::string path;
      // The application is tested first, so DatabaseFields is not called in another host.
      bool ok = GetVOKAApplication() == 0 && GetUniqueFieldPath(DatabaseFields(), ArgInt(a, 0), ArgInt(a, 1), &path);
      // In the database program the path is copied even when the search failed, so the variable
      // then holds whatever GetUniqueFieldPath left in path, at first an empty text. In other
      // hosts, or with no room, it is not touched.
      if (GetVOKAApplication() == 0 && ArgInt(a, 1) > 0) CopyText(ArgRef<char>(a, 2), ArgInt(a, 1), path);
      SetBool(a, ok);
      break;
    }
    case 114: SetBool(a, GetVOKAApplication() == 0 && IsFieldPathUnique(DatabaseFields(), ArgStr(a, 0))); break;
    case 70:  // 12070 TerminateAddInProgram: the database program's add-in program stops it
      if (GetVOKAApplication() == 0) {
        // The routine gets at most 255 characters, and the rest is dropped without notice. It
        // takes a pointer to a string, hence the local copy instead of the argument itself.
        std::string text = std::string(ArgStr(a, 0)).substr(0, 255);
        CallPLRoutine("!!BSEAIM", "QEL_AIMTerminateProgram", &text);
      }
      break;
    case 88: {  // 12088 SearchByForm, database program only
      if (GetVOKAApplication() != 0 || mainWindow == 0) break;
      HostCall mode;
      // Call 7011 has to answer 1 before the name is asked for; any other answer ends the
      // intrinsic without a message.
      if (CallInt(mode, 7011, -1) != 1) break;
      HostCall name;
      char database[256] = "";
      // The result buffer has to be set before CallHost fills it. A database that stays empty
      // keeps the command from being posted.
      name.StrResult(database);
      CallHost(name, 8076);
      if (database[0] != '\0') PostMessage(mainWindow, WM_COMMAND, 1795, 0);
      break;
    }
    case 151: {  // 12151 ShowAboutAddInDialog
      AboutAddIn about{ArgStr(a, 0), ArgStr(a, 1), ArgStr(a, 2), ArgStr(a, 3), ArgStr(a, 4), ArgInt(a, 5), ArgStr(a, 6)};
      ShowAboutAddInDialog(this, about);
      break;
    }

    // The common dialogs.
    case 64:
    case 112:
    case 117:
    case 118: {
      FileDialogRequest request{ArgStr(a, 0), ArgStr(a, 1), ArgStr(a, 2), ArgStr(a, 3), std::string(), ArgInt(a, 5)};
      bool open = signedIndex == 64 || signedIndex == 118;
      bool usable = true;
      if (signedIndex == 117 || signedIndex == 118) {
        int32_t size = 0;
        const char* data = GetPLBufferData(ArgInt(a, 4), &size);
        usable = data != nullptr;
        // The length is bounded by the buffer's size, as a buffer need not hold a NUL. The filter
        // ends at the first NUL if there is one.
        if (usable) request.filter.assign(data, strnlen(data, static_cast<size_t>(size)));
      } else {
        request.filter = ArgStr(a, 4);
      }
      std::string path;
      if (open) {
        // With an unusable filter buffer no dialog appears and the answer is false, the same as
        // when ShowOpenFileDialog fails. The caller's path is written only on success.
        bool ok = usable && ShowOpenFileDialog(request, &path);
        if (ok) CopyText(ArgRef<char>(a, 6), request.size, path);
        SetBool(a, ok);
      } else {
        // An index of 0 counts as a chosen file; only a negative one means there is no path. An
        // unusable filter buffer gives -1 without showing the dialog.
        int32_t index = usable ? ShowSaveFileDialog(request, &path) : -1;
        if (index >= 0) CopyText(ArgRef<char>(a, 6), request.size, path);
        SetInt(a, index);
      }
      break;
    }
    case 65: {  // 12065 ShowDirectoryDialog(title, initial directory, size, directory&)
      std::string directory;
      bool ok = ShowDirectoryDialog(Module(), 1536, ArgStr(a, 0), ArgStr(a, 1), ArgInt(a, 2), &directory);
      if (ok) CopyText(ArgRef<char>(a, 3), ArgInt(a, 2), directory);
      SetBool(a, ok);
      break;
    }
    case 86:  // 12086 ShowFontDialog(face size, face&, point size&, style&, description size, description&)
      SetBool(a, ShowFontDialog(ArgInt(a, 0), ArgRef<char>(a, 1), ArgRef<int32_t>(a, 2), ArgRef<int32_t>(a, 3),
                                ArgInt(a, 4), ArgRef<char>(a, 5)));
      break;
    case 53: {  // 12053 ConnectNetworkDrive(-, -, service, user, password, size, device&)
      char* variable = ArgRef<char>(a, 6);
      int32_t size = ArgInt(a, 5);
      // The device variable works both ways: its text on entry goes to ConnectNetworkDrive, which
      // may replace it. The size bounds the read in case the variable has no NUL; a missing
      // variable or a size of 0 passes an empty device.
      std::string device = variable != nullptr && size > 0 ? std::string(variable, strnlen(variable, size)) : "";
      long code = ConnectNetworkDrive(ArgStr(a, 2), ArgStr(a, 3), ArgStr(a, 4), size, &device,
                                      [this](const std::string& service, std::string* user, std::string* password) {
                                        return AskFileServiceLogin(this, service, user, password);
                                      });
      // The caller's variable changes only on code 0; after a failure it still holds the device
      // asked for.
      if (code == 0) CopyText(variable, size, device);
      SetInt(a, static_cast<int32_t>(code));
      break;
    }
    case 156: SetInt(a, Programs().RemoveAddInSet(ArgStr(a, 0))); break;

    // The add-in directory list.
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32: {
      // A size of 0 for any text: false, and the variables stay as they
      // were; otherwise they are emptied before anything else is looked at.
      if (signedIndex == 29 || signedIndex == 30 || signedIndex == 31) {
        // 12029 and 12030 have four size and text pairs from slot 0. 12031 has the entry in slots
        // 0 to 3, then two pairs: sizes in 4 and 6, texts in 5 and 7.
        const int first = signedIndex == 31 ? 4 : 0, pairs = signedIndex == 31 ? 2 : 4;
        bool sized = true;
        // One size of 0 or less is enough to refuse the call, so the variables are emptied all
        // together or not at all.
        for (int i = 0; i < pairs; ++i) sized = sized && ArgInt(a, first + 2 * i) > 0;
        if (!sized) {
          SetBool(a, false);
          break;
        }
        for (int i = 0; i < pairs; ++i) CopyText(ArgRef<char>(a, first + 2 * i + 1), ArgInt(a, first + 2 * i), "");
      }
      // 12026 and 12028 return numbers and use -1 for a host kind not initialised; the others
      // answer false. 12032 leaves by this way with its two flags untouched.
      if (!Programs().Initialised()) {
        if (signedIndex == 26 || signedIndex == 28) SetInt(a, -1);
        else SetBool(a, false);
        break;
      }
      // The list object lives for one call only, so the place 12030 continues from has to be kept
      // in enumeration. The install page walks its lists with the same object.
      AddInDirectoryList list(kProfile, IsDrawHost(), GetVOKADirectoryPath(kStartupDirectoryCode), &enumeration);
      AddInDirectoryEntry entry;
      std::string text1, text2;
      bool flag1 = false, flag2 = false, ok = false;
      switch (signedIndex) {
        case 26:
          SetInt(a, list.Add(DirectoryEntryFrom(a), ArgStr(a, 4), ArgStr(a, 5), ArgBool(a, 6), ArgBool(a, 7)));
          break;
        case 27: SetBool(a, list.Remove(DirectoryEntryFrom(a))); break;
        case 28: SetInt(a, list.Count()); break;
        case 29:
        case 30:
          ok = signedIndex == 29 ? list.First(&entry) : list.Next(&entry);
          // The texts were emptied above, so the end of the walk leaves them empty together with
          // the false result.
          if (ok) CopyDirectoryEntry(a, entry);
          SetBool(a, ok);
          break;
        case 31:
          ok = list.Texts(DirectoryEntryFrom(a), &text1, &text2);
          if (ok) {
            CopyText(ArgRef<char>(a, 5), ArgInt(a, 4), text1);
            CopyText(ArgRef<char>(a, 7), ArgInt(a, 6), text2);
          }
          SetBool(a, ok);
          break;
        default:
          // Both flags are false for an entry that is not there.
          ok = list.Flags(DirectoryEntryFrom(a), &flag1, &flag2);
          xil::SetRefBool(a, 4, flag1);
          xil::SetRefBool(a, 5, flag2);
          SetBool(a, ok);
          break;
      }
      break;
    }

    // The manager's profile.
    case 33: SetBool(a, AddInProfile(kProfile).WriteString(ArgStr(a, 0), ArgStr(a, 1), ArgStr(a, 2))); break;
    case 34: SetBool(a, AddInProfile(kProfile).WriteInt(ArgStr(a, 0), ArgStr(a, 1), ArgInt(a, 2))); break;
    case 35: SetBool(a, AddInProfile(kProfile).WriteBool(ArgStr(a, 0), ArgStr(a, 1), ArgBool(a, 2))); break;
    case 36: SetText(a, AddInProfile(kProfile).GetString(ArgStr(a, 0), ArgStr(a, 1), ArgStr(a, 2))); break;
    case 37: SetInt(a, AddInProfile(kProfile).GetInt(ArgStr(a, 0), ArgStr(a, 1), ArgInt(a, 2))); break;
    case 38: SetBool(a, AddInProfile(kProfile).GetBool(ArgStr(a, 0), ArgStr(a, 1), ArgBool(a, 2))); break;
    case 39: SetBool(a, AddInProfile(kProfile).DeleteEntry(ArgStr(a, 0), ArgStr(a, 1))); break;

    // Files and directories.
    case 40: SetInt(a, CopyFileWithCode(ArgStr(a, 0), ArgStr(a, 1))); break;
    case 41: SetBool(a, PathExists(ArgStr(a, 0))); break;
    case 44: SetText(a, GetPathDrive(ArgStr(a, 0), GetVOKADirectoryPath(kCurrentDirectoryCode).c_str())); break;
    case 45: SetText(a, GetPathDirectory(ArgStr(a, 0), GetVOKADirectoryPath(kCurrentDirectoryCode).c_str())); break;
    case 46: SetText(a, GetPathFileName(ArgStr(a, 0))); break;
    case 50: SetText(a, GetTempFileNameText()); break;
    case 52: {
      char directory[256] = "";
      GetWindowsDirectory(directory, sizeof directory);
      std::string text = directory;
      // Programs can append a file name directly: "C:\WINDOWS" becomes "C:\WINDOWS\". A root such
      // as "C:\" already ends in a separator, and an empty text stays empty, since a lone
      // separator would name the root of the current drive.
      if (!text.empty() && text.back() != '\\' && text.back() != '/') text += '\\';
      SetText(a, text);
      break;
    }
    case 99: SetBool(a, IsFileReadOnly(ArgStr(a, 0))); break;
    case 42: SetText(a, GetFileDateText(ArgStr(a, 0))); break;
    case 43: SetText(a, GetFileTimeText(ArgStr(a, 0))); break;
    case 47: {  // 12047 GetPathExtension(path, size, extension&, size, second&)
      int32_t size1 = ArgInt(a, 1), size2 = ArgInt(a, 3);
      // Five characters hold a period, three letters and the NUL, as in ".inf". With less room in
      // either variable both stay as they were and the answer is false.
      bool ok = size1 >= 5 && size2 >= 5;
      if (ok) {
        // The second text is always returned empty; only the first receives the extension.
        CopyText(ArgRef<char>(a, 4), size2, std::string());
        CopyText(ArgRef<char>(a, 2), size1, ::GetPathExtension(ArgStr(a, 0)));
      }
      SetBool(a, ok);
      break;
    }
    case 48: SetBool(a, RenameFileName(ArgStr(a, 0), ArgStr(a, 1))); break;
    case 49: SetBool(a, ChangeFileExtension(ArgStr(a, 0), ArgStr(a, 1))); break;
    case 97: {  // 12097 WriteBufferToFile(buffer, count, path)
      int32_t size = 0;
      const char* data = GetPLBufferData(ArgInt(a, 0), &size);
      // For an unknown buffer the length is passed as 0 with the null pointer, so
      // WriteBufferToFile still supplies the result code.
      SetInt(a, WriteBufferToFile(data, data != nullptr ? static_cast<size_t>(size) : 0, ArgInt(a, 1), ArgStr(a, 2)));
      break;
    }
    case 98: SetInt(a, CompareFileWriteTimesCode(ArgStr(a, 0), ArgStr(a, 1))); break;
    case 100: SetBool(a, SetFileReadOnly(ArgStr(a, 0), ArgBool(a, 1))); break;
    case 102: SetBool(a, RemoveDirectoryPath(ArgStr(a, 0))); break;
    case 103: SetBool(a, RenamePath(ArgStr(a, 0), ArgStr(a, 1))); break;
    // 12173 takes no arguments and continues the search begun here, so a program must finish one
    // search before it starts another.
    case 172: SetText(a, FindFirstFileName(ArgStr(a, 0), ArgStr(a, 1))); break;
    case 173: SetText(a, FindNextFileName()); break;
    case 101: SetBool(a, CreateDirectoryPath(ArgStr(a, 0))); break;

    // Drives.
    case 51: SetInt(a, GetDiskFreeBytes(ArgStr(a, 0))); break;
    case 54: SetInt(a, DisconnectNetworkDrive(ArgStr(a, 0))); break;
    case 55: {  // 12055 FindNetworkDrive(service, size, device&)
      std::string device;
      long code = FindNetworkDrive(ArgStr(a, 0), ArgInt(a, 1), &device);
      // The device is copied only on code 0; after any other code the variable keeps its old text.
      if (code == 0) CopyText(ArgRef<char>(a, 2), ArgInt(a, 1), device);
      SetInt(a, code);
      break;
    }
    case 174: SetBool(a, IsNetworkServiceConnected(ArgStr(a, 0))); break;

    // Texts.
    case 56: SetText(a, TrimTextLeft(ArgStr(a, 0))); break;
    case 57: SetText(a, TrimTextRight(ArgStr(a, 0))); break;
    case 58: SetText(a, TrimText(ArgStr(a, 0))); break;
    case 80: SetInt(a, FindFirstOf(ArgStr(a, 0), ArgStr(a, 1))); break;
    case 81: SetInt(a, CompareTextNoCase(ArgStr(a, 0), ArgStr(a, 1), ArgInt(a, 2))); break;
    case 82: {
      std::string reversed;
      // When the text cannot be reversed, no result is set at all.
      if (ReverseText(ArgStr(a, 0), &reversed)) SetText(a, reversed);
      break;
    }
    case 83: SetText(a, GetTextToken(ArgStr(a, 0), ArgStr(a, 1), ArgInt(a, 2))); break;
    case 84: {
      double low = 0.0, high = 0.0;
      bool ok = ParseRange(ArgStr(a, 0), &low, &high) != 0;
      // Both numbers are written whether or not the text parsed, so a program has to test the
      // result first. A missing variable is skipped.
      if (double* out = ArgRef<double>(a, 1)) *out = low;
      if (double* out = ArgRef<double>(a, 2)) *out = high;
      SetBool(a, ok);
      break;
    }
    case 85: {  // 12085 ComparePLBuffers
      int32_t size1 = 0, size2 = 0;
      const char* data1 = GetPLBufferData(ArgInt(a, 0), &size1);
      const char* data2 = GetPLBufferData(ArgInt(a, 1), &size2);
      SetInt(a, ComparePLBufferTexts(data1, static_cast<size_t>(size1), data2, static_cast<size_t>(size2),
                                     ArgInt(a, 2), ArgBool(a, 3)));
      break;
    }

    // The chemistry's host calls go through the callback of the outermost
    // call.
    case 93: SetInt(a, BondOrderSum(hostCallback, ArgInt(a, 0))); break;  // 12093 GetAtomBondOrderSum
    case 94: SetInt(a, AtomValence(hostCallback, ArgInt(a, 0))); break;   // 12094 the valence its bonds call for
    case 63: SetBool(a, DrawSketchInDialogItem(hostCallback, ArgInt(a, 0), ArgInt(a, 1), ArgBool(a, 2), ArgInt(a, 3))); break;

    case 126: SetText(a, SystemInfoItem(ArgInt(a, 0), xil::kStringResultMax + 1)); break;
    case 127: {  // 12127 GetSystemInfoItemBuffer(code, buffer&, size&)
      std::string item = SystemInfoItem(ArgInt(a, 0), kReportListSize);
      // The size counts the closing NUL, so an item of three characters is registered and reported
      // as 4.
      int32_t size = static_cast<int32_t>(item.size()) + 1;
      int32_t buffer = RegisterPLBuffer(item.c_str(), size);
      xil::SetRefInt(a, 1, buffer);
      // Buffer number 0 means the registration failed; the size is then reported as 0 too, so a
      // program never sees a length without a buffer.
      xil::SetRefInt(a, 2, buffer != 0 ? size : 0);
      SetBool(a, buffer != 0);
      break;
    }
    case 128: SetBool(a, WriteSystemInfoReport(ArgStr(a, 0), CollectReportFacts())); break;
    case 119: CloseWindowsByTitle(ArgStr(a, 0)); break;
    case 159:  // 12159 PostHostCommand: only to the host's own main window
      // Only the low word is kept as the command id: 65537 is posted as 1. The high word of a
      // WM_COMMAND is the notification code, and 0 there makes the message look like a menu
      // choice.
      if (mainWindow != 0) PostMessage(mainWindow, WM_COMMAND, static_cast<WPARAM>(ArgInt(a, 0) & 0xFFFF), 0);
      break;
    case 170: Installer().FinishDeferredInstalls(); break;
    case 152: SetInt(a, static_cast<int32_t>(GetActiveWindow())); break;

    // No operations with a fixed answer.
    case 104: SetBool(a, false); break;
    case 108:
    case 110:
    case 171: SetInt(a, -1); break;
    case 129:
    case 130:
    case 131:
    case 132:
    case 133:
    case 134: SetInt(a, 0); break;

    case 160:
    case 161:
    case 162:
    case 163:
    case 164:
    case 165:
    case 166:
    case 167:
    // The index is passed on as it came, 160 to 168, together with the raw arguments, so
    // ForwardDatabaseService reads the slots and sets the result itself.
    case 168: ForwardDatabaseService(static_cast<uint16_t>(signedIndex), a); break;

    // 12105-12107, 12109, 12111, 12169 and the unassigned 12136-12150 and
    // 12158 leave the result as the host prepared it.
    default: break;
  }
}

}  // namespace vokaaim
