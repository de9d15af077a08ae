// A picture for a person to look at: the sample form in Forms mode with
// its rulers shown and a table box added (written when VOKA_PNG_DIR names
// a folder).
#include "base/formedit/form_rulers.h"
#include "base/formedit/tests/formedit_fixture.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/window_ops.h"

#include <cstdlib>
#include <string>

namespace {

class FormPicture : public FormEditTest {};

TEST_F(FormPicture, FormsModeWithRulersAndATable) {
  QELGlobalHandle form = Form();
  ASSERT_NE(form, 0u);
  // Makes room for the table to be added. Growing returns the handle to go on with, and SetForm
  // passes it to the fixture.
  QELGlobalHandle grown = GrowForm(form, 1);
  ASSERT_NE(grown, 0u);
  SetForm(grown);
  // The box is 4320 units wide, so three columns of 1200, together 3600, fit into it.
  int32_t index = Add(grown, kObjTable, {720, 3960, 5040, 5400});
  ASSERT_GE(index, 0);
  {
    auto* f = static_cast<FormRecord*>(QELGlobalLock(grown));
    FormObject* t = FormObjAt(f, index);
    while (GetTableColumnCount(t) < 3) AppendTableColumn(t, -1, 1200);
    // Follows the appended columns, so that the geometry takes them into account before the form
    // is drawn.
    UpdateTableGeometry(t);
    QELGlobalUnlock(grown);
  }

  // Room for the whole sample form.
  ShowWindow(QELGetFrameHandle(), SW_MAXIMIZE);
  ShowWindow(window_->window, SW_MAXIMIZE);
  // Lets the messages of both resizes run, so the page rectangle saved below belongs to the
  // maximized window.
  Pump();
  FormWindowRecord* record = PushFormWindow(window_);
  ASSERT_NE(record, nullptr);
  // Saved before the rulers appear, as the reference for how far the page moves.
  RECT before = record->pageRectPixels;
  SetRulerShow(1);
  SetRulerUnits(2);
  SetRulerDivisions(16);
  ShowRulerLayout(window_, record, nullptr);
  const RulerState& r = record->rulers;
  // The page gives way by the ruler's thickness plus one pixel: a ruler 20 pixels wide moves it by
  // 21.
  EXPECT_EQ(record->pageRectPixels.left, before.left + RulerThicknessW() + 1) << "the view moved for the rulers";
  EXPECT_EQ(record->pageRectPixels.top, before.top + RulerThicknessH() + 1);
  EXPECT_GT(r.horizontal.right - r.horizontal.left, 0);
  EXPECT_EQ(r.horizontal.bottom - r.horizontal.top, RulerThicknessH());
  EXPECT_EQ(r.vertical.right - r.vertical.left, RulerThicknessW());
  PopFormWindow(record);

  // The pending paint runs first, so the rulers drawn next are not painted over by it.
  UpdateWindow(window_->window);
  record = PushFormWindow(window_);
  RECT client{};
  GetClientRect(window_->window, &client);
  DrawFormRulers(&client);
  PopFormWindow(record);

  // Without the variable no picture is written and the test consists of the checks above.
  if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
    EXPECT_TRUE(VokaWriteWindowPng(QELGetFrameHandle(), (std::string(keep) + "/vokabase-forms-mode-rulers.png").c_str()));
  }
}

}  // namespace
