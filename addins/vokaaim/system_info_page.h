// The System Information page: the report text rebuilt each time the page
// is shown, copied to the clipboard or saved as a text file.
#pragma once

#include "addins/vokaaim/manager_page.h"

#include <string>

namespace vokaaim {

class CSystemInfoPage : public ManagerPage {
 public:
  explicit CSystemInfoPage(CVokaaimApp* app);

  void FillReport();
  void CopyToClipboard();
  void SaveAs();

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(UINT id, UINT code) override;
  void OnSwitchTo() override { FillReport(); }

 private:
  void Help();
};

}  // namespace vokaaim
