// An atom label being typed in its in-place editor is committed, not lost,
// when the user scrolls the window or picks another tool.
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_label_editor.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/tools/tests/canvas_fixture.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/window_stack.h"

namespace {

// Each test opens the in-place editor over the canvas, sets its text to N and then interrupts it
// once, by a line scroll or a tool change. It passes when the editor has closed and the sketch
// holds exactly one nitrogen atom.
constexpr int32_t kAtomTool = 1013;
constexpr int32_t kSelectTool = 1000;
constexpr int32_t kLabelList = 2101;
constexpr int32_t kNitrogen = 7;

// Recurses into child sketches, so an atom inside a molecule group is counted too. A null child
// adds 0, and a deleted item is skipped along with its children.
int32_t CountElement(Sketch* s, int32_t element) {
  int32_t n = 0;
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    if (s->items[i].type == kObjAtom && SkRec<SkAtom>(s, i)->element == element) ++n;
    n += CountElement(GetObjChildSketch(s, i), element);
  }
  return n;
}

class LabelCommit : public CanvasTest {
 protected:
  // Cancelling first closes an editor that a failed check left open, before the base fixture is
  // torn down.
  void TearDown() override {
    CancelAtomLabelEdit();
    CanvasTest::TearDown();
  }
  // The label typed at an empty spot of the canvas.
  void Type(const char* label) {
    ASSERT_EQ(OpenAtomLabelEditor({400, 300}, "", kLabelList, 0), 1);
    SetAtomLabelEditorText(label);
  }
};

TEST_F(LabelCommit, ScrollingCommitsTheLabel) {
  SketchWindowData* d = window.data();
  window.record()->flags |= kQELVScroll | kQELHScroll;
  d->clientRect = {0, 0, 399, 299};
  d->zoomIndex = 1;
  // Follows the new client rectangle and zoom index, which it must take in before the editor
  // opens.
  UpdateViewGeometry(d);
  Type("N");
  QELEvent down = {window.record(), WM_VSCROLL, SB_LINEDOWN, 0};
  ScrollSketchVertical(&down);
  EXPECT_EQ(IsAtomLabelEditorOpen(), 0);
  EXPECT_EQ(CountElement(sketch(), kNitrogen), 1);
}

TEST_F(LabelCommit, ChoosingAnotherToolCommitsTheLabel) {
  // Set directly, so that SelectToolById makes a real change, from 1013 to 1000.
  window.data()->toolId = kAtomTool;
  Type("N");
  SelectToolById(kSelectTool);
  EXPECT_EQ(window.data()->toolId, kSelectTool);
  EXPECT_EQ(IsAtomLabelEditorOpen(), 0);
  EXPECT_EQ(CountElement(sketch(), kNitrogen), 1);
}

}  // namespace
