// A label typed on the end of a chain that names an element with its usual
// hydrogens ("OH", "NH2") becomes that element: the chemistry check counts
// no unknown atom symbol. A label that is no such element (water on a
// chain end) stays a label, and File > Export > Molfile warns of it where
// the bare symbol gets no warning.
#include "core/framework/startup.h"
#include "core/shell/start_files.h"
#include "core/framework/window_ops.h"
#include "draw/file_commands.h"
#include "draw/menu_commands.h"
#include "draw/tests/canvas_program.h"
#include "platform/common_dialogs.h"
#include "platform/test_agent.h"
#include "sketch/chem/perception/inspector_checks.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000;

const char kPropane[] =
    "propane\n  -VOKA-  0101261200\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0\n"
    "    1.3000    0.7500    0.0000 C   0  0\n"
    "    2.6000    0.0000    0.0000 C   0  0\n"
    "  1  2  1  0\n  2  3  1  0\nM  END\n";

class HydrideLabelExport : public CanvasProgramTest {
 protected:
  void SetUp() override {
    CanvasProgramTest::SetUp();
    if (HasFatalFailure()) return;
    QELStartupState& su = qelStartup();
    if (su.accelerators == 0) su.accelerators = LoadAcceleratorsA(QELGetInstance(), su.app_name);
  }
  // The messages as the program's loop handles them (its accelerators
  // among them).
  void Loop() {
    MSG msg;
    for (int i = 0; i < 10000 && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE); ++i) {
      if (msg.message == WM_QUIT) break;
      QELLoopMessage(&msg);
    }
  }
  // Where the last atom of the chain shows, in device pixels.
  POINT ChainEnd() {
    POINT out{-1, -1};
    ForEachInMolecules(window_, kObjAtom, [&](Sketch* s, int32_t i) {
      const SkAtom* a = SkRec<SkAtom>(s, i);
      SkPoint p = VirtualToDevicePoint(SkPoint{a->xInt, a->yInt});
      out = POINT{p.x, p.y};
    });
    return out;
  }
  // File > Export > Molfile; whether the warning came before it.
  bool ExportWarns(const std::string& name) { return ExportAs(window_, 1, name); }
};

TEST_F(HydrideLabelExport, AnElementWithItsHydrogensTypedOnAChainEndIsNoUnknownSymbol) {
  struct Case {
    const char* typed;
    int32_t element;  // of the chain end afterwards
    bool alias;       // it keeps the typed text as its label
  } cases[] = {{"O", 8, false}, {"OH", 8, false}, {"NH2", 7, false}, {"OH2", -1, true}};
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string name = Doc("propane" + std::to_string(k) + ".mol");
    std::ofstream(name) << kPropane;
    window_ = OpenFileInWindow(name.c_str(), kFileTypeMolfile);
    ASSERT_NE(window_, nullptr);
    QELMakeWindowActive(window_);
    Loop();
    Tool(kSelectTool);
    POINT end = ChainEnd();
    ASSERT_TRUE(VokaAgentClick(window_->window, end.x, end.y, VOKA_BUTTON_LEFT));
    Loop();
    for (const char* t = c.typed; *t; ++t) {
      char one[2] = {*t, 0};
      VokaAgentTypeText(one);
      Loop();
    }
    VokaAgentKey(VK_RETURN, true);
    VokaAgentKey(VK_RETURN, false);
    Loop();
    int32_t element = 0, aliases = 0;
    ForEachInMolecules(window_, kObjAtom, [&](Sketch* s, int32_t i) {
      element = SkRec<SkAtom>(s, i)->element;
      aliases += SkRec<SkAtom>(s, i)->alias != 0;
    });
    if (c.element > 0) {
      EXPECT_EQ(element, c.element);
    }
    EXPECT_EQ(aliases, c.alias ? 1 : 0);
    int32_t unknown = 0;
    WithSketchWindow(window_, [&](SketchWindowData* d) { unknown = CountAliasAtoms(d->sketch, 0, 1); });
    EXPECT_EQ(unknown, c.alias ? 1 : -1) << "the chemistry check's unknown atom symbols";
    bool warned = ExportWarns(Doc("out" + std::to_string(k++) + ".mol"));
    // A resolved label shows its hydrogens always, which the check warns
    // of on its own ("Display-hydrogens not searchable"): only the bare
    // symbol and the label that stays one are told apart by the export.
    if (std::string(c.typed) == "O" || c.alias) {
      EXPECT_EQ(warned, c.alias);
    }
  }
}

}  // namespace
