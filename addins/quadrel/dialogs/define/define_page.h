// The pages of the Define Structure-Activity Table dialog. Each is a child
// dialog of its own template that stores its values into the definition
// when it is left and reloads them when it is shown; the common buttons
// (Export, Cancel, Reset, Help, Load, Save) behave alike on all of them.
#pragma once

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/windows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quadrel {

class CDefineTableDlg;
class CQuadrelApp;
class CFieldTree;
class CTableDefinition;

class CDefinePage {
 public:
  CDefinePage(CDefineTableDlg& dialog, UINT templateId, int helpContext);
  virtual ~CDefinePage();
  CDefinePage(const CDefinePage&) = delete;
  CDefinePage& operator=(const CDefinePage&) = delete;

  // Makes the page window (child of the tab dialog); 0 on failure.
  HWND Create(HWND parent);
  HWND Window() const { return hwnd_; }
  UINT TemplateId() const { return templateId_; }

 protected:
  virtual void OnInit() {}
  // Values into the definition; false keeps the user on the page.
  virtual bool Store() { return true; }
  // Values from the definition.
  virtual void Load() {}
  // The answers to "tabdlg_SwitchFrom" and "tabdlg_SwitchTo".
  virtual int SwitchFrom() { return Store() ? 0 : 1; }
  virtual void SwitchTo() { Load(); }
  // What Export and Save store first; false stops them.
  virtual bool StoreForExport() { return Store(); }
  virtual bool StoreForSave() { return Store(); }
  virtual void OnLoadDefinition();
  virtual void OnResetDefinition();
  virtual void OnCancelPage() {}
  // Commands other than the common buttons.
  virtual bool OnControl(int, int, HWND) { return false; }
  // Other messages; TRUE with *result set when handled.
  virtual bool OnMessage(UINT, WPARAM, LPARAM, LRESULT*) { return false; }
  virtual void OnDestroyPage() {}

  // ---- Helpers
  HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
  bool Checked(int id) const { return IsDlgButtonChecked(hwnd_, id) == BST_CHECKED; }
  int CheckState(int id) const { return static_cast<int>(IsDlgButtonChecked(hwnd_, id)); }
  void Check(int id, int state) { CheckDlgButton(hwnd_, id, static_cast<UINT>(state)); }
  void Enable(int id, bool on) { EnableWindow(Item(id), on ? TRUE : FALSE); }
  void Show(int id, bool on) { ShowWindow(Item(id), on ? SW_SHOW : SW_HIDE); }
  std::string Text(int id) const;
  void SetText(int id, const std::string& text) { SetDlgItemTextA(hwnd_, id, text.c_str()); }
  // Fills a drop-down list from consecutive strings of the add-in.
  void FillList(int id, UINT firstString, UINT lastString);
  int ListSelection(int id) const;
  void SelectListItem(int id, int index);
  // Gives the edit the focus with all its text selected.
  void FocusEdit(int id);
  // The edit's text as a number, as the class library reads it: the whole
  // text (blanks around it aside) or the message "Please enter a number.",
  // the edit focused and false.
  bool ReadNumber(int id, double* value);
  void EnableExport();
  bool AskReset();

  CDefineTableDlg& dialog_;
  CQuadrelApp& app_;
  CFieldTree& tree_;
  CTableDefinition& definition_;
  HWND hwnd_ = 0;

 private:
  static INT_PTR CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  INT_PTR Proc(UINT msg, WPARAM wParam, LPARAM lParam);

  UINT templateId_;
  int helpContext_;
};

// A busy bracket of the application for a scope.
class BusyScope {
 public:
  explicit BusyScope(CQuadrelApp& app);
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  CQuadrelApp& app_;
};

// A backup of the definition in the TEMP directory, deleted at the end of
// the scope; Restore reads it back.
class DefinitionBackup {
 public:
  explicit DefinitionBackup(CTableDefinition& definition);
  ~DefinitionBackup();
  DefinitionBackup(const DefinitionBackup&) = delete;
  DefinitionBackup& operator=(const DefinitionBackup&) = delete;
  void Restore(CFieldTree& tree, HWND window);

 private:
  CTableDefinition& definition_;
  std::string path_;
};

class CColumnsPage : public CDefinePage {
 public:
  explicit CColumnsPage(CDefineTableDlg& dialog, UINT templateId);

 protected:
  void OnInit() override;
  int SwitchFrom() override;
  void SwitchTo() override;
  bool StoreForExport() override;
  bool StoreForSave() override;
  void OnLoadDefinition() override;
  void OnResetDefinition() override;
  bool OnControl(int id, int code, HWND control) override;

 private:
  void StoreFlags();
  void FillAvailable();
  void FillColumns();
  void SetButtons();
  int ColumnItems() const;
  std::vector<int> SelectedItems(int list) const;
  bool AddOne(int32_t field, int* position);
  void Add();
  void AddAll();
  void Remove();
  void RemoveAll();
  void MoveDown();
  void MoveUp();
  void SaveSelection();
  std::string ColumnText(int key) const;

  std::vector<int32_t> rememberedFields_;
};

class CColumnFormatsPage : public CDefinePage {
 public:
  explicit CColumnFormatsPage(CDefineTableDlg& dialog, UINT templateId);

  // What the controls show for the selected columns; mixed values are
  // empty texts, -1 list indices and check state 2.
  struct Values {
    std::string label;
    std::string width;
    int format = -1;
    int horizontal = -1;
    int vertical = -1;
    int hydrogen = -1;
    int range = -1;
    int repeat = 2;
    int wrap = 2;
    int chiral = 2;
    std::string bondLength;
  };

 protected:
  void OnInit() override;
  int SwitchFrom() override;
  void SwitchTo() override;
  bool StoreForExport() override;
  bool StoreForSave() override;
  void OnLoadDefinition() override;
  void OnResetDefinition() override;
  bool OnControl(int id, int code, HWND control) override;
  void OnDestroyPage() override;

 private:
  void Refresh();
  void LoadSelection();
  bool ApplyPending();
  bool CheckWidth();
  void ReadControls();
  void ShowValues();
  void PickFont();

  Values values_;
  Values snapshot_;
  std::vector<int> pending_;
  bool refreshing_ = false;
  bool widthFailed_ = false;
};

class CTableFormatPage : public CDefinePage {
 public:
  explicit CTableFormatPage(CDefineTableDlg& dialog, UINT templateId);

 protected:
  int SwitchFrom() override;
  bool Store() override;
  void Load() override;
  bool OnControl(int id, int code, HWND control) override;

 private:
  void Layout(int orientation);
  void ChooseRowMode(int id);
  // The edit's integer, from 0 to highest: a text that is no integer gets
  // the class library's message, a value outside the range the message
  // id; either puts the focus back with the text selected.
  bool CheckInteger(int id, int highest, int32_t message, int* value);
  void CheckHeight(int id);

  std::string face_;
  int32_t size_ = 100;
  uint16_t style_ = 0;
};

class CRgroupCorePage : public CDefinePage {
 public:
  explicit CRgroupCorePage(CDefineTableDlg& dialog, UINT templateId);

  int32_t ShownSketch() const { return shown_; }

 protected:
  void OnInit() override;
  int SwitchFrom() override;
  void SwitchTo() override;
  bool Store() override;
  void Load() override;
  void OnCancelPage() override;
  bool OnControl(int id, int code, HWND control) override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnDestroyPage() override;

 private:
  void MakeShown();
  void DrawCore();
  void Replace(int32_t sketch);
  int32_t ImportSketch();
  void Undo();
  bool TakeBondLength();
  void DeleteSketches();

  int32_t shown_ = 0;
  int32_t undo_ = 0;
  int32_t entry_ = 0;
  bool changed_ = false;
};

class CRgroupOptionsPage : public CDefinePage {
 public:
  explicit CRgroupOptionsPage(CDefineTableDlg& dialog, UINT templateId);

 protected:
  void OnInit() override;
  bool Store() override;
  void Load() override;
  bool OnControl(int id, int code, HWND control) override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void SwitchAbbreviationOptions(bool on);
  void Validate();
  void PathEdited();
  void SetAddNew();

  std::string entryPath_;
  std::string validatedPath_;
};

}  // namespace quadrel
