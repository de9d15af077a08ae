// The add-in manager dialog: a tab dialog over the add-in list, the
// Installation page and the System Information page, opened by 12157.
#pragma once

#include "addins/common/tab_dialog.h"
#include "addins/vokaaim/addin_list_page.h"
#include "addins/vokaaim/install_page.h"
#include "addins/vokaaim/system_info_page.h"

namespace vokaaim {

class CAddInManagerDlg : public CTabDialog {
 public:
  explicit CAddInManagerDlg(CVokaaimApp* app);

  BOOL OnInitDialog() override;

  CAddInListPage listPage;
  CInstallPage installPage;
  CSystemInfoPage infoPage;

 private:
  CVokaaimApp* app_;
};

// 12157: runs the dialog; one at a time per process (9066 or 9067 while
// one is open).
void ShowAddInManager(CVokaaimApp* app);

}  // namespace vokaaim
