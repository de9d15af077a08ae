// Template clicks on a drawing: fusing onto a terminal atom, bonding to an
// inner one, laying a ring onto a ring bond, placing on empty canvas, the
// drag-rotate with its mirror, the overlap question and the procedure
// language's attachment.
#include "core/files/directories.h"
#include "platform/test_agent.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/tools/template_windows.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/grouping.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/tools/template_attach.h"
#include "sketch/tools/template_fuse.h"
#include "sketch/tools/tests/canvas_fixture.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/grid.h"
#include "sketch/view/window_data_access.h"
#include "sketch/model/tests/draw_settings_fake.h"
#include "sketch/residues/tests/residue_fixture.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

struct AtomRef {
  Sketch* s;
  int32_t i;
  SkRealPoint p() const { return SkGetAtomXY(s, i); }
};

void Collect(Sketch* s, int32_t type, std::vector<AtomRef>* out) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (s->items[i].flags & kItemDeleted) continue;
    if (s->items[i].type == type) out->push_back({s, i});
    Collect(GetObjChildSketch(s, i), type, out);
  }
}
std::vector<AtomRef> Deep(Sketch* s, int32_t type) {
  std::vector<AtomRef> v;
  Collect(s, type, &v);
  return v;
}

double Dist(SkRealPoint a, SkRealPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A benzene ring of side 240 centred at (cx, cy) in molecule form; the
// atom at angle 0 carries the attachment mark.
Sketch* BenzeneTemplate(double cx = 5000, double cy = 5000, double side = 240) {
  Sketch* t = NewSketch(16);
  std::vector<int32_t> a;
  for (int k = 0; k < 6; ++k)
    a.push_back(AddAtomObjXY(t, {cx + side * std::cos(k * M_PI / 3), cy + side * std::sin(k * M_PI / 3)}));
  for (int k = 0; k < 6; ++k) AddBondObj(t, 1, a[k], a[(k + 1) % 6]);
  SetSketchStructureForm(t, kFormMolecule);
  for (AtomRef r : Deep(t, kObjAtom)) {
    r.s->items[r.i].flags &= ~kItemSelected;
    if (std::fabs(r.p().x - (cx + side)) < 1 && std::fabs(r.p().y - cy) < 1) r.s->items[r.i].flags |= kItemScratch20;
  }
  for (int32_t i = 0; i < t->itemCount; ++i) t->items[i].flags &= ~kItemSelected;
  return t;
}

SkRealPoint Centroid(const std::vector<AtomRef>& atoms) {
  SkRealPoint c{0, 0};
  for (const AtomRef& r : atoms) c = {c.x + r.p().x, c.y + r.p().y};
  return {c.x / atoms.size(), c.y / atoms.size()};
}

class TemplateAttach : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    SetPendingUndoRequest(0);
    settings_ = *GetDrawSettings();
    settings_.fusePrompt = 0;
    settings_.selectDrawn = 0;
    SetFakeDrawSettings(&settings_);
  }
  void TearDown() override {
    SetPendingUndoRequest(0);
    VokaAgentReset();
    VokaTestAgentEnable(false);
    CanvasTest::TearDown();
  }
  // A chain of n atoms 240 apart in molecule form, from (x0, y0) to the
  // right; the atoms' points.
  std::vector<SkPoint> Chain(int32_t n, int32_t x0 = 1000, int32_t y0 = 1000) {
    std::vector<SkPoint> pts;
    auto atoms = AddChain(sketch(), n, x0, y0);
    for (int32_t i = 0; i < n; ++i) pts.push_back({x0 + 240 * i, y0});
    SetSketchStructureForm(sketch(), kFormMolecule);
    DeselectAll(sketch());
    return pts;
  }
  int Click(SkPoint p) {
    mouse.Drag({p});
    return AttachTemplateAtPoint(sketch(), 1027, p);
  }
  AtomRef AtomAt(SkRealPoint p) {
    for (AtomRef r : Deep(sketch(), kObjAtom))
      if (Dist(r.p(), p) < 2) return r;
    return {nullptr, -1};
  }
};

TEST_F(TemplateAttach, BenzeneOnATerminalCarbonFusesAndContinuesItsBond) {
  auto pts = Chain(3);
  SetToolTemplate(BenzeneTemplate(), 1);
  ASSERT_EQ(Click(pts[2]), 1);
  auto atoms = Deep(sketch(), kObjAtom);
  EXPECT_EQ(atoms.size(), 8u);
  EXPECT_EQ(Deep(sketch(), kObjBond).size(), 8u);
  // The ring's centre lies straight on along the bond from the middle
  // carbon through the terminal one, one ring radius beyond it.
  std::vector<AtomRef> ring;
  for (AtomRef r : atoms)
    if (r.p().x > pts[2].x - 1) ring.push_back(r);
  ASSERT_EQ(ring.size(), 6u);
  SkRealPoint c = Centroid(ring);
  EXPECT_NEAR(c.y, pts[2].y, 1.0);
  EXPECT_NEAR(c.x, pts[2].x + 240, 1.0);
  // The marks of the attachment are gone and nothing stays selected.
  for (AtomRef r : atoms) EXPECT_FALSE(r.s->items[r.i].flags & (kItemScratch8 | kItemScratch20 | kItemSelected));
}

TEST_F(TemplateAttach, BenzeneOnACarbonWithTwoBondsAddsASingleBond) {
  auto pts = Chain(3);
  SetToolTemplate(BenzeneTemplate(), 1);
  ASSERT_EQ(Click(pts[1]), 1);
  auto atoms = Deep(sketch(), kObjAtom);
  EXPECT_EQ(atoms.size(), 9u);
  EXPECT_EQ(Deep(sketch(), kObjBond).size(), 9u);
  // All in one molecule.
  int32_t groups = 0;
  for (int32_t i = 0; i < sketch()->itemCount; ++i) groups += sketch()->items[i].type == kObjMolGroup;
  EXPECT_EQ(groups, 1);
  // The middle carbon has three bonds; its new neighbour lies at its bond
  // length, and the ring on the far side of it.
  AtomRef mid = AtomAt({double(pts[1].x), double(pts[1].y)});
  ASSERT_NE(mid.s, nullptr);
  EXPECT_EQ(SkRec<SkAtom>(mid.s, mid.i)->bondCount, 3);
  std::vector<AtomRef> ring;
  for (AtomRef r : atoms)
    if (std::fabs(r.p().y - pts[1].y) > 1) ring.push_back(r);
  ASSERT_EQ(ring.size(), 6u);
  double nearest = 1e9;
  for (const AtomRef& r : ring) nearest = std::min(nearest, Dist(r.p(), mid.p()));
  EXPECT_NEAR(nearest, 240, 1.0);
  EXPECT_GT(Dist(Centroid(ring), mid.p()), 240 + 200);
}

TEST_F(TemplateAttach, ARingOnARingBondMakesNaphthalene) {
  Sketch* ring = BenzeneTemplate(2000, 2000);
  int ok = MergeSketch(sketch(), ring, 0);
  DisposeSketch(ring);
  ASSERT_EQ(ok, 1);
  ClearFlagsDeep(sketch(), kItemScratch20 | kItemSelected);
  // The bond between the atoms at 0 and 60 degrees.
  SkRealPoint a{2000 + 240, 2000}, b{2000 + 120, 2000 + 240 * std::sin(M_PI / 3)};
  SetToolTemplate(BenzeneTemplate(), 1);
  ASSERT_EQ(Click({int32_t((a.x + b.x) / 2), int32_t((a.y + b.y) / 2)}), 1);
  auto atoms = Deep(sketch(), kObjAtom);
  EXPECT_EQ(atoms.size(), 10u);
  EXPECT_EQ(Deep(sketch(), kObjBond).size(), 11u);
  // The new ring lies across the bond from the old one: no atom lies
  // inside the old ring's circle.
  for (const AtomRef& r : atoms) EXPECT_GT(Dist(r.p(), {2000, 2000}), 239) << r.p().x << "," << r.p().y;
}

TEST_F(TemplateAttach, EmptyCanvasPutsTheMarkedAtomAtThePointAtTheStandardLength) {
  SetToolTemplate(BenzeneTemplate(), 1);
  ASSERT_EQ(Click({3000, 3000}), 1);
  auto atoms = Deep(sketch(), kObjAtom);
  ASSERT_EQ(atoms.size(), 6u);
  EXPECT_NE(AtomAt({3000, 3000}).s, nullptr);
  for (const AtomRef& b : Deep(sketch(), kObjBond)) EXPECT_NEAR(BondLength(b.s, b.i), GetStdBondLength(), 1.0);
  // A flat template stays flat where it is put: the depth a molfile writes is 0.
  for (const AtomRef& a : atoms) {
    double xyz[3] = {1, 1, 1};
    SkGetAtomXYZ(a.s, a.i, xyz);
    EXPECT_EQ(xyz[2], 0.0);
  }
}

TEST_F(TemplateAttach, ATemplateBondOfNoLengthIsPlacedUnscaled) {
  Sketch* t = NewSketch(4);
  int32_t a = AddAtomObj(t, {100, 100});
  int32_t b = AddAtomObj(t, {100, 100});
  AddBondObj(t, 1, a, b);
  SetSketchStructureForm(t, kFormMolecule);
  ClearFlagsDeep(t, kItemSelected);
  SetToolTemplate(t, 1);
  ASSERT_EQ(Click({3000, 3000}), 1);
  // The two atoms landed on the point (and fused there); no coordinate
  // went astray.
  for (const AtomRef& r : Deep(sketch(), kObjAtom)) {
    EXPECT_NEAR(r.p().x, 3000, 1.0);
    EXPECT_NEAR(r.p().y, 3000, 1.0);
  }
}

TEST_F(TemplateAttach, NoToolTemplateMergesNothing) {
  Chain(2);
  int32_t before = sketch()->itemCount;
  EXPECT_EQ(Click({5000, 5000}), 0);
  EXPECT_EQ(sketch()->itemCount, before);
}

TEST_F(TemplateAttach, CancelAtTheOverlapQuestionLeavesTheEditToBeUndone) {
  // An unrelated atom where a ring atom of the placed template will land.
  AddAtomObj(sketch(), {3000 - 240 + 0, 3000});
  DeselectAll(sketch());
  settings_.fusePrompt = 1;
  SetFakeDrawSettings(&settings_);
  VokaTestAgentEnable(true);
  VokaAgentReset();
  VokaAgentWhenWindow("#32770", nullptr, [](HWND box) { VokaAgentCommand(box, IDCANCEL); });
  // A ring of the standard side needs no scaling: its atom at 180 degrees
  // lands two sides left of the clicked point, on the stray atom.
  SetToolTemplate(BenzeneTemplate(5000, 5000, GetStdBondLength()), 1);
  ASSERT_EQ(Click({int32_t(3000 - 240 + 2 * GetStdBondLength()), 3000}), 1);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(GetPendingUndoRequest(), 1);
  // Nothing was fused: the stray atom and six ring atoms.
  EXPECT_EQ(Deep(sketch(), kObjAtom).size(), 7u);
}

TEST_F(TemplateAttach, DraggingOutBackAndOutAgainMirrors) {
  // The first neighbour of the marked atom points the way of the mouse;
  // a second time out, the ring is mirrored in that line.
  auto place = [&](const std::vector<SkPoint>& track) {
    FreeToolTemplate();
    Sketch* t = NewSketch(8);
    // An L-shaped three-atom template: marked atom, its neighbour to the
    // right and a third atom above the neighbour.
    int32_t m = AddAtomObj(t, {0, 0});
    int32_t n = AddAtomObj(t, {200, 0});
    int32_t u = AddAtomObj(t, {200, -200});
    AddBondObj(t, 1, m, n);
    AddBondObj(t, 1, n, u);
    SetSketchStructureForm(t, kFormMolecule);
    ClearFlagsDeep(t, kItemSelected);
    for (AtomRef r : Deep(t, kObjAtom))
      if (r.p().x == 0) r.s->items[r.i].flags |= kItemScratch20;
    SetToolTemplate(t, 1);
    ResetHandleUnitForTest();  // the start square is three handle units wide
    mouse.Drag(track);
    EXPECT_EQ(AttachTemplateAtPoint(sketch(), 1027, {1000, 1000}), 1);
    std::vector<SkRealPoint> out;
    for (const AtomRef& r : Deep(sketch(), kObjAtom)) out.push_back(r.p());
    return out;
  };
  auto straight = place({{1100, 1000}, {1000, 1200}});
  for (int32_t i = sketch()->itemCount - 1; i >= 0; --i) DeleteObj(sketch(), i);
  auto mirrored = place({{1100, 1000}, {1001, 1001}, {1000, 1200}});
  ASSERT_EQ(straight.size(), 3u);
  ASSERT_EQ(mirrored.size(), 3u);
  // Both lay the second atom straight down from the press point; the
  // third atom lies on opposite sides of that line.
  double sideA = 0, sideB = 0;
  for (auto p : straight)
    if (std::fabs(p.x - 1000) > 50) sideA = p.x - 1000;
  for (auto p : mirrored)
    if (std::fabs(p.x - 1000) > 50) sideB = p.x - 1000;
  EXPECT_LT(sideA * sideB, 0) << sideA << " " << sideB;
}

// A drag that ends within the start square (three handle units either way
// of the press: 90 at the unit of 30) is a click: the template lies as
// drawn, its marked atom's neighbour to the right. One unit further out
// the drag turns that neighbour toward the release point, straight down.
TEST_F(TemplateAttach, AReleaseInsideTheStartSquareIsAClick) {
  auto attach = [&](const std::vector<SkPoint>& track) {
    for (int32_t i = sketch()->itemCount - 1; i >= 0; --i) DeleteObj(sketch(), i);
    FreeToolTemplate();
    Sketch* t = NewSketch(8);
    int32_t m = AddAtomObj(t, {0, 0});
    AddBondObj(t, 1, m, AddAtomObj(t, {200, 0}));
    SetSketchStructureForm(t, kFormMolecule);
    ClearFlagsDeep(t, kItemSelected);
    for (AtomRef r : Deep(t, kObjAtom))
      if (r.p().x == 0) r.s->items[r.i].flags |= kItemScratch20;
    SetToolTemplate(t, 1);
    ResetHandleUnitForTest();
    mouse.Drag(track);
    return AttachTemplateAtPoint(sketch(), 1027, {1000, 1000});
  };
  const int32_t square = 3 * kInitialHandleUnit;
  struct Case {
    int32_t down;
    bool turned;
  } cases[] = {{square, false}, {square + 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.down);
    ASSERT_EQ(attach({{1000, 1001}, {1000, 1000 + c.down}, {1000, 1000 + c.down}}), 1);
    std::vector<SkRealPoint> atoms;
    for (const AtomRef& r : Deep(sketch(), kObjAtom)) atoms.push_back(r.p());
    ASSERT_EQ(atoms.size(), 2u);
    SkRealPoint marked = atoms[0], other = atoms[1];
    if (Dist(other, {1000, 1000}) < Dist(marked, {1000, 1000})) std::swap(marked, other);
    EXPECT_LT(Dist(marked, {1000, 1000}), 2);
    if (c.turned) {
      EXPECT_NEAR(other.x, 1000, 2);
      EXPECT_GT(other.y, 1100);
    } else {
      EXPECT_GT(other.x, 1100);
      EXPECT_NEAR(other.y, 1000, 2);
    }
  }
}

TEST_F(TemplateAttach, ProcedureLanguageAttachesAtAnAtomWithANewBond) {
  auto pts = Chain(2);
  Sketch* group = GetObjChildSketch(sketch(), 0);
  ASSERT_NE(group, nullptr);
  AtomRef end = AtomAt({double(pts[1].x), double(pts[1].y)});
  ASSERT_EQ(end.s, group);
  Sketch* t = BenzeneTemplate();
  EXPECT_EQ(AttachTemplateForPL(group, t, end.i, 1, 1), 1);
  EXPECT_EQ(Deep(sketch(), kObjAtom).size(), 8u);
  EXPECT_EQ(Deep(sketch(), kObjBond).size(), 8u);
  // The template is the caller's and stays as it was.
  EXPECT_EQ(Deep(t, kObjAtom).size(), 6u);
  // Without a marked item nothing is attached.
  ClearFlagsDeep(t, kItemScratch20);
  group = GetObjChildSketch(sketch(), 0);
  EXPECT_EQ(AttachTemplateForPL(group, t, 0, 1, 0), 0);
  EXPECT_EQ(Deep(sketch(), kObjAtom).size(), 8u);
  DisposeSketch(t);
}

}  // namespace

namespace {

// The shipped template files: every default page reads back with objects,
// every template tool holds one structure, and the benzene tool clicked on
// a chain end fuses as the user expects.
class ShippedTemplates : public TemplateAttach {
 protected:
  void SetUp() override {
    TemplateAttach::SetUp();
    char old[260];
    QELGetDirStr(old, kTemplateDirCode);
    old_ = old;
    ASSERT_TRUE(QELSetDirStr(VOKA_SOURCE_ROOT "/sketch/tools/templates/", kTemplateDirCode));
  }
  void TearDown() override {
    QELSetDirStr(old_.c_str(), kTemplateDirCode);
    TemplateAttach::TearDown();
  }
  std::string old_;
};

TEST_F(ShippedTemplates, EveryPageAndToolReadsBack) {
  const char* pages[] = {"ADSUGAR.SKC", "AMINO.SKC",    "AROMATIC.SKC", "ARROWS.SKC",   "BASES.SKC",
                         "BDSUGAR.SKC", "BICYCLIC.SKC", "CARBONYL.SKC", "CHAINS.SKC",   "CROWN.SKC",
                         "DSUGAR.SKC",  "LAMINODN.SKC", "FXGRPS.SKC",   "FUSEDRNG.SKC", "HETEROCY.SKC",
                         "LAMINO.SKC",  "MORERNGS.SKC", "NITROGEN.SKC", "ORBITALS.SKC", "PHOSPHOR.SKC",
                         "POLYCYCL.SKC", "RINGS.SKC",   "LAMINOUP.SKC"};
  for (const char* name : pages) {
    Sketch* s = ReadSketchFileEx(name, kTemplateDirCode);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_GT(s->itemCount, 1) << name;
    DisposeSketch(s);
  }
  for (int n = 1; n <= 40; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "tpl%d.skc", n);
    Sketch* s = ReadSketchFileEx(name, kTemplateDirCode);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_GE(Deep(s, kObjAtom).size(), 1u) << name;
    DisposeSketch(s);
  }
}

TEST_F(ShippedTemplates, TheBenzeneToolFusesOntoAChainEnd) {
  auto pts = Chain(3);
  ASSERT_EQ(LoadTemplateTool(4), 1);
  ASSERT_EQ(Click(pts[2]), 1);
  EXPECT_EQ(Deep(sketch(), kObjAtom).size(), 8u);
  EXPECT_EQ(Deep(sketch(), kObjBond).size(), 8u);
  // The benzene tool once more, on the chain's other end.
  ASSERT_EQ(LoadTemplateTool(4), 1);
  ASSERT_EQ(Click(pts[0]), 1);
  EXPECT_EQ(Deep(sketch(), kObjAtom).size(), 13u);
  EXPECT_EQ(Deep(sketch(), kObjBond).size(), 14u);
}

}  // namespace

namespace {

// A typed fragment (two atoms, its first the attachment atom) fused into a
// chain end, bonded to it, or placed alone; the caller's fragment is
// consumed.
TEST_F(TemplateAttach, TypedFragmentsFuseBondOrStandAlone) {
  struct Case {
    int bond;
    bool onAtom;
    size_t atoms;
    size_t bonds;
  } cases[] = {{0, true, 3, 2}, {1, true, 4, 3}, {0, false, 4, 2}};
  for (const Case& c : cases) {
    for (int32_t i = sketch()->itemCount - 1; i >= 0; --i) DeleteObj(sketch(), i);
    auto pts = Chain(2);
    Sketch* frag = NewSketch(4);
    AddChain(frag, 2, 0, 0);
    SetSketchStructureForm(frag, kFormMolecule);
    AtomRef end = AtomAt({double(pts[1].x), double(pts[1].y)});
    AttachFragmentAtAtom(sketch(), c.onAtom ? end.i : -1, c.onAtom ? end.s : nullptr, frag, {4000, 4000}, c.bond, 1);
    EXPECT_EQ(Deep(sketch(), kObjAtom).size(), c.atoms) << c.bond << c.onAtom;
    EXPECT_EQ(Deep(sketch(), kObjBond).size(), c.bonds) << c.bond << c.onAtom;
    if (!c.onAtom) {
      EXPECT_NE(AtomAt({4000, 4000}).s, nullptr);
    }
  }
}

// A template clicked on a leaving group (a capping residue such as H)
// turns it into a plain carbon first: nothing of the residue stays with it.
TEST_F(TemplateAttach, OnALeavingGroupTheCapBecomesAPlainCarbon) {
  int32_t ala = AddFixtureResidue(sketch(), {1000, 1000}, "Ala", 2, {{1, 'r', true}});
  int32_t h = AddFixtureResidue(sketch(), {1240, 1000}, "H", 1, {{-1, 'l', true}});
  AddBondObj(sketch(), 1, ala, h);
  SetSketchStructureForm(sketch(), kFormMolecule);
  DeselectAll(sketch());
  SetToolTemplate(BenzeneTemplate(), 1);
  ASSERT_EQ(Click({1240, 1000}), 1);
  AtomRef cap = AtomAt({1240, 1000});
  ASSERT_NE(cap.s, nullptr);
  const SkAtom* a = SkRec<SkAtom>(cap.s, cap.i);
  EXPECT_EQ(a->element, 6);
  EXPECT_FALSE(SkAtomHasAlias(cap.s, cap.i));
  EXPECT_FALSE(a->subSketch) << "the cap's residue fragment went with it";
}

}  // namespace
