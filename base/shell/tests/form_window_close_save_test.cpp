// Closing a form window and saving its form: a trigger or the user may
// refuse, and what they refuse stays as it was.
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/shell/form_store.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/tests/base_program.h"
#include "core/styledtext/edit_text.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"

#include <vector>

namespace {

// The bytes of the stored form "Sample" of the current database.
std::vector<uint8_t> StoredSample() {
  int32_t number = DSGetObjNumberFromName(kStoredFormType, "Sample");
  if (number < 0) return {};
  int32_t size = 0;
  QELGlobalHandle h = DSGetObjHandle(number, &size);
  const auto* p = static_cast<const uint8_t*>(QELGlobalLock(h));
  std::vector<uint8_t> bytes(p, p + size);
  QELGlobalUnlock(h);
  qelGlobalFree(h);
  return bytes;
}

// Adds a box to the shown form, so that a stored copy would differ; its
// index, -1 when there was no room.
int32_t AddBox(FormWindowRecord* record) {
  auto* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  RECT coords{720, 7200, 2880, 7740};
  int32_t index = -1;
  FormObject scratch{};
  scratch.kind = kObjBox;
  InitNewBox(&scratch);
  if (AddFormObj(form, kObjBox, &coords, &index, scratch.data) == nullptr) index = -1;
  QELGlobalUnlock(record->form);
  return index;
}

// Gives a box of the form a label.
void Label(FormWindowRecord* record, int32_t index, const std::string& text) {
  auto* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  FormObject* box = FormObjAt(form, index);
  ASSERT_EQ(LockFormObj(box), 1);
  RECT rect{0, 0, 0, 0};
  SetBoxLabel(box, QELEditTextFromStr(text.c_str(), &rect, 0, 0));
  UnlockFormObj(box);
  QELGlobalUnlock(record->form);
}

TEST_F(BaseProgramTest, ACloseDatabaseTriggerAnsweringOneKeepsTheWindowAndItsDatabase) {
  ASSERT_EQ(Start(Program("stay.epl", "CloseDBTrigger", 1) + " " + Database("a.db")), 1);
  ASSERT_EQ(Windows().size(), 1u);
  QELWindowRecord* window = Windows()[0];
  FormWindowRecord before{};
  ASSERT_TRUE(Read(window, &before));
  EXPECT_EQ(CloseFormWindow(window), 0);
  ASSERT_EQ(Windows().size(), 1u);
  FormWindowRecord after{};
  ASSERT_TRUE(Read(window, &after));
  EXPECT_EQ(after.databaseId, before.databaseId);
  EXPECT_EQ(after.form, before.form);
  EXPECT_EQ(FindFormWindowEntry(before.databaseId), 0);
  EXPECT_EQ(GetOpenFormWindowCount(), 1);
  ASSERT_EQ(DSPushDB(before.databaseId), 1) << "the database is still open";
  DSPopDB();
  EXPECT_EQ(GetLockedFormCount(), 0);
}

TEST_F(BaseProgramTest, ACloseDatabaseTriggerAnsweringZeroLetsTheWindowClose) {
  ASSERT_EQ(Start(Program("go.epl", "CloseDBTrigger", 0) + " " + Database("a.db")), 1);
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_EQ(CloseFormWindow(Windows()[0]), 1);
  EXPECT_TRUE(Windows().empty());
  EXPECT_EQ(GetOpenFormWindowCount(), 0);
  EXPECT_EQ(GetLockedFormCount(), 0);
}

TEST_F(BaseProgramTest, SaveFormOfALockedStoredFormAnsweredNoStoresNothing) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  QELWindowRecord* window = Windows()[0];
  FormWindowRecord* record = PushFormWindow(window);
  ASSERT_NE(record, nullptr);
  record->writable = 1;
  std::vector<uint8_t> stored = StoredSample();
  ASSERT_FALSE(stored.empty());
  int32_t number = DSGetObjNumberFromName(kStoredFormType, "Sample");
  ASSERT_EQ(DSSetObjLock(number, 1), 1);
  ASSERT_GE(AddBox(record), 0);
  std::string said;
  AnswerBox(IDNO, &said);
  EXPECT_EQ(SaveForm(window, record, kSaveFormCommand), 0);
  EXPECT_EQ(said, "The form. <Sample>. is read-only. Unable to save. Would you like to save it with "
                  "another name?");
  EXPECT_EQ(StoredSample(), stored) << "the stored form is as it was";
  EXPECT_EQ(IsFormModified(record->form), 1) << "the form still counts as changed";

  // Unlocked, the same save stores the changed form.
  ASSERT_EQ(DSSetObjLock(number, 0), 1);
  EXPECT_EQ(SaveForm(window, record, kSaveFormCommand), 1);
  EXPECT_NE(StoredSample(), stored);
  EXPECT_EQ(IsFormModified(record->form), 0);
  PopFormWindow(record);
}

TEST_F(BaseProgramTest, AFormThatCannotBeStoredKeepsItsModifiedFlags) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  FormWindowRecord* record = PushFormWindow(Windows()[0]);
  ASSERT_NE(record, nullptr);
  // A label too long for the pack's 16-bit counts: the form cannot be packed.
  int32_t index = AddBox(record);
  ASSERT_GE(index, 0);
  Label(record, index, std::string(70000, 'x'));
  std::vector<uint8_t> stored = StoredSample();
  ASSERT_EQ(IsFormModified(record->form), 1);
  int32_t number = 0;
  EXPECT_EQ(StoreFormByName("Sample", record->form, &number, 1), 0);
  EXPECT_EQ(number, -1);
  EXPECT_EQ(IsFormModified(record->form), 1) << "a failed store leaves the form unsaved";
  EXPECT_EQ(StoredSample(), stored);

  // Without the long label the same form stores, under another name too.
  Label(record, index, "short");
  EXPECT_EQ(StoreFormByName("Other", record->form, &number, 1), 1);
  EXPECT_GE(number, 0);
  EXPECT_EQ(IsFormModified(record->form), 0);
  QELGlobalHandle loaded = LoadFormByName("Other");
  EXPECT_NE(loaded, 0u);
  FreeForm(loaded);
  EXPECT_EQ(LoadFormByName("Missing"), 0u);
  PopFormWindow(record);
}

}  // namespace
