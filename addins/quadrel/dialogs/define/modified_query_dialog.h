// The query commands of R-group searches (13004, 13005, 13017) and the
// Modified Query Structure dialog that shows a query beside the copy that
// was rewritten for the search, with the reasons.
#pragma once

#include "platform/windows.h"

#include <cstdint>
#include <string>

namespace quadrel {

class CQuadrelApp;

class CModifiedQueryDlg {
 public:
  // The display copy of the modified sketch is made here; the original is
  // laid out in place.
  CModifiedQueryDlg(CQuadrelApp& app, const std::string& explanation, int32_t original, int32_t modified,
                    HWND parent);
  ~CModifiedQueryDlg();
  CModifiedQueryDlg(const CModifiedQueryDlg&) = delete;
  CModifiedQueryDlg& operator=(const CModifiedQueryDlg&) = delete;

  // IDOK ("Continue with query") or IDCANCEL.
  INT_PTR DoModal();
  int32_t DisplayCopy() const { return display_; }

 private:
  static INT_PTR CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  INT_PTR Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void Draw(HWND hwnd);
  void DeleteDisplayCopy();

  CQuadrelApp& app_;
  std::string explanation_;
  int32_t original_;
  int32_t display_ = 0;
  HWND parent_;
  bool doNotDisplay_ = false;
};

// Shows the added hydrogens of a local database's modified query as
// hydrogen labels on their neighbours (the display copy of the dialog).
void FoldAddedHydrogens(int32_t sketch);

// 13004: a new modified query sketch, the query itself when it has no R
// atoms, 0 on failure, -1 when the user cancelled.
int32_t ModifyQueryWithConfirmation(CQuadrelApp& app, int32_t query, bool allowHydrogen, bool onlyAtRgroups);
// 13005: the query rewritten in place and written as the sketch file
// "query".
bool ModifyQueryQuietly(CQuadrelApp& app, int32_t query, bool allowHydrogen, bool onlyAtRgroups);
// 13017: the substructure clause of the query text in a PL buffer.
bool SplitQueryText(CQuadrelApp& app, int32_t queryBuffer, int32_t fieldSize, char* field, int32_t structureSize,
                    char* structure);

}  // namespace quadrel
