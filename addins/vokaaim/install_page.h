// The Installation page: install add-ins from install information files
// (archives are refused by the engine), remove them, keep the list of
// add-in directories and choose the install directory.
#pragma once

#include "addins/vokaaim/manager_page.h"

#include <string>

namespace vokaaim {

class CInstallPage : public ManagerPage {
 public:
  explicit CInstallPage(CVokaaimApp* app);

  void RefreshDirectoryList();
  // The commands, public for the tests that drive them.
  void AddDirectory();
  void RemoveDirectory();
  void SetInstallDirectory();
  void Install();
  void Deinstall();

 protected:
  bool OnCommand(UINT id, UINT code) override;
  void OnSwitchTo() override;

 private:
  std::string ManagerSection() const;
  std::string InstallDirectory() const;
  void WriteInstallDirectory(const std::string& directory);

  std::string installDirectory_;
};

}  // namespace vokaaim
