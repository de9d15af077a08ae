// The container as a COM client of modules another program registered:
// objreg32 runs in its own process on the same settings root, and the
// container, which loads nothing itself, reaches every class through the
// registry (ProgID, class id, in-process server) - the controls and the
// core's "vokabase32" that the controls create.
#include "devtools/testcontainer/sample_database.h"
#include "devtools/testcontainer/test_container.h"
#include "devtools/testcontainer/tests/form_fixture.h"
#include "platform/modules.h"
#include "platform/registry.h"
#include "platform/tests/scratch_home.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testcontainer {
namespace {

class ContainerAfterRegistration : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    voka::SetModuleSearchDirForTesting(CONTAINER_MODULE_DIR);
  }
  void TearDown() override {
    voka::SetModuleSearchDirForTesting("");
    ScratchHome::TearDown();
  }
  // objreg32 beside the modules, on this test's settings root.
  int RunObjreg(const std::string& switches) {
    std::string command = "cd '" CONTAINER_MODULE_DIR "' && ./objreg32 /s " + switches + " 2>/dev/null";
    return std::system(command.c_str());
  }
  static std::string Value(const char* key) {
    char text[300] = {};
    LONG size = sizeof text;
    return RegQueryValue(HKEY_CLASSES_ROOT, key, text, &size) == ERROR_SUCCESS ? text : "<none>";
  }
};

TEST_F(ContainerAfterRegistration, ClassesRegisteredByAnotherProcessFillTheForm) {
  ASSERT_EQ(RunObjreg("/cleanup /server=curdir /qeldb=curdir /qelbox=curdir"), 0);
  // The core's class and its type library name the library's file, which
  // any process that loads it resolves, not the program that registered.
  EXPECT_EQ(Value("CLSID\\{D090F402-67C2-11CE-8E00-444553540000}\\InprocServer32"), "vokalib.dll");
  EXPECT_EQ(Value("TypeLib\\{07EAB7E0-8AC0-11CE-AE13-0020AF04BB6D}\\2.0\\0\\win32"), "vokalib.dll");
  std::string database = Scratch("collection.db");
  std::string error;
  ASSERT_TRUE(MakeDatabaseFromSDFile(database, VOKA_SOURCE_ROOT "/samples/collection.sdf", &error)) << error;

  TestContainer form;
  PlacedControl* box = PlaceDbAndFirstBox(&form, database, "SOURCE");
  ASSERT_NE(box, nullptr);
  PlacedControl* db = form.Find("DB1");
  ASSERT_EQ(db->PutText("QueryString", "ID = 2"), S_OK);
  VARIANT found;
  ASSERT_EQ(db->Call("Search", nullptr, 0, &found), S_OK);
  EXPECT_EQ(found.vt, VT_BOOL);
  EXPECT_NE(found.boolVal, 0);
  EXPECT_EQ(box->GetText("DisplayString"), "samples");
}

// The database control's module starts by loading the OLE 1 server
// library, kept for the rest of the process. Run alone, nothing else here
// has loaded it before.
TEST_F(ContainerAfterRegistration, TheDatabaseModuleLoadsTheOle1ServerLibraryForTheProcess) {
  TestContainer form;
  ASSERT_EQ(form.RegisterModule("qeldb.ocx"), S_OK);
  HMODULE ole1 = GetModuleHandleA("OLESVR32.DLL");
  ASSERT_NE(ole1, 0u);
  EXPECT_NE(GetProcAddress(ole1, "OleRegisterServer"), nullptr);
  EXPECT_EQ(form.UnregisterModule("qeldb.ocx"), S_OK);
}

// The program run on a script, as a user runs it: a form whose editable
// text box put its edit menu on the form ends with status 0 (the form's
// window, which goes last, still reads the form's tables).
TEST_F(ContainerAfterRegistration, TheProgramRunsAFormWithAnEditableBoxAndEndsCleanly) {
  ASSERT_EQ(RunObjreg("/cleanup /server=curdir /qeldb=curdir /qelbox=curdir"), 0);
  const std::string database = Scratch("collection.db");
  const std::string script = Scratch("form.script"), out = Scratch("form.out");
  FILE* f = fopen(script.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fprintf(f,
          "makedb \"%s\" \"%s\"\n"
          "place QELDB.QELDBControl.1 DB1\nset DB1 Database \"%s\"\nset DB1 DataControlName Box1\n"
          "place QELBox.QelBoxCtrl.1 Box1\nset Box1 DBControlName DB1\nset Box1 FieldName SOURCE\n"
          "set Box1 EnableDataEdit True\ncall DB1 Search\nshow Box1 20 20 300 60\n",
          database.c_str(), VOKA_SOURCE_ROOT "/samples/collection.sdf", database.c_str());
  fclose(f);
  const std::string command =
      "cd '" CONTAINER_MODULE_DIR "' && ./testcontainer '" + script + "' > '" + out + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::string printed;
  f = fopen(out.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char line[512];
  while (fgets(line, sizeof line, f) != nullptr) printed += line;
  fclose(f);
  EXPECT_NE(printed.find("shown Box1"), std::string::npos) << printed;
}

}  // namespace
}  // namespace testcontainer
