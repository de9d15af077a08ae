// The preference dialogs and the checks of their paths.
#include "addins/quadrel/dialogs/preferences/preferences_dialog.h"

#include "addins/common/file_utilities.h"
#include "addins/common/screen_font.h"
#include "addins/quadrel/dialogs/define/define_table_dialog.h"
#include "addins/quadrel/dialogs/file_boxes.h"
#include "addins/quadrel/dialogs/preferences/profile_keys.h"
#include "addins/quadrel/dialogs/validating_edit.h"
#include "addins/quadrel/field_tree.h"
#include "addins/quadrel/quadrel_app.h"

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/version.h"

#include <cstring>
#include <vector>

namespace quadrel {

namespace {

// Runs the two modal preference boxes over one PreferenceValues and checks the substituent
// database they name. StaticProc ties the window to the object; then Load fills values_ from the
// profile, Show puts them in the controls, Read takes them back and Write stores them on OK, while
// Cancel ends the box without writing. The font and path handlers call Read first, because they
// work on values_ and not on the controls. full_ splits Load, Show, Read and Write alike, so the
// reduced box leaves the other options alone. The ids here have to match the dialog templates.
enum : int {
  kLanguage = 205,
  kExcelPath = 244,
  kExcelBrowse = 245,
  kVariable = 195,
  kMaximum = 155,
  kFixed = 197,
  kMaximumHeight = 198,
  kFixedHeight = 199,
  kToolbar = 241,
  kModifiedQuery = 242,
  kFont = 150,
  kFontText = 151,
  kRepeat = 206,
  kSubstituentDb = 179,
  kSubstituentBrowse = 167,
  kIfNoAbbreviation = 164,
  kMappings = 211,
  kRegister = 168,
  kFootnotes = 165,
  kPrompt = 166,
  kHelpButton = 243,
};

constexpr int32_t kLevelTop = 1;

// The argument and the result type are set before CallHost, and the answer is then read from the
// same HostCall.
bool HostFileExists(CQuadrelApp& app, const std::string& path) {
  HostCall call;
  call.Str(0, path.c_str());
  call.BoolResult();
  app.CallHost(call, 40);
  return call.ReadBool();
}

// Gives -1 when the database cannot be selected, which the caller treats like a missing key. The
// selection is not undone here: CheckSubstituentDbPath calls RestoreDb before it closes the
// database.
int32_t KeyField(CQuadrelApp& app, int32_t db) {
  if (!app.SelectDb(db)) return -1;
  HostCall call;
  call.IntResult(-1);
  app.CallHost(call, 9059);
  return call.ReadInt();
}

// Asks for the substituent database by name; false when cancelled.
bool AskForDatabase(CQuadrelApp& app, const std::string& candidate, std::string* path) {
  // Room for 259 characters and the ending zero. OpenFileBox refuses a longer path, which then
  // counts as a cancel here.
  char chosen[260] = {0};
  std::string title = app.FormatStringId(7508, candidate.c_str());
  std::string filter = app.LoadText(2015);
  if (OpenFileBox(title.c_str(), "", "*.db", candidate.c_str(), filter.c_str(), chosen, sizeof chosen) != 1)
    return false;
  *path = chosen;
  return true;
}

// The field is at the top level with one of the types.
bool TopField(CQuadrelApp& app, int32_t db, int32_t field, std::initializer_list<int32_t> types) {
  // A failed name lookup arrives as a negative field, so callers can pass its result straight in.
  if (field < 0) return false;
  int32_t type = app.GetFieldType(db, field);
  // One matching type is enough, but the level is required as well: a text field below the top
  // level still fails.
  bool typeOk = false;
  for (int32_t t : types) typeOk |= type == t;
  return typeOk && app.GetFieldLevel(db, field) == kLevelTop;
}

}  // namespace

// Takes the high word of the version's upper half: file version 8.0 is stored as 0x00080000 and
// gives 8. Each failure on the way gives -1, so callers can keep the version they had.
int32_t ProgramMajorVersion(const char* path) {
  if (path == nullptr || path[0] == '\0') return -1;
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSize(path, &handle);
  if (size == 0) return -1;
  std::vector<uint8_t> block(size);
  if (!GetFileVersionInfo(path, handle, size, block.data())) return -1;
  // VerQueryValue sets this to a place inside block, so it may be used only while the vector
  // lives. The length test makes sure a whole VS_FIXEDFILEINFO is there before it is read.
  void* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValue(block.data(), "\\", &fixed, &length) || fixed == nullptr || length < sizeof(VS_FIXEDFILEINFO))
    return -1;
  return static_cast<int32_t>(HIWORD(static_cast<VS_FIXEDFILEINFO*>(fixed)->dwFileVersionMS));
}

// Each false return leaves the path empty, so a refused database cannot stay in the caller's
// values. A true return may carry a different path from the one passed in, and the caller has to
// take it over.
bool CheckSubstituentDbPath(CQuadrelApp& app, std::string* path, HWND) {
  if (path->empty()) return true;
  // The bare name with ".db" serves twice: as the file to look for in the default directory and as
  // the name proposed in the file box.
  std::string candidate = GetPathFileName(path->c_str()).substr(0, 255) + ".db";
  if (!HostFileExists(app, *path)) {
    *path = ReadProfileText(app.ProfileName(), "DefaultSubstituentDbPath") + candidate;
    // The box comes up only when the default directory has no such file either. The directory and
    // the name are joined as they stand, so the profile value must end with its own separator.
    if (!HostFileExists(app, *path) && !AskForDatabase(app, candidate, path)) {
      path->clear();
      return false;
    }
  }
  // From here on the database is open, and both ways out below have to restore and close it.
  int32_t db = app.OpenDb(path->c_str());
  // A file that does not open is asked for again, and the new choice is
  // opened before it is checked.
  while (db <= 0) {
    if (!AskForDatabase(app, candidate, path)) {
      path->clear();
      return false;
    }
    db = app.OpenDb(path->c_str());
  }
  // Stays 0 while the checks pass. They run as a chain, so only the first failure is reported: the
  // structure field, then the footnote, then the key.
  int32_t message = 0;
  int32_t structure = app.GetFieldFromPathName(db, "Substituent");
  // The second spelling is tried only when the first is not found; TopField then judges whichever
  // field turned up.
  if (structure < 0) structure = app.GetFieldFromPathName(db, "_substituent");
  if (!TopField(app, db, structure, {kFieldStructure})) message = 8141;
  else if (!TopField(app, db, app.GetFieldFromPathName(db, "Footnote"), {kFieldText, kFieldWrappedText}))
    message = 8149;
  else {
    int32_t key = KeyField(app, db);
    if (key < 0 || app.GetFieldLevel(db, key) != kLevelTop) message = 8150;
  }
  if (message != 0) {
    app.ReportError(kCategorySubstituents, message, false, 1);
    // The same order as on the success path: restore the selection first, then close the database.
    app.RestoreDb();
    app.CloseDb(db);
    path->clear();
    return false;
  }
  // Walks the top fields from field 1 along the siblings until a negative number ends the list.
  // Each parent field brings up message 8153, but the database is still accepted.
  for (int32_t f = 1; f >= 0; f = app.GetFieldSibling(db, f))
    if (app.GetFieldType(db, f) == kFieldParent) app.ReportError(kCategorySubstituents, 8153, false, 3);
  app.RestoreDb();
  app.CloseDb(db);
  return true;
}

CPreferencesDlg::CPreferencesDlg(CQuadrelApp& app, bool full) : app_(app), full_(full) {}

// Blocks until the box closes. Any result but IDOK, also the -1 of a box that could not be
// created, comes back as IDCANCEL.
INT_PTR CPreferencesDlg::DoModal() {
  // The two templates are 1004 and 1011, both moved by the same dialogOffset.
  UINT id = static_cast<UINT>((full_ ? 1004 : 1011) + app_.dialogOffset);
  // Owned by the host's frame (the window active when the intrinsic was
  // called): the dialog stays in front of it and the frame takes no input
  // while it is up.
  HWND owner = app_.mainWindow != 0 && IsWindow(app_.mainWindow) ? app_.mainWindow : 0;
  INT_PTR r =
      DialogBoxParamA(app_.Module(), MAKEINTRESOURCE(id), owner, StaticProc, reinterpret_cast<LPARAM>(this));
  return r == IDOK ? IDOK : IDCANCEL;
}

INT_PTR CALLBACK CPreferencesDlg::StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The object's address comes as the parameter of DialogBoxParamA and is kept in the window.
  // hwnd_ must be set before Proc runs, since the set-up already reaches the controls through it.
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
    reinterpret_cast<CPreferencesDlg*>(lParam)->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<CPreferencesDlg*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG. No object is stored
  // then, and FALSE leaves them to the default handling.
  return self != nullptr ? self->Proc(msg, wParam, lParam) : FALSE;
}

void CPreferencesDlg::Load() {
  const char* p = app_.ProfileName();
  PreferenceValues& v = values_;
  v.rowMode = ReadProfileInteger(p, "MaximumRowHeight");
  // The profile holds tenths of a point, the dialog whole points: 500 becomes 50. A stored 505
  // also shows as 50 and is written back as 500 on OK.
  v.rowHeight = ReadProfileInteger(p, "DefaultRowOrientationRowHeight") / 10;
  v.language = ReadProfileText(p, "Language");
  v.repeatData = ReadProfileInteger(p, "DefaultRepeatData") != 0;
  v.fontSize = ReadProfileInteger(p, "DefaultFontSize");
  v.fontStyle = static_cast<uint16_t>(ReadProfileInteger(p, "DefaultFontStyle"));
  v.fontFace = ReadProfileText(p, "DefaultFontFace");
  // The reduced box stops here. The remaining members keep their initial values, which Write does
  // not store for it.
  if (!full_) return;
  v.promptValues = ReadProfileInteger(p, "PromptMissingSubstValues") != 0;
  v.registerNew = ReadProfileInteger(p, "RegisterNewSubst") != 0;
  v.writeFootnotes = ReadProfileInteger(p, "WriteFootnotes") != 0;
  v.ifNoAbbreviation = ReadProfileInteger(p, "IfNoSubstAbbreviation");
  v.mappings = ReadProfileInteger(p, "IncludeWhichMappings");
  v.substituentDb = ReadProfileText(p, "DefaultSubstDb");
  v.displayModifiedQuery = ReadProfileInteger(p, "DisplayModifiedQuery") != 0;
  v.excelPath = ReadProfileText(p, "ExcelPath");
  v.excelVersion = ReadProfileInteger(p, "ExcelVersion");
  v.toolbarButton = ReadToolbarButton();
}

void CPreferencesDlg::Show() {
  const PreferenceValues& v = values_;
  static const int kModes[3] = {kVariable, kMaximum, kFixed};
  // The stored mode is the index into kModes: 0 variable, 1 maximum, 2 fixed. A value outside that
  // range, as a hand-edited profile may hold, falls back to variable.
  ChooseRowMode(kModes[v.rowMode >= 0 && v.rowMode <= 2 ? v.rowMode : 0]);
  SetDlgItemInt(hwnd_, kMaximumHeight, static_cast<UINT>(v.rowHeight), TRUE);
  SetDlgItemInt(hwnd_, kFixedHeight, static_cast<UINT>(v.rowHeight), TRUE);
  // Searches from the top for an entry that begins with the stored name. Without a match nothing
  // is selected, and Read then keeps the old language.
  SendDlgItemMessageA(hwnd_, kLanguage, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(v.language.c_str()));
  CheckDlgButton(hwnd_, kRepeat, v.repeatData ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemTextA(hwnd_, kFontText, FontDescription(v.fontFace, v.fontSize, v.fontStyle).c_str());
  if (!full_) return;
  CheckDlgButton(hwnd_, kPrompt, v.promptValues ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hwnd_, kRegister, v.registerNew ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hwnd_, kFootnotes, v.writeFootnotes ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hwnd_, kModifiedQuery, v.displayModifiedQuery ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hwnd_, kToolbar, v.toolbarButton ? BST_CHECKED : BST_UNCHECKED);
  SendDlgItemMessageA(hwnd_, kIfNoAbbreviation, CB_SETCURSEL, static_cast<WPARAM>(v.ifNoAbbreviation), 0);
  SendDlgItemMessageA(hwnd_, kMappings, CB_SETCURSEL, static_cast<WPARAM>(v.mappings), 0);
  SetDlgItemTextA(hwnd_, kSubstituentDb, v.substituentDb.c_str());
  SetDlgItemTextA(hwnd_, kExcelPath, v.excelPath.c_str());
}

// A control that gives no usable answer leaves its value as it was: a height that is not a number,
// or a list with no selection.
void CPreferencesDlg::Read() {
  PreferenceValues& v = values_;
  v.rowMode = IsDlgButtonChecked(hwnd_, kFixed) == BST_CHECKED     ? 2
              : IsDlgButtonChecked(hwnd_, kMaximum) == BST_CHECKED ? 1
                                                                  : 0;
  BOOL ok = FALSE;
  // Only the maximum edit is read. A height typed in the fixed edit gets here through the copy
  // CheckHeight makes when the focus leaves it.
  int height = static_cast<int>(GetDlgItemInt(hwnd_, kMaximumHeight, &ok, TRUE));
  if (ok) v.rowHeight = height;
  char text[261] = {0};
  int language = static_cast<int>(SendDlgItemMessageA(hwnd_, kLanguage, CB_GETCURSEL, 0, 0));
  if (language >= 0) {
    SendDlgItemMessageA(hwnd_, kLanguage, CB_GETLBTEXT, static_cast<WPARAM>(language), reinterpret_cast<LPARAM>(text));
    v.language = text;
  }
  v.repeatData = IsDlgButtonChecked(hwnd_, kRepeat) == BST_CHECKED;
  if (!full_) return;
  v.promptValues = IsDlgButtonChecked(hwnd_, kPrompt) == BST_CHECKED;
  v.registerNew = IsDlgButtonChecked(hwnd_, kRegister) == BST_CHECKED;
  v.writeFootnotes = IsDlgButtonChecked(hwnd_, kFootnotes) == BST_CHECKED;
  v.displayModifiedQuery = IsDlgButtonChecked(hwnd_, kModifiedQuery) == BST_CHECKED;
  v.toolbarButton = IsDlgButtonChecked(hwnd_, kToolbar) == BST_CHECKED;
  int ifNo = static_cast<int>(SendDlgItemMessageA(hwnd_, kIfNoAbbreviation, CB_GETCURSEL, 0, 0));
  // The position in the list is itself the stored value, so the order in which WM_INITDIALOG fills
  // the list must stay the same.
  if (ifNo >= 0) v.ifNoAbbreviation = ifNo;
  int mappings = static_cast<int>(SendDlgItemMessageA(hwnd_, kMappings, CB_GETCURSEL, 0, 0));
  if (mappings >= 0) v.mappings = mappings;
  text[0] = '\0';
  GetDlgItemTextA(hwnd_, kSubstituentDb, text, sizeof text);
  v.substituentDb = text;
  text[0] = '\0';
  GetDlgItemTextA(hwnd_, kExcelPath, text, sizeof text);
  v.excelPath = text;
}

void CPreferencesDlg::Write() {
  const char* p = app_.ProfileName();
  const PreferenceValues& v = values_;
  WriteProfileInteger(p, "MaximumRowHeight", v.rowMode);
  // Back to tenths of a point, the reverse of Load: 50 is stored as 500.
  WriteProfileInteger(p, "DefaultRowOrientationRowHeight", v.rowHeight * 10);
  if (full_) {
    WriteProfileInteger(p, "PromptMissingSubstValues", v.promptValues ? 1 : 0);
    WriteProfileInteger(p, "RegisterNewSubst", v.registerNew ? 1 : 0);
    WriteProfileInteger(p, "WriteFootnotes", v.writeFootnotes ? 1 : 0);
    WriteProfileInteger(p, "IfNoSubstAbbreviation", v.ifNoAbbreviation);
    WriteProfileInteger(p, "IncludeWhichMappings", v.mappings);
    WriteProfileText(p, "DefaultSubstDb", v.substituentDb);
  }
  WriteProfileText(p, "Language", v.language);
  WriteProfileInteger(p, "DefaultRepeatData", v.repeatData ? 1 : 0);
  WriteProfileInteger(p, "DefaultFontSize", v.fontSize);
  WriteProfileInteger(p, "DefaultFontStyle", v.fontStyle);
  WriteProfileText(p, "DefaultFontFace", v.fontFace);
  if (!full_) return;
  WriteProfileInteger(p, "DisplayModifiedQuery", v.displayModifiedQuery ? 1 : 0);
  WriteProfileText(p, "ExcelPath", v.excelPath);
  // The version is read again from the final path, so one typed by hand and never browsed for also
  // gets its version. An unreadable file gives -1 and keeps the earlier number.
  int32_t major = ProgramMajorVersion(v.excelPath.c_str());
  if (major >= 0) values_.excelVersion = major;
  WriteProfileInteger(p, "ExcelVersion", values_.excelVersion);
  WriteToolbarButton(v.toolbarButton);
}

// Sets all three buttons itself and enables just the height edit of the chosen mode; with variable
// rows both edits are disabled.
void CPreferencesDlg::ChooseRowMode(int id) {
  for (int other : {kVariable, kMaximum, kFixed})
    CheckDlgButton(hwnd_, other, other == id ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(hwnd_, kMaximumHeight), id == kMaximum);
  EnableWindow(GetDlgItem(hwnd_, kFixedHeight), id == kFixed);
}

// Accepts whole numbers from 0 to 409: 409 passes, 410 brings up the message. A refused entry
// stays in its edit with the focus back on it and is not copied to the other one.
void CPreferencesDlg::CheckHeight(int id) {
  BOOL ok = FALSE;
  int value = static_cast<int>(GetDlgItemInt(hwnd_, id, &ok, TRUE));
  if (!ok) {
    app_.DoMessageBox("Please enter an integer.", MB_OK | MB_ICONEXCLAMATION, 0);
    SetFocus(GetDlgItem(hwnd_, id));
    return;
  }
  if (value < 0 || value > 409) {
    app_.ReportError(kCategoryDialog, 8146, false, 2);
    SetFocus(GetDlgItem(hwnd_, id));
    return;
  }
  // Keeps the two edits equal, since both stand for the one rowHeight. Proc acts on EN_KILLFOCUS
  // only, so the change made here does not start another check.
  SetDlgItemInt(hwnd_, id == kMaximumHeight ? kFixedHeight : kMaximumHeight, static_cast<UINT>(value), TRUE);
}

void CPreferencesDlg::PickFont() {
  Read();
  ScreenFont font{values_.fontFace, values_.fontSize, values_.fontStyle};
  // A cancelled box leaves the font values and their text untouched.
  if (!PickScreenFont(GetParent(hwnd_), &font)) return;
  values_.fontSize = font.size;
  values_.fontStyle = static_cast<uint16_t>(font.style);
  values_.fontFace = font.face;
  SetDlgItemTextA(hwnd_, kFontText, FontDescription(values_.fontFace, values_.fontSize, values_.fontStyle).c_str());
}

// Works on a copy, then puts the outcome into both values_ and the edit, because the check may
// have replaced or emptied the path. On failure the focus goes back to the edit for a new entry.
bool CPreferencesDlg::CheckPath() {
  std::string path = values_.substituentDb;
  bool ok = CheckSubstituentDbPath(app_, &path, hwnd_);
  values_.substituentDb = path;
  SetDlgItemTextA(hwnd_, kSubstituentDb, path.c_str());
  if (!ok) {
    SetFocus(GetDlgItem(hwnd_, kSubstituentDb));
    SendDlgItemMessageA(hwnd_, kSubstituentDb, EM_SETSEL, 0, -1);
  }
  return ok;
}

void CPreferencesDlg::PathEdited() {
  Read();
  std::string& path = values_.substituentDb;
  // Adds ".db" only to a path with a file name and no extension: "subst" becomes "subst.db", while
  // "subst.dat" stays. An empty path also stays empty, and CheckPath accepts it.
  if (!path.empty() && !GetPathFileName(path.c_str()).empty() && GetPathExtension(path.c_str()).empty())
    path = (path + ".db").substr(0, 260);
  CheckPath();
}

void CPreferencesDlg::BrowseSubstituentDb() {
  Read();
  char chosen[260] = {0};
  std::string filter = app_.LoadText(2015);
  // Cancelling returns before the check, so the present path is not tested again.
  if (OpenFileBox(nullptr, "", "*.db", "", filter.c_str(), chosen, sizeof chosen) != 1) return;
  values_.substituentDb = chosen;
  CheckPath();
}

void CPreferencesDlg::ReadExcelVersion(bool report) {
  int32_t major = ProgramMajorVersion(values_.excelPath.c_str());
  if (major < 0) return;
  values_.excelVersion = major;
  // Versions 7 and 8 pass without a message. Another one, such as 9, is reported but still kept in
  // values_.
  if (report && major != 7 && major != 8) app_.ReportError(kCategoryGeneral, 8155, false, 1);
}

void CPreferencesDlg::BrowseExcel() {
  Read();
  char chosen[260] = {0};
  if (OpenFileBox(nullptr, "", "*.exe", "", "Excel executable|excel.exe||", chosen, sizeof chosen) == 1) {
    values_.excelPath = chosen;
    SetDlgItemTextA(hwnd_, kExcelPath, chosen);
  }
  // Runs after a cancel too; Read has already fetched the typed path, so the version then belongs
  // to that one.
  ReadExcelVersion(true);
}

INT_PTR CPreferencesDlg::Proc(UINT msg, WPARAM wParam, LPARAM) {
  if (msg == SarDlgValidateTextMessage()) {
    PathEdited();
    // For a handled message a dialog procedure returns TRUE, and the sender gets the value stored
    // here, in this case 1.
    SetWindowLongPtrA(hwnd_, DWLP_MSGRESULT, 1);
    return TRUE;
  }
  switch (msg) {
    case WM_INITDIALOG: {
      // Both ends of the string range count: 5043 to 5046 gives four entries, at positions 0 to 3.
      // The list is emptied first.
      auto fill = [this](int id, UINT first, UINT last) {
        HWND list = GetDlgItem(hwnd_, id);
        EnableWindow(list, TRUE);
        SendMessageA(list, CB_RESETCONTENT, 0, 0);
        for (UINT s = first; s <= last; ++s)
          SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(app_.LoadText(s).c_str()));
      };
      if (full_) {
        fill(kIfNoAbbreviation, 5043, 5046);
        fill(kMappings, 5032, 5034);
        SubclassValidatingEdit(GetDlgItem(hwnd_, kSubstituentDb), EditKind::kValidating);
      }
      fill(kLanguage, 5058, 5064);
      SubclassValidatingEdit(GetDlgItem(hwnd_, kMaximumHeight), EditKind::kInteger);
      SubclassValidatingEdit(GetDlgItem(hwnd_, kFixedHeight), EditKind::kInteger);
      // The lists must be filled before this point, because Show selects entries in them.
      Load();
      Show();
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      int code = HIWORD(wParam);
      // The focus leaves an edit because the dialog closes (it is hidden
      // first): a check then would only raise a box over a dialog that is
      // going away.
      if (code == EN_KILLFOCUS && !IsWindowVisible(hwnd_)) return TRUE;
      switch (id) {
        case IDOK:
          Read();
          Write();
          EndDialog(hwnd_, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(hwnd_, IDCANCEL);
          return TRUE;
        case kVariable:
        case kMaximum:
        case kFixed:
          if (code == BN_CLICKED) ChooseRowMode(id);
          return TRUE;
        case kMaximumHeight:
        case kFixedHeight:
          // The check waits until the focus leaves, so a half-typed number is not refused. Other
          // notices of the edits are taken without action.
          if (code == EN_KILLFOCUS) CheckHeight(id);
          return TRUE;
        case kFont:
          if (code == BN_CLICKED) PickFont();
          return TRUE;
        case kSubstituentDb:
          if (code == EN_KILLFOCUS) PathEdited();
          return TRUE;
        case kSubstituentBrowse:
          if (code == BN_CLICKED) BrowseSubstituentDb();
          return TRUE;
        case kExcelBrowse:
          if (code == BN_CLICKED) BrowseExcel();
          return TRUE;
        case kHelpButton: {
          std::string help = app_.GetVOKADirectoryPath('_') + app_.LoadText(2002).substr(0, 255);
          WinHelpA(hwnd_, help.c_str(), HELP_CONTEXT, 9009);
          return TRUE;
        }
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

// Only 1011 gives the reduced box; any other id opens the full one. The result can be dropped
// because Write has stored the values by then.
void ShowPreferencesDialog(CQuadrelApp& app, int32_t dialogId) {
  CPreferencesDlg dialog(app, dialogId != 1011);
  dialog.DoModal();
}

}  // namespace quadrel
