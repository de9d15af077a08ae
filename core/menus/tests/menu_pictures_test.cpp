// Pictures in menu items: graphics drawn by program code and owner-drawn
// items with a picture beside their text. Set VOKA_PNG_DIR to keep a
// picture of the owner-drawn items, plain, selected and disabled.
#include "core/drawing/drawing_layer.h"
#include "core/files/resource_strings.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/menus/menu_graphics.h"
#include "core/menus/menu_table.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// An 8 x 8 picture registered as a bitmap resource of the program: the left
// half pure blue (see-through in menus), the right half red.
class PictureResource {
 public:
  // Writes a bitmap as resources hold it: the 40-byte header followed at once by the pixels,
  // without a file header. The steps must keep this order, as each one appends to the bytes.
  explicit PictureResource(uint16_t id) {
    const uint32_t header[] = {40, 8, 8};
    for (uint32_t v : header) Put32(v);
    Put16(1);
    Put16(24);
    // Six zero words complete the header (12 + 4 + 24 = 40 bytes); the first of them means
    // uncompressed.
    for (uint32_t v : {0u, 0u, 0u, 0u, 0u, 0u}) Put32(v);
    for (int row = 0; row < 8; ++row) {
      // Eight pixels of three bytes make 24 bytes a row, already a multiple of four, so the rows
      // need no padding.
      for (int col = 0; col < 8; ++col) {
        // Blue, green, red.
        unsigned char pixel[3] = {0, 0, 0};
        (col < 4 ? pixel[0] : pixel[2]) = 255;
        bytes_.insert(bytes_.end(), pixel, pixel + 3);
      }
    }
    // Type 2 is a bitmap resource. The entry is filled last because it points into bytes_, and
    // adding to the vector could move its memory.
    entry_ = VokaResourceEntry{nullptr, 2, nullptr, id, bytes_.data(),
                               static_cast<uint32_t>(bytes_.size())};
    VokaRegisterResources("", &entry_, 1);
  }
  // Takes the entry back by its address before the bytes it points to are freed.
  ~PictureResource() { VokaUnregisterResources(&entry_); }
  // A copy would have an entry at another address, still pointing at the bytes of the first
  // object.
  PictureResource(const PictureResource&) = delete;
  PictureResource& operator=(const PictureResource&) = delete;

 private:
  // Low byte first, as bitmap files and resources store their numbers.
  void Put16(uint16_t v) {
    bytes_.push_back(static_cast<unsigned char>(v & 0xFF));
    bytes_.push_back(static_cast<unsigned char>(v >> 8));
  }
  void Put32(uint32_t v) {
    Put16(static_cast<uint16_t>(v & 0xFFFF));
    Put16(static_cast<uint16_t>(v >> 16));
  }
  std::vector<unsigned char> bytes_;
  VokaResourceEntry entry_{};
};

// Gives the frame a File menu of eight plain text items, 0x0201 to 0x0208, which the tests turn
// into pictures.
class MenuPicturesTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    VokaTestAgentEnable(true);
    HMENU bar = CreateMenu();
    file_ = CreatePopupMenu();
    for (int i = 1; i <= 8; ++i) {
      AppendMenuA(file_, MF_STRING, static_cast<UINT_PTR>(0x0200 + i),
                  ("Item " + std::to_string(i)).c_str());
    }
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(file_), "File");
    SetMenu(QELGetFrameHandle(), bar);
    QELInitMenuTable();
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    FrameworkTest::TearDown();
  }
  HMENU file_ = 0;
};

TEST_F(MenuPicturesTest, AGraphicDrawnInMenuColoursBecomesTheItem) {
  // Pen and background are noted before the graphic is opened, to show below that closing it puts
  // both back.
  QELPenState before{};
  QELGetPenState(&before);
  COLORREF background = 0;
  QELGetBackground(&background);
  // Right and bottom edges belong to the picture, so this rectangle makes a bitmap of 16 by 12
  // pixels.
  RECT rect{0, 0, 15, 11};
  HGLOBAL graphic = QELOpenMenuGraphic(&rect);
  ASSERT_NE(graphic, HGLOBAL(0));
  QELMoveTo(0, 5);
  QELLineTo(15, 5);
  QELCommandId id = 0;
  // Makes the drawing item 4 of menu 0x0200 and hands back its command id.
  EXPECT_EQ(QELCloseMenuGraphic(graphic, 0x0200, 4, &id), 1);
  EXPECT_EQ(id, 0x0204);
  QELPenState after{};
  QELGetPenState(&after);
  EXPECT_EQ(after.colour, before.colour);
  EXPECT_EQ(after.style, before.style);
  COLORREF restored = 0;
  QELGetBackground(&restored);
  EXPECT_EQ(restored, background);

  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_BITMAP;
  ASSERT_TRUE(GetMenuItemInfoA(file_, 0x0204, FALSE, &info));
  EXPECT_NE(info.fType & MFT_BITMAP, 0u);
  ASSERT_NE(info.hbmpItem, 0u);
  BITMAP size{};
  GetObjectA(info.hbmpItem, sizeof size, &size);
  EXPECT_EQ(size.bmWidth, 16);
  EXPECT_EQ(size.bmHeight, 12);
  HDC memory = CreateCompatibleDC(0);
  // The bitmap is selected into a memory context to read its pixels: (8, 5) lies on the line drawn
  // above, (8, 1) beside it.
  HGDIOBJ old = SelectObject(memory, info.hbmpItem);
  EXPECT_EQ(GetPixel(memory, 8, 5), GetSysColor(COLOR_MENUTEXT));
  EXPECT_EQ(GetPixel(memory, 8, 1), GetSysColor(COLOR_MENU));
  // The old object goes back in first, so that the menu's bitmap is not left tied to the context.
  SelectObject(memory, old);
  DeleteDC(memory);
}

TEST_F(MenuPicturesTest, AGraphicBeyondFiftyIsRefusedAndFreed) {
  RECT rect{0, 0, 7, 7};
  for (int i = 0; i < kQELMenuGraphicsMax; ++i) {
    HGLOBAL graphic = QELOpenMenuGraphic(&rect);
    ASSERT_NE(graphic, HGLOBAL(0));
    // The item number runs through 1 to 8 again and again, so it is the number of graphics that
    // reaches the limit; replacing an item's picture does not free a place.
    ASSERT_EQ(QELCloseMenuGraphic(graphic, 0x0200, 1 + i % 8, nullptr), 1) << i;
  }
  HGLOBAL extra = QELOpenMenuGraphic(&rect);
  ASSERT_NE(extra, HGLOBAL(0));
  QELCommandId id = 0;
  EXPECT_EQ(QELCloseMenuGraphic(extra, 0x0200, 1, &id), 0);
}

// Draws the owner-drawn item into a fresh bitmap with that state.
struct Drawn {
  HDC dc = 0;
  HBITMAP bitmap = 0;
  HGDIOBJ old = 0;
  // The order matters: a bitmap cannot be deleted while it is selected into a context. The zero
  // checks cover a DrawItem that stopped early.
  ~Drawn() {
    if (dc != 0) {
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    if (bitmap != 0) DeleteObject(bitmap);
  }
};

// Sends the item through QELDrawMenuItem as a menu window would, with the data stored in the menu
// item. A failed assertion leaves only this helper, with the handles in out still 0.
void DrawItem(HMENU menu, QELCommandId id, UINT state, Drawn* out, COLORREF back) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA;
  ASSERT_TRUE(GetMenuItemInfoA(menu, static_cast<UINT>(id), FALSE, &info));
  HDC screen = GetDC(0);
  out->dc = CreateCompatibleDC(screen);
  // Made from the screen's context because a fresh memory context holds a one-colour bitmap, and a
  // bitmap compatible with that would lose the colours.
  out->bitmap = CreateCompatibleBitmap(screen, 80, 16);
  ReleaseDC(0, screen);
  out->old = SelectObject(out->dc, out->bitmap);
  SetBkColor(out->dc, back);
  SetTextColor(out->dc, RGB(0, 0, 0));
  DRAWITEMSTRUCT draw{};
  draw.CtlType = ODT_MENU;
  draw.itemID = static_cast<UINT>(id);
  draw.itemAction = ODA_DRAWENTIRE;
  draw.itemState = state;
  draw.hDC = out->dc;
  draw.rcItem = RECT{0, 0, 80, 16};
  draw.itemData = info.dwItemData;
  EXPECT_EQ(QELDrawMenuItem(reinterpret_cast<LPARAM>(&draw)), 1);
}

TEST_F(MenuPicturesTest, OwnerDrawnPicturesLetTheBackgroundThroughAndDimWhenDisabled) {
  // The picture is registered under the item's own command id before the item is made owner-drawn.
  PictureResource picture(0x0203);
  ASSERT_EQ(QELSetOwnerDrawMenuItem(0x0203), 1);
  // A colour found nowhere in the picture, so a pixel that has it can only be background.
  const COLORREF back = RGB(10, 20, 30);
  {
    Drawn plain;
    DrawItem(file_, 0x0203, 0, &plain, back);
    EXPECT_EQ(GetPixel(plain.dc, 1, 1), back);  // blue is see-through
    EXPECT_EQ(GetPixel(plain.dc, 5, 2), kRed);
    EXPECT_EQ(GetPixel(plain.dc, 6, 2), kRed);
    EXPECT_NE(GetPixel(plain.dc, 1, 1), kBlue);
  }
  {
    Drawn selected;
    DrawItem(file_, 0x0203, ODS_SELECTED, &selected, back);
    // The see-through half shows the highlight colour here, not the colour set on the context.
    EXPECT_EQ(GetPixel(selected.dc, 1, 1), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(GetPixel(selected.dc, 5, 2), kRed);
  }
  {
    Drawn disabled;
    DrawItem(file_, 0x0203, ODS_GRAYED, &disabled, back);
    EXPECT_EQ(GetPixel(disabled.dc, 1, 1), back);
    // Every other pixel of the picture turns white.
    EXPECT_EQ(GetPixel(disabled.dc, 5, 2), kWhite);
    // White at column 5 and still red at column 6 of the same row shows the alternation.
    EXPECT_EQ(GetPixel(disabled.dc, 6, 2), kRed);
  }
}

TEST_F(MenuPicturesTest, PictureOfOwnerDrawnItemsInAnOpenMenu) {
  PictureResource flip_h(0x0202);
  PictureResource flip_v(0x0203);
  ASSERT_EQ(QELSetOwnerDrawMenuItem(0x0202), 1);
  ASSERT_EQ(QELSetOwnerDrawMenuItem(0x0203), 1);
  QELDisableMenuItem(0x0203);
  const char* keep = std::getenv("VOKA_PNG_DIR");
  // Without the variable the picture goes to the test's own home directory.
  std::string path = std::string(keep != nullptr ? keep : home_.path()) + "/owner_drawn_menu.png";
  bool written = false;
  // Has to be arranged before TrackPopupMenu, which does not return until the menu closes. For the
  // same reason the locals captured by reference are still alive when the steps run.
  VokaAgentWhenWindow("#32768", nullptr, [&](HWND tracking) {
    PostMessageA(tracking, WM_KEYDOWN, VK_DOWN, 0);
    // The first Down selects item 0x0201 and the second 0x0202, so the picture shows one item
    // selected and 0x0203 disabled.
    PostMessageA(tracking, WM_KEYDOWN, VK_DOWN, 0);
    // A step of its own, so that the posted keys can be handled before the window is painted and
    // saved.
    VokaAgentAddStep([&, tracking] {
      UpdateWindow(tracking);
      written = VokaWriteWindowPng(tracking, path.c_str()) != 0;
      // Closes the menu; without it the call below would not return.
      PostMessageA(tracking, WM_KEYDOWN, VK_ESCAPE, 0);
    });
  });
  TrackPopupMenu(file_, TPM_RETURNCMD, 20, 20, 0, QELGetFrameHandle(), nullptr);
  EXPECT_TRUE(written);
  EXPECT_GT(std::filesystem::file_size(path), 100u);
}

}  // namespace

namespace {

TEST_F(MenuPicturesTest, AGraphicThatCannotBeMadeIsReported) {
  char text[80];
  ASSERT_GT(QELLoadString(260, text, sizeof text), 0);
  EXPECT_STREQ(text, "Unable to create menu");
  // Headless, the message box takes its default answer.
  VokaTestAgentEnable(false);
  // Both edges count, so the width is 4 - 5 + 1 = 0 and there is nothing to draw on.
  RECT empty{5, 5, 4, 4};
  EXPECT_EQ(QELOpenMenuGraphic(&empty), HGLOBAL(0));
  EXPECT_EQ(QELOpenMenuGraphic(nullptr), HGLOBAL(0));
}

}  // namespace
