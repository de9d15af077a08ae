// The sample database's stored form is laid out as the form editor lays out
// new boxes: labels and data placed by the form defaults, so that a box's
// label and its field name or value do not share a corner.
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/settings/settings_store.h"
#include "base/shell/form_store.h"
#include "base/shell/tests/base_program.h"
#include "vokalib/ds/ds_session.h"

namespace {

using SampleForm = BaseProgramTest;

TEST_F(SampleForm, ItsBoxesPlaceLabelAndDataByTheFormDefaults) {
  std::string db = Database("a.db");
  ASSERT_EQ(GetFormDefaults(), nullptr) << "the program is not running";
  DSInit(10, nullptr);
  ASSERT_GE(DSOpen(db.c_str()), 0);
  QELGlobalHandle handle = LoadFormByName("Sample");
  ASSERT_NE(handle, 0u);
  auto* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  ASSERT_EQ(form->count, 2);
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* box = FormObjAt(form, i);
    ASSERT_EQ(box->kind, kObjBox);
    EXPECT_EQ(GetBoxLabelAlign(box), 0x110) << "box " << i << ": the label at the top left";
    EXPECT_EQ(GetBoxDataAlign(box), 0x220) << "box " << i << ": the data in the middle";
  }
  QELGlobalUnlock(handle);
  FreeForm(handle);
  DSEnd();
  EXPECT_EQ(GetFormDefaults(), nullptr) << "the maker gives back the store it loaded";
}

}  // namespace
