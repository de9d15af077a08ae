// A capped peptide through both molfile forms: the leaving groups that cap
// the sequence's ends come back from the V3000 body as they do from the
// V2000 one.
#include "core/files/directories.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/file/item_ordering.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/molfile_writer.h"
#include "sketch/molfile/v3000_sketch.h"
#include "sketch/residues/residue_classes.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/tests/residue_library_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Leaving groups anywhere in the tree: contracted (a residue atom of the
// leaving-group class) or expanded (an S-group of that class).
int32_t CountCaps(Sketch* s) {
  int32_t n = 0;
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    if (s->items[i].type == kObjSgroup) {
      n += SkRec<SkSgroup>(s, i)->context == kLeavingGroupClass ? 1 : 0;
    } else if (s->items[i].type == kObjAtom && IsResidueAtom(s, i)) {
      n += IsLeavingGroup(s, i);
    }
    n += CountCaps(GetObjChildSketch(s, i));
  }
  return n;
}

// The sketch written as a molfile, with the V3000 body or the V2000 one,
// and read back.
Sketch* RoundTrip(Sketch* peptide, bool v3000) {
  FILE* f = std::tmpfile();
  Sketch* s = DuplicateSketch(peptide);
  if (!f || !s) return nullptr;
  // Prepared as the molfile writer prepares what it writes.
  UngroupSketchTree(s);
  SortSketchForExport(s);
  int ok = v3000 ? WriteMolfileHeader(s, f) && WriteSketchV3000(s, f) : WriteCtfileRecord(s, f, 0);
  DisposeSketch(s);
  std::rewind(f);
  Sketch* back = ok ? ReadMolfileStream(f, 1) : nullptr;
  std::fclose(f);
  return back;
}

class V3000Caps : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = WriteFixtureResidueLibrary();
    QELSetDirStr(dir_.c_str(), kQELDirDocument);
    FreeResidueLibrary();
    SetCurrentResidueMap("aa.map", 1, '-');
  }
  void TearDown() override { FreeResidueLibrary(); }
  std::string dir_;
};

TEST_F(V3000Caps, ACappedTripeptideKeepsEveryCapInBothForms) {
  FILE* f = std::fopen((dir_ + "acd.seq").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("ACD\n", f);
  std::fclose(f);
  int32_t id = 0;
  Sketch* peptide = ReadSequenceFileToSketch("acd.seq", &id);
  ASSERT_NE(peptide, nullptr);
  ASSERT_EQ(CountCaps(peptide), 2) << "[H]A,C,D[OH]";
  for (bool v3000 : {false, true}) {
    Sketch* back = RoundTrip(peptide, v3000);
    ASSERT_NE(back, nullptr) << (v3000 ? "V3000" : "V2000");
    EXPECT_EQ(CountCaps(back), 2) << (v3000 ? "V3000" : "V2000");
    DisposeSketch(back);
  }
  DisposeSketch(peptide);
}

}  // namespace
