// The form-box module as a container meets it: libqelbox.so loaded by its
// file name through the module table, registering itself and serving its
// class by ProgID.
#include "platform/com_activation.h"
#include "platform/modules.h"
#include "platform/registry.h"
#include "platform/tests/scratch_home.h"

#include <gtest/gtest.h>

namespace {

class SharedModule : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    voka::SetModuleSearchDirForTesting(QELBOX_MODULE_DIR);
  }
  void TearDown() override {
    voka::SetModuleSearchDirForTesting("");
    ScratchHome::TearDown();
  }
};

TEST_F(SharedModule, TheFormBoxLibraryRegistersAndServesItsClass) {
  HMODULE module = LoadLibraryA("C:\\Program Files\\VOKA\\qelbox.ocx");  // the directory is dropped
  ASSERT_NE(module, 0u);
  auto reg = reinterpret_cast<VokaDllRegisterProc>(reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
  auto unreg = reinterpret_cast<VokaDllRegisterProc>(reinterpret_cast<void*>(GetProcAddress(module, "DllUnregisterServer")));
  ASSERT_NE(reg, nullptr);
  ASSERT_NE(unreg, nullptr);
  ASSERT_EQ(reg(), S_OK);
  char misc[32] = {};
  LONG size = sizeof misc;
  ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "CLSID\\{2FA1F50F-E754-101B-8BA0-0020AF04BB6D}\\MiscStatus\\1", misc, &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(misc, "131473");
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgIDA("QELBox.QelBoxCtrl.1", &clsid), S_OK);
  IDispatch* box = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&box)), S_OK);
  box->Release();
  EXPECT_EQ(unreg(), S_OK);
  FreeLibrary(module);
}

}  // namespace
