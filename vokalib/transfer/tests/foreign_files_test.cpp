// Files other programs wrote, and damaged ones: every readable record
// loads, every damaged one is left out with its reason in the load log,
// and the records stored before are untouched.
#include "transfer_fixture.h"

#include "core/locale/date_time.h"

namespace {

using ForeignFiles = TransferTest;

TEST_F(ForeignFiles, RdkitWrittenFileLoadsWithTypedItemsAndV3000Tables) {
  Create("rdkit.db", {{"ID", 3, 0, 0, nullptr},
                      {"MOL", 9, 0, 0, nullptr},
                      {"NSC", 3, 0, 0, nullptr},
                      {"MolWt", 4, 0, 0, nullptr},
                      {"Registered", 6, 0, 0, nullptr},
                      {"Comment", 2, 0, 0, nullptr}});
  DSSetDateFormat(2);
  std::string file = Data("molecules/rdkit-props.sdf");
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 1) << ErrorText() << FileBytes(file + ".log");
  ASSERT_EQ(RecordCount(), 12);
  for (int32_t i = 1; i <= 12; ++i) {
    EXPECT_EQ(Value(i, 1), std::to_string(i));
    EXPECT_EQ(Value(i, 2), "<structure>") << i;
    EXPECT_EQ(Value(i, 3), std::to_string(i));
  }
  EXPECT_EQ(Value(1, 4), "122.123");
  // The expected text comes from the same formatter as the date format set above, so the test
  // compares the day and not its spelling.
  EXPECT_EQ(Value(1, 5), Text(QELDateString(20240108)));
  EXPECT_EQ(Value(12, 5), Text(QELDateString(20240325)));
  EXPECT_EQ(Value(1, 6), "line one of 1\nline two");
}

struct Damage {
  const char* what;
  bool rdfile;
  std::string text;
  // Leaves out the good record stored beforehand, which the test adds as 1.
  int32_t loaded;        // records stored from this file
  // A leading "!" means the whole file is refused: the load answers 0 and the rest of the text is
  // looked for in the error message instead of the log.
  const char* logged;    // part of the log, "" for none
};

std::string Record(int n, int id) { return ChainMolfile(n) + ">  <ID>\n" + std::to_string(id) + "\n\n$$$$\n"; }

// Has no "$RDFILE 1" line, because that opens a file and not a record; the cases put it in front
// once.
std::string RdRecord(int n, int id) {
  return "$MFMT\n" + ChainMolfile(n) + "$DTYPE ID\n$DATUM " + std::to_string(id) + "\n";
}

class DamagedFiles : public ForeignFiles, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFiles, GoodRecordsLoadBadOnesAreLoggedStoredOnesStay) {
  const Damage& d = GetParam();
  Create("damaged.db", {{"ID", 3, 0, 0, nullptr}, {"MOL", 9, 0, 0, nullptr}});
  // This record has ID 1 and the cases use other IDs, so a repeated ID does not explain a missing
  // record.
  std::string good = WriteFile("good.sdf", Record(2, 1));
  ASSERT_EQ(DSLoadSDFile(good.c_str(), 1, 1, 1), 1);
  std::string file = WriteFile(d.rdfile ? "bad.rdf" : "bad.sdf", d.text);
  // Structures may repeat (option 4): only the damage leaves records out.
  int32_t answer = d.rdfile ? DSLoadRDFile(file.c_str(), 4, 1, 1) : DSLoadSDFile(file.c_str(), 4, 1, 1);
  // A file with damaged records still answers 1, as does the empty file, whose expected log text
  // is "".
  EXPECT_EQ(answer, *d.logged == '!' ? 0 : 1) << d.what;
  EXPECT_EQ(RecordCount(), 1 + d.loaded) << d.what;
  EXPECT_EQ(Value(1, 1), "1");
  EXPECT_EQ(Value(1, 2), "<structure>");
  if (*d.logged == '!') {
    EXPECT_NE(ErrorText().find(d.logged + 1), std::string::npos) << d.what;
  } else if (*d.logged) {
    EXPECT_NE(FileBytes(file + ".log").find(d.logged), std::string::npos) << d.what << FileBytes(file + ".log");
  }
}

std::string Truncated() {
  std::string text = Record(3, 2);
  return Record(2, 3) + text.substr(0, text.find("M  END") - 20);
}

// Most cases put a good record beside the damage to show that reading goes on at the next record.
// A stray $DATUM belongs to the record before it, so that case loses ID 2 and stores only ID 3.
// With 99 atoms announced and one present, "M  END" is still found, so the failure comes from
// reading the structure. The binary case gives its length, 10, because the text starts with a zero
// byte and would otherwise end there.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFiles,
    ::testing::Values(
        Damage{"no M  END", false, Record(2, 2) + "\n  x\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n>  <ID>\n9\n\n$$$$\n" + Record(3, 3),
               2, "Record damaged, not loaded: the record's connection table has no \"M  END\" line"},
        Damage{"cut in the atom block", false, Truncated(), 1, "Record 2 (line 13): Record damaged"},
        Damage{"atom count beyond the atoms", false,
               Record(2, 2) + "\n  x\n\n 99  0  0  0  0  0  0  0  0  0999 V2000\n    0.0000    0.0000    0.0000 C   0  0\nM  END\n$$$$\n",
               1, "Structure could not be read"},
        Damage{"data header without a name", false, ChainMolfile(2) + ">  \nvalue\n\n$$$$\n" + Record(2, 4), 1,
               "names no data item"},
        Damage{"text between items", false, ChainMolfile(2) + "stray text\n$$$$\n" + Record(2, 4), 1,
               "neither a data header nor a value"},
        Damage{"binary bytes", false, std::string("\x00\x01\xff\xfe\n$$$$\n", 10) + Record(2, 5), 1, "Record 1"},
        Damage{"empty file", false, "", 0, ""},
        Damage{"not an RDfile", true, Record(2, 2), 0, "!not an RDfile"},
        Damage{"datum without type", true, "$RDFILE 1\n" + RdRecord(2, 2) + "$DATUM 7\n" + RdRecord(3, 3), 1,
               "has no $DTYPE"},
        Damage{"rxnfile cut short", true, "$RDFILE 1\n$RFMT\n$RXN\n\n  x\n\n  1  1\n$MOL\n" + RdRecord(3, 3), 1,
               "the record's rxnfile is incomplete"},
        Damage{"molfile cut short", true, "$RDFILE 1\n$MFMT\n\n  x\n\n  1  0\n" + RdRecord(3, 3), 1,
               "has no \"M  END\" line"}));

}  // namespace
