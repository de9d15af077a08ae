// A form on the real core "vokabase32" for the controls' tests: the core
// module registered in a scratch home and a database control "DB1" on a
// database the test made; boxes are placed on the same form.
#pragma once

#include "controls/common/vokadispatch.h"
#include "controls/qelbox/box_control.h"
#include "controls/qeldb/db_control.h"
#include "platform/com_activation.h"
#include "platform/modules.h"
#include "platform/tests/scratch_home.h"

#include <gtest/gtest.h>

#include <string>

class RealCoreSite : public IVokaClientSite {
 public:
  uintptr_t ContainerIdentity() override { return reinterpret_cast<uintptr_t>(this); }
  bool UserMode() override { return true; }
  std::string DisplayName() override { return std::string(); }
};

class RealCoreForm : public ScratchHome {
 protected:
  // Registers the core and places DB1 on the database at path.
  void PlaceDatabaseControl(const std::string& path) {
    voka::SetModuleSearchDirForTesting(VOKALIB_MODULE_DIR);
    HMODULE module = LoadLibraryA("vokalib.dll");
    ASSERT_NE(module, 0u);
    auto reg = reinterpret_cast<VokaDllRegisterProc>(reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg(), S_OK);
    voka_controls::ResetClientModuleForTest();
    control_ = new CDbctl32Ctrl;
    control_->AddRef();
    control_->SetClientSite(&form_);
    control_->state().progId = "vokabase32";
    control_->Connect();
    control_->state().database = path;
    control_->SetName("DB1");
  }
  // A box of the form on DB1 showing the field; the caller releases it.
  CVOKACtrl* PlaceBox(const std::string& name, const char* field) {
    CVOKACtrl* box = new CVOKACtrl;
    box->AddRef();
    box->SetClientSite(&form_);
    box->state().progId = "vokabase32";
    box->Connect();
    box->SetName(name);
    box->SetDBControlName("DB1");
    box->state().fieldName = field;
    return box;
  }
  void TearDown() override {
    if (control_ != nullptr) control_->Release();
    voka_controls::ResetClientModuleForTest();
    voka::SetModuleSearchDirForTesting("");
    ScratchHome::TearDown();
  }

  RealCoreSite form_;
  CDbctl32Ctrl* control_ = nullptr;
};
