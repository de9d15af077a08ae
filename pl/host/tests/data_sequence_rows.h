// Rows of the data S-group and sequence built-ins: a data S-group on an
// atom of a propane, its field, value, tag, place and deletion; a
// sequence of three residues of the amino-acid map built, walked, written
// with two delimiters (`written` and `again`), read back, shortened and
// laid out; one more residue comes from the program's current sequence
// type. Every host that serves them runs the same rows.
#pragma once

#include "pl/host/intrinsic_args.h"
#include "pl/host/tests/chem_rows.h"
#include "pl/host/tests/pl_rows.h"

#include <string>
#include <vector>

namespace pl_rows {

// Builds script rows that take one data S-group from creation to deletion, each row pairing a call
// sequence with its expected result and, where given, an expected error. The rows of ChainRows run
// first and supply the molecule and atoms. Later rows share the S-group id held in slot kData and
// the state left by earlier rows, so their order is part of the test. Rejected settings are
// followed up or bracketed by rows showing which values hold.
inline std::vector<Row> DataSgroupRows() {
  using pl::kArgErrCollection;
  using pl::kArgErrObjectId;
  using pl::kArgErrObjectType;
  using pl::kArgErrSgroupState;
  // Slot numbers shared with ChainRows: kMol to kB2 are filled by its rows, not here, so their
  // order has to match it. The names no row below uses still keep kData at 6, clear of those
  // slots.
  enum { kMol, kA1, kA2, kA3, kB1, kB2, kData };
  // Reads the value back and compares it in the script, so a row using this expects 1 for a match.
  auto data = [](const std::string& text) { return Call("GetDataSgroupData", G(kData)) + StrIs(text); };
  std::vector<Row> rows = ChainRows(100);
  // The atom joins collection 1 first, since creation names that collection; collection 0 is
  // refused. A field name of 40 letters reads back as 33. Tag byte 65 is 'A', which turns the
  // value "12" into "A = 12", and tag 0 removes the prefix again. R10 gives tenths as an integer,
  // so 1.0 and 2.0 are expected as 10 and 20; "its top" reads the variable filled by the row
  // before it. Deleting an atom and deleting an id already gone give different errors.
  std::vector<Row> more = {
      {"member", Call("AddAtomToMolCollection", G(kA1) + Int(1), kNone), 0},
      {"collection 0", Call("CreateDataSgroup", G(kMol) + Int(0) + Str("MP") + Str("12") + Real(0) + Real(0)), 0,
       kArgErrCollection},
      {"none yet", Call("GetDataSgroupID", G(kMol) + Int(1)), -1},
      {"created", Keep("CreateDataSgroup", G(kMol) + Int(1) + Str("MP") + Str("12") + Real(0) + Real(0), kData) +
                      "  pushi 0\n  gti\n  btoi\n",
       1},
      {"one", Call("GetTotalDataSgroups", G(kMol)), 1},
      {"the first", Call("GetDataSgroupID", G(kMol) + Int(1)) + SameAs(kData), 1},
      {"its field", Call("GetDataSgroupFieldName", G(kData)) + StrIs("MP"), 1},
      {"its value", data("12"), 1},
      {"a long field name", Call("SetDataSgroupFieldName", G(kData) + Str(std::string(40, 'F')), kBool) + Pop +
                                Call("GetDataSgroupFieldName", G(kData)) + StrIs(std::string(33, 'F')),
       1},
      {"type 2", Call("SetDataSgroupFieldType", G(kData) + Int(2), kBool) + Pop + Call("GetDataSgroupFieldType", G(kData)), 2},
      {"no type 4", Call("SetDataSgroupFieldType", G(kData) + Int(4), kBool), 0},
      {"type kept", Call("GetDataSgroupFieldType", G(kData)), 2},
      {"tag A", Call("SetDataSgroupTagCharacter", G(kData) + "  pushb 65\n", kBool) + Pop + data("A = 12"), 1},
      {"its tag", Call("GetDataSgroupTagCharacter", G(kData), kBool), 65},
      {"tag B", Call("SetDataSgroupTagCharacter", G(kData) + "  pushb 66\n", kBool) + Pop + data("B = 12"), 1},
      {"no tag", Call("SetDataSgroupTagCharacter", G(kData) + "  pushb 0\n", kBool) + Pop + data("12"), 1},
      {"new value", Call("SetDataSgroupData", G(kData) + Str("13.5"), kBool) + Pop + data("13.5"), 1},
      {"tag place 3", Call("SetDataSgroupTagAlignment", G(kData) + Int(3), kBool) + Pop +
                          Call("GetDataSgroupTagAlignment", G(kData)),
       3},
      {"no tag place 11", Call("SetDataSgroupTagAlignment", G(kData) + Int(11), kBool), 0, kArgErrObjectType},
      {"placed", Call("SetDataSgroupCoordinates", G(kData) + Real(1.0) + Real(2.0), kBool) + Pop +
                     Call("GetDataSgroupCoordinates", G(kData) + RefR(0) + RefR(1), kBool) + Pop + R10(0),
       10},
      {"its top", R10(1), 20},
      {"an atom is no data S-group", Call("DeleteDataSgroup", G(kA2), kBool), 0, kArgErrSgroupState},
      {"deleted", Call("DeleteDataSgroup", G(kData), kBool) + Pop + Call("GetTotalDataSgroups", G(kMol)), 0},
      {"gone", Call("DeleteDataSgroup", G(kData), kBool), 0, kArgErrObjectId},
  };
  // Appended after the chain rows because these rows read the slots that those fill.
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

// Builds rows that grow a residue chain, walk it both ways, pass it through a file and shorten it.
// The ids kept in slots by the creating rows serve all later ones, so rows can't be reordered
// freely. Both arguments are file names: the first is written and then read back, the second is
// only written.
inline std::vector<Row> SequenceRows(const std::string& written, const std::string& again) {
  // kRead keeps what ReadSequenceFile returns, while kReadFirst is filled through its reference
  // argument and is the slot the length row starts from.
  enum { kSeq, kFirst, kSecond, kFront, kRead, kReadFirst };
  const std::string map = Str("aas.map");
  auto step = [](const std::string& name, int slot) { return Call(name, G(slot)); };
  // An id becomes 1 when it is greater than 0, through "pushi 0, gti, btoi", so rows needn't know
  // actual ids. A is created, C appended and G put in front, giving G, A, C; a step past either
  // end yields 0. Byte 45 is '-' and 44 is ',', and the read must use 45 because that is how its
  // file was written. Once A is deleted, the next residue after G is C, and layout starts from
  // kFront because kFirst no longer names a residue in the chain.
  return {
      {"no sketch, no report", Call("CreateSequence", Int(0) + map + Str("A") + Real(0) + Real(0)), 0},
      {"sketch", Keep("CreateMol", "", kSeq) + "  pushi 0\n  gti\n  btoi\n", 1},
      // Without a map name the program's current sequence type serves.
      {"W from the current type", Call("CreateSequence", G(kSeq) + Str("") + Str("W") + Real(0) + Real(40)) +
                                      "  pushi 0\n  gti\n  btoi\n",
       1},
      {"A", Keep("CreateSequence", G(kSeq) + map + Str("A") + Real(0) + Real(0), kFirst) + "  pushi 0\n  gti\n  btoi\n", 1},
      {"C after it", Keep("AppendResidueToSequence", G(kFirst) + map + Str("C"), kSecond) + "  pushi 0\n  gti\n  btoi\n", 1},
      {"G in front", Keep("InsertResidueInSequence", G(kFirst) + map + Str("G") + "  pushb 1\n", kFront) +
                         "  pushi 0\n  gti\n  btoi\n",
       1},
      {"after G", step("GetNextResidue", kFront) + SameAs(kFirst), 1},
      {"after A", step("GetNextResidue", kFirst) + SameAs(kSecond), 1},
      {"after the last", step("GetNextResidue", kSecond), 0},
      {"before A", step("GetPreviousResidue", kFirst) + SameAs(kFront), 1},
      {"before the first", step("GetPreviousResidue", kFront), 0},
      {"first from the end", step("GetFirstResidue", kSecond) + SameAs(kFront), 1},
      {"last from the start", step("GetLastResidue", kFront) + SameAs(kSecond), 1},
      {"a class", Call("GetResidueContext", G(kFirst) + RefStr(), kBool), 1},
      {"named", StrVarIs(""), 0},
      {"no attachment x", Call("GetResidueAttachment", G(kFirst) + "  pushb 120\n"), 0},
      {"written", Call("WriteSequenceFile", G(kFirst) + Str(written) + "  pushb 45\n", kBool), 1},
      {"written again", Call("WriteSequenceFile", G(kFirst) + Str(again) + "  pushb 44\n", kBool), 1},
      {"read back", Keep("ReadSequenceFile", Str(written) + map + Int(1) + "  pushb 45\n" + RefG(kReadFirst), kRead) + Pop +
                        G(kReadFirst) + "  pushi 0\n  gti\n  btoi\n",
       1},
      {"its length", Call("GetLastResidue", G(kReadFirst)) + "  pushi 0\n  gti\n  btoi\n", 1},
      {"A taken out", Call("DeleteResidueFromSequence", G(kFirst), kBool) + Pop + step("GetNextResidue", kFront) +
                          SameAs(kSecond),
       1},
      {"laid out", Call("FormatSequence", G(kFront) + Int(10) + Int(1) + Int(2) + Int(5) + Int(1), kNone), 0},
  };
}

}  // namespace pl_rows
