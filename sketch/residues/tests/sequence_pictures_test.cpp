// Pictures of sequences as a sketch window paints them, written for a
// person to look at (into VOKA_PNG_DIR when set, else a temporary folder;
// the pictures in docs/ come from there): twenty amino acids typed with
// the shipped one-letter type in lines of ten and blocks of five, the same
// sequence bent onto a drawn circle with the Sequence Shape tool, and one
// residue of a typed sequence opened in its own window.
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/files/directories.h"
#include "core/framework/tests/framework_fixture.h"
#include "platform/draw_recorder.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ids.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/residue_windows.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_shape_tool.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/residues/tests/residue_fixture.h"
#include "sketch/seams/shell_window_seam.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/tests/agent_mouse.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/pl_window_table.h"
#include "sketch/view/tests/view_canvas.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"
#include "sketch/view/tests/picture_output_dir.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string OutputDir() { return PictureOutputDir("voka_sequence_pictures"); }

const char kTwenty[] = "ACDEFGHIKLMNPQRSTVWY";

class SequencePictures : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    VokaTestAgentEnable(true);
    VokaAgentReset();
    QELSetDirStr(VOKA_SOURCE_ROOT "/sketch/residues/templates/", kQELDirTemplate);
    LoadSequenceShowFieldsFrom(DefaultSequenceFormat());
    FreeResidueLibrary();
    InitSequenceTypes();
    ASSERT_EQ(ApplySequenceType(0), 1);  // amino acids, one letter
    SetSequenceShowField(kSeqWrap, 10);
    SetSequenceShowField(kSeqBlockSize, 5);
  }
  void TearDown() override {
    EndSequenceTypingAndList();
    SetSnapToObject(0);
    FreeSequenceTypes();
    FreeResidueLibrary();
    VokaAgentReset();
    FrameworkTest::TearDown();
  }
  // Types the codes as a new sequence at the point; the residues' IDs in
  // sequence order and their container.
  static std::vector<int32_t> Type(Sketch* s, const char* codes, SkPoint at, Sketch** container) {
    StartSequenceTyping(s, at);
    for (const char* p = codes; *p; ++p) TypeSequenceChar(s, static_cast<unsigned char>(*p));
    SequenceTypingView v = GetSequenceTypingViewForTest();
    *container = v.container;
    std::vector<int32_t> ids;
    for (int32_t r = GetObjIndexFromID(v.container, v.first), k = 0; r >= 0 && k < 100;
         r = NextSequenceResidue(v.container, r), ++k)
      ids.push_back(GetObjID(v.container, r));
    EndSequenceTyping();
    return ids;
  }
  static SkPoint At(Sketch* c, int32_t id) { return GetResidueAnchorPoint(c, GetObjIndexFromID(c, id)); }
  // Frames the drawing with a margin of 24 pixels (the typing's own
  // drawing does not keep the canvas mapping), paints it as the paint
  // handler does and writes it.
  static void Write(ViewCanvas& canvas, const char* file) {
    SkRect e = LayOutSketchForDrawing(canvas.sketch());
    const int margin = 24;
    int width = static_cast<int>((e.right - e.left) / 7.5) + 2 * margin;
    int height = static_cast<int>((e.bottom - e.top) / 7.5) + 2 * margin;
    canvas.Reframe(width, height, 1.0, e.left - static_cast<int32_t>(margin * 7.5),
                   e.top - static_cast<int32_t>(margin * 7.5));
    PaintSketch(canvas.sketch(), 3, nullptr);
    std::string path = OutputDir() + "/" + file;
    EXPECT_TRUE(canvas.WritePng(path)) << path;
  }
};

}  // namespace

// Lines of ten residues with a gap after every fifth, capped at both ends.
TEST_F(SequencePictures, TwentyResiduesInLinesOfTenAndBlocksOfFive) {
  ViewCanvas canvas(nullptr, 560, 170, 1.0);
  Sketch* c = nullptr;
  std::vector<int32_t> ids = Type(canvas.sketch(), kTwenty, {450, 450}, &c);
  ASSERT_EQ(ids.size(), 20u);
  // Two lines; the step over a block gap is the wider one.
  EXPECT_EQ(At(c, ids[0]).y, At(c, ids[9]).y);
  EXPECT_GT(At(c, ids[10]).y, At(c, ids[9]).y);
  EXPECT_EQ(At(c, ids[10]).x, At(c, ids[0]).x);
  EXPECT_GT(At(c, ids[5]).x - At(c, ids[4]).x, At(c, ids[4]).x - At(c, ids[3]).x);
  Write(canvas, "sequence-lines-and-blocks.png");
}

// The Shape tool with Snap to Object: the pointer runs round a drawn circle
// just outside it and the sequence follows on the circle.
TEST_F(SequencePictures, TheSequenceBentOntoADrawnCircle) {
  ViewCanvas canvas(nullptr, 400, 400, 1.0);
  SetSequenceShowField(kSeqWrap, 0);
  Sketch* c = nullptr;
  std::vector<int32_t> ids = Type(canvas.sketch(), kTwenty, {600, 240}, &c);
  ASSERT_EQ(ids.size(), 20u);
  SkPoint start = At(c, ids[0]);
  const double radius = 1000;
  SkRealPoint centre = {double(start.x), start.y + radius};
  AddEllipseObj(canvas.sketch(), SkRect{static_cast<int32_t>(centre.x - radius), static_cast<int32_t>(centre.y - radius),
                                        static_cast<int32_t>(centre.x + radius), static_cast<int32_t>(centre.y + radius)});
  UpdateChangedObjs(canvas.sketch());
  // New items come selected; the picture shows the circle plain.
  for (int32_t i = 0; i < canvas.sketch()->itemCount; ++i) canvas.sketch()->items[i].flags &= ~kItemSelected;
  SetSnapToObject(1);
  int32_t w = SystemCharWidth();
  std::vector<SkPoint> path = {SkGetAtomPoint(c, GetObjIndexFromID(c, ids[0]))};
  for (double a = 0.01; a < 6.0; a += 0.01)
    path.push_back({static_cast<int32_t>(std::lround(centre.x + (radius + w) * std::sin(a))),
                    static_cast<int32_t>(std::lround(centre.y - (radius + w) * std::cos(a)))});
  path.push_back(path.back());
  AgentMouse mouse;
  mouse.Drag(path);
  SequenceShapeTool(canvas.sketch());
  for (size_t k = 1; k < ids.size(); ++k) {
    SkPoint p = At(c, ids[k]);
    EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), radius, w) << k;
  }
  Write(canvas, "sequence-on-a-circle.png");
}

namespace {

// The shell's part in opening a residue window: a window framed as the
// canvas is at 200 % (3.75 units a pixel), entered in the PL window table,
// not left current.
std::unique_ptr<TestSketchWindow>& ResidueWindow() {
  static std::unique_ptr<TestSketchWindow> window;
  return window;
}

void FrameWindow(TestSketchWindow* w, int width, int height) {
  SetWindowLongA(w->record()->window, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
  SetWindowPos(w->record()->window, 0, 0, 0, width, height, SWP_NOZORDER | SWP_FRAMECHANGED);
  RECT local{0, 0, width - 1, height - 1};
  RECT virt{0, 0, static_cast<int32_t>(std::lround(width * 3.75)) - 1,
            static_cast<int32_t>(std::lround(height * 3.75)) - 1};
  QELSetVirtualCoords(w->record(), &local, &virt);
  w->data()->drawRect = virt;
  w->data()->clientRect = local;
}

QELWindowRecord* OpenPictureWindow(const char* title) {
  if (ResidueWindow()) return nullptr;
  ResidueWindow() = std::make_unique<TestSketchWindow>(nullptr, 400, 260);
  TestSketchWindow* w = ResidueWindow().get();
  PopSketchWindow();
  FrameWindow(w, 400, 260);
  SetWindowTextA(w->record()->window, title);
  RegisterPLWindow(w->record());
  return w->record();
}

constexpr ShellWindowOps kPictureWindowOps{OpenPictureWindow, AttachSketchToTestWindow};

}  // namespace

// Residue > Open on the C of a typed "ACDEG": the residue's own atoms, its
// attachment points and the atoms it is joined to, in a window of its own.
TEST_F(SequencePictures, AResidueOpenInItsWindow) {
  ViewCanvas canvas(nullptr, 420, 120, 1.0);
  RegisterPLWindow(GetSketchWindow());
  SetShellWindowOps(&kPictureWindowOps);
  Sketch* c = nullptr;
  std::vector<int32_t> ids = Type(canvas.sketch(), "ACDEG", {450, 450}, &c);
  ASSERT_EQ(ids.size(), 5u);
  int32_t r = GetObjIndexFromID(c, ids[1]);
  // Opened from the owner's event, not from inside its drawing.
  EndSketchDrawing();
  int opened = OpenResidueWindow(c, r);
  BeginSketchDrawing();
  ASSERT_EQ(opened, 1);
  ASSERT_TRUE(ResidueWindow());
  TestSketchWindow* w = ResidueWindow().get();
  char title[200] = "";
  GetWindowTextA(w->record()->window, title, sizeof title);
  EXPECT_NE(std::string(title).find("C in "), std::string::npos) << title;
  PushSketchWindow(w->record());
  BeginSketchDrawing();
  SketchWindowData* d = w->data();
  if (!d->sketch && d->sketchHandle) d->sketch = LockSketch(d->sketchHandle);
  Sketch* e = d->sketch;
  ASSERT_NE(e, nullptr);
  HDC dc = GetDC(w->record()->window);
  RECT all{0, 0, 400, 260};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(w->record()->window, dc);
  UpdateChangedObjs(e);
  PaintSketch(e, 3, nullptr);
  std::string path = OutputDir() + "/residue-window.png";
  EXPECT_NE(VokaWriteWindowPng(w->record()->window, path.c_str()), 0) << path;
  EndSketchDrawing();
  PopSketchWindow();
  // The owner while its residue is open.
  Write(canvas, "residue-window-owner.png");
  SkAtomItem(c, r)->editWindow = nullptr;
  UnregisterPLWindow(w->record());
  ResidueWindow().reset();
  SetShellWindowOps(nullptr);
  UnregisterPLWindow(GetSketchWindow());
}
