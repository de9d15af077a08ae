// The tagged sketch file: exact bytes of an empty sketch, round trips of a
// molecule with graphics through the binary, buffer and text forms, and
// the reader's handling of damaged and crafted streams.
#include "core/files/binary_files.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "core/files/directories.h"
#include "platform/platform.h"
#include "core/files/tests/temp_home.h"
#include "core/memory/small_alloc.h"
#include "platform/resources.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/obj_ops.h"
#include "sketch/geometry/point_array.h"
#include "sketch/seams/sketch_file_seam.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/model/item_texts.h"
#include "sketch/file/item_ordering.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/query3d/feature3d_basis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::vector<uint8_t> Pack(Sketch* s) {
  int32_t n = 0;
  uint8_t* p = PackSketchToBuffer(s, &n);
  if (!p) return {};
  std::vector<uint8_t> v(p, p + n);
  qelfree(p);
  return v;
}

// The bytes of the default font record: face, size word, style byte.
std::vector<uint8_t> FontRecord() {
  FontSpec f;
  GetDefaultFontSpec(&f);
  std::vector<uint8_t> v{0x0B};
  std::string face = f.faceName;
  int32_t len = 2 + 1 + static_cast<int32_t>(face.size()) + 2 + 1;
  v.push_back(static_cast<uint8_t>(len));
  v.push_back(0);
  v.push_back(static_cast<uint8_t>(face.size()));
  v.insert(v.end(), face.begin(), face.end());
  v.push_back(static_cast<uint8_t>(f.fontSize));
  v.push_back(static_cast<uint8_t>(f.fontSize >> 8));
  v.push_back(static_cast<uint8_t>(f.fontStyle));
  return v;
}

std::vector<uint8_t> EmptySketchBytes(bool buffer) {
  SkFileAttributes a;
  GetCurrentFileAttributes(&a);
  std::vector<uint8_t> v{0x01, 0x03, 0x00, 0x04, 0x02, 0x04, 0x00, 0x00, 0x00};
  if (buffer) v.insert(v.end(), {0x61, 0x03, 0x00, 0x00});
  v.insert(v.end(), {0x58, 0x05, 0x00, static_cast<uint8_t>(a.penColor), static_cast<uint8_t>(a.penColor >> 8),
                     static_cast<uint8_t>(a.penColor >> 16)});
  v.insert(v.end(), {0x59, 0x05, 0x00, static_cast<uint8_t>(a.fillColor),
                     static_cast<uint8_t>(a.fillColor >> 8), static_cast<uint8_t>(a.fillColor >> 16)});
  auto font = FontRecord();
  v.insert(v.end(), font.begin(), font.end());
  v.insert(v.end(), {0x14, 0x02, 0x00});
  return v;
}

TEST(SketchFile, EmptySketchBytesStreamedAndBuffered) {
  TempHome home;
  SketchHolder s(NewSketch(4));
  SetMolfileName("");
  SetMolfileComment("");
  std::string path = home.path() + "/empty.skc";
  ASSERT_EQ(SaveSketchFileStream(s, path.c_str()), 1);
  EXPECT_EQ(ReadAll(path), EmptySketchBytes(false));
  EXPECT_EQ(Pack(s), EmptySketchBytes(true));

  SketchHolder a(ReadSketchFileEx(path.c_str(), kQELDirDocument));
  ASSERT_NE(a.s, nullptr);
  EXPECT_EQ(a->itemCount, 0);
  auto bytes = Pack(s);
  SketchHolder b(UnpackSketchFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size())));
  ASSERT_NE(b.s, nullptr);
  EXPECT_EQ(b->itemCount, 0);
}

// A molecule with charged atoms, wedge and double bonds, an SRU S-group with
// brackets, a data S-group, a text, a polygon and a nested mol group.
Sketch* MakeRichSketch() {
  Sketch* s = NewSketch(16);
  auto atoms = AddChain(s, 4, 1000, 1000);
  AtomRec(s, atoms[1])->chg = -3;
  AtomRec(s, atoms[2])->element = 7;
  AtomRec(s, atoms[2])->chg = 1;
  AtomRec(s, atoms[3])->msdif = -2;
  AtomRec(s, atoms[0])->rbcount = -1;
  int32_t b0 = AtomRec(s, atoms[1])->bonds[0];
  BondRec(s, b0)->typeWord |= 1u << 17;  // wedge up
  int32_t b1 = SkGetBondBetweenAtoms(s, atoms[1], atoms[2]);
  BondRec(s, b1)->typeWord = (BondRec(s, b1)->typeWord & ~0xFF00u) | (2u << 8);
  int32_t b2 = SkGetBondBetweenAtoms(s, atoms[2], atoms[3]);
  BondRec(s, b2)->typeWord |= 14u << 27;  // a reacting-centre code without a symbol
  int32_t g = AddSgroupObj(s);
  SkSgroupSetType(SkRec<SkSgroup>(s, g), 3);
  SkAddSgroupEntry(s, g, b0, atoms[1]);
  SkAddSgroupMemberAtom(s, g, atoms[2]);
  auto* sg = SkRec<SkSgroup>(s, g);
  sg->numBrackets = 2;
  int32_t br[2][4] = {{900, 900, 900, 1100}, {1800, 900, 1800, 1100}};
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 4; ++j) SkSgroupSlots(sg)[k].bracket[j] = br[k][j];
  sg->sruLabel = 'n';
  int32_t d = AppendObjOfType(s, kObjDataSgroup);
  auto* ds = SkRec<SkDataSgroup>(s, d);
  std::strcpy(ds->fieldName, "MW");
  std::strcpy(ds->units, "g/mol");
  ds->fieldType = 1;
  ds->tagAlign = 3;
  ds->memberCount = 2;
  ds->members = qelGlobalAlloc(8);
  auto* m = static_cast<int32_t*>(QELGlobalLock(ds->members));
  m[0] = atoms[0];
  m[1] = atoms[1];
  QELGlobalUnlock(ds->members);
  SetTextObjText(s, d, EditTextFromStr("123.4"));
  AddTextObj(s, {100, 100, 400, 200}, EditTextFromStr("Hello"));
  QELGlobalHandle pts = NewPointArray(3);
  SkPoint* p = LockObjPoints(pts, nullptr);
  p[0] = {10, 10};
  p[1] = {200, 30};
  p[2] = {50, 300};
  QELGlobalUnlock(pts);
  int32_t poly = AddPolylineObj(s, 1, pts);
  SkHeader(s, poly)->penColor = 0x0000FF;
  Sketch* inner = NewSketch(4);
  AddChain(inner, 2, 3000, 3000);
  AddContainerObj(s, inner, kObjMolGroup);
  return s;
}

void ExpectSameItems(Sketch* a, Sketch* b) {
  ASSERT_EQ(a->itemCount, b->itemCount);
  for (int32_t i = 0; i < a->itemCount; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(a->items[i].type, b->items[i].type);
    int32_t t = a->items[i].type;
    if (t == kObjAtom) {
      auto* x = AtomRec(a, i);
      auto* y = AtomRec(b, i);
      EXPECT_EQ(x->element, y->element);
      EXPECT_EQ(x->chg, y->chg);
      EXPECT_EQ(x->msdif, y->msdif);
      EXPECT_EQ(x->rbcount, y->rbcount);
      EXPECT_EQ(x->xInt, y->xInt);
      EXPECT_EQ(x->yInt, y->yInt);
      EXPECT_EQ(x->attachLen, y->attachLen);
    } else if (t == kObjBond) {
      EXPECT_EQ(BondRec(a, i)->atom1, BondRec(b, i)->atom1);
      EXPECT_EQ(BondRec(a, i)->atom2, BondRec(b, i)->atom2);
      EXPECT_EQ(BondRec(a, i)->typeWord & 0xFFFFFF00u, BondRec(b, i)->typeWord & 0xFFFFFF00u);
    } else if (t == kObjSgroup) {
      auto* x = SkRec<SkSgroup>(a, i);
      auto* y = SkRec<SkSgroup>(b, i);
      EXPECT_EQ(SkSgroupTypeOf(x), SkSgroupTypeOf(y));
      EXPECT_EQ(x->natch, y->natch);
      EXPECT_EQ(x->numXBonds, y->numXBonds);
      EXPECT_EQ(x->numBrackets, y->numBrackets);
      EXPECT_EQ(x->sruLabel, y->sruLabel);
      for (int32_t k = 0; k < x->natch; ++k) {
        EXPECT_EQ(SkSgroupSlots(x)[k].bond, SkSgroupSlots(y)[k].bond);
        EXPECT_EQ(SkSgroupSlots(x)[k].atom, SkSgroupSlots(y)[k].atom);
      }
      for (int32_t k = 0; k < x->numBrackets; ++k)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(SkSgroupSlots(x)[k].bracket[j], SkSgroupSlots(y)[k].bracket[j]);
    } else if (t == kObjDataSgroup) {
      auto* x = SkRec<SkDataSgroup>(a, i);
      auto* y = SkRec<SkDataSgroup>(b, i);
      EXPECT_STREQ(x->fieldName, y->fieldName);
      EXPECT_STREQ(x->units, y->units);
      EXPECT_EQ(x->fieldType, y->fieldType);
      EXPECT_EQ(x->tagAlign, y->tagAlign);
      ASSERT_EQ(x->memberCount, y->memberCount);
      // The objects it is attached to, by the same item indices.
      EXPECT_EQ(Get3DBasisList(a, i), Get3DBasisList(b, i));
      char u[32], v[32];
      EditTextToStr(GetTextObjText(a, i), u, 32);
      EditTextToStr(GetTextObjText(b, i), v, 32);
      EXPECT_STREQ(u, v);
    } else if (t == kObjText) {
      char u[32], v[32];
      EditTextToStr(GetTextObjText(a, i), u, 32);
      EditTextToStr(GetTextObjText(b, i), v, 32);
      EXPECT_STREQ(u, v);
    } else if (t == kObjPolygon) {
      int32_t n1 = 0, n2 = 0;
      auto h1 = static_cast<QELGlobalHandle>(SkHeader(a, i)->typeWords[0]);
      auto h2 = static_cast<QELGlobalHandle>(SkHeader(b, i)->typeWords[0]);
      SkPoint* p1 = LockObjPoints(h1, &n1);
      SkPoint* p2 = LockObjPoints(h2, &n2);
      ASSERT_EQ(n1, n2);
      for (int32_t k = 0; k < n1; ++k) EXPECT_TRUE(p1[k].x == p2[k].x && p1[k].y == p2[k].y);
      QELGlobalUnlock(h1);
      QELGlobalUnlock(h2);
      EXPECT_EQ(SkHeader(a, i)->penColor, SkHeader(b, i)->penColor);
    } else if (t == kObjMolGroup) {
      Sketch* c1 = GetObjChildSketch(a, i);
      Sketch* c2 = GetObjChildSketch(b, i);
      ASSERT_TRUE(c1 && c2);
      ExpectSameItems(c1, c2);
    }
  }
}

TEST(SketchFile, RichSketchRoundTripsThroughEveryForm) {
  TempHome home;
  SketchHolder s(MakeRichSketch());
  // Through a buffer.
  auto bytes = Pack(s);
  ASSERT_FALSE(bytes.empty());
  SketchHolder a(UnpackSketchFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size())));
  ASSERT_NE(a.s, nullptr);
  // Reading groups fragments: compare with the same grouping of the original.
  auto again = Pack(a);
  SketchHolder a2(UnpackSketchFromBuffer(again.data(), static_cast<int32_t>(again.size())));
  ASSERT_NE(a2.s, nullptr);
  ExpectSameItems(a, a2);
  EXPECT_EQ(Pack(a2), again);
  // Through a binary file and the text form.
  std::string skc = home.path() + "/rich.skc";
  std::string tgf = home.path() + "/rich.tgf";
  ASSERT_EQ(SaveSketchFile(a, skc.c_str()), 1);
  SketchHolder f(ReadSketchFileEx(skc.c_str(), kQELDirDocument));
  ASSERT_NE(f.s, nullptr);
  ExpectSameItems(a, f);
  ASSERT_EQ(WriteSketchText(a, tgf.c_str()), 1);
  SketchHolder t(ReadSketchText(tgf.c_str()));
  ASSERT_NE(t.s, nullptr);
  ExpectSameItems(a, t);
  // A bare name, as a PL program gives one, is kept in the document folder.
  char before[kQELLongPath + 1] = "";
  QELGetDirStr(before, kQELDirDocument);
  std::string docs = home.Folder("docs") + "/";
  ASSERT_EQ(QELSetDirStr(docs.c_str(), kQELDirDocument), 1);
  int saved = SaveSketchFile(a, "bare.skc");
  // A bare name without an extension gets the sketch file's, or the text
  // form's.
  int savedPlain = SaveSketchFile(a, "plain");
  int wrotePlain = WriteSketchText(a, "plaintext");
  SketchHolder d(ReadDrawSketch("bare.skc"));
  if (d.s) ExpectSameItems(a, d);
  // Written last: the molfile writer groups the sketch it writes.
  int savedMolfile = d.s ? SaveSketchAsMolfile(d, "bare.mol") : 0;
  if (before[0] != '\0') QELSetDirStr(before, kQELDirDocument);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(savedMolfile, 1);
  EXPECT_NE(d.s, nullptr);
  EXPECT_TRUE(std::ifstream(docs + "bare.skc").good());
  EXPECT_TRUE(std::ifstream(docs + "bare.mol").good());
  EXPECT_EQ(savedPlain, 1);
  EXPECT_TRUE(std::ifstream(docs + "plain.skc").good());
  EXPECT_EQ(wrotePlain, 1);
  EXPECT_TRUE(std::ifstream(docs + "plaintext.tgf").good());
}

TEST(SketchFile, TextFormLayout) {
  TempHome home;
  SketchHolder s(NewSketch(4));
  AddRectObj(s, {0, 0, 100, 100});
  std::string tgf = home.path() + "/r.tgf";
  ASSERT_EQ(WriteSketchText(s, tgf.c_str()), 1);
  auto raw = ReadAll(tgf);
  std::string text(raw.begin(), raw.end());
  EXPECT_EQ(text.substr(0, 11), "\n$Version: ");
  EXPECT_NE(text.find("\n\n$Obj: rect "), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 13), "$Endsketch: \n");
}

std::vector<uint8_t> Record(int tag, std::vector<uint8_t> payload) {
  std::vector<uint8_t> v;
  if (tag >= 255) {
    v.push_back(255);
    v.push_back(static_cast<uint8_t>(tag - 254));
  } else {
    v.push_back(static_cast<uint8_t>(tag));
  }
  size_t len = payload.size() + 2;
  v.push_back(static_cast<uint8_t>(len));
  v.push_back(static_cast<uint8_t>(len >> 8));
  v.insert(v.end(), payload.begin(), payload.end());
  return v;
}

// Appends one record to a byte stream.
void Append(std::vector<uint8_t>* v, int tag, std::vector<uint8_t> payload) {
  auto r = Record(tag, std::move(payload));
  v->insert(v->end(), r.begin(), r.end());
}

Sketch* ReadBytes(const std::vector<uint8_t>& v) {
  return UnpackSketchFromBuffer(v.data(), static_cast<int32_t>(v.size()));
}

// The first atom of a sketch, also inside a molecule group.
SkAtom* FirstAtom(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (s->items[i].type == kObjAtom) return AtomRec(s, i);
    if (s->items[i].type == kObjMolGroup)
      if (SkAtom* a = FirstAtom(GetObjChildSketch(s, i))) return a;
  }
  return nullptr;
}

// Signed atom values travel as a byte with an offset: the bytes of a file
// another program wrote read as the same values, and ours are written so.
TEST(SketchFile, SignedAtomValuesTravelWithTheirOffsets) {
  struct Case {
    const char* what;
    int8_t SkAtom::*field;
    int8_t value;
    uint8_t tag, byte;
  } cases[] = {
      {"charge -3", &SkAtom::chg, -3, 27, 13},
      {"charge +1", &SkAtom::chg, 1, 27, 17},
      {"mass difference -2", &SkAtom::msdif, -2, 29, 17},
      {"ring bond count -1", &SkAtom::rbcount, -1, 31, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SketchHolder s(NewSketch(4));
    auto atoms = AddChain(s, 2, 1000, 1000);
    AtomRec(s, atoms[0])->*c.field = c.value;
    auto bytes = Pack(s);
    const uint8_t record[] = {c.tag, 3, 0, c.byte};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(record), std::end(record));
    ASSERT_NE(at, bytes.end());
    SketchHolder read(ReadBytes(bytes));
    ASSERT_NE(FirstAtom(read), nullptr);
    EXPECT_EQ(FirstAtom(read)->*c.field, c.value);
    // One more in the byte reads as one more.
    at[3] = static_cast<uint8_t>(c.byte + 1);
    SketchHolder next(ReadBytes(bytes));
    ASSERT_NE(FirstAtom(next), nullptr);
    EXPECT_EQ(FirstAtom(next)->*c.field, c.value + 1);
  }
}

// The display flags of an atom travel as a record only when they differ
// from those of an atom that shows no number, valence, value or carbon
// label, the atom every drawing is full of.
TEST(SketchFile, AtomDisplayFlagsAreWrittenOnlyWhenSet) {
  struct Case {
    const char* what;
    int32_t code;
    bool longer;
  } cases[] = {
      {"nothing shown", 0xC, false},
      {"number shown", 0xE, true},
      {"carbon label shown", 0x2C, true},
  };
  SketchHolder plain(NewSketch(4));
  for (int32_t a : AddChain(plain, 2, 1000, 1000)) SkSetAtomDisplayFlags(plain, a, 0xC);
  const size_t plainSize = Pack(plain).size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SketchHolder s(NewSketch(4));
    auto atoms = AddChain(s, 2, 1000, 1000);
    SkSetAtomDisplayFlags(s, atoms[0], c.code);
    SkSetAtomDisplayFlags(s, atoms[1], 0xC);
    auto bytes = Pack(s);
    EXPECT_EQ(bytes.size() > plainSize, c.longer);
    SketchHolder read(ReadBytes(bytes));
    ASSERT_NE(FirstAtom(read), nullptr);
    EXPECT_EQ((FirstAtom(read)->flags & kAtomShowNumber) != 0, (c.code & 0x2) != 0);
    EXPECT_EQ((FirstAtom(read)->flags & kAtomShowCarbon) != 0, (c.code & 0x20) != 0);
  }
}

// The first item of a type, also inside a molecule group: its sketch and
// index.
std::pair<Sketch*, int32_t> FirstOfType(Sketch* s, int32_t type) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (s->items[i].type == type) return {s, i};
    if (s->items[i].type == kObjMolGroup) {
      auto found = FirstOfType(GetObjChildSketch(s, i), type);
      if (found.first) return found;
    }
  }
  return {nullptr, -1};
}

// Marks of bonds and S-groups travel as records of their own: a ring bond
// of type 3 or below as record 42 ("$Bond_topo:", 1 aromatic, 2 ring),
// for the programs that
// read the file (this reader perceives the rings anew), and the S-group
// that holds a template's attachment point as record 61
// ("$SGroupAtchPt:"), which reads back as the same mark.
TEST(SketchFile, BondAndSgroupMarksTravelAsTheirRecords) {
  constexpr uint32_t kAromaticMark = 1u << kBondShiftAromState, kRingMark = 1u << kBondShiftRingState;
  struct Case {
    const char* what;
    int32_t bondType;
    uint32_t bondMarks;
    bool sgroupMark;
    std::vector<uint8_t> record;
    bool written;
  } cases[] = {
      {"aromatic bond", 1, kAromaticMark | kRingMark, false, {42, 3, 0, 1}, true},
      {"ring bond", 1, kRingMark, false, {42, 3, 0, 2}, true},
      {"triple ring bond", 3, kRingMark, false, {42, 3, 0, 2}, true},
      {"ring bond of type 4", 4, kRingMark, false, {42, 3, 0, 2}, false},
      {"chain bond", 1, 0, false, {42, 3, 0, 2}, false},
      {"attachment-point S-group", 1, 0, true, {61, 2, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SketchHolder s(NewSketch(8));
    auto atoms = AddChain(s, 3, 1000, 1000);
    int32_t bond = AtomRec(s, atoms[0])->bonds[0];
    SkSetBondType(s, bond, c.bondType);
    BondRec(s, bond)->typeWord |= c.bondMarks;
    int32_t g = AddSgroupObj(s);
    SkSgroupSetType(SkRec<SkSgroup>(s, g), 3);
    SkAddSgroupMemberAtom(s, g, atoms[1]);
    if (c.sgroupMark) s->items[g].flags |= 0x20;
    auto bytes = Pack(s);
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), c.record.begin(), c.record.end()) != bytes.end(), c.written);
    SketchHolder read(ReadBytes(bytes));
    ASSERT_NE(read.s, nullptr);
    auto [gs, rg] = FirstOfType(read, kObjSgroup);
    ASSERT_NE(gs, nullptr);
    EXPECT_EQ(FindAtchPtSgroup(gs), c.sgroupMark ? rg : -1);
    // The entry's member mark travels in record 164: without it the atom
    // would read back as the inner end of a crossing bond.
    ASSERT_EQ(SkGetSgroupEntryCount(gs, rg), 1);
    EXPECT_EQ(SkIsSgroupMemberEntry(gs, rg, 0), 1);
  }
}

// The side a user chose for a double bond's second line (each press of
// the double bond tool on it moves it on: 1, 2, 3) and the crossed mark
// travel in records of their own; each reads back as it was chosen, and
// neither takes the other's place.
TEST(SketchFile, ADoubleBondKeepsTheSideChosenForIt) {
  struct Case {
    int presses;  // of the double bond tool after the first
    bool crossed;
    uint32_t side;
  } cases[] = {{1, false, 1}, {2, false, 2}, {3, false, 3}, {0, true, 0}, {2, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.presses << (c.crossed ? " crossed" : ""));
    SketchHolder s(NewSketch(8));
    auto atoms = AddChain(s, 3, 1000, 1000);
    int32_t bond = AtomRec(s, atoms[0])->bonds[0];
    SkSetBondType(s, bond, 2);
    for (int k = 0; k < c.presses; ++k) CycleDoubleBondSide(BondRec(s, bond));
    if (c.crossed) BondRec(s, bond)->displayWord |= kBondCrossed;
    ASSERT_EQ((BondRec(s, bond)->displayWord >> kBondShiftDblSide) & 3, c.side);
    SketchHolder read(ReadBytes(Pack(s)));
    ASSERT_NE(read.s, nullptr);
    auto [bs, rb] = FirstOfType(read, kObjBond);
    ASSERT_NE(bs, nullptr);
    const SkBond* b = SkRec<SkBond>(bs, rb);
    EXPECT_EQ((b->displayWord >> kBondShiftDblSide) & 3, c.side);
    EXPECT_EQ((b->displayWord & kBondCrossed) != 0, c.crossed);
  }
}

TEST(SketchFile, UnknownRecordsUpToOneHundredAndOne) {
  for (int count : {101, 102}) {
    SCOPED_TRACE(count);
    std::vector<uint8_t> v = Record(1, {4});
    auto tot = Record(2, {0, 0});
    v.insert(v.end(), tot.begin(), tot.end());
    for (int k = 0; k < count; ++k) {
      auto r = Record(99, {1, 2, 3});  // tag 99 has no row
      v.insert(v.end(), r.begin(), r.end());
    }
    auto end = Record(20, {});
    v.insert(v.end(), end.begin(), end.end());
    SketchHolder s(ReadBytes(v));
    EXPECT_EQ(s.s != nullptr, count == 101);
  }
}

// A stream cut short, or whose records take other lengths than their
// length words give, is marked damaged. A buffer keeps what was read; a
// file is refused, so that it never opens as a document that a save
// would write over.
TEST(SketchFile, ACutOrOverwrittenStreamIsDamagedAndItsFileRefused) {
  TempHome home;
  SketchHolder s(MakeRichSketch());
  auto bytes = Pack(s);
  ASSERT_GT(bytes.size(), 200u);
  SketchHolder whole(ReadBytes(bytes));
  ASSERT_NE(whole.s, nullptr);
  EXPECT_EQ(GetSketchReadDamaged(), 0);
  std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
  SketchHolder part(ReadBytes(cut));
  EXPECT_EQ(GetSketchReadDamaged(), 1);
  // A record whose handler reads two bytes where its length gives three.
  std::vector<uint8_t> v = Record(1, {4});
  Append(&v, 2, {0, 0, 0});
  Append(&v, 20, {});
  SketchHolder odd(ReadBytes(v));
  EXPECT_EQ(GetSketchReadDamaged(), 1);
  // Records whose length words wrapped (payloads of 65534 and 65535 bytes,
  // and one far beyond) are whole.
  for (int32_t n : {65530, 65531, 70000}) {
    SCOPED_TRACE(n);
    std::vector<uint8_t> big = Record(1, {4});
    Append(&big, 3, {11});
    std::vector<uint8_t> payload = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                                    static_cast<uint8_t>(n >> 16), 0};
    payload.resize(payload.size() + static_cast<size_t>(n), 0);
    Append(&big, 85, payload);
    Append(&big, 20, {});
    SketchHolder read(ReadBytes(big));
    EXPECT_EQ(GetSketchReadDamaged(), 0);
  }
  // Files: the binary form cut or overwritten, and the text form cut.
  std::string skc = home.path() + "/d.skc", tgf = home.path() + "/d.tgf";
  std::vector<uint8_t> noise(bytes.begin(), bytes.begin() + 64);
  uint32_t seed = 7;
  for (int k = 0; k < 2000; ++k) {
    seed = seed * 1103515245u + 12345u;
    noise.push_back(static_cast<uint8_t>(seed >> 24));
  }
  for (const auto& damaged : {cut, noise}) {
    std::ofstream(skc, std::ios::binary).write(reinterpret_cast<const char*>(damaged.data()),
                                               static_cast<std::streamsize>(damaged.size()));
    EXPECT_EQ(ReadSketchFileEx(skc.c_str(), kQELDirDocument), nullptr);
  }
  ASSERT_EQ(WriteSketchText(s, tgf.c_str()), 1);
  auto text = ReadAll(tgf);
  std::ofstream(tgf, std::ios::binary).write(reinterpret_cast<const char*>(text.data()),
                                             static_cast<std::streamsize>(text.size() - 20));
  EXPECT_EQ(ReadSketchText(tgf.c_str()), nullptr);
}

// A reaction plus is read as a text marked as a plus sign; "$Transparent:"
// clears the opaque flag of an item that has an opacity and leaves a line,
// which has none, as it was.
TEST(SketchFile, PlusSignsAndTransparentItemsAsRead) {
  std::vector<uint8_t> v;
  auto add = [&](int tag, std::vector<uint8_t> payload) { Append(&v, tag, std::move(payload)); };
  add(1, {4});
  add(2, {3, 0});
  add(3, {13});  // rxnplus
  add(3, {2});   // rect
  add(8, {});
  add(3, {4});   // line
  add(8, {});
  add(20, {});
  SketchHolder s(ReadBytes(v));
  ASSERT_NE(s.s, nullptr);
  ASSERT_EQ(s->itemCount, 3);
  EXPECT_EQ(s->items[0].type, kObjText);
  EXPECT_EQ(IsTextPlusSign(s, 0), 1);
  EXPECT_EQ(s->items[1].flags & kItemOpaque, 0u) << "the rectangle stays opaque";
  EXPECT_NE(s->items[2].flags & kItemOpaque, 0u) << "the line lost its opaque flag";
}

// The points of a circular arc make it curved again: a drawn-as-line flag
// read before them does not stand, one read after them does.
TEST(SketchFile, CircularArcPointsResetTheDrawnAsLineFlag) {
  for (bool lineFirst : {true, false}) {
    SCOPED_TRACE(lineFirst);
    std::vector<uint8_t> v;
    auto add = [&](int tag, std::vector<uint8_t> payload) { Append(&v, tag, std::move(payload)); };
    add(1, {4});
    add(2, {1, 0});
    add(3, {24});  // circ_arc
    if (lineFirst) add(243, {1});
    add(205, {0, 0, 0, 0, 50, 0, 206, 255, 100, 0, 0, 0, 50, 0, 100, 0});
    if (!lineFirst) add(243, {1});
    add(20, {});
    SketchHolder s(ReadBytes(v));
    ASSERT_NE(s.s, nullptr);
    ASSERT_EQ(s->items[0].type, kObjCircArc);
    EXPECT_EQ(SkRec<SkGraphicRec>(s, 0)->plusFlag, lineFirst ? 0 : 1);
    EXPECT_EQ(SkRec<SkGraphicRec>(s, 0)->circArc[1].y, -50);
  }
}

TEST(SketchFile, FirstRecordMustBeVersion) {
  std::vector<uint8_t> v = Record(2, {0, 0});
  SketchHolder s(ReadBytes(v));
  EXPECT_EQ(s.s, nullptr);
  EXPECT_EQ(GetSketchReadError(), kSkErrBadProperty);
}

TEST(SketchFile, PageSetupTagUsesTwoBytes) {
  SetWritePageSetup(1);
  SketchHolder s(NewSketch(1));
  auto v = Pack(s);
  std::vector<uint8_t> want = {255, 4, 8, 0, 4, 0};
  EXPECT_NE(std::search(v.begin(), v.end(), want.begin(), want.end()), v.end());
  EXPECT_EQ(GetWritePageSetup(), 0);
  ClearReadPageSetup();
  SketchHolder r(ReadBytes(v));
  ASSERT_NE(r.s, nullptr);
  EXPECT_EQ(GetReadPageSetup(), 1);
}

TEST(SketchFile, CoordinateOutsideSixteenBitsFailsTheWrite) {
  TempHome home;
  SketchHolder s(NewSketch(2));
  AddRectObj(s, {0, 0, 40000, 10});
  int before = VokaMessageBoxHeadlessCount();
  int32_t n = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(PackSketchToBuffer(s, &n), nullptr);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_GT(VokaMessageBoxHeadlessCount(), before);
  EXPECT_NE(said.find("A value is too large to be stored in the sketch file."), std::string::npos) << said;
  std::string skc = home.path() + "/big.skc";
  EXPECT_EQ(SaveSketchFile(s, skc.c_str()), 0);
  EXPECT_EQ(SaveSketchFileStream(s, skc.c_str()), 0);
  EXPECT_TRUE(ReadAll(skc).empty());
}

// Crafted counts: each stream ends the read without a crash or a large
// allocation.
TEST(SketchFile, CraftedCountsAreCheckedAgainstTheInput) {
  auto head = [] {
    std::vector<uint8_t> v = Record(1, {4});
    auto obj = Record(3, {5});
    v.insert(v.end(), obj.begin(), obj.end());
    return v;
  };
  std::vector<std::vector<uint8_t>> payloads = {
      Record(17, {0, 0, 0xFF, 0x7F}),                  // 32767 points, no bytes
      Record(85, {0xFF, 0xFF, 0xFF, 0x7F}),             // a 2 GB metafile
      Record(21, {0xFF, 0x7F}),                         // a text longer than the input
  };
  for (const auto& p : payloads) {
    auto v = head();
    v.insert(v.end(), p.begin(), p.end());
    SketchHolder s(ReadBytes(v));
    EXPECT_EQ(s.s, nullptr);
  }
  // Atom and S-group records with entry counts beyond the input.
  std::vector<uint8_t> v = Record(1, {4});
  for (auto r : {Record(3, {34}), Record(164, {200, 200, 1, 0})}) v.insert(v.end(), r.begin(), r.end());
  SketchHolder s(ReadBytes(v));
  EXPECT_EQ(s.s, nullptr);
  // A chemistry record with no current item.
  std::vector<uint8_t> w = Record(1, {4});
  auto at = Record(26, {1, 0});
  w.insert(w.end(), at.begin(), at.end());
  SketchHolder t(ReadBytes(w));
  EXPECT_EQ(t.s, nullptr);
}

TEST(SketchFile, DataSgroupMemberListStoresNoMoreThanItsRoom) {
  std::vector<uint8_t> v = Record(1, {4});
  for (auto r : {Record(3, {33}), Record(3, {35}), Record(250, {1, 0}), Record(251, {0, 0, 0, 0, 0, 0}),
                 Record(3, {2})})
    v.insert(v.end(), r.begin(), r.end());
  auto end = Record(20, {});
  v.insert(v.end(), end.begin(), end.end());
  SketchHolder s(ReadBytes(v));
  ASSERT_NE(s.s, nullptr);
  Sketch* level = nullptr;
  int32_t d = FindObjInTree(s, kObjDataSgroup, 0, &level);
  ASSERT_GE(d, 0);
  EXPECT_EQ(SkRec<SkDataSgroup>(level, d)->memberCount, 1);
  // The extra words were consumed: the rectangle after them was read.
  EXPECT_GE(FindNextObjOfType(s, kObjRect, 0), 0);
}

// The pen and fill colours a file sets before its first item are the
// colours of the items read after them.
TEST(SketchFile, TheFilesColoursBeforeItsItemsColourTheItems) {
  std::vector<uint8_t> v = Record(1, {4});
  Append(&v, 0x58, {0x10, 0x20, 0x30});
  Append(&v, 0x59, {0x40, 0x50, 0x60});
  Append(&v, 3, {2});
  Append(&v, 20, {});
  SketchHolder s(ReadBytes(v));
  ASSERT_NE(s.s, nullptr);
  Sketch* level = nullptr;
  int32_t r = FindObjInTree(s, kObjRect, 0, &level);
  ASSERT_GE(r, 0);
  EXPECT_EQ(SkHeader(level, r)->penColor, 0x302010u);
  EXPECT_EQ(SkHeader(level, r)->fillColor, 0x605040u);
}

TEST(SketchFile, MetafilePicturesRoundTripAndAreLostInText) {
  TempHome home;
  SketchHolder s(NewSketch(2));
  HDC dc = CreateMetaFileA(nullptr);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 100, 50);
  HMETAFILE mf = CloseMetaFile(dc);
  METAFILEPICT record{MM_ANISOTROPIC, 1000, 500, mf};
  QELGlobalHandle pic = QELMetafilePictToHandle(&record);
  DeleteMetaFile(mf);
  ASSERT_NE(pic, 0u);
  AddMetaObj(s, {0, 0, 50, 50}, pic);
  auto v = Pack(s);
  SketchHolder r(ReadBytes(v));
  ASSERT_NE(r.s, nullptr);
  int32_t m = FindNextObjOfType(r, kObjMeta, 0);
  ASSERT_GE(m, 0);
  // The picture read back is a picture of the same metafile.
  QELGlobalHandle back = GetObjExtHandle(r, m);
  ASSERT_EQ(QELGetMetafileBufSize(back), QELGetMetafileBufSize(pic));
  std::vector<uint8_t> a(static_cast<size_t>(QELGetMetafileBufSize(pic))), b(a.size());
  QELMetafileToBuf(pic, a.data());
  QELMetafileToBuf(back, b.data());
  // Past the picture header, whose last field is the metafile's handle.
  EXPECT_TRUE(std::equal(a.begin() + 16, a.end(), b.begin() + 16));
  // A copy of the item owns a picture of its own.
  SketchHolder copy(DuplicateSketch(r));
  ASSERT_NE(copy.s, nullptr);
  QELGlobalHandle copied = GetObjExtHandle(copy, m);
  EXPECT_NE(copied, back);
  EXPECT_EQ(QELGetMetafileBufSize(copied), QELGetMetafileBufSize(pic));
  std::string tgf = home.path() + "/m.tgf";
  ASSERT_EQ(WriteSketchText(s, tgf.c_str()), 1);
  EXPECT_EQ(GetSketchTextLostCountForTest(), 1);
  SketchHolder t(ReadSketchText(tgf.c_str()));
  ASSERT_NE(t.s, nullptr);
  EXPECT_EQ(FindNextObjOfType(t, kObjMeta, 0), -1);
}

TEST(SketchFile, RecordWithTrailingBlankSymbolMatchesInText) {
  TempHome home;
  SketchHolder s(NewSketch(2));
  int32_t a = AddAtomObj(s, {100, 100});
  AtomRec(s, a)->element = kElemRGroup;
  AtomRec(s, a)->flags |= kAtomAtchOrder;
  std::string tgf = home.path() + "/r.tgf";
  ASSERT_EQ(WriteSketchText(s, tgf.c_str()), 1);
  auto raw = ReadAll(tgf);
  std::string text(raw.begin(), raw.end());
  EXPECT_NE(text.find("$Atom_rgroupAtLow:  1 "), std::string::npos);
  SketchHolder t(ReadSketchText(tgf.c_str()));
  ASSERT_NE(t.s, nullptr);
  Sketch* level = nullptr;
  int32_t k = FindObjInTree(t, kObjAtom, 0, &level);
  ASSERT_GE(k, 0);
  EXPECT_NE(AtomRec(level, k)->flags & kAtomAtchOrder, 0u);
}

// The R-group list of an R# atom keeps the numbers 1 to 32 it is read
// with; a number beyond them is dropped on reading.
TEST(SketchFile, AnRGroupAtomsListKeepsTheNumbersOneToThirtyTwo) {
  SketchHolder s(NewSketch(2));
  int32_t a = AddAtomObj(s, {100, 100});
  AtomRec(s, a)->element = kElemRGroup;
  ASSERT_NE(SkNewAtomList(s, a), 0);
  for (int32_t number : {1, 31, 32, 33}) SkAddAtomListElement(s, a, number);
  ASSERT_EQ(SkGetAtomListCount(s, a), 4);
  SketchHolder t(ReadBytes(Pack(s)));
  ASSERT_NE(t.s, nullptr);
  Sketch* level = nullptr;
  int32_t k = FindObjInTree(t, kObjAtom, 0, &level);
  ASSERT_GE(k, 0);
  std::vector<int32_t> read;
  for (int32_t i = 1; i <= SkGetAtomListCount(level, k); ++i) read.push_back(SkGetAtomListElement(level, k, i));
  EXPECT_EQ(read, (std::vector<int32_t>{1, 31, 32}));
}

// The template attachment mark of an atom (record 91) travels alone: a
// selected atom is written without it, a marked one with it.
TEST(SketchFile, TheTemplateAttachmentMarkTravelsApartFromTheSelection) {
  constexpr uint32_t kAttachMark = 0x20;
  struct Case {
    uint32_t flags;
    bool marked;
  } cases[] = {{kItemSelected, false}, {kAttachMark, true}, {kAttachMark | kItemSelected, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    SketchHolder s(NewSketch(2));
    int32_t a = AddAtomObj(s, {100, 100});
    s.s->items[a].flags |= c.flags;
    SketchHolder t(ReadBytes(Pack(s)));
    ASSERT_NE(t.s, nullptr);
    Sketch* level = nullptr;
    int32_t k = FindObjInTree(t, kObjAtom, 0, &level);
    ASSERT_GE(k, 0);
    EXPECT_EQ((level->items[k].flags & kAttachMark) != 0, c.marked);
  }
}

TEST(SketchFile, ModelCoordinateDialogsAreResources) {
  for (int id : {2031, 2032}) EXPECT_NE(FindResourceA(0, MAKEINTRESOURCE(id), RT_DIALOG), static_cast<HRSRC>(0)) << id;
}

TEST(SketchFile, OldSgroupEntryListIsConverted) {
  // A chain of three atoms and an S-group listing (bond, atom, atom): the
  // bond from the outer atom, its inner atom, and one more member atom.
  std::vector<uint8_t> v = Record(1, {3});
  for (auto r : {Record(3, {33}), Record(3, {33}), Record(3, {33}), Record(3, {32}), Record(39, {0, 0, 1, 0}),
                 Record(3, {32}), Record(39, {1, 0, 2, 0}), Record(3, {34}), Record(54, {3}),
                 Record(51, {3, 3, 0, 1, 0, 2, 0})})
    v.insert(v.end(), r.begin(), r.end());
  auto end = Record(20, {});
  v.insert(v.end(), end.begin(), end.end());
  SketchHolder s(ReadBytes(v));
  ASSERT_NE(s.s, nullptr);
  Sketch* level = nullptr;
  int32_t g = FindObjInTree(s, kObjSgroup, 0, &level);
  ASSERT_GE(g, 0);
  // Unconverted, the flat entries name no atom and would all be dropped;
  // grouping the fragment may drop the crossing entry, not the member.
  auto* sg = SkRec<SkSgroup>(level, g);
  ASSERT_GE(sg->natch, 1);
  const SkSgroupSlot& last = SkSgroupSlots(sg)[sg->natch - 1];
  EXPECT_EQ(last.bond, -1);
  EXPECT_EQ(last.slotFlags & kSlotMemberEntry, kSlotMemberEntry);
  EXPECT_GE(last.atom, 0);
}

// A bond whose hash spacing is not stored takes the default of its file's
// version: 20 in files of version 3 and below, 30 from version 4 on.
TEST(SketchFile, AnUnstoredHashSpacingFollowsTheFilesVersion) {
  struct Case {
    uint8_t version;
    int32_t hash, spacing;
  } cases[] = {{3, 20, 18}, {4, 30, 18}};
  for (const Case& c : cases) {
    std::vector<uint8_t> v = Record(1, {c.version});
    for (auto r : {Record(3, {33}), Record(3, {33}), Record(3, {32}), Record(39, {0, 0, 1, 0})})
      v.insert(v.end(), r.begin(), r.end());
    auto end = Record(20, {});
    v.insert(v.end(), end.begin(), end.end());
    SketchHolder s(ReadBytes(v));
    ASSERT_NE(s.s, nullptr);
    Sketch* level = nullptr;
    int32_t b = FindObjInTree(s, kObjBond, 0, &level);
    ASSERT_GE(b, 0);
    EXPECT_EQ(SkRec<SkBond>(level, b)->hashSpacing, c.hash) << int(c.version);
    EXPECT_EQ(SkRec<SkBond>(level, b)->spacing, c.spacing) << int(c.version);
  }
}

}  // namespace
