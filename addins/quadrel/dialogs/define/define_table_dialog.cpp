// The Define Structure-Activity Table dialog: its set-up and the services
// of its pages.
#include "addins/quadrel/dialogs/define/define_table_dialog.h"

#include "addins/common/file_utilities.h"
#include "addins/quadrel/app_file_boxes.h"
#include "addins/quadrel/dialogs/define/define_page.h"
#include "addins/quadrel/dialogs/file_boxes.h"
#include "addins/quadrel/field_tree.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/rgroup_link.h"
#include "addins/quadrel/substituent_services.h"
#include "addins/quadrel/table_definition.h"

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/profile.h"

#include <cstring>

namespace quadrel {

namespace {

// Runs the modal dialog that edits a table definition over five pages. RunDefineTableDialog builds
// the dialog, whose constructor makes the page objects; their windows follow as tabs in
// OnInitDialog. The pages share state through the dialog: the definition, the field tree, the
// column selection and the column count. The dialog also offers them saving, loading and resetting
// of the definition, help and a font choice. Loading works on the live definition, so it is first
// saved to a temporary file that is read back when no new one gets loaded.
bool JapaneseSet() { return GetProfileInt("intl", "iCountry", 1) == 81; }

}  // namespace

// The static outlives the dialog object, so the name proposed for saving carries over from one run
// of the dialog to the next.
std::string& RememberedDefinitionName() {
  static std::string name;
  return name;
}

CDefineTableDlg::CDefineTableDlg(CQuadrelApp& app, CFieldTree& tree, CTableDefinition& definition,
                                 HWND parent)
    : CTabDialog(static_cast<UINT>(1005 + app.dialogOffset), parent),
      app_(app),
      tree_(tree),
      definition_(definition) {
  SetTemplateModule(app.Module());
  // The offset shifts the template of the dialog and those of its pages alike: with 0 they are
  // 1005 and 1000, 1001, 1009, 1007, 1008. Each offset in use therefore needs the complete set.
  UINT offset = static_cast<UINT>(app.dialogOffset);
  // Tab order; the pages become windows in OnInitDialog.
  pages_.push_back(std::make_unique<CColumnsPage>(*this, 1000 + offset));
  pages_.push_back(std::make_unique<CColumnFormatsPage>(*this, 1001 + offset));
  pages_.push_back(std::make_unique<CTableFormatPage>(*this, 1009 + offset));
  pages_.push_back(std::make_unique<CRgroupCorePage>(*this, 1007 + offset));
  pages_.push_back(std::make_unique<CRgroupOptionsPage>(*this, 1008 + offset));
}

// Defaulted here, where CDefinePage is a complete type, because destroying the unique_ptr elements
// has to delete the pages.
CDefineTableDlg::~CDefineTableDlg() = default;

CDefinePage* CDefineTableDlg::Page(int index) const {
  if (index < 0 || index >= static_cast<int>(pages_.size())) return nullptr;
  return pages_[static_cast<size_t>(index)].get();
}

BOOL CDefineTableDlg::OnInitDialog() {
  SetDrawingStyle(0);
  SetTabMargin(3);
  SetTabPosition(kTabsTop);
  SetTabHeight(JapaneseSet() ? 31 : 23);
  RECT client;
  GetClientRect(Window(), &client);
  // Shares the client width equally among the five tabs: 503 pixels give 100 each.
  int width = (client.right - 3) / 5;
  static const char* const kCaptions[5] = {"&Columns", "Column &Formats", "&Table Format",
                                           "&Rgroup Core", "Rgroup &Options"};
  // Captions and pages are matched by index, so a change in the order of pages_ must be made in
  // kCaptions too. A page whose window cannot be created gets no tab.
  for (size_t i = 0; i < pages_.size(); ++i) {
    HWND page = pages_[i]->Create(Window());
    if (page != 0) AddPage(page, kCaptions[i], 0, i == 0, width);
  }
  BOOL result = CTabDialog::OnInitDialog();
  // Centred on the owner (on the screen without one).
  RECT r, owner;
  GetWindowRect(Window(), &r);
  HWND parent = GetParent(Window());
  if (parent == 0 || !GetWindowRect(parent, &owner))
    owner = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  int w = r.right - r.left, h = r.bottom - r.top;
  SetWindowPos(Window(), 0, owner.left + ((owner.right - owner.left) - w) / 2,
               owner.top + ((owner.bottom - owner.top) - h) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return result;
}

INT_PTR CDefineTableDlg::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DESTROY) selection.clear();
  return CTabDialog::DialogProc(msg, wParam, lParam);
}

void CDefineTableDlg::SaveDefinitionAs() {
  char path[260];
  std::strncpy(path, RememberedDefinitionName().c_str(), sizeof path - 1);
  path[sizeof path - 1] = '\0';
  std::string initial = path;
  // The proposed name now lives in initial, and the buffer is emptied to receive the chosen path.
  path[0] = '\0';
  if (SaveFileBox(app_, 2500, 2014, "*.sar", initial.c_str(), path, sizeof path) <= 0) return;
  // Only the file name is kept, without its directory, and cut to 259 characters so that it fits
  // the 260-byte buffer with its terminator next time.
  RememberedDefinitionName() = GetPathFileName(path).substr(0, 259);
  BusyScope busy(app_);
  definition_.SaveDefinition(path);
}

// Returns 1 only when the chosen file was loaded. After a cancelled box or a failed load the
// definition is read back from the temporary copy, which overwrites what the failed load had
// changed, so pages should refresh in each case.
int CDefineTableDlg::LoadDefinitionFrom() {
  std::string backup = GetTempFileNameText();
  if (!backup.empty()) definition_.SaveDefinition(backup.c_str());
  char path[260] = {0};
  std::string title = app_.LoadText(2501);
  std::string filter = app_.LoadText(2010);
  int result = 0;
  if (OpenFileBox(title.c_str(), "", "*.sar", "", filter.c_str(), path, sizeof path) == 1) {
    BusyScope busy(app_);
    if (definition_.LoadDefinition(path, tree_, Window()) == 1) {
      result = 1;
    } else if (!backup.empty()) {
      definition_.LoadDefinition(backup.c_str(), tree_, Window());
    }
  } else if (!backup.empty()) {
    // Nothing was chosen: the definition goes back to the saved state
    // without a busy bracket (no load of the user's happened).
    definition_.LoadDefinition(backup.c_str(), tree_, Window());
  }
  if (!backup.empty()) DeleteFile(backup.c_str());
  return result;
}

void CDefineTableDlg::ResetTableDefinition() {
  BusyScope busy(app_);
  DiscardRgroupState(app_, true);
  definition_.ResetDefinition();
  tree_.BuildFieldTree();
  // Must come after the reset and the rebuilding of the tree: the database name is read from the
  // definition as reset, and the Rgroup fields are built with the new tree.
  if (CheckSubstituentDatabase(app_, definition_.substituentDatabase, 1, Window()) == 1)
    BuildRgroupFields(app_, tree_, definition_, Window());
}

void CDefineTableDlg::ShowHelp(int context) {
  std::string path = app_.GetVOKADirectoryPath('Z') + app_.LoadText(2002).substr(0, 255);
  WinHelpA(Window(), path.c_str(), HELP_CONTEXT, static_cast<ULONG_PTR>(context));
}

bool CDefineTableDlg::PickFont(std::string* face, int32_t* size, uint16_t* style,
                               std::string* description) {
  ScreenFont font{*face, *size, *style};
  // The current font goes in as the initial choice; when the user cancels, the caller's values and
  // the description stay untouched.
  if (!PickScreenFont(Window(), &font)) return false;
  *face = font.face;
  *size = font.size;
  *style = static_cast<uint16_t>(font.style);
  if (description != nullptr) *description = FontDescription(*face, *size, *style);
  return true;
}

int RunDefineTableDialog(CQuadrelApp& app, CFieldTree& tree, CTableDefinition& definition,
                         HWND owner) {
  CDefineTableDlg dialog(app, tree, definition, owner);
  // A result other than 1 counts as cancelled, so callers have just two outcomes to handle.
  return dialog.DoModal() == 1 ? IDOK : IDCANCEL;
}

}  // namespace quadrel
