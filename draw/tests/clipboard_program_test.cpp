// Cut, Copy and Paste as the user works them in the drawing program: Edit
// menu commands, the selection tool's click that sets where the next paste
// goes, and what other programs find on the Windows clipboard once this one
// is left; all with the view zoomed and scrolled.
#include "core/clipboard/custom_data.h"
#include "core/clipboard/data_formats.h"
#include "core/framework/window_ops.h"
#include "core/memory/small_alloc.h"
#include "core/shell/start_files.h"
#include "draw/draw_settings.h"
#include "draw/file_commands.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/chem/records/atom.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/clipboard/tests/clipboard_format_names.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/item_texts.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kCut = 771, kCopy = 772, kPaste = 773, kClear = 774, kSelectAll = 776;
constexpr int32_t kZoom200 = 6918;
constexpr int32_t kSelectTool = 1000, kTextTool = 1010, kMapTool = 1108, kBracketTool = 1115;

std::string ClipboardBytes(UINT format) {
  std::string bytes;
  if (!OpenClipboard(0)) return bytes;
  HGLOBAL h = GetClipboardData(format);
  if (h != 0) {
    bytes.assign(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return bytes;
}

// The three strings of a link block (class, document, item).
std::vector<std::string> LinkStrings(const std::string& block) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (int k = 0; k < 3 && at < block.size(); ++k) {
    std::string part(block.c_str() + at);
    parts.push_back(part);
    at += part.size() + 1;
  }
  return parts;
}

void PutText(const char* text) {
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  const size_t n = std::strlen(text) + 1;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, n);
  std::memcpy(GlobalLock(h), text, n);
  GlobalUnlock(h);
  SetClipboardData(CF_TEXT, h);
  CloseClipboard();
}

// A picture of another program, one inch wide and half an inch high.
void PutForeignPicture() {
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  HDC dc = CreateMetaFileA(nullptr);
  Rectangle(dc, 0, 0, 100, 50);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
  *static_cast<METAFILEPICT*>(GlobalLock(h)) = METAFILEPICT{MM_ANISOTROPIC, 2540, 1270, CloseMetaFile(dc)};
  GlobalUnlock(h);
  SetClipboardData(CF_METAFILEPICT, h);
  CloseClipboard();
}

void EmptyTheClipboard() {
  if (OpenClipboard(0)) {
    EmptyClipboard();
    CloseClipboard();
  }
}

bool Grayed(UINT id) {
  return (GetMenuState(GetMenu(QELGetFrameHandle()), id, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

class ClipboardProgram : public CanvasProgramTest {
 protected:
  void SetUp() override {
    CanvasProgramTest::SetUp();
    if (HasFatalFailure()) return;
    // A run before this one may have left a held sketch.
    DropClipSketch();
    EmptyTheClipboard();
  }
  void TearDown() override {
    DropClipSketch();
    EmptyTheClipboard();
    CanvasProgramTest::TearDown();
  }
  void ZoomAndScroll() {
    Menu(kZoom200);
    SendMessageA(window_->window, WM_HSCROLL, SB_LINEDOWN, 0);
    SendMessageA(window_->window, WM_VSCROLL, SB_LINEDOWN, 0);
    Pump();
  }
  // The atoms' extent of each molecule group, in item order.
  std::vector<SkRect> Molecules() {
    std::vector<SkRect> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t g = 0; g < d->sketch->itemCount; ++g) {
        Sketch* c = GetObjChildSketch(d->sketch, g);
        if (c == nullptr || (d->sketch->items[g].flags & kItemDeleted)) continue;
        SkRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (int32_t i = 0; i < c->itemCount; ++i) {
          if (c->items[i].type != kObjAtom || c->items[i].rec == nullptr) continue;
          const SkAtom* a = SkRec<SkAtom>(c, i);
          r.left = std::min(r.left, a->xInt);
          r.top = std::min(r.top, a->yInt);
          r.right = std::max(r.right, a->xInt);
          r.bottom = std::max(r.bottom, a->yInt);
        }
        out.push_back(r);
      }
    });
    return out;
  }
  // Puts molfile text on the clipboard as another program would, pastes it
  // by the menu and answers the molecules' extents.
  std::vector<SkRect> PasteMolfileText(const std::string& molfile) {
    EXPECT_EQ(QELPutCustomDataToClipboard(molfile.c_str(), static_cast<int32_t>(molfile.size() + 1),
                                          QELGetDataFormat(kQELDataFormatCtab)),
              1);
    Menu(kPaste);
    return Molecules();
  }
  // The items of a type at the top level of the window's sketch.
  std::vector<int32_t> ItemsOfType(int32_t type) {
    std::vector<int32_t> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == type && !(d->sketch->items[i].flags & kItemDeleted)) out.push_back(i);
    });
    return out;
  }
  SkRect Visible() {
    SkRect v{};
    WithSketchWindow(window_, [&](SketchWindowData*) { GetVisibleSketchRect(&v); });
    return v;
  }
  // One device pixel in sketch units at the window's zoom.
  int32_t Pixel() {
    POINT a = DevicePoint(0, 0), b = DevicePoint(720, 0);
    return 720 / std::max<int32_t>(1, b.x - a.x) + 1;
  }
  int32_t CurrentTool() {
    int32_t tool = -1;
    WithSketchWindow(window_, [&](SketchWindowData* d) { tool = d->toolId; });
    return tool;
  }
  void InitMenus() { SendMessageA(QELGetFrameHandle(), WM_INITMENU, 0, 0); }
};

// Copy and Paste inside the program never touch the Windows clipboard, and
// each paste lands a whole number of pixels further right and down.
TEST_F(ClipboardProgram, PastesOfACopyCascadeAndLeaveTheSystemClipboard) {
  ZoomAndScroll();
  PutText("another program's text");
  Menu(kSelectAll);
  Menu(kCopy);
  Menu(kPaste);
  Menu(kPaste);
  std::vector<SkRect> m = Molecules();
  ASSERT_EQ(m.size(), 3u);
  const int32_t dx = m[1].left - m[0].left, dy = m[1].top - m[0].top;
  // 90 sketch units (1/8 inch) right and down, rounded to whole pixels.
  EXPECT_NEAR(dx, 90, Pixel());
  EXPECT_NEAR(dy, 90, Pixel());
  EXPECT_EQ(m[2].left - m[0].left, 2 * dx) << "the held copy moves on with each paste";
  EXPECT_EQ(m[2].top - m[0].top, 2 * dy);
  // Whole pixels: the offset shows as a whole number of device pixels.
  POINT a = DevicePoint(m[0].left, m[0].top), b = DevicePoint(m[1].left, m[1].top);
  EXPECT_EQ(DevicePoint(m[0].left + dx, m[0].top + dy).x, b.x);
  EXPECT_GT(b.x, a.x);
  EXPECT_EQ(ClipboardFormatNames(), (std::vector<std::string>{"TEXT"}));
  EXPECT_EQ(ClipboardBytes(CF_TEXT).c_str(), std::string("another program's text"));
  // Only the last pasted copy is selected.
  WithSketchWindow(window_, [](SketchWindowData* d) {
    EXPECT_EQ(d->sketch->items[0].flags & kItemSelected, 0u);
  });
}

// A click of the selection tool on an empty spot says where the next paste
// goes: the copy is centred there, once; the paste after it cascades on.
TEST_F(ClipboardProgram, AClickOnAnEmptySpotPlacesTheNextPaste) {
  ZoomAndScroll();
  Menu(kSelectAll);
  Menu(kCopy);
  Tool(kSelectTool);
  const POINT spot = At(-200, 120);
  Click(spot);
  Menu(kPaste);
  std::vector<SkRect> m = Molecules();
  ASSERT_EQ(m.size(), 2u);
  POINT centre = DevicePoint((m[1].left + m[1].right) / 2, (m[1].top + m[1].bottom) / 2);
  EXPECT_NEAR(centre.x, spot.x, 2);
  EXPECT_NEAR(centre.y, spot.y, 2);
  Menu(kPaste);
  m = Molecules();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_NEAR(m[2].left - m[1].left, 90, Pixel()) << "the point is used once";
}

// Leaving the program puts the copy on the Windows clipboard in the order
// other programs look for it; the link names the whole drawing "NONE" and a
// part by its bounds. Coming back, the next paste reads that clipboard.
TEST_F(ClipboardProgram, LeavingTheProgramRendersTheCopyForOthers) {
  // A saved drawing, so that the link names its file.
  const std::string saved = Doc("ring.skc");
  WithSketchWindow(window_, [&](SketchWindowData* d) { ASSERT_NE(SaveSketchFile(d->sketch, saved.c_str()), 0); });
  window_ = OpenFileInWindow(saved.c_str(), kFileTypeSketch);
  ASSERT_NE(window_, nullptr);
  QELMakeWindowActive(window_);
  Pump();
  ZoomAndScroll();
  Menu(kSelectAll);
  Menu(kCopy);
  SetActiveWindow(0);
  Pump();
  ASSERT_EQ(ClipSketchPending(), 0);
  EXPECT_EQ(ClipboardFormatNames(),
            (std::vector<std::string>{"QELSK", "Native", "OwnerLink", "METAFILEPICT", "ObjectLink"}));
  std::vector<std::string> owner = LinkStrings(ClipboardBytes(RegisterClipboardFormatA("OwnerLink")));
  ASSERT_EQ(owner.size(), 3u);
  EXPECT_EQ(owner[0], "VOKAServer");
  EXPECT_NE(owner[1].find("ring.skc"), std::string::npos) << owner[1];
  EXPECT_EQ(owner[2], "NONE");
  EXPECT_EQ(ClipboardBytes(RegisterClipboardFormatA("QELSK")).substr(0, 16),
            ClipboardBytes(RegisterClipboardFormatA("Native")).substr(0, 16));

  // Back in the program: the paste reads the Windows clipboard and places
  // the structure in the middle of what the window shows.
  QELMakeWindowActive(window_);
  Pump();
  EXPECT_EQ(IsSystemClipboardCurrent(), 1);
  Menu(kPaste);
  std::vector<SkRect> m = Molecules();
  ASSERT_EQ(m.size(), 2u);
  SkRect v = Visible();
  EXPECT_NEAR((m[1].left + m[1].right) / 2, (v.left + v.right) / 2, 4 * Pixel());
  EXPECT_NEAR((m[1].top + m[1].bottom) / 2, (v.top + v.bottom) / 2, 4 * Pixel());

  // Copying the pasted molecule alone: a part, named by its bounds.
  Menu(kCopy);
  SetActiveWindow(0);
  Pump();
  owner = LinkStrings(ClipboardBytes(RegisterClipboardFormatA("OwnerLink")));
  ASSERT_EQ(owner.size(), 3u);
  int left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_EQ(std::sscanf(owner[2].c_str(), "%d %d %d %d", &left, &top, &right, &bottom), 4) << owner[2];
  EXPECT_LE(left, m[1].left);
  EXPECT_LE(top, m[1].top);
  EXPECT_GE(right, m[1].right);
  EXPECT_GE(bottom, m[1].bottom);
  EXPECT_LT(right - left, 4 * (m[1].right - m[1].left)) << "the part, not the drawing";
  QELMakeWindowActive(window_);
  Pump();
}

// While another window holds the clipboard open, leaving the program says
// the clipboard cannot be opened; the copy is still let go, and pastes
// read the Windows clipboard from then on.
TEST_F(ClipboardProgram, AClipboardHeldOpenElsewhereIsReportedWhenTheCopyIsRendered) {
  Menu(kSelectAll);
  Menu(kCopy);
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
  ASSERT_NE(other, HWND(0));
  ASSERT_TRUE(OpenClipboard(other));
  std::string said;
  VokaAgentWhenWindow(nullptr, BoxTitle().c_str(), [&](HWND box) {
    char text[300] = "";
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    said = text;
    SendMessageA(box, WM_COMMAND, IDOK, 0);
  });
  SetActiveWindow(0);
  Pump();
  CloseClipboard();
  DestroyWindow(other);
  VokaAgentReset();
  EXPECT_EQ(said, "Unable to open clipboard");
  EXPECT_EQ(ClipSketchPending(), 0);
  EXPECT_EQ(IsSystemClipboardCurrent(), 1);
  EXPECT_TRUE(ClipboardFormatNames().empty());
  QELMakeWindowActive(window_);
  Pump();
}

// The window's close box puts a pending copy on the Windows clipboard
// before the window goes.
TEST_F(ClipboardProgram, TheCloseBoxRendersTheCopy) {
  Menu(kSelectAll);
  Menu(kCopy);
  ASSERT_NE(ClipSketchPending(), 0);
  const size_t windows = Windows().size();
  SendMessageA(window_->window, WM_SYSCOMMAND, SC_CLOSE, 0);
  Pump();
  ASSERT_EQ(Windows().size(), windows - 1);
  EXPECT_EQ(ClipSketchPending(), 0);
  std::vector<std::string> formats = ClipboardFormatNames();
  ASSERT_FALSE(formats.empty());
  EXPECT_EQ(formats[0], "QELSK");
  EXPECT_EQ(IsSystemClipboardCurrent(), 1);
}

// With "Copy Mol/Rxnfile to the Clipboard" on, a copied reaction also
// reaches other programs as rxnfile text, and a molecule as a molfile.
TEST_F(ClipboardProgram, TheConnectionTableSettingAddsTheTextOfTheCopy) {
  GetDrawProgramSettings()->general.ctfileToClip = 1;
  struct Case {
    const char* fixture;
    int32_t type;
    const char* begins;
  } cases[] = {{"mapped.rxn", 34, "$RXN"}, {"benzene.mol", 33, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    window_ = OpenFileInWindow(Fixture(c.fixture).c_str(), c.type);
    ASSERT_NE(window_, nullptr);
    QELMakeWindowActive(window_);
    Pump();
    Menu(kSelectAll);
    Menu(kCopy);
    SetActiveWindow(0);
    Pump();
    std::string text = ClipboardBytes(QELGetDataFormat(kQELDataFormatCtab)).c_str();
    EXPECT_EQ(ClipboardFormatNames().back(), "QELCT");
    EXPECT_EQ(text.rfind(c.begins, 0), 0u) << text.substr(0, 20);
    EXPECT_NE(text.find("M  END"), std::string::npos);
    if (*c.begins == '\0') {
      EXPECT_EQ(text.find("$RXN"), std::string::npos);
    }
  }
  GetDrawProgramSettings()->general.ctfileToClip = 0;
}

// A drawing not saved as a sketch file (here a molfile read in) has no
// document to link to: the copy offers no "ObjectLink", and its
// "OwnerLink" names no document.
TEST_F(ClipboardProgram, ACopyFromAnUntitledDrawingOffersNoLink) {
  Menu(kSelectAll);
  Menu(kCopy);
  SetActiveWindow(0);
  Pump();
  EXPECT_EQ(ClipboardFormatNames(), (std::vector<std::string>{"QELSK", "Native", "OwnerLink", "METAFILEPICT"}));
  std::vector<std::string> owner = LinkStrings(ClipboardBytes(RegisterClipboardFormatA("OwnerLink")));
  ASSERT_EQ(owner.size(), 3u);
  EXPECT_EQ(owner[1], "");
  EXPECT_EQ(owner[2], "NONE");
  QELMakeWindowActive(window_);
  Pump();
}

// A picture of another program becomes one picture item of its own size in
// sketch units, whatever the zoom, centred in what the window shows.
TEST_F(ClipboardProgram, AForeignPictureIsPastedAtItsSizeInTheMiddleOfTheView) {
  ZoomAndScroll();
  PutForeignPicture();
  Menu(kPaste);
  std::vector<int32_t> pictures = ItemsOfType(kObjMeta);
  ASSERT_EQ(pictures.size(), 1u);
  SkRect b{};
  WithSketchWindow(window_, [&](SketchWindowData* d) { GetObjBounds(d->sketch, pictures[0], &b); });
  const int32_t tolerance = 3 * Pixel();
  EXPECT_NEAR(b.right - b.left, 720, tolerance) << "one inch";
  EXPECT_NEAR(b.bottom - b.top, 360, tolerance);
  SkRect v = Visible();
  EXPECT_NEAR((b.left + b.right) / 2, (v.left + v.right) / 2, tolerance);
  EXPECT_NEAR((b.top + b.bottom) / 2, (v.top + v.bottom) / 2, tolerance);
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    EXPECT_NE(d->sketch->items[pictures[0]].flags & kItemSelected, 0u) << "the new picture is selected";
  });
  // It shows without another event: its frame is drawn at its edge.
  POINT a = DevicePoint(b.left, b.top), z = DevicePoint(b.right, b.bottom);
  EXPECT_GT(InkIn(window_->window, RECT{a.x + 4, a.y - 2, z.x - 4, a.y + 3}), 0);
}

// A container that kept only this program's object (its picture with no
// sketch inside, the link naming this program and the native data) gives
// back the structure, not a picture; another server's link gives the
// picture.
TEST_F(ClipboardProgram, AnObjectOfThisProgramComesBackAsItsStructure) {
  int32_t length = 0;
  uint8_t* packed = nullptr;
  WithSketchWindow(window_, [&](SketchWindowData* d) { packed = PackSketchToBuffer(d->sketch, &length); });
  ASSERT_NE(packed, nullptr);
  const std::string native(reinterpret_cast<const char*>(packed), static_cast<size_t>(length));
  qelfree(packed);
  struct Case {
    const char* server;
    size_t molecules, pictures;
  } cases[] = {{"VOKAServer", 2, 0}, {"OtherServer", 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    PutForeignPicture();
    ASSERT_TRUE(OpenClipboard(0));
    auto put = [](const char* format, const std::string& bytes) {
      HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size());
      std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
      GlobalUnlock(h);
      SetClipboardData(RegisterClipboardFormatA(format), h);
    };
    put("OwnerLink", std::string(c.server) + std::string("\0ring.skc\0NONE\0\0", 15));
    if (std::strcmp(c.server, "VOKAServer") == 0) put("Native", native);
    CloseClipboard();
    Menu(kPaste);
    EXPECT_EQ(Molecules().size(), c.molecules);
    EXPECT_EQ(ItemsOfType(kObjMeta).size(), c.pictures);
    Menu(769);  // Undo
  }
}

// A pasted picture saved in a drawing comes back from the file with its
// size, its own extents in their order, and shows again.
TEST_F(ClipboardProgram, APastedPictureComesBackFromTheSavedDrawing) {
  PutForeignPicture();
  Menu(kPaste);
  std::vector<int32_t> pictures = ItemsOfType(kObjMeta);
  ASSERT_EQ(pictures.size(), 1u);
  SkRect before{};
  WithSketchWindow(window_, [&](SketchWindowData* d) { GetObjBounds(d->sketch, pictures[0], &before); });
  const std::string saved = Doc("picture.skc");
  WithSketchWindow(window_, [&](SketchWindowData* d) { ASSERT_NE(SaveSketchFile(d->sketch, saved.c_str()), 0); });
  window_ = OpenFileInWindow(saved.c_str(), kFileTypeSketch);
  ASSERT_NE(window_, nullptr);
  QELMakeWindowActive(window_);
  Pump();
  Menu(kZoom200);
  pictures = ItemsOfType(kObjMeta);
  ASSERT_EQ(pictures.size(), 1u);
  SkRect after{};
  METAFILEPICT header{};
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    GetObjBounds(d->sketch, pictures[0], &after);
    QELGlobalHandle h = GetObjExtHandle(d->sketch, pictures[0]);
    ASSERT_NE(h, QELGlobalHandle(0));
    header = *static_cast<const METAFILEPICT*>(QELGlobalLock(h));
    QELGlobalUnlock(h);
  });
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  EXPECT_EQ(header.mm, MM_ANISOTROPIC);
  EXPECT_EQ(header.xExt, 2540) << "the width stays the width";
  EXPECT_EQ(header.yExt, 1270);
  POINT a = DevicePoint(after.left, after.top), z = DevicePoint(after.right, after.bottom);
  EXPECT_GT(InkIn(window_->window, RECT{a.x, a.y, z.x + 1, z.y + 1}), 0) << "it shows";
}

// Molfile text of another program is pasted as a structure.
TEST_F(ClipboardProgram, MolfileTextOfAnotherProgramPastesAsAStructure) {
  ZoomAndScroll();
  std::string molfile = "\n  other\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                        "    0.0000    0.0000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0\n"
                        "    1.5000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
                        "  1  2  1  0  0  0  0\nM  END\n";
  std::vector<SkRect> m = PasteMolfileText(molfile);
  ASSERT_EQ(m.size(), 2u);
  SkRect v = Visible();
  EXPECT_NEAR((m[1].left + m[1].right) / 2, (v.left + v.right) / 2, 4 * Pixel());
  EXPECT_EQ(m[1].top, m[1].bottom) << "the two atoms on one line";
}

// Zoomed in, a pasted structure wider than what the window shows starts at
// its left edge, and stays centred on it from top to bottom (the view
// scrolled into the page, clear of the paper's margin).
TEST_F(ClipboardProgram, AStructureWiderThanTheViewStartsAtItsLeftEdge) {
  ZoomAndScroll();
  int32_t pageLeft = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) { pageLeft = d->pageVirtualRect.left; });
  for (int k = 0; k < 60 && Visible().left < pageLeft + kImportPageMargin + 60; ++k) {
    SendMessageA(window_->window, WM_HSCROLL, SB_LINEDOWN, 0);
    Pump();
  }
  // Two carbons a little farther apart than the view is wide (a molfile's
  // 1.5 angstrom bond is drawn at the standard bond length).
  const SkRect view = Visible();
  const double angstroms = 1.15 * (view.right - view.left) * 1.5 / GetDrawProgramSettings()->chem.stdBondLength.value;
  char second[80];
  std::snprintf(second, sizeof second, "%10.4f    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n",
                angstroms);
  std::string molfile = "\n  other\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                        "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n" +
                        std::string(second) + "  1  2  1  0  0  0  0\nM  END\n";
  std::vector<SkRect> m = PasteMolfileText(molfile);
  ASSERT_EQ(m.size(), 2u);
  SkRect b{};
  WithSketchWindow(window_, [&](SketchWindowData* d) { GetObjBounds(d->sketch, d->sketch->itemCount - 1, &b); });
  SkRect v = Visible();
  ASSERT_GT(b.right - b.left, v.right - v.left) << "wider than the view";
  EXPECT_NEAR(b.left, v.left, 2 * Pixel());
  EXPECT_NEAR((b.top + b.bottom) / 2, (v.top + v.bottom) / 2, 2 * Pixel());
}

// A molfile with its chiral flag set shows the flag beside its molecule,
// as File > Import shows it.
TEST_F(ClipboardProgram, APastedChiralMolfileShowsItsFlagBesideTheMolecule) {
  ZoomAndScroll();
  std::string molfile = "\n  other\n\n  2  1  0  0  1  0  0  0  0  0999 V2000\n"
                        "    0.0000    0.0000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0\n"
                        "    1.5000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
                        "  1  2  1  0  0  0  0\nM  END\n";
  std::vector<SkRect> m = PasteMolfileText(molfile);
  ASSERT_EQ(m.size(), 2u);
  SkRect flag{};
  int32_t flags = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t g = 0; g < d->sketch->itemCount; ++g) {
      Sketch* c = GetObjChildSketch(d->sketch, g);
      for (int32_t i = 0; c != nullptr && i < c->itemCount; ++i)
        if (c->items[i].type == kObjChiral && !(c->items[i].flags & kItemDeleted)) {
          GetObjBounds(c, i, &flag);
          ++flags;
        }
    }
  });
  ASSERT_EQ(flags, 1);
  const int32_t bond = m[1].right - m[1].left;
  EXPECT_GE(flag.left, m[1].right - bond / 2) << "right of the molecule";
  EXPECT_LE(flag.left, m[1].right + bond) << "and near it";
  EXPECT_LE(std::abs(flag.top - m[1].top), bond) << "at its top";
}

// A structure on the clipboard that cannot be read pastes nothing and says
// so; the drawing is left as it was.
TEST_F(ClipboardProgram, AnUnreadableStructureOnTheClipboardIsReported) {
  struct Case {
    int32_t format;
    std::string bytes;
  } cases[] = {
      {kQELDataFormatSketch, std::string("\x01\x02\x03\x04garbage", 11)},
      {kQELDataFormatCtab, "not a molfile\n\n\nat all\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    ASSERT_EQ(QELPutCustomDataToClipboard(c.bytes.data(), static_cast<int32_t>(c.bytes.size()),
                                          QELGetDataFormat(c.format)),
              1);
    std::string said;
    VokaAgentWhenWindow(nullptr, BoxTitle().c_str(), [&](HWND box) {
      char text[512] = "";
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      said = text;
      SendMessageA(box, WM_COMMAND, IDOK, 0);
    });
    Menu(kPaste);
    EXPECT_NE(said.find("cannot be read"), std::string::npos) << said;
    EXPECT_EQ(Molecules().size(), 1u) << "nothing pasted";
    EXPECT_EQ(ItemsOfType(kObjMeta).size(), 0u);
    VokaAgentReset();
  }
}

// With an atom-map tool current, Cut, Copy, Clear and Paste are unavailable
// and do nothing; the bracket tool also keeps Paste away.
TEST_F(ClipboardProgram, TheMapAndBracketToolsKeepTheClipboardAway) {
  window_ = OpenFileInWindow(Fixture("mapped.rxn").c_str(), 34);
  ASSERT_NE(window_, nullptr);
  QELMakeWindowActive(window_);
  Pump();
  PutForeignPicture();
  Menu(kSelectAll);
  InitMenus();
  EXPECT_FALSE(Grayed(kPaste)) << "a picture is there to paste";
  EXPECT_FALSE(Grayed(kCopy));
  Menu(kSelectAll);
  Tool(kMapTool);
  ASSERT_EQ(CurrentTool(), kMapTool);
  InitMenus();
  EXPECT_TRUE(Grayed(kPaste));
  EXPECT_TRUE(Grayed(kCut));
  EXPECT_TRUE(Grayed(kCopy));
  const size_t before = Molecules().size();
  Menu(kCopy);
  EXPECT_EQ(ClipSketchPending(), 0) << "nothing copied";
  Menu(kCut);
  Menu(kClear);
  EXPECT_EQ(Molecules().size(), before) << "nothing removed";
  Tool(kBracketTool);
  InitMenus();
  EXPECT_TRUE(Grayed(kPaste));
  Tool(kSelectTool);
  InitMenus();
  EXPECT_FALSE(Grayed(kPaste));
}

// Cut takes the selection out and holds it; Clear takes it out for good.
TEST_F(ClipboardProgram, CutHoldsWhatItTookAndClearDoesNot) {
  Menu(kSelectAll);
  Menu(kCut);
  EXPECT_TRUE(Molecules().empty());
  EXPECT_NE(ClipSketchPending(), 0);
  Menu(kPaste);
  ASSERT_EQ(Molecules().size(), 1u);
  Menu(kClear);
  EXPECT_TRUE(Molecules().empty());
  Menu(kPaste);
  EXPECT_EQ(Molecules().size(), 1u) << "the cut copy is still held";
}

}  // namespace

namespace {

// While a text is edited, Copy and Paste of the Edit menu are the editor's
// own: the typed letters go to the Windows clipboard as text, nothing of
// the drawing is held, and Paste puts the text back into the edit.
TEST_F(ClipboardProgram, EditCommandsDuringATextEditAreTheEditors) {
  GetDrawProgramSettings()->general.resetMode = 0;
  ClearWindow();
  Tool(kTextTool);
  Click(At(-150, 100));
  VokaAgentTypeText("abc");
  Pump();
  Menu(kSelectAll);  // the edit's text
  Menu(kCopy);
  EXPECT_EQ(ClipSketchPending(), 0) << "no drawing held";
  EXPECT_EQ(ClipboardBytes(CF_TEXT).c_str(), std::string("abc"));
  Menu(kPaste);  // over the selection
  Menu(kPaste);  // and after it
  Tool(kSelectTool);  // another tool ends the edit
  std::vector<std::string> texts;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
      if (d->sketch->items[i].type != kObjText || !d->sketch->items[i].rec ||
          (d->sketch->items[i].flags & kItemDeleted))
        continue;
      char buf[128] = {};
      EditTextToStr(GetTextObjText(d->sketch, i), buf, sizeof buf);
      texts.push_back(buf);
    }
  });
  EXPECT_EQ(texts, (std::vector<std::string>{"abcabc"}));
}

}  // namespace
