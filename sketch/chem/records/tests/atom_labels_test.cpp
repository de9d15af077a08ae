/*
 * Checks how a typed label becomes an atom record and when an atom's label is drawn. Label parses
 * a text into a free-standing template, whose fields and attribute mask are then compared with the
 * expected ones; the mask tells which fields a later copy onto an atom will take. Refused texts
 * must leave no memory blocks behind, which a run over generated texts checks as well. The
 * visibility cases set flags and bonds on a record step by step, so their order matters.
 */
#include "sketch/chem/perception/valence_check.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/atom_template.h"
#include "sketch/model/obj_factory.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/view/atom_map_display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Holder {
  Sketch* s = NewSketch(0);
  ~Holder() { DisposeSketch(s); }
};

// A parsed label template that frees its blocks.
struct Label {
  // Not initialised here: ParseAtomLabel has to fill it even when it refuses the text, because the
  // destructor frees its blocks in both cases.
  SkAtom t;
  int ok;
  explicit Label(const char* text) {
    char buf[128];
    // The text is cut at 127 characters. strncpy writes no terminator when it cuts, so the next
    // line sets one.
    std::strncpy(buf, text, sizeof buf - 1);
    buf[sizeof buf - 1] = 0;
    ok = ParseAtomLabel(buf, &t);
  }
  ~Label() { FreeAtomResources(&t); }
  // List positions count from 1 up to and including the count.
  std::vector<int32_t> List() const {
    std::vector<int32_t> v;
    for (int32_t k = 1; k <= SkGetAtomRecListCount(&t); ++k) v.push_back(SkGetAtomRecListElement(&t, k));
    return v;
  }
  // Reads a two-bit field: 1 after "inv", 2 after "ret".
  uint32_t Rxn() const { return SkAtomField(t.flags, kAtomShiftRxnStereo, 3); }
};

// A charge is written digits first, so "O2-" gives -2. An isotope is stored as a mass difference:
// "13C" gives 1, while "12C" gives -19, because 0 already means that no isotope was given. The
// marks ":", "." and "^^" give radical values 1, 2 and 3. Text after the mark, as in "N:xyz", is
// dropped, an empty text means carbon, and the mass in "300C" is ignored.
TEST(TypedLabel, ElementsChargesIsotopesAndRadicals) {
  struct Case {
    const char* text;
    int32_t element, chg, msdif, rad;
  };
  for (const Case& c : std::vector<Case>{{"N+", 7, 1, 0, 0},
                                         {"O2-", 8, -2, 0, 0},
                                         {"13C", 6, 0, 1, 0},
                                         {"12C", 6, 0, -19, 0},
                                         {"Fe3+", 26, 3, 0, 0},
                                         {"N:", 7, 0, 0, 1},
                                         {"C.", 6, 0, 0, 2},
                                         {"C^^", 6, 0, 0, 3},
                                         {"N:xyz", 7, 0, 0, 1},
                                         {"  Cl \r\n", 17, 0, 0, 0},
                                         {"", 6, 0, 0, 0},
                                         {"Rb", 37, 0, 0, 0},
                                         {"2H", 1, 0, 1, 0},
                                         {"300C", 6, 0, 0, 0}}) {
    Label l(c.text);
    ASSERT_EQ(l.ok, 1) << c.text;
    EXPECT_EQ(l.t.element, c.element) << c.text;
    EXPECT_EQ(l.t.chg, c.chg) << c.text;
    EXPECT_EQ(l.t.msdif, c.msdif) << c.text;
    EXPECT_EQ(l.t.rad, c.rad) << c.text;
    EXPECT_EQ(l.t.flags & kAtomShowCarbon, 0u);
    EXPECT_NE(l.t.attrMask & kAttrElement, 0u);
    // A label keeps the atom's number and display switches.
    EXPECT_EQ(l.t.attrMask & (kAttrNumber | kAttrShowNumber | kAttrDotWidth), 0u);
  }
}

// Near misses of accepted forms: a digit after the sign, a single "^", a list with a repeated or
// non-element member, an unclosed bracket, and formulas such as "OH" that are more than one
// symbol. "R33" alone is refused, although "R1R33" is accepted and keeps R1.
TEST(TypedLabel, RefusedTexts) {
  for (const char* text : {"N+2", "+", "C^", "[C,R#]", "[C,C]", "[C,L]", "R33", "OH", "CO", "C2H5", "Xx", "C<>",
                           "C(q)", "C(r1", "N99+", "NOT [C,Xx]", "R32+"}) {
    Label l(text);
    EXPECT_EQ(l.ok, 0) << text;
    EXPECT_EQ(l.t.list, 0u) << text;
    EXPECT_EQ(l.t.value, 0u) << text;
  }
}

TEST(TypedLabel, ArbitraryTextsParseOrFailCleanly) {
  // Texts made of the grammar's own characters, in a fixed pseudo-random
  // order: each either parses into a known kind or fails leaving no blocks.
  const char alphabet[] = "CNOSRrnot[],.()<>+-:^*us0123456789 \t\xe9";
  // Unsigned overflow wraps by definition, so the texts are the same on each run and a failure can
  // be repeated.
  uint32_t seed = 12345;
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    // Lengths run from 1 to 12, taken from the seed the previous text ended with.
    int len = 1 + static_cast<int>(seed % 12);
    for (int k = 0; k < len; ++k) {
      seed = seed * 1103515245u + 12345u;
      // The higher bits are used because the low bits of such a generator repeat quickly. One is
      // taken off sizeof so that the terminator is never picked.
      text += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
    }
    Label l(text.c_str());
    if (l.ok) {
      EXPECT_TRUE(l.t.element > 0 && l.t.element < 300) << text;
    } else {
      EXPECT_EQ(l.t.list, 0u) << text;
      EXPECT_EQ(l.t.value, 0u) << text;
    }
  }
  // Label passes on only the first 127 of the 200 letters, and that text is refused as well.
  Label longText(std::string(200, 'C').c_str());
  EXPECT_EQ(longText.ok, 0);
}

// Inside the brackets 0 is stored as -1 and "*" as -2, while a plain count such as "s3" is stored
// as 3. The letters r, s and u stand for ring bonds, substituents and unsaturation.
TEST(TypedLabel, QueryReactionAndValueSuffixes) {
  Label q("C(r0,s*,u)");
  ASSERT_EQ(q.ok, 1);
  EXPECT_EQ(q.t.rbcount, -1);
  EXPECT_EQ(q.t.substcount, -2);
  EXPECT_NE(q.t.flags & kAtomUnsat, 0u);
  EXPECT_EQ(q.t.attrMask & (kAttrUnsat | kAttrRingBonds | kAttrSubstCount),
            kAttrUnsat | kAttrRingBonds | kAttrSubstCount);
  // Query fields not given are switched off on the atom.
  Label r("C(s3)");
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.t.substcount, 3);
  EXPECT_EQ(r.t.attrMask & (kAttrUnsat | kAttrRingBonds), 0u);

  // A dot followed by a reaction word is not the radical mark: "C." alone gives radical 2, but
  // here the radical stays 0.
  Label inv("C.inv.");
  ASSERT_EQ(inv.ok, 1);
  EXPECT_EQ(inv.Rxn(), 1u);
  EXPECT_EQ(inv.t.rad, 0);
  EXPECT_EQ(inv.t.flags & kAtomExactChange, 0u);
  Label ext("C.inv,ext.");
  ASSERT_EQ(ext.ok, 1);
  EXPECT_EQ(ext.Rxn(), 1u);
  EXPECT_NE(ext.t.flags & kAtomExactChange, 0u);
  EXPECT_NE(ext.t.attrMask & kAttrExactChange, 0u);
  // The closing dot ends the suffix, so the charge behind it is still read.
  Label ret("N.ret.+");
  ASSERT_EQ(ret.ok, 1);
  EXPECT_EQ(ret.Rxn(), 2u);
  EXPECT_EQ(ret.t.chg, 1);

  Label v("C<12.5>");
  ASSERT_EQ(v.ok, 1);
  char buf[32] = {0};
  ASSERT_NE(v.t.value, 0u);
  // The copy gets a block of its own. The template's is freed by its destructor and this one by
  // hand at the end, so the two must not share a block.
  SkAtom copy{};
  SkCopyAtomValueText(&v.t, &copy);
  Holder h;
  int32_t a = AddAtomObj(h.s, {0, 0});
  // Takes the value text through the attribute mask onto a real atom, where it is read back.
  SkCopyAtomAttrs(SkAtomItem(h.s, a), &v.t);
  ASSERT_EQ(SkGetAtomValueText(h.s, a, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "12.5");
  // The template shows it; applying a label keeps the atom's own switch.
  EXPECT_NE(v.t.flags & kAtomShowValue, 0u);
  EXPECT_EQ(v.t.attrMask & kAttrShowValue, 0u);
  SkFreeAtomValueText(&copy);
}

// Kind 271 is an excluded list, 270 a list and 275 an R-group list. In an R-group list a number
// that is out of range or repeated is dropped rather than refused: "R1R33" keeps {1} and "r5R5"
// keeps {5}.
TEST(TypedLabel, AtomAndRGroupLists) {
  struct Case {
    const char* text;
    int32_t kind;
    std::vector<int32_t> members;
  };
  for (const Case& c : std::vector<Case>{{"NOT [C,N]", 271, {6, 7}},
                                         {"not[C,N]", 271, {6, 7}},
                                         {"[C,N,O]", 270, {6, 7, 8}},
                                         {"R1R2", 275, {1, 2}},
                                         {"R1R33", 275, {1}},
                                         {"r5R5", 275, {5}}}) {
    Label l(c.text);
    ASSERT_EQ(l.ok, 1) << c.text;
    EXPECT_EQ(l.t.element, c.kind) << c.text;
    EXPECT_EQ(l.List(), c.members) << c.text;
  }
}

// The result is the element or list kind, or -1 for a refused text. Blanks around the symbol and
// its case do not matter, so " cl " gives 17.
TEST(AtomSymbol, SymbolBoxes) {
  SkAtom a{};
  a.element = 8;
  EXPECT_EQ(ParseAtomSymbol(" cl ", &a), 17);
  EXPECT_EQ(ParseAtomSymbol("C(show)", &a), 6);
  EXPECT_NE(a.flags & kAtomShowCarbon, 0u);
  EXPECT_EQ(ParseAtomSymbol("c(HIDE)", &a), 6);
  EXPECT_EQ(a.flags & kAtomShowCarbon, 0u);
  EXPECT_EQ(ParseAtomSymbol("NOT [O,S]", &a), 271);
  // The two members must outlive the refused texts below, so a failed parse may not free or
  // replace the list first.
  EXPECT_EQ(SkGetAtomRecListCount(&a), 2);
  // An R-group or a list is no member of a list, however it is spelled.
  for (const char* bad : {"[C,R#]", "[C,L]", "[C,r#]", "[C,l]", "NOT [R#,N]"})
    EXPECT_EQ(ParseAtomSymbol(bad, &a), -1) << bad;
  EXPECT_EQ(ParseAtomSymbol("Zz", &a), -1);
  EXPECT_EQ(a.element, 271);  // unchanged
  EXPECT_EQ(SkGetAtomRecListCount(&a), 2);
  FreeAtomResources(&a);
}

// One carbon is taken through a chain of states, each step building on the flags and bonds left by
// the one before. The record is looked up again after an object is added, rather than kept across
// the call.
TEST(LabelVisibility, CarbonRules) {
  Holder h;
  int32_t c = AddAtomObj(h.s, {0, 0});
  SkAtom* a = SkAtomItem(h.s, c);
  EXPECT_EQ(AtomRecLabelShown(a), 1);  // a lone carbon
  int32_t o = AddAtomObj(h.s, {200, 0});
  AddBondObj(h.s, 1, c, o);
  a = SkAtomItem(h.s, c);
  // Clears the two-bit hydrogen display field, so the carbon with one bond has no reason left to
  // show a label.
  a->flags &= ~(3u << kAtomShiftHShow);
  EXPECT_EQ(AtomRecLabelShown(a), 0);
  SkAtomSetField(&a->flags, kAtomShiftHShow, 3, 2);
  EXPECT_EQ(ShowsImplicitHydrogens(a), 1);
  EXPECT_EQ(AtomRecLabelShown(a), 1);  // CH3 shown
  SkAtomSetField(&a->flags, kAtomShiftHPos, 0xF, 5);
  EXPECT_EQ(AtomRecLabelShown(a), 0);  // hydrogens as a dot
  SkAtomSetField(&a->flags, kAtomShiftHPos, 0xF, 0);
  // The second bond makes the carbon a middle atom. Its hydrogen setting is still 2, yet the
  // hydrogens are no longer shown.
  AddBondObj(h.s, 1, c, AddAtomObj(h.s, {0, 200}));
  a = SkAtomItem(h.s, c);
  EXPECT_EQ(ShowsImplicitHydrogens(a), 0);  // two bonds
  EXPECT_EQ(AtomRecLabelShown(a), 0);
  SkSetAtomValueText(h.s, c, "x");
  a = SkAtomItem(h.s, c);
  EXPECT_EQ(AtomRecLabelShown(a), 0);  // a value text alone
  // The stored text counts as an annotation only with this switch on.
  a->flags |= kAtomShowValue;
  EXPECT_EQ(SkAtomHasAnnotations(a), 1);
  // The blank alias wins over the value text and over the stereo care mark, so nothing is drawn.
  a->flags |= kAtomBlankAlias | kAtomStereoCare;
  EXPECT_EQ(AtomRecLabelShown(a), 0);
  EXPECT_EQ(SkAtomHasAnnotations(a), 0);
  EXPECT_EQ(IsAtomLabelShown(h.s, o), 0);  // a terminal carbon
}

TEST(LabelVisibility, MapNumbersFollowTheDisplayMode) {
  SkAtom a{};
  a.element = kElemCarbon;
  // With two bonds the carbon shows no label of its own, so the map number is the only thing that
  // could be drawn.
  a.bondCount = 2;
  a.aamapNum = 3;
  *GetShowAtomMapsPtr() = 0;
  EXPECT_EQ(SkAtomDrawsExtras(&a), 0);
  // Mode 1 shows and mode 0 hides map numbers whatever the global switch says; mode -1 follows the
  // switch. Each override is tried against the opposite switch value. A map number of 0 is not
  // shown even when display is on.
  SetMapNumberDisplay(1);
  EXPECT_EQ(SkAtomDrawsExtras(&a), 1);
  SetMapNumberDisplay(0);
  *GetShowAtomMapsPtr() = 1;
  EXPECT_EQ(SkAtomMapNumberShown(&a), 0);
  SetMapNumberDisplay(-1);
  EXPECT_EQ(SkAtomMapNumberShown(&a), 1);
  a.aamapNum = 0;
  EXPECT_EQ(SkAtomMapNumberShown(&a), 0);
}

}  // namespace
