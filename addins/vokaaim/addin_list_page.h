// The add-in list page: every add-in with a program, by set, each set's
// members from the last registered to the first; a check mark before a
// running add-in, and a click on the mark (or the check button) enables or
// disables it through its program. About and Configure call the add-in's
// own routines.
#pragma once

#include "addins/vokaaim/addin_programs.h"
#include "addins/vokaaim/manager_page.h"
#include "platform/controls.h"

#include <functional>
#include <string>
#include <vector>

namespace vokaaim {

// The ids the list shows, in order: sets in enumeration order, members of
// each from last to first, ids without a program path left out (an id in
// two sets is listed twice).
std::vector<std::string> ListedAddInIds(AddInPrograms& programs,
                                        const std::function<std::string(const std::string& id)>& programPath);

class CAddInListPage : public ManagerPage {
 public:
  explicit CAddInListPage(CVokaaimApp* app);
  ~CAddInListPage() override;

  void FillAddInList();
  // The id of the selected add-in, empty when none.
  std::string GetSelectedAddIn();
  void UpdateButtons();
  void ToggleSelectedAddIn();
  void RedrawAddInList();

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(UINT id, UINT code) override;
  void OnSwitchTo() override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

 private:
  // The list box's metrics and mark (CAddInListBox).
  bool InitMetrics();
  void FreeMetrics();
  void MeasureItem(MEASUREITEMSTRUCT* item);
  void DrawItem(const DRAWITEMSTRUCT* item);
  void DrawCheckButton(const DRAWITEMSTRUCT* item);
  void CallAddInRoutine(const char* suffix, UINT failureMessage);
  static LRESULT CALLBACK ListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  HBITMAP mark_ = 0;
  HCURSOR markCursor_ = 0;
  HBITMAP faces_[4] = {0, 0, 0, 0};  // up, down, focused, disabled
  int textHeight_ = 0;
  int markWidth_ = 0;
  int markHeight_ = 0;
  int itemHeight_ = 0;
  WNDPROC listProc_ = nullptr;
};

}  // namespace vokaaim
