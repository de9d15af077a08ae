// New forms and objects take the form defaults of the settings store.
#include "base/forms/tests/forms_fixture.h"

#include "base/settings/apply_settings.h"
#include "base/settings/settings_store.h"
#include "core/files/directories.h"
#include "core/files/tests/temp_home.h"

namespace {

// Checks that new forms, boxes and tables start with the look held in the settings store. The
// fixture points the windows and program directories at folders of a temporary home, loads the
// store and supplies the ruler units through a callback. That callback reads g_units when it is
// called, so a test can switch units between two forms without setting the services again.
int32_t g_units = 2;

class FormDefaultsTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    std::string windows = home_.Folder("windows") + "/";
    std::string program = home_.Folder("program") + "/";
    // Both directories are set before the store is loaded, so that the load finds the temporary
    // home.
    ASSERT_EQ(QELSetDirStr(windows.c_str(), kQELDirWindows), 1);
    ASSERT_EQ(QELSetDirStr(program.c_str(), kQELDirProgram), 1);
    ASSERT_EQ(LoadSettingsStore(), 1);
    ProgramSettingsServices services;
    services.getRulerUnits = [] { return g_units; };
    SetProgramSettingsServices(&services);
  }
  void TearDown() override {
    FormsTest::TearDown();
    FreeSettingsStore();
    SetProgramSettingsServices(nullptr);
    QELInitDirectories();
  }
  TempHome home_;
};

TEST_F(FormDefaultsTest, MarginsAreKeptInTheRulerUnits) {
  for (int32_t units : {2, 1}) {
    g_units = units;
    QELGlobalHandle form = NewForm();
    FormRecord* record = Lock(form);
    // The scale turns stored hundredths into ruler units: with units 2, 540 gives 0.75 and 720
    // gives 1.0; with units 1 they give about 1.905 and 2.54.
    double scale = units == 1 ? 28346.0 : 72000.0;
    EXPECT_EQ(record->marginUnits, units);
    EXPECT_DOUBLE_EQ(record->leftMargin, 540 * 100.0 / scale) << units;
    EXPECT_DOUBLE_EQ(record->topMargin, 720 * 100.0 / scale) << units;
    EXPECT_EQ(record->version, 3);
    EXPECT_EQ(record->legacyLayout, 1);
    EXPECT_EQ(record->current, -1);
    QELGlobalUnlock(form);
  }
}

TEST_F(FormDefaultsTest, BoxesAndTablesTakeTheirLookFromTheDefaults) {
  QELGlobalHandle form = NewForm();
  FormRecord* record = Lock(form);
  FormObject* box = AddBox(record);
  EXPECT_EQ(box->penWidth, 10);
  EXPECT_EQ(GetBoxLabelAlign(box), 0x110);
  EXPECT_EQ(GetBoxDataAlign(box), 0x220);
  FieldDisplay display{};
  GetBoxFieldDisplay(box, &display);
  EXPECT_EQ(display.field, -1);
  EXPECT_EQ(display.decimals, 4);
  EXPECT_EQ(display.textFormat, 1);
  // The box pointer is filled only while the object is locked, so the structure defaults are read
  // before the unlock.
  ASSERT_EQ(LockFormObj(box), 1);
  EXPECT_EQ(box->box->structure.bondLength, 180);
  EXPECT_EQ(box->box->structure.hydrogenLabels, -1);
  EXPECT_EQ(box->box->structure.leavingGroups, 1);
  EXPECT_EQ(box->box->sets[2].entry.reserved, -1);
  UnlockFormObj(box);

  FormObject* table = AddTable(record);
  EXPECT_EQ(GetTableHeaderHeight(table), 180);
  EXPECT_EQ(GetTableShowHeader(table), 1);
  EXPECT_EQ(GetTableRepeats(table), 1);
  EXPECT_EQ(TestColumnFlags(table, 0, kColumnDivider), kColumnDivider);
  // The rows area lies below the header.
  RECT rows{};
  GetTableRowsRect(table, &rows);
  RECT inner{};
  GetObjInnerRect(table, &inner);
  EXPECT_EQ(rows.left, inner.left);
  EXPECT_GT(rows.top, inner.top + 180);
  QELGlobalUnlock(form);
}

}  // namespace
