// The Customize Templates dialog driven as a user drives it: the page
// list with Remove and Cancel, and the ten template positions with their
// grid of templates.
#include "core/files/resource_strings.h"
#include "core/framework/tests/framework_fixture.h"
#include "platform/test_agent.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/palette.h"
#include "sketch/tools/template_customize.h"
#include "sketch/tools/template_pages.h"
#include "sketch/tools/tests/tools_fixtures.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/view/window_stack.h"

#include <memory>
#include <string>

namespace {

void Click(HWND d, int32_t id) {
  SendMessageA(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, id)));
}
void ShowTab(HWND d, int32_t page) {
  HWND tabs = GetDlgItem(d, 998);
  SendMessageA(tabs, 1036, page, 0);
  SendMessageA(d, WM_COMMAND, MAKEWPARAM(998, 2), static_cast<LPARAM>(tabs));
}
std::string Text(HWND d, int32_t id) {
  char t[128] = "";
  GetDlgItemTextA(d, id, t, sizeof t);
  return t;
}

// Pixels inside the button's rings that differ from the bitmap drawn
// centred in it,
// and how many of the bitmap's pixels are not the button face (so that a
// blank bitmap cannot pass).
struct FaceCheck {
  int differing = 0;
  int inked = 0;
};
FaceCheck CompareFace(HWND button, int32_t bitmap_id) {
  FaceCheck out;
  HBITMAP face = LoadBitmapA(QELGetResourceModule(), MAKEINTRESOURCE(bitmap_id));
  BITMAP info{};
  if (face == 0 || GetObjectA(face, sizeof info, &info) == 0) {
    out.differing = -1;
    return out;
  }
  InvalidateRect(button, nullptr, FALSE);
  UpdateWindow(button);
  RECT r{};
  GetClientRect(button, &r);
  const int left = (r.right - info.bmWidth) / 2, top = (r.bottom - info.bmHeight) / 2;
  HDC dc = GetDC(button);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, face);
  const COLORREF plain = GetSysColor(COLOR_BTNFACE);
  // The button's rings (three pixels deep) may cover the bitmap's margin.
  const int ring = 3;
  for (int y = 0; y < info.bmHeight; ++y) {
    for (int x = 0; x < info.bmWidth; ++x) {
      if (left + x < ring || top + y < ring || left + x >= r.right - ring || top + y >= r.bottom - ring)
        continue;
      COLORREF want = GetPixel(memory, x, y);
      out.differing += GetPixel(dc, left + x, top + y) != want;
      out.inked += want != plain;
    }
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(button, dc);
  DeleteObject(face);
  return out;
}

class CustomizeTemplatesTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    window_ = std::make_unique<TestSketchWindow>(NewSketch(4));
    BuildPaletteTable();
    FreeTemplatePages();
    InitTemplatePages();
    RECT r{21, 21, 21, 21};
    AddTemplatePage("FIRST.SKC", "First", -1, &r);
    AddTemplatePage("SECOND.SKC", "Second", 0, &r);
    VokaTestAgentEnable(true);
    VokaAgentReset();
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    FreeTemplatePages();
    InitTemplatePages();
    window_.reset();
    FrameworkTest::TearDown();
  }
  // The tools of palette buttons 5 to 14.
  std::vector<int32_t> Positions() {
    CustomizeSlot block[kCustomizePaletteSlots];
    GetTemplateButtonCustomization(block);
    std::vector<int32_t> v;
    for (int32_t k = 0; k < kTemplatePositions; ++k) v.push_back(block[kFirstTemplateSlot + k].tool);
    return v;
  }
  std::unique_ptr<TestSketchWindow> window_;
};

TEST_F(CustomizeTemplatesTest, RemovingTheFirstPageSelectsTheNextAndCancelRestoresThem) {
  bool seen = false;
  VokaAgentWhenWindow("#32770", "Customize Templates Menu/Tools", [&](HWND d) {
    seen = true;
    ShowTab(d, 0);
    SendDlgItemMessageA(d, 1604, LB_SETCURSEL, 0, 0);
    Click(d, 1602);
    EXPECT_EQ(SendDlgItemMessageA(d, 1604, LB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(SendDlgItemMessageA(d, 1604, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Text(d, 1605), "SECOND.SKC");
    Click(d, 1602);
    EXPECT_EQ(Text(d, 1605), "");
    VokaAgentCommand(d, IDCANCEL);
  });
  CustomizeTemplates();
  EXPECT_TRUE(seen);
  EXPECT_EQ(VokaAgentFailures(), 0);
  ASSERT_EQ(GetTemplatePageCount(), 2);
  EXPECT_STREQ(GetTemplatePage(0)->title, "First");
  EXPECT_STREQ(GetTemplatePage(1)->title, "Second");

  // OK keeps the removal.
  VokaAgentWhenWindow("#32770", "Customize Templates Menu/Tools", [&](HWND d) {
    ShowTab(d, 0);
    SendDlgItemMessageA(d, 1604, LB_SETCURSEL, 0, 0);
    Click(d, 1602);
    VokaAgentCommand(d, IDOK);
  });
  CustomizeTemplates();
  ASSERT_EQ(GetTemplatePageCount(), 1);
  EXPECT_STREQ(GetTemplatePage(0)->title, "Second");
}

TEST_F(CustomizeTemplatesTest, RemovingPositionThreeShiftsTheRestLeft) {
  std::vector<int32_t> before = Positions();
  ASSERT_EQ(before[2], 1029);
  VokaAgentWhenWindow("#32770", "Customize Templates Menu/Tools", [&](HWND d) {
    ShowTab(d, 1);
    Click(d, 1552);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, 1412)));
    Click(d, 1412);
    // Template 3 is free again in the grid; template 4 still placed.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, 1029)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 1030)));
    // The faces moved with them: position 3 shows the fourth template,
    // the emptied last position the empty slot.
    UpdateWindow(d);
    EXPECT_EQ(CompareFace(GetDlgItem(d, 1552), before[3]).differing, 0);
    EXPECT_EQ(CompareFace(GetDlgItem(d, 1559), 225).differing, 0);
    VokaAgentCommand(d, IDOK);
  });
  CustomizeTemplates();
  EXPECT_EQ(VokaAgentFailures(), 0);
  std::vector<int32_t> after = Positions();
  for (int32_t k = 0; k < 2; ++k) EXPECT_EQ(after[k], before[k]);
  for (int32_t k = 2; k < 9; ++k) EXPECT_EQ(after[k], before[k + 1]) << k;
  EXPECT_EQ(after[9], 225);
}

TEST_F(CustomizeTemplatesTest, APlacedTemplateIsGreyedAndReplacingFreesTheOldOne) {
  std::vector<int32_t> before = Positions();
  VokaAgentWhenWindow("#32770", "Customize Templates Menu/Tools", [&](HWND d) {
    ShowTab(d, 1);
    // Template 1 is on the toolbar; template 11 is not; template 41 (a
    // custom one) has no file.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 1027)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, 1037)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 1067)));
    Click(d, 1037);
    Click(d, 1551);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 1037)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, 1028)));
    EXPECT_EQ(GetCustomizeTemplatesPositionForTest(1), 10);
    // A template already placed cannot take a second position.
    Click(d, 1037);
    Click(d, 1553);
    EXPECT_EQ(GetCustomizeTemplatesPositionForTest(3), before[3] - 1027);
    UpdateWindow(d);
    KeepWindowPicture(d, "customize-templates-tools.png");
    VokaAgentCommand(d, IDOK);
  });
  CustomizeTemplates();
  EXPECT_EQ(VokaAgentFailures(), 0);
  std::vector<int32_t> after = Positions();
  EXPECT_EQ(after[1], 1037);
  EXPECT_EQ(after[3], before[3]);
}

TEST_F(CustomizeTemplatesTest, GridAndPositionButtonsShowTheTemplateFaces) {
  VokaAgentWhenWindow("#32770", "Customize Templates Menu/Tools", [&](HWND d) {
    ShowTab(d, 1);
    UpdateWindow(d);
    // Grid buttons not on the toolbar (a ring, an element, a chain), each
    // with its own picture; the first position shows template 1.
    struct Case {
      int32_t control, bitmap;
    } cases[] = {{1037, 1037}, {1058, 1058}, {1040, 1040}, {1550, 1027}};
    for (const Case& c : cases) {
      FaceCheck f = CompareFace(GetDlgItem(d, c.control), c.bitmap);
      EXPECT_EQ(f.differing, 0) << c.control;
      EXPECT_GT(f.inked, 10) << c.control;
    }
    // A position given another template shows the new face.
    Click(d, 1040);
    Click(d, 1551);
    FaceCheck f = CompareFace(GetDlgItem(d, 1551), 1040);
    EXPECT_EQ(f.differing, 0);
    VokaAgentCommand(d, IDCANCEL);
  });
  CustomizeTemplates();
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(CustomizeTemplatesTest, CancelLeavesThePaletteAlone) {
  std::vector<int32_t> before = Positions();
  VokaAgentWhenWindow("#32770", "Customize Templates Menu/Tools", [&](HWND d) {
    ShowTab(d, 1);
    Click(d, 1550);
    Click(d, 1412);
    VokaAgentCommand(d, IDCANCEL);
  });
  CustomizeTemplates();
  EXPECT_EQ(Positions(), before);
}

}  // namespace
