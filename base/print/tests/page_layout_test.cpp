// Page Layout: the Forms Per Page rules, the preview's geometry, and the
// dialog in the running program (Cancel restores, Close keeps); the
// Header/Footer dialog's round trip over a form's texts.
#include "base/print/page_layout.h"

#include "base/database/tests/keep_picture.h"
#include "base/forms/form_record.h"
#include "base/print/header_footer.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/tests/base_program.h"
#include "core/menus/popup_control.h"
#include "core/printing/printing.h"
#include "core/styledtext/edit_text.h"
#include "platform/test_agent.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

namespace {

TEST(PageLayoutRules, AutoIsSetOnBothAxesTogether) {
  struct Case {
    int32_t across, down, axis, item, wantAcross, wantDown;
  } cases[] = {
      {0, 0, 0, 4, 3, 1},  // 3 across while both were auto: 1 down
      {0, 0, 1, 3, 1, 2},  // 2 down while both were auto: 1 across
      {2, 3, 0, 1, 0, 0},  // auto across: auto down too
      {2, 3, 1, 1, 0, 0},  // auto down: auto across too
      {2, 3, 0, 2, 1, 3},  // a number for a number changes only that axis
  };
  for (const Case& c : cases) {
    int32_t across = c.across, down = c.down;
    ChooseFormsPerPage(&across, &down, c.axis, c.item);
    EXPECT_EQ(across, c.wantAcross) << c.across << c.down << c.axis << c.item;
    EXPECT_EQ(down, c.wantDown) << c.across << c.down << c.axis << c.item;
  }
}

TEST(PageLayoutPreview, PaperIsCentredAndMarginsTakeTheBorder) {
  // A letter page in a 200 x 240 frame at 96 dpi: the height decides.
  double scale = PreviewScale(200, 240, 85, 110, 96, 96);
  EXPECT_NEAR(scale, 240 * 10.0 / (110 * 96) - 0.05, 1e-9);
  PrinterPaper paper{static_cast<int32_t>(96 * scale), static_cast<int32_t>(96 * scale), 85, 110, 80, 105, 2, 2};
  PrintLayoutState layout{};
  layout.leftMargin = layout.rightMargin = layout.topMargin = layout.bottomMargin = 1.0;
  layout.headerMargin = layout.footerMargin = 0.5;
  layout.marginUnits = 2;
  RECT frame{10, 20, 210, 260};
  PrintPageGeometry g{};
  CalcPreviewRects(layout, paper, frame, &g);
  int32_t res = paper.resX;
  EXPECT_EQ(g.page.right - g.page.left, 85 * res / 10);
  EXPECT_EQ(g.page.bottom - g.page.top, 110 * res / 10);
  EXPECT_LE(std::abs((g.page.left + g.page.right) - (frame.left + frame.right)), 1);
  EXPECT_LE(std::abs((g.page.top + g.page.bottom) - (frame.top + frame.bottom)), 1);
  EXPECT_EQ(g.body.left - g.page.left, res);  // one inch
  EXPECT_EQ(g.headerFooter.left, g.body.left);
  EXPECT_EQ(g.headerFooter.top - g.page.top, res / 2);
}

class PageLayoutProgram : public BaseProgramTest {
 protected:
  void TearDown() override {
    QELResetPrinter();
    BaseProgramTest::TearDown();
  }
  FormWindowRecord* Begin() {
    if (Start(Database("a.db")) != 1 || Windows().empty()) return nullptr;
    window_ = Windows().front();
    VokaTestAgentEnable(true);
    FormWindowRecord* record = PushFormWindow(window_);
    record->mode = kModeForms;
    SetFormMode(record->form, kModeForms);
    return record;
  }
  FormRecord* Form(FormWindowRecord* record) { return static_cast<FormRecord*>(QELGlobalLock(record->form)); }
  void Done(FormWindowRecord* record) { QELGlobalUnlock(record->form); }
  QELWindowRecord* window_ = nullptr;
};

TEST_F(PageLayoutProgram, CancelRestoresMarginsAndTheModifiedMarkCloseKeepsThem) {
  FormWindowRecord* record = Begin();
  ASSERT_NE(record, nullptr);
  FormRecord* form = Form(record);
  form->flags &= ~0x8000u;
  double left = form->leftMargin;
  int32_t down = form->formsDown;
  Done(record);
  std::string picture;
  int32_t across = 0;
  auto edit = [&picture, &across, this](int button) {
    VokaAgentWhenWindow("#32770", "Page Layout", [&picture, &across, button, this](HWND d) {
      SetDlgItemTextA(d, kLayoutLeftSpin, "2.5");
      // Item 4 of the popup: 3 across.
      SendDlgItemMessageA(d, kLayoutAcrossPopup, QELM_POPUPSELECT, 4, 0);
      across = static_cast<int32_t>(SendDlgItemMessageA(d, kLayoutAcrossPopup, QELM_POPUPGETCUR, 0, 0));
      if (button == kLayoutClose) {
        const char* keep = std::getenv("VOKA_PNG_DIR");
        picture = (keep ? std::string(keep) : home_.path()) + "/page-layout.png";
        SendMessageA(d, WM_COMMAND, kLayoutUpdatePreview, 0);
        RedrawWindow(d, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        VokaWriteWindowPng(d, picture.c_str());
      }
      SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(button), 0);
    });
  };
  edit(IDCANCEL);
  PageLayoutCommand(window_, record, 0);
  form = Form(record);
  EXPECT_EQ(form->leftMargin, left);
  EXPECT_EQ(form->formsDown, down);
  EXPECT_EQ(form->flags & 0x8000u, 0u);
  Done(record);

  edit(kLayoutClose);
  PageLayoutCommand(window_, record, 0);
  form = Form(record);
  EXPECT_DOUBLE_EQ(form->leftMargin, 2.5);
  EXPECT_EQ(form->formsAcross, 3);
  EXPECT_EQ(form->formsDown, 1);
  EXPECT_EQ(across, 4);
  EXPECT_NE(form->flags & 0x8000u, 0u);
  Done(record);
  EXPECT_EQ(VokaAgentFailures(), 0);
  PopFormWindow(record);
}

std::string Text(EditTextHandle text) {
  if (text == 0) return "";
  char buffer[256] = "";
  QELEditTextToStr(text, buffer, sizeof buffer);
  return buffer;
}

// Pixels in a dialog's frame control's place that are clearly red, after a
// full repaint.
int RedPixels(HWND dialog, int frame) {
  RedrawWindow(dialog, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, frame), &r);
  MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&r), 2);
  HDC dc = GetDC(dialog);
  int red = 0;
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      red += GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80;
    }
  ReleaseDC(dialog, dc);
  return red;
}

TEST_F(PageLayoutProgram, HeaderFooterDialogRoundTrip) {
  FormWindowRecord* record = Begin();
  ASSERT_NE(record, nullptr);
  HeaderFooterEntry items[kHeaderFooterCount] = {};
  HeaderFooterEntry centre{QELEditTextFromStr("X", nullptr, 0, 0), 0x0000FF};
  SetHeaderFooterItem(items, 1, &centre);
  // The first area is edited from the start: Page goes in there, then the
  // fourth field of the popup by Apply, and the colour popup makes it red.
  int32_t fields = 0;
  int redCentre = 0;
  VokaAgentWhenWindow("#32770", "Header/Footer", [&fields, &redCentre](HWND d) {
    SendMessageA(d, WM_COMMAND, 20, 0);
    fields = static_cast<int32_t>(SendDlgItemMessageA(d, 28928, QELM_POPUPCOUNT, 0, 0));
    SendDlgItemMessageA(d, 28928, QELM_POPUPSELECT, 4, 0);
    SendMessageA(d, WM_COMMAND, 36, 0);
    SendDlgItemMessageA(d, 21248, QELM_POPUPSELECT, 3, 0);
    KeepPicture(d, "header-footer");
    redCentre = RedPixels(d, 31);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  LoadHeaderFooterWorkCopy(items);
  ASSERT_EQ(HeaderFooterDialog(window_), 1);
  StoreHeaderFooterWorkCopy(items);
  EXPECT_EQ(fields, 8);
  EXPECT_GT(redCentre, 0);  // the centre header's "X" is drawn in its colour
  EXPECT_EQ(Text(items[0].text), "&[Page]&[Database Name]");
  EXPECT_EQ(items[0].color, 0x0000FFu);
  EXPECT_EQ(Text(items[1].text), "X");
  EXPECT_EQ(items[1].color, 0x0000FFu);
  EXPECT_EQ(items[2].text, 0u);

  // Cancel leaves the items as they were and the working copy empty.
  VokaAgentWhenWindow("#32770", "Header/Footer", [](HWND d) {
    SendMessageA(d, WM_COMMAND, 21, 0);
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  LoadHeaderFooterWorkCopy(items);
  EXPECT_EQ(HeaderFooterDialog(window_), 0);
  EXPECT_EQ(Text(items[0].text), "&[Page]&[Database Name]");
  for (int32_t i = 0; i < kHeaderFooterCount; ++i) EXPECT_EQ(HeaderFooterWorkCopyForTest()[i].text, 0u) << i;
  DeleteHeaderFooterTexts(items);
  EXPECT_EQ(VokaAgentFailures(), 0);
  PopFormWindow(record);
}

TEST_F(PageLayoutProgram, TypingRightAfterTheDialogOpensGoesIntoTheLeftHeader) {
  FormWindowRecord* record = Begin();
  ASSERT_NE(record, nullptr);
  HeaderFooterEntry items[kHeaderFooterCount] = {};
  VokaAgentWhenWindow("#32770", "Header/Footer", [](HWND d) {
    // "f" would be the Font button's mnemonic, Tab a move to Apply.
    VokaAgentTypeText("fig");
    MSG msg;
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  LoadHeaderFooterWorkCopy(items);
  ASSERT_EQ(HeaderFooterDialog(window_), 1);
  StoreHeaderFooterWorkCopy(items);
  EXPECT_EQ(Text(items[0].text), "fig");
  EXPECT_EQ(items[1].text, 0u);
  DeleteHeaderFooterTexts(items);
  EXPECT_EQ(VokaAgentFailures(), 0);
  PopFormWindow(record);
}

// Dark pixels inside a header/footer area (its frame left out), as the
// dialog shows it after the messages waiting were handled: no forced
// repaint.
int InkInArea(HWND dialog, int frame) {
  MSG msg;
  while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  UpdateWindow(dialog);
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, frame), &r);
  MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&r), 2);
  HDC dc = GetDC(dialog);
  int ink = 0;
  for (LONG y = r.top + 4; y < r.bottom - 4; ++y)
    for (LONG x = r.left + 4; x < r.right - 4; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      ink += GetRValue(c) + GetGValue(c) + GetBValue(c) < 300;
    }
  ReleaseDC(dialog, dc);
  return ink;
}

TEST_F(PageLayoutProgram, AnAreaLeftByTabOrAClickShowsItsTextAgain) {
  FormWindowRecord* record = Begin();
  ASSERT_NE(record, nullptr);
  HeaderFooterEntry items[kHeaderFooterCount] = {};
  int afterTab = -1, afterClick = -1;
  VokaAgentWhenWindow("#32770", "Header/Footer", [&](HWND d) {
    // Page into the first area, then Tab on to the second.
    SendMessageA(d, WM_COMMAND, 20, 0);
    SendMessageA(d, 1168, 0, 0);
    afterTab = InkInArea(d, 30);
    KeepPicture(d, "header-footer-after-tab");
    // Date into the second, then a click into the fifth area.
    SendMessageA(d, WM_COMMAND, 21, 0);
    RECT fifth{};
    GetWindowRect(GetDlgItem(d, 34), &fifth);
    MapWindowPoints(HWND_DESKTOP, d, reinterpret_cast<POINT*>(&fifth), 2);
    VokaAgentClick(d, (fifth.left + fifth.right) / 2, (fifth.top + fifth.bottom) / 2, VOKA_BUTTON_LEFT);
    afterClick = InkInArea(d, 31);
    KeepPicture(d, "header-footer-after-click");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  LoadHeaderFooterWorkCopy(items);
  ASSERT_EQ(HeaderFooterDialog(window_), 1);
  StoreHeaderFooterWorkCopy(items);
  EXPECT_EQ(Text(items[0].text), "&[Page]");
  EXPECT_EQ(Text(items[1].text), "&[Date]");
  EXPECT_GT(afterTab, 0);
  EXPECT_GT(afterClick, 0);
  DeleteHeaderFooterTexts(items);
  EXPECT_EQ(VokaAgentFailures(), 0);
  PopFormWindow(record);
}

}  // namespace
