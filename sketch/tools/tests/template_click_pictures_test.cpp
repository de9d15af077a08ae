// A drawing made by template clicks through the tool dispatch, as the
// window's press makes them: a chain drawn with the chain tool, the shipped
// benzene tool on its end (fused), the cyclohexane tool on an inner atom
// (bonded), the cyclopentane tool on a ring bond (laid onto it) and the
// benzene tool on empty canvas. The window is painted afterwards and
// written as a PNG into VOKA_PNG_DIR, or a temporary folder; the picture
// in docs/ was made that way.
#include "core/files/directories.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/hover.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/template_attach.h"
#include "sketch/tools/template_windows.h"
#include "sketch/tools/tests/agent_mouse.h"
#include "sketch/tools/tests/tools_fixtures.h"
#include "sketch/tools/tool_action.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/tests/view_canvas.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/tests/picture_output_dir.h"
#include "sketch/model/tests/draw_settings_fake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int32_t kChainTool = 1106;
constexpr int32_t kCyclohexaneTool = 1027;
constexpr int32_t kCyclopentaneTool = 1028;
constexpr int32_t kBenzeneTool = 1030;

std::string OutputDir() { return PictureOutputDir("voka_template_pictures"); }

struct AtomAt {
  SkRealPoint p;
  int32_t bonds;
};

void CollectAtoms(Sketch* s, std::vector<AtomAt>* out) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (s->items[i].flags & kItemDeleted) continue;
    if (s->items[i].type == kObjAtom) out->push_back({SkGetAtomXY(s, i), SkAtomItem(s, i)->bondCount});
    CollectAtoms(GetObjChildSketch(s, i), out);
  }
}

SkPoint Rounded(SkRealPoint p) {
  return {static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y))};
}

class TemplateClickPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeUndoSnapshot();
    char old[260];
    QELGetDirStr(old, kTemplateDirCode);
    old_dir_ = old;
    ASSERT_TRUE(QELSetDirStr(VOKA_SOURCE_ROOT "/sketch/tools/templates/", kTemplateDirCode));
    // Overlaps fused without the question; the new rings not left
    // selected, so the picture shows the drawing as it stays.
    settings_ = *GetDrawSettings();
    settings_.fusePrompt = 0;
    settings_.selectDrawn = 0;
    SetFakeDrawSettings(&settings_);
  }
  void TearDown() override {
    UpdateHoverFeedback(0);
    SetFakeDrawSettings(nullptr);
    FreeUndoSnapshot();
    QELSetDirStr(old_dir_.c_str(), kTemplateDirCode);
  }
  Sketch* sketch() { return canvas_.sketch(); }
  void Frame() { canvas_.Reframe(kWidth, kHeight, kZoom, 0, 0); }
  void Use(int32_t tool) {
    SketchWindowData* d = LockSketchWindowData();
    d->toolId = tool;
    UnlockSketchWindowData();
  }
  // Each press comes after the window painted the drawing, as between a
  // user's clicks: the atoms' hit boxes come from that layout.
  void Drag(int32_t tool, SkPoint press, const std::vector<SkPoint>& track) {
    Frame();
    LayOutSketchForDrawing(sketch());
    // The handle unit as a window of the started program has it (the
    // test's window is made without the system font it is measured from).
    ResetHandleUnitForTest();
    Use(tool);
    mouse_.PressAndDrag(press, track);
    DoToolAction(sketch(), tool, tool, 0, 0, 0, 0);
  }
  void ClickTemplate(int32_t tool, SkPoint at) {
    ASSERT_EQ(LoadTemplateTool(tool - 1026), 1) << tool;
    Drag(tool, at, {at});
  }
  std::vector<AtomAt> Atoms() {
    std::vector<AtomAt> v;
    CollectAtoms(sketch(), &v);
    return v;
  }
  static constexpr int kWidth = 800, kHeight = 500;
  static constexpr double kZoom = 2.0;
  SkDrawSettings settings_{};
  std::string old_dir_;
  ViewCanvas canvas_{nullptr, kWidth, kHeight, kZoom};
  AgentMouse mouse_;
};

TEST_F(TemplateClickPictures, ClicksFuseBondLayAndPlaceTemplates) {
  // A chain across the left half.
  Drag(kChainTool, {300, 900}, {{500, 920}, {1500, 900}});
  std::vector<AtomAt> chain = Atoms();
  ASSERT_GE(chain.size(), 4u);
  size_t atoms = chain.size();
  size_t bonds = atoms - 1;
  ASSERT_EQ(static_cast<size_t>(CountBelow(sketch(), kObjBond)), bonds);
  // Its right end (one bond) and an inner atom (two bonds).
  SkRealPoint end = chain[0].p, inner{};
  for (const AtomAt& a : chain)
    if (a.bonds == 1 && a.p.x > end.x) end = a.p;
  for (const AtomAt& a : chain)
    if (a.bonds == 2) inner = a.p;
  ASSERT_GT(inner.x, 0);


  // Benzene fused into the chain end: five atoms and six bonds more.
  ClickTemplate(kBenzeneTool, Rounded(end));
  atoms += 5;
  bonds += 6;
  EXPECT_EQ(Atoms().size(), atoms);
  EXPECT_EQ(static_cast<size_t>(CountBelow(sketch(), kObjBond)), bonds);

  // Cyclohexane bonded to the inner atom: six atoms and seven bonds more.
  ClickTemplate(kCyclohexaneTool, Rounded(inner));
  atoms += 6;
  bonds += 7;
  EXPECT_EQ(Atoms().size(), atoms);
  EXPECT_EQ(static_cast<size_t>(CountBelow(sketch(), kObjBond)), bonds);

  // Cyclopentane laid onto the benzene's far bond: the bond's two atoms
  // are shared, three atoms and four bonds more.
  std::vector<AtomAt> now = Atoms();
  std::sort(now.begin(), now.end(), [](const AtomAt& a, const AtomAt& b) { return a.p.x > b.p.x; });
  SkRealPoint a = now[0].p, b = now[1].p;
  ASSERT_LT(std::hypot(a.x - b.x, a.y - b.y), 400);
  ClickTemplate(kCyclopentaneTool, Rounded({(a.x + b.x) / 2, (a.y + b.y) / 2}));
  atoms += 3;
  bonds += 4;
  EXPECT_EQ(Atoms().size(), atoms);
  EXPECT_EQ(static_cast<size_t>(CountBelow(sketch(), kObjBond)), bonds);

  // Benzene alone on the empty right half: six atoms and six bonds more.
  ClickTemplate(kBenzeneTool, {2500, 1450});
  atoms += 6;
  bonds += 6;
  EXPECT_EQ(Atoms().size(), atoms);
  EXPECT_EQ(static_cast<size_t>(CountBelow(sketch(), kObjBond)), bonds);

  UpdateHoverFeedback(0);
  Frame();
  PaintSketch(sketch(), 3, nullptr);
  std::string path = OutputDir() + "/template-clicks-drawing.png";
  EXPECT_TRUE(canvas_.WritePng(path)) << path;
}

// Dragging a template from an empty place turns it about the press point
// while its outline is drawn and taken down again in XOR; the drag leaves
// no trace on the window, which still shows the drawing as it was painted.
TEST_F(TemplateClickPictures, TheDragOutlineIsDrawnAndErasedWithoutATrace) {
  Drag(kChainTool, {300, 900}, {{500, 920}, {1500, 900}});
  Frame();
  LayOutSketchForDrawing(sketch());
  PaintSketch(sketch(), 3, nullptr);
  const std::string before = OutputDir() + "/template-drag-before.png";
  const std::string after = OutputDir() + "/template-drag-after.png";
  ASSERT_TRUE(canvas_.WritePng(before));
  canvas_.Take();
  ASSERT_EQ(LoadTemplateTool(kBenzeneTool - 1026), 1);
  Use(kBenzeneTool);
  ResetHandleUnitForTest();
  // Out of the start square and round the press point.
  const SkPoint press{1200, 1400};
  mouse_.PressAndDrag(press, {{1500, 1400}, {1200, 1700}, {900, 1300}});
  ASSERT_EQ(AttachTemplateAtPoint(sketch(), kBenzeneTool, press), 1);
  std::vector<VokaDrawRecord> log = canvas_.Take();
  ASSERT_TRUE(canvas_.WritePng(after));
  // The outline was drawn: lines in an XOR mix, each shown outline taken
  // down by drawing it again.
  size_t xored = 0;
  for (const VokaDrawRecord& r : log) {
    if (r.rop2 == R2_XORPEN || r.rop2 == R2_NOTXORPEN) ++xored;
  }
  EXPECT_GT(xored, 0u);
  EXPECT_EQ(xored % 2, 0u);
  // Nothing of it stays on the window.
  EXPECT_EQ(DifferentPixels(before, after), 0.0);
  // The benzene ended where the drag left it: six atoms more.
  EXPECT_EQ(static_cast<size_t>(CountBelow(sketch(), kObjAtom)), 8u + 6u);
}

}  // namespace
