// Atom lists and R-group lists: their text, and their records in the
// binary and text forms of the sketch file.
#include "core/files/tests/temp_home.h"
#include "core/memory/small_alloc.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_list_text.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// List positions count from 1, so the loop includes the count itself.
std::vector<int32_t> ListOf(Sketch* s, int32_t atom) {
  std::vector<int32_t> v;
  for (int32_t k = 1; k <= SkGetAtomListCount(s, atom); ++k) v.push_back(SkGetAtomListElement(s, atom, k));
  return v;
}

// The atoms of a tree in item order; reading puts fragments into groups.
struct AtomRef {
  // An item index means something only together with the sketch that holds it, so the two are kept
  // as a pair.
  Sketch* s;
  int32_t i;
};
// Goes depth first: a group's atoms are added where the group stands among the items, before the
// items that follow it.
void CollectAtoms(Sketch* s, std::vector<AtomRef>& out) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type == kObjAtom) out.push_back({s, i});
    if (Sketch* c = GetObjChildSketch(s, i)) CollectAtoms(c, out);
  }
}
std::vector<AtomRef> Atoms(Sketch* s) {
  std::vector<AtomRef> v;
  CollectAtoms(s, v);
  return v;
}

int32_t MakeListAtom(Sketch* s, int32_t kind, std::vector<int32_t> elements) {
  int32_t a = AddAtomObj(s, {100, 100});
  // The block is made even when no elements follow, so an empty list differs from an atom without
  // a list and is written as "[]".
  SkNewAtomList(s, a);
  for (int32_t e : elements) SkAddAtomListElement(s, a, e);
  // The kind is written last and through a fresh lookup, so it holds whatever the list calls did
  // to the record.
  AtomRec(s, a)->element = kind;
  return a;
}

std::string Text(Sketch* s, int32_t a, int32_t size = 64) {
  // The buffer has one byte more than the formatter is told about. It starts filled with "x", so
  // an untouched buffer reads as a row of x, and the extra zero ends the string when the text
  // fills all of size.
  std::vector<char> buf(static_cast<size_t>(size) + 1, 'x');
  buf[static_cast<size_t>(size)] = 0;
  SkFormatAtomList(s, a, buf.data(), size);
  return buf.data();
}

TEST(AtomListText, FormatsListsAndExcludedLists) {
  SketchHolder s(NewSketch(4));
  EXPECT_EQ(Text(s, MakeListAtom(s, kElemList, {7, 8, 16})), "[N,O,S]");
  EXPECT_EQ(Text(s, MakeListAtom(s, kElemNotList, {9, 17})), "NOT [F,Cl]");
  EXPECT_EQ(Text(s, MakeListAtom(s, kElemList, {})), "[]");
  // The text is cut at size characters.
  EXPECT_EQ(Text(s, MakeListAtom(s, kElemList, {7, 8, 16}), 4), "[N,O");
  // Without a list block nothing at all is written.
  int32_t plain = AddAtomObj(s, {0, 0});
  EXPECT_EQ(Text(s, plain, 3), "xxx");
  // Starts with other text to show that an R-group formatter given no list writes an empty string,
  // unlike the atom list formatter above.
  char r[16] = "old";
  FormatRGroupList(AtomRec(s, plain), r, 15);
  EXPECT_STREQ(r, "");
  FormatRGroupList(AtomRec(s, MakeListAtom(s, kElemRGroup, {1, 2})), r, 15);
  EXPECT_STREQ(r, "R1R2");
}

// Unknown names are counted and skipped without refusing the text: "[C,Xx]" keeps carbon and
// counts 1. Empty brackets also count as 1. Names match in either case, but full names such as
// "Carbon" do not. The same atom is used throughout, so each accepted text must replace the
// previous list.
TEST(AtomListText, ParsesBracketedLists) {
  SketchHolder s(NewSketch(4));
  int32_t a = AddAtomObj(s, {0, 0});
  struct Case {
    const char* text;
    int32_t kind;
    std::vector<int32_t> members;
    int unknown;
  } good[] = {
      {"NOT [C,N]", kElemNotList, {6, 7}, 0},   {"not [ Br , I ]", kElemNotList, {35, 53}, 0},
      {"[ C , N ]", kElemList, {6, 7}, 0},      {"[C,Xx]", kElemList, {6}, 1},
      {"[]", kElemList, {}, 1},                 {"[c,CL,Gly]", kElemList, {6, 17, 108}, 0},
      {"[C,Carbon]", kElemList, {6}, 1},
  };
  for (const Case& c : good) {
    SCOPED_TRACE(c.text);
    int unknown = 0;
    ASSERT_EQ(SkParseAtomListText(s, a, c.text, &unknown), 1);
    EXPECT_EQ(AtomRec(s, a)->element, c.kind);
    EXPECT_EQ(ListOf(s, a), c.members);
    EXPECT_EQ(unknown, c.unknown);
  }
  // Gives the atom a known list before the refusals, and shows that the count of unknown names may
  // be left out.
  ASSERT_EQ(SkParseAtomListText(s, a, "NOT [ Br , I ]", nullptr), 1);
  for (const char* bad : {"N", "C,N", "[C,N", "[N,O] extra", "NOT N"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(SkParseAtomListText(s, a, bad, nullptr), 0);
    // A refused text leaves the atom as it was.
    EXPECT_EQ(AtomRec(s, a)->element, kElemNotList);
    EXPECT_EQ(ListOf(s, a), (std::vector<int32_t>{35, 53}));
  }
}

// The three lists differ in kind and members, so a mix-up of order or kind on reading shows.
Sketch* MakeListSketch() {
  Sketch* s = NewSketch(8);
  MakeListAtom(s, kElemList, {7, 8});
  MakeListAtom(s, kElemNotList, {6, 15, 16});
  MakeListAtom(s, kElemRGroup, {1, 3});
  return s;
}

// Returns void because gtest's ASSERT macros need it; a failed one leaves this function only, not
// the test that called it.
void ExpectLists(Sketch* r) {
  auto atoms = Atoms(r);
  ASSERT_EQ(atoms.size(), 3u);
  EXPECT_EQ(AtomRec(atoms[0].s, atoms[0].i)->element, kElemList);
  EXPECT_EQ(ListOf(atoms[0].s, atoms[0].i), (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(AtomRec(atoms[1].s, atoms[1].i)->element, kElemNotList);
  EXPECT_EQ(ListOf(atoms[1].s, atoms[1].i), (std::vector<int32_t>{6, 15, 16}));
  EXPECT_EQ(AtomRec(atoms[2].s, atoms[2].i)->element, kElemRGroup);
  EXPECT_EQ(ListOf(atoms[2].s, atoms[2].i), (std::vector<int32_t>{1, 3}));
}

TEST(AtomListText, ListsRoundTripThroughBufferAndTextForm) {
  TempHome home;
  SketchHolder s(MakeListSketch());
  int32_t n = 0;
  uint8_t* p = PackSketchToBuffer(s, &n);
  ASSERT_NE(p, nullptr);
  SketchHolder b(UnpackSketchFromBuffer(p, n));
  // The buffer belongs to the caller. It is freed before the lists are compared, so the sketch
  // read from it must not point into it.
  qelfree(p);
  ASSERT_NE(b.s, nullptr);
  ExpectLists(b);
  std::string tgf = home.path() + "/lists.tgf";
  ASSERT_EQ(WriteSketchText(s, tgf.c_str()), 1);
  SketchHolder t(ReadSketchText(tgf.c_str()));
  ASSERT_NE(t.s, nullptr);
  ExpectLists(t);
}

// Records of one atom: "$Atom_symbol:" with a list text and then
// "$Atom_list:" with other elements.
std::vector<uint8_t> SymbolThenListStream(const std::string& symbol) {
  std::vector<uint8_t> v{1, 3, 0, 4, 2, 4, 0, 1, 0, 3, 3, 0, 33};
  v.push_back(232);
  // The count covers its own two bytes, the length byte and the text: the 9 characters of "NOT
  // [N,O]" give 12. The high byte is fixed at 0, so the text may have at most 252 characters.
  v.push_back(static_cast<uint8_t>(3 + symbol.size()));
  v.push_back(0);
  v.push_back(static_cast<uint8_t>(symbol.size()));
  v.insert(v.end(), symbol.begin(), symbol.end());
  v.insert(v.end(), {24, 7, 0, 2, 9, 0, 17, 0});  // F, Cl
  v.insert(v.end(), {20, 2, 0});
  return v;
}

// The two records disagree on purpose. With a list text the members are N and O and the later F
// and Cl are ignored; with the plain symbol "C" the list record applies and the atom becomes a
// list of F and Cl.
TEST(AtomListText, SymbolRecordWinsOverTheListRecord) {
  auto v = SymbolThenListStream("NOT [N,O]");
  SketchHolder r(UnpackSketchFromBuffer(v.data(), static_cast<int32_t>(v.size())));
  ASSERT_NE(r.s, nullptr);
  auto a = Atoms(r);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(AtomRec(a[0].s, a[0].i)->element, kElemNotList);
  EXPECT_EQ(ListOf(a[0].s, a[0].i), (std::vector<int32_t>{7, 8}));
  // Without a usable list text the list record builds the list.
  auto w = SymbolThenListStream("C");
  SketchHolder q(UnpackSketchFromBuffer(w.data(), static_cast<int32_t>(w.size())));
  ASSERT_NE(q.s, nullptr);
  auto b = Atoms(q);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(AtomRec(b[0].s, b[0].i)->element, kElemList);
  EXPECT_EQ(ListOf(b[0].s, b[0].i), (std::vector<int32_t>{9, 17}));
}

TEST(AtomListText, ListCountBeyondTheInputFailsTheRead) {
  // The list record gives a count of 200 but carries a single element. The whole read must return
  // null, not a sketch with a shortened list.
  std::vector<uint8_t> v{1, 3, 0, 4, 2, 4, 0, 1, 0, 3, 3, 0, 33, 24, 5, 0, 200, 7, 0, 20, 2, 0};
  EXPECT_EQ(UnpackSketchFromBuffer(v.data(), static_cast<int32_t>(v.size())), nullptr);
}

}  // namespace
