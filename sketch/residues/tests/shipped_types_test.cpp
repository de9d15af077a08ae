// The shipped sequence types: for each, a sequence written to a sequence
// file reads back to the same residues.
#include "core/files/directories.h"
#include "core/memory/global_handle.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/sequence_builder.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_types.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

void SelectTree(Sketch* s) {
  // The test on s lets the recursion pass on a null child sketch, so items without one need no
  // check of their own.
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    s->items[i].flags |= kItemSelected;
    SelectTree(GetObjChildSketch(s, i));
  }
}

std::string Text(Sketch* s) {
  QELGlobalHandle h = BuildSequenceText(s, 0);
  // A missing text becomes a string that matches no expected value, so the comparison fails
  // instead of a null handle being locked.
  if (!h) return "<null>";
  std::string t = static_cast<const char*>(QELGlobalLock(h));
  QELGlobalUnlock(h);
  qelGlobalFree(h);
  return t;
}

}  // namespace

TEST(ShippedSequenceTypes, EveryTypeRoundTripsThroughASequenceFile) {
  QELSetDirStr(VOKA_SOURCE_ROOT "/sketch/residues/templates/", kQELDirTemplate);
  // mkdtemp writes the final name into its argument, so this has to be a writable array.
  char tmpl[] = "/tmp/residue_seq_XXXXXX";
  std::string docs = std::string(mkdtemp(tmpl)) + "/";
  QELSetDirStr(docs.c_str(), kQELDirDocument);
  LoadSequenceShowFieldsFrom(DefaultSequenceFormat());
  FreeResidueLibrary();
  InitSequenceTypes();
  // Both arrays are indexed by sequence type. Type 1 is typed as ten three-letter codes without
  // separators, yet its text comes back with hyphens between them.
  const char* typed[] = {"ACDEFGHIKLMNPQRSTVWY", "AlaArgAsnAspCysGluGlnGlyHisIle", "ACGTTGCA", "ACGUUGCA"};
  const char* expected[] = {"ACDEFGHIKLMNPQRSTVWY\r\n", "Ala-Arg-Asn-Asp-Cys-Glu-Gln-Gly-His-Ile\r\n",
                            "ACGTTGCA\r\n", "ACGUUGCA\r\n"};
  for (int32_t type = 0; type < 4; ++type) {
    ASSERT_EQ(ApplySequenceType(type), 1);
    Sketch* s = NewSketch(4);
    SequenceBuilder b;
    InitSequenceBuilder(&b);
    ASSERT_EQ(ReadSequenceText(s, typed[type], &b), 1) << type;
    // Checking the text before the file is written tells a typing failure from one in writing or
    // reading.
    EXPECT_EQ(Text(s), expected[type]) << type;
    SelectTree(s);
    std::string name = "type" + std::to_string(type) + ".seq";
    ASSERT_EQ(WriteSequenceFile(s, name.c_str()), 1);
    int32_t first = 0;
    // The sketch read back is a separate one, so both it and the typed sketch are disposed in each
    // round.
    Sketch* back = ReadSequenceFileToSketch(name.c_str(), &first);
    ASSERT_NE(back, nullptr) << type;
    EXPECT_EQ(Text(back), expected[type]) << type;
    DisposeSketch(back);
    DisposeSketch(s);
  }
  FreeSequenceTypes();
  FreeResidueLibrary();
}
