// A form made by the user with the mouse and the menus in Forms mode: the
// sample form emptied, a box drawn with the box tool and bound to a field
// in its Box Properties, saved; in Update mode a value entered in the box
// is written to the record, and the stored form reads back as saved.
#include "base/forms/box_display.h"
#include "base/forms/box_record.h"
#include "base/forms/form_pack.h"
#include "base/forms/form_record.h"
#include "base/shell/form_store.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/tests/base_program.h"
#include "core/controls/button_lists.h"
#include "core/framework/window_ops.h"
#include "core/memory/mem_convert.h"
#include "core/memory/small_alloc.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class FormByHand : public BaseProgramTest {
 protected:
  FormWindowRecord Record() {
    FormWindowRecord r{};
    Read(window_, &r);
    return r;
  }
  // The centre of a button of the current mode's list, in client pixels.
  POINT ButtonCentre(int32_t id) {
    FormWindowRecord r = Record();
    uint32_t list = r.buttonLists[r.mode];
    RECT rect{};
    QELGetButtonRect(list, QELFindButtonNumberFromId(list, id), &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }
  void ClickButton(int32_t id) {
    POINT p = ButtonCentre(id);
    VokaAgentAdvanceClock(2000);
    VokaAgentClick(window_->window, p.x, p.y, VOKA_BUTTON_LEFT);
    Pump();
  }
  void Menu(int32_t id) {
    SendMessageA(QELGetFrameHandle(), WM_COMMAND, static_cast<WPARAM>(id), 0);
    Pump();
  }
  int32_t Objects(int32_t kind = 0) {
    FormRecord* form = Lock();
    int32_t n = 0;
    for (int32_t i = 0; i < form->count; ++i)
      if (kind == 0 || FormObjAt(form, i)->kind == kind) ++n;
    Unlock();
    return n;
  }
  FormRecord* Lock() {
    record_ = PushFormWindow(window_);
    return static_cast<FormRecord*>(QELGlobalLock(record_->form));
  }
  void Unlock() {
    QELGlobalUnlock(record_->form);
    PopFormWindow(record_);
  }
  std::vector<uint8_t> Packed(QELGlobalHandle form) {
    int32_t length = 0;
    uint8_t* bytes = PackFormToBuffer(form, &length);
    std::vector<uint8_t> out(bytes, bytes + (bytes != nullptr ? length : 0));
    if (bytes != nullptr) qelfree(bytes);
    return out;
  }
  QELWindowRecord* window_ = nullptr;
  FormWindowRecord* record_ = nullptr;
};

TEST_F(FormByHand, ABoxDrawnAndBoundByHandStoresATypedValueAndTheFormReadsBackAsSaved) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  window_ = Windows()[0];
  VokaTestAgentEnable(true);

  // Forms mode by its button; the sample form emptied with Select All and
  // Clear.
  ClickButton(100);
  ASSERT_EQ(Record().mode, kModeForms);
  Menu(776);
  Menu(774);
  ASSERT_EQ(Objects(), 0);

  // The box tool, and a box dragged out in the form.
  ClickButton(151);
  ASSERT_EQ(Record().currentTool, 1);
  VokaAgentAdvanceClock(2000);
  VokaAgentMouseDown(window_->window, 200, 200, VOKA_BUTTON_LEFT);
  VokaAgentMouseMove(window_->window, 280, 230);
  VokaAgentMouseMove(window_->window, 360, 260);
  VokaAgentMouseUp(window_->window, 360, 260, VOKA_BUTTON_LEFT);
  Pump();
  ASSERT_EQ(Objects(kObjBox), 1);

  // Selected with the select arrow, and bound to SOURCE in Object >
  // Object Properties.
  ClickButton(150);
  VokaAgentAdvanceClock(2000);
  VokaAgentClick(window_->window, 280, 230, VOKA_BUTTON_LEFT);
  Pump();
  bool answered = false;
  VokaAgentAddStep([&answered] {
    HWND dialog = 0;
    for (const VokaWindowInfo& w : VokaAgentListWindows(0))
      if (w.text == "Box Properties") dialog = w.hwnd;
    ASSERT_NE(dialog, HWND(0)) << "the dialog is open";
    SetDlgItemTextA(dialog, 604, "SOURCE");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(604, EN_CHANGE), 0);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    answered = true;
  });
  Menu(1281);
  EXPECT_TRUE(answered);
  int32_t field = -1;
  {
    FormRecord* form = Lock();
    field = DSGetFieldNumber("SOURCE");
    FormObject* box = FormObjAt(form, 0);
    ASSERT_EQ(LockFormObj(box), 1);
    EXPECT_EQ(box->box->display.field, field);
    UnlockFormObj(box);
    Unlock();
  }
  ASSERT_GE(field, 0);

  // Saved under its name with File > Save Form.
  Menu(520);
  std::vector<uint8_t> saved = Packed(Record().form);
  ASSERT_FALSE(saved.empty());

  // Update mode by its button; the value typed into the box reaches the
  // record (the in-place entry hands the typed text to the box), and End
  // Update writes it.
  ClickButton(103);
  ASSERT_EQ(Record().mode, kModeUpdate);
  {
    FormRecord* form = Lock();
    FormObject* box = FormObjAt(form, 0);
    EXPECT_EQ(StoreBoxData(box, 0, qelStrToGlobalHandle("typed by hand")), field);
    Unlock();
  }
  Menu(1545);
  {
    Lock();
    EXPECT_EQ(DSInUpdate(), 0);
    QELGlobalHandle value = DSGetFormattedField(field, nullptr, 0);
    ASSERT_NE(value, 0u);
    EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(value)), "typed by hand");
    QELGlobalUnlock(value);
    qelGlobalFree(value);
    // The stored form reads back as it was saved.
    QELGlobalHandle stored = LoadFormByName("Sample");
    ASSERT_NE(stored, 0u);
    Unlock();
    EXPECT_EQ(Packed(stored), saved);
    FreeForm(stored);
  }
}

}  // namespace
