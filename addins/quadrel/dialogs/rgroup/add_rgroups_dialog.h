// "Add Rgroups": asked while the R-group core is prepared when R-groups
// allow more substitution at their attachment points than the query shows.
#pragma once

#include "platform/windows.h"

#include <cstdint>
#include <string>

namespace quadrel {

class CQuadrelApp;

class CAddRgroupsDlg {
 public:
  // flags: nonzero for the R-groups to list, indexed by R-group number - 1;
  // the query sketch is shown, not owned.
  CAddRgroupsDlg(CQuadrelApp& app, int32_t query, const uint16_t* flags, int32_t count, HWND parent);

  // IDOK for "&Yes", IDCANCEL for "&No".
  INT_PTR DoModal();
  const std::string& ListText() const { return list_; }

 private:
  static INT_PTR CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  INT_PTR Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  CQuadrelApp& app_;
  int32_t query_;
  std::string list_;
  HWND parent_;
};

// The add-in's answer to the core preparation's question (counts by
// R-group number - 1, nonzero where R-groups could be added).
bool AskAddRgroupsWithDialog(CQuadrelApp& app, HWND parent, int32_t query, const int32_t* counts);

}  // namespace quadrel
