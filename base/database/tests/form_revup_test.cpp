// The form revup: scale codes, the scaling of objects and the storing of
// forms again.
#include "base/database/form_revup.h"
#include "base/database/form_scaling.h"
#include "base/forms/form_pack.h"
#include "base/forms/form_record.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/tests/base_program.h"
#include "core/memory/global_handle.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/store/sqlite/sqlite_connection.h"
#include "core/framework/window_ops.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(FormScalingTest, ScaleCodes) {
  EXPECT_EQ(FormScaleCode(0, 0), 1000);
  EXPECT_EQ(FormScaleCode(1, 0), 950);
  EXPECT_EQ(FormScaleCode(0, 1), 11000);
  EXPECT_EQ(FormScaleCode(1, 1), 10950);
}

class FormScalingProgramTest : public BaseProgramTest {};

TEST_F(FormScalingProgramTest, RectanglesScaleOnlyBelowAThousand) {
  ASSERT_TRUE(Start());
  QELGlobalHandle handle = NewEmptyForm(2);
  ASSERT_NE(handle, 0u);
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  RECT coords{100, 200, 1100, 2200};
  int32_t index = -1;
  FormObject* line = AddFormObj(form, kObjLine, &coords, &index, 0);
  ASSERT_NE(line, nullptr);
  ScaleFormObject(line, 0, 1000);
  EXPECT_EQ(line->coords.left, 100);
  EXPECT_EQ(line->coords.bottom, 2200);
  ScaleFormObject(line, 0, 11000);  // fitting fonts moves nothing
  EXPECT_EQ(line->coords.right, 1100);
  ScaleFormObject(line, 0, 10950);
  EXPECT_EQ(line->coords.left, 95);
  EXPECT_EQ(line->coords.top, 190);
  EXPECT_EQ(line->coords.right, 1045);
  EXPECT_EQ(line->coords.bottom, 2090);
  QELGlobalUnlock(handle);
  FreeForm(handle);
}

TEST_F(FormScalingProgramTest, OnlyFormsOfPackVersionOneAreOffered) {
  ASSERT_TRUE(Start());
  QELWindowRecord* master = QELMasterWindow();
  QELGlobalHandle handle = NewEmptyForm(1);
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  form->version = 3;
  QELGlobalUnlock(handle);
  EXPECT_EQ(OfferFormUpgrade(master, handle), 0);
  form = static_cast<FormRecord*>(QELGlobalLock(handle));
  form->version = 1;
  QELGlobalUnlock(handle);
  AnswerBox(IDOK);
  EXPECT_EQ(OfferFormUpgrade(master, handle), 1);
  AnswerBox(IDCANCEL);
  EXPECT_EQ(OfferFormUpgrade(master, handle), 0);
  FreeForm(handle);
}

TEST_F(FormScalingProgramTest, CurrentFormsAreStoredAgainWithoutTheDialog) {
  std::string path = Database("revup.db");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(OpenDatabaseFile(path.c_str(), 1));
  QELWindowRecord* window = Windows().at(0);
  // Nobody answers dialogs here: one offered would skip the form, and the
  // message would say so. Forms of the current pack are not offered.
  EXPECT_EQ(RestoreFormsInCurrentFormat(window), 1);
  EXPECT_EQ(Messages().find("Form Upgrade"), std::string::npos);
  FormWindowRecord* record = PushFormWindow(window);
  int32_t number = DSGetObjNumberFromName(kFormObjectType, "Sample");
  ASSERT_GE(number, 0);
  int32_t size = 0;
  QELGlobalHandle bytes = DSGetObjHandle(number, &size);
  ASSERT_NE(bytes, 0u);
  QELGlobalHandle form = UnpackFormFromBuffer(QELGlobalLock(bytes), size);
  QELGlobalUnlock(bytes);
  qelGlobalFree(bytes);
  EXPECT_NE(form, 0u);
  if (form != 0) FreeForm(form);
  PopFormWindow(record);
}

// A database that the open upgrades has its forms stored again with the
// master and form windows maximised, so the user sees each form whole.
TEST_F(FormScalingProgramTest, AnUpgradedDatabaseShowsItsFormsMaximised) {
  std::string path = Database("older.db");
  {
    std::unique_ptr<StoreConnection> connection;
    std::string error;
    ASSERT_EQ(OpenSqliteConnection(path.c_str(), kSqliteOpenExisting, &connection, &error), kStoreOk) << error;
    // The MOL field's structures as the layer's version 2 left them.
    for (const char* sql : {"ALTER TABLE s1 DROP COLUMN fitform", "UPDATE meta SET value='2' WHERE key='schema'",
                            "PRAGMA user_version=2"})
      ASSERT_EQ(StoreExecute(connection.get(), sql), kStoreOk) << sql << ": " << connection->ErrorText();
  }
  ASSERT_EQ(Start(path), 1);  // the upgrade question takes its default, Yes
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_NE(IsZoomed(QELGetFrameHandle()), 0);
  EXPECT_NE(IsZoomed(Windows()[0]->window), 0);
  EXPECT_EQ(IsFormRevupInProgress(), 0);
  EXPECT_EQ(DSGetOriginalVersion(), 2);
}

}  // namespace
