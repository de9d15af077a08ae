// The Define Structure-Activity Table dialog: a tab dialog of five pages
// that edit one table definition for the active database, and the services
// the pages share (definition files, reset, help, the font picker and the
// column selection of the two column pages).
#pragma once

#include "addins/common/screen_font.h"
#include "addins/common/tab_dialog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quadrel {

class CQuadrelApp;
class CFieldTree;
class CTableDefinition;
class CDefinePage;

// Control ids every page carries.
enum DefinePageButton : int {
  kIdReset = 152,
  kIdHelp = 243,
  kIdLoad = 100,
  kIdSave = 101,
};

class CDefineTableDlg : public CTabDialog {
 public:
  CDefineTableDlg(CQuadrelApp& app, CFieldTree& tree, CTableDefinition& definition, HWND parent);
  ~CDefineTableDlg() override;

  BOOL OnInitDialog() override;
  INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  // ---- Services of the pages
  void SaveDefinitionAs();
  // 1 when a file was loaded; 0 with the previous definition back.
  int LoadDefinitionFrom();
  void ResetTableDefinition();
  void ShowHelp(int context);
  // Face, size (tenths of a point) and style bits (1 bold, 2 italic) in and
  // out; the description "Arial, 10 point, bold" when given.
  bool PickFont(std::string* face, int32_t* size, uint16_t* style, std::string* description);

  // The shared column selection (0-based positions) and the number of
  // columns when the Columns page was last left.
  std::vector<int> selection;
  int columnCount = 0;

  CQuadrelApp& App() const { return app_; }
  CFieldTree& Tree() const { return tree_; }
  CTableDefinition& Definition() const { return definition_; }
  CDefinePage* Page(int index) const;

 private:
  CQuadrelApp& app_;
  CFieldTree& tree_;
  CTableDefinition& definition_;
  std::vector<std::unique_ptr<CDefinePage>> pages_;  // in tab order
};

// The dialog run for a table command: IDOK when the user chose "Export...".
int RunDefineTableDialog(CQuadrelApp& app, CFieldTree& tree, CTableDefinition& definition, HWND owner);

// The remembered name of the last saved definition (empty at first).
std::string& RememberedDefinitionName();

}  // namespace quadrel
