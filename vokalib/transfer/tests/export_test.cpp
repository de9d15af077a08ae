// Writing hit lists as SDfiles, RDfiles and new local databases: what is
// written loads back equal, marked fields choose what goes, and records
// sharing an ID export with the answer -2.
#include "transfer_fixture.h"

#include "vokalib/ds/status_codes.h"
#include "vokalib/query/q_language.h"

#include "core/stables/string_table.h"

namespace {

// Runs records through the exporters and reads the result back to compare it with the source as
// text. CreateSample fixes the field numbers, FillSample imports records through an SDfile it
// writes itself, a search or DSFindAll sets the hit list, and SampleDump turns that list into
// strings. The exporters work on the current database and its hit list, so both must be set first.
// Creating or opening another database changes the current one, so tests that return to the source
// save its number from DSGetCurDBID and go back with DSPushDB.
class Export : public TransferTest {
 protected:
  // ID 1, MOL 2, TITLE 3, MP 4, SPAN 5, MADE 6, PREP 7 (NAME 8, YIELD 9).
  std::string CreateSample(const char* name) {
    // The fourth number is the parent field: NAME and YIELD carry 7 and so belong to PREP, the
    // seventh entry. Tests use these positions as field numbers, so a field inserted in the middle
    // shifts them all. TITLE also has the external name ttl, which the files use in place of
    // TITLE.
    return Create(name, {{"ID", 3, 0, 0, nullptr},
                         {"MOL", 9, 0, 0, nullptr},
                         {"TITLE", 2, 0, 0, "ttl"},
                         {"MP", 4, 0, 0, nullptr},
                         {"SPAN", 5, 0, 0, nullptr},
                         {"MADE", 6, 0, 0, nullptr},
                         {"PREP", 8, 0, 0, nullptr},
                         {"NAME", 1, 20, 7, nullptr},
                         {"YIELD", 3, 0, 7, nullptr}});
  }

  // Four records with every kind of value; record 3 has no structure.
  void FillSample() {
    std::string text;
    const char* titles[] = {"benzene", "two\nlines", "no structure", "fourth"};
    for (int k = 1; k <= 4; ++k) {
      // Record 3 gets a molfile with zero atoms and bonds. The others get chains from different
      // arguments (2, 3 and 5), so no two structures are equal and a load that skips duplicate
      // structures can tell them apart.
      text += (k == 3 ? std::string("\n  x\n\n  0  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n") : ChainMolfile(k + 1));
      text += ">  <ID>\n" + std::to_string(k) + "\n\n>  <ttl>\n" + titles[k - 1] + "\n\n";
      text += ">  <MP>\n" + std::to_string(100.25 + k) + "\n\n>  <SPAN>\n1.5 - " + std::to_string(k + 2) + "\n\n";
      text += ">  <MADE>\n12/0" + std::to_string(k) + "/2025\n\n";
      // The number of PREP rows is k % 3: one for record 1, two for record 2, none for record 3
      // and one for record 4, so empty, single and repeated groups all occur.
      for (int e = 1; e <= k % 3; ++e)
        text += ">  <PREP(" + std::to_string(e) + "):NAME>\nstep " + std::to_string(e) + "\n\n>  <PREP(" +
                std::to_string(e) + "):YIELD>\n" + std::to_string(40 + e) + "\n\n";
      text += "$$$$\n";
    }
    std::string file = WriteFile("fill.sdf", text);
    // On failure the load log is printed, since it holds the reason for each record left out.
    ASSERT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 1) << FileBytes(file + ".log");
  }

  static void Search(const char* text) {
    QParsed* parsed = QParse(text, 0);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(QSearch(parsed), 1);
    QFree(parsed);
  }

  // The arguments are the plain fields, the group and the group's subfields, in the numbering of
  // CreateSample.
  static std::vector<std::string> SampleDump() { return Dump({1, 2, 3, 4, 5, 6}, 7, {8, 9}); }
};

TEST_F(Export, HitListReloadsEqualFromSdAndRdFiles) {
  for (bool rdfile : {false, true}) {
    SCOPED_TRACE(rdfile ? "RDfile" : "SDfile");
    CreateSample(rdfile ? "rd.db" : "sd.db");
    FillSample();
    Search("ID >= 2");
    std::vector<std::string> original = SampleDump();
    ASSERT_EQ(original.size(), 3u);
    // Each plain value ends in "|" and each subfield value in "/", so the two PREP rows read "step
    // 1/41/step 2/42/". The file gave 102.250000 and 12/02/2025; the dump shows the stored values,
    // without the padding zeros.
    EXPECT_EQ(original[0], "2|<structure>|two\nlines|102.25|1.5 - 4|12/2/2025|step 1/41/step 2/42/");
    std::string file = Path(rdfile ? "out.rdf" : "out.sdf");
    // No field is marked here, and then every field is written.
    ASSERT_EQ(rdfile ? DSWriteRDFile(file.c_str()) : DSWriteSDFile(file.c_str()), 1);
    int32_t source = DSGetCurDBID();

    // The copy becomes the current database, which is why the source's number was saved first.
    CreateSample(rdfile ? "rd-copy.db" : "sd-copy.db");
    ASSERT_EQ(rdfile ? DSLoadRDFile(file.c_str(), 1, 1, 1) : DSLoadSDFile(file.c_str(), 1, 1, 1), 1)
        << FileBytes(file + ".log");
    ASSERT_EQ(RecordCount(), 3);
    EXPECT_EQ(SampleDump(), original);

    // Loaded back into the source as new records but skipping duplicate
    // structures, nothing is added: every structure came back the same.
    DSPushDB(source);
    // The first option, 1, skips structures already stored; the second, 4, lets an ID repeat. Only
    // the structure can therefore keep a record out, and one that came back changed would be added
    // and raise the count.
    ASSERT_EQ(rdfile ? DSLoadRDFile(file.c_str(), 1, 4, 1) : DSLoadSDFile(file.c_str(), 1, 4, 1), 1);
    // Four records were there and the file holds IDs 2, 3 and 4. Records 2 and 4 are skipped as
    // duplicates, while record 3 has no structure to compare: 4 + 1 = 5.
    EXPECT_EQ(RecordCount(), 5);  // only the record without a structure came again
    DSPopDB();
  }
}

TEST_F(Export, MarkedFieldsChooseWhatIsWritten) {
  CreateSample("marks.db");
  FillSample();
  ASSERT_EQ(DSFindAll(), 1);
  // The flag 0x2000 marks a field for output. Once some fields are marked, the unmarked ones stay
  // out.
  DSOrFieldFlags(1, 0x2000);
  DSOrFieldFlags(3, 0x2000);
  std::string file = Path("marked.sdf");
  ASSERT_EQ(DSWriteSDFile(file.c_str()), 1);
  std::string text = FileBytes(file);
  EXPECT_NE(text.find(">  <ttl>\nbenzene\n\n"), std::string::npos);  // by external name
  // The match runs from the ID to the closing $$$$, so it also proves that nothing follows the
  // title in the last record.
  EXPECT_NE(text.find(">  <ID>\n4\n\n>  <ttl>\nfourth\n\n$$$$\n"), std::string::npos);
  EXPECT_EQ(text.find("<MP>"), std::string::npos);
  EXPECT_EQ(text.find("PREP"), std::string::npos);
  // No structure field marked: each record has an empty molfile.
  size_t empty = 0;
  // The pattern reaches into the first data header, so only a molfile without atoms directly
  // before the ID counts. Stepping one character past each match keeps the search from finding the
  // same one again.
  for (size_t at = 0; (at = text.find("  0  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n>  <ID>", at)) != std::string::npos;
       ++at)
    ++empty;
  EXPECT_EQ(empty, 4u);
}

TEST_F(Export, ReactionsGoToRdFilesOnly) {
  Create("rxn.db", {{"Reaction_ID", 1, 40, 0, nullptr}, {"RXN", 10, 0, 0, nullptr}, {"CdId", 3, 0, 0, nullptr}});
  std::string file = Data("reactions/mapped-300.rdf");
  ASSERT_EQ(DSLoadRDFile(file.c_str(), 1, 1, 1), 1);
  Search("CdId <= 12");
  std::vector<std::string> original = Dump({1, 2, 3}, 0, {});
  ASSERT_GE(original.size(), 3u);
  // CdId, field 3, stays unmarked so that the copy can show it missing.
  DSOrFieldFlags(1, 0x2000);
  DSOrFieldFlags(2, 0x2000);
  // The refusal comes from the marked reaction field; the same marks are then accepted by the
  // RDfile writer.
  EXPECT_EQ(DSWriteSDFile(Path("r.sdf").c_str()), 0);
  EXPECT_NE(ErrorText().find("use an RDfile"), std::string::npos);
  std::string out = Path("r.rdf");
  ASSERT_EQ(DSWriteRDFile(out.c_str()), 1);
  EXPECT_EQ(FileBytes(out).find("$RDFILE 1\n$DATM    "), 0u);
  int32_t source = DSGetCurDBID();
  Create("rxn-copy.db", {{"Reaction_ID", 1, 40, 0, nullptr}, {"RXN", 10, 0, 0, nullptr}, {"CdId", 3, 0, 0, nullptr}});
  ASSERT_EQ(DSLoadRDFile(out.c_str(), 1, 1, 1), 1);
  std::vector<std::string> copy = Dump({1, 2, 3}, 0, {});
  ASSERT_EQ(copy.size(), original.size());
  // "|<structure>|" is 13 characters long, so the prefix keeps the ID and the structure. The added
  // "|" closes the empty CdId: "X|<structure>|5|" becomes "X|<structure>||".
  for (size_t k = 0; k < copy.size(); ++k) {
    // CdId was not marked.
    EXPECT_EQ(copy[k], original[k].substr(0, original[k].find("|<structure>|") + 13) + "|");
  }
  DSPushDB(source);
  ASSERT_EQ(DSLoadRDFile(out.c_str(), 1, 4, 1), 1);
  EXPECT_EQ(RecordCount(), 300);  // every reaction came back the same
  DSPopDB();
}

TEST_F(Export, LocalDatabaseWithRepeatedIdsKeepsTheLastAndAnswersMinusTwo) {
  CreateSample("local.db");
  FillSample();
  // A second record with ID 2, added on purpose.
  DSSetDupIDAction(4);
  DSSetCursorContext(0);
  ASSERT_EQ(DSNewEntry(), 1);
  int32_t id = 2;
  ASSERT_EQ(DSPutField(1, &id, sizeof id), 1);
  ASSERT_EQ(DSPutField(3, "later two", -1), 1);
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  DSSetDupIDAction(0);
  ASSERT_EQ(DSFindAll(), 1);
  ASSERT_EQ(RecordCount(), 5);
  // Only TITLE and NAME are marked. The key ID and the group PREP that holds NAME go along without
  // a mark.
  DSOrFieldFlags(3, 0x2000);
  DSOrFieldFlags(8, 0x2000);
  DSInit(10, Callback);
  std::string path = Path("exported.db");
  int32_t exported = 0;
  EXPECT_EQ(DSExportLocalDB(path.c_str(), &exported), -2);
  // Five records are read but two share ID 2, so four remain in the copy.
  EXPECT_EQ(exported, 4);
  std::vector<int32_t> codes;
  for (const Call& call : Calls())
    if (call.code != kStatusRecordNumber) codes.push_back(call.code);
  EXPECT_EQ(codes, (std::vector<int32_t>{36, 38, 39, 37}));
  // The record number is reported for each record read, including the one that is later replaced,
  // hence 5 and not 4.
  EXPECT_EQ(CallsOf(kStatusRecordNumber), 5);
  int32_t source = DSGetCurDBID();
  ASSERT_GE(DSOpen(path.c_str()), 0);
  // The key, the marked fields and their group: ID 1, TITLE 2, PREP 3, NAME 4.
  EXPECT_EQ(DSGetFieldTot(), 5);
  EXPECT_EQ(DSGetFieldNumber("MP"), -1);
  char alt[32];
  DSGetAltName(alt, 2, 0);
  EXPECT_STREQ(alt, "ttl");
  ASSERT_EQ(RecordCount(), 4);
  // The later record with ID 2 stands last, where it was read, and the PREP rows of the earlier
  // one are gone with it. YIELD was not marked, so a row shows only its name.
  EXPECT_EQ(Dump({1, 2}, 3, {4}),
            (std::vector<std::string>{"1|benzene|step 1/", "3|no structure|", "4|fourth|step 1/", "2|later two|"}));
  DSPushDB(source);
  // The export needs the source current again, since opening the copy had replaced it. The failed
  // call also resets the count, which still held 4.
  EXPECT_EQ(DSExportLocalDB(Path("no/such/folder/x.db").c_str(), &exported), 0);
  EXPECT_EQ(exported, 0);
  EXPECT_FALSE(ErrorText().empty());
  EXPECT_EQ(DSExportLocalDB(path.c_str(), &exported), 0);  // it is open
}

// Three imported records that all carry ID 7: the copy holds the last of
// them and the answer says IDs repeated.
TEST_F(Export, LocalDatabaseOfImportedRecordsSharingOneIdAnswersMinusTwo) {
  CreateSample("seven.db");
  std::string text;
  for (const char* title : {"first", "second", "third"})
    text += ChainMolfile(2) + ">  <ID>\n7\n\n>  <ttl>\n" + title + "\n\n$$$$\n";
  std::string file = WriteFile("seven.sdf", text);
  // Both options are 4 because the three records share their structure as well as their ID; with 1
  // for structures the later two would be skipped.
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 4, 4, 1), 1) << FileBytes(file + ".log");
  ASSERT_EQ(DSFindAll(), 1);
  ASSERT_EQ(RecordCount(), 3);
  DSOrFieldFlags(3, 0x2000);
  int32_t exported = 0;
  std::string path = Path("seven-copy.db");
  EXPECT_EQ(DSExportLocalDB(path.c_str(), &exported), -2);
  EXPECT_EQ(exported, 1);
  ASSERT_GE(DSOpen(path.c_str()), 0);
  ASSERT_EQ(RecordCount(), 1);
  EXPECT_EQ(Dump({1, 2}, 3, {}), (std::vector<std::string>{"7|third|"}));
}

// The copy keeps each field's vocabulary, of every kind, with its
// override setting, so it refuses what the original refuses.
TEST_F(Export, LocalDatabaseKeepsTheFieldVocabularies) {
  std::string source = Path("vocab.db");
  int32_t h = WSCreateOpen(source.c_str(), nullptr);
  // Each call returns the new field's number, and the vocabulary calls below rely on these
  // numbers. Root must come first to be field 0, the parent of the others.
  ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
  ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
  ASSERT_EQ(WSCreateAddField(h, "COLOUR", 1, 20, 0, -1), 2);
  ASSERT_EQ(WSCreateAddField(h, "MP", 4, 0, 0, -1), 3);
  ASSERT_EQ(WSCreateAddField(h, "MADE", 6, 0, 0, -1), 4);
  ASSERT_EQ(WSCreateAddField(h, "NOTE", 2, 0, 0, -1), 5);
  ASSERT_EQ(WSCreateSetLongVocab(h, 1, 1, 1000, 0), 1);
  QELSTable words = QELCreateSTable(2);
  QELAddSTableString(&words, "red");
  QELAddSTableString(&words, "green");
  // The last argument is the override setting. It is 1 for the words and the dates and 0 for the
  // two number ranges, so a copy that used one value for all would be noticed.
  ASSERT_EQ(WSCreateSetTextVocab(h, 2, words, 3, 1), 1);
  QELFreeSTable(words);
  ASSERT_EQ(WSCreateSetRealVocab(h, 3, 10.5, 99.25, 0), 1);
  int32_t from = 20200101, to = 20301231;
  ASSERT_EQ(WSCreateSetDateVocab(h, 4, &from, &to, 1), 1);
  ASSERT_EQ(WSCreateClose(h), 1);
  ASSERT_GE(DSOpen(source.c_str()), 0);
  ASSERT_EQ(DSNewEntry(), 1);
  int32_t id = 7;
  ASSERT_EQ(DSPutField(1, &id, sizeof id), 1);
  ASSERT_EQ(DSPutField(2, "red", -1), 1);
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  ASSERT_EQ(DSFindAll(), 1);

  std::string path = Path("vocab-copy.db");
  int32_t exported = 0;
  ASSERT_EQ(DSExportLocalDB(path.c_str(), &exported), 1) << ErrorText();
  ASSERT_GE(DSOpen(path.c_str()), 0);
  ASSERT_EQ(DSGetFieldNumber("MADE"), 4);
  // The setting starts at -1, which is neither of the values stored, so a call that left it alone
  // would fail the comparison.
  int32_t low = 0, high = 0, allow = -1;
  ASSERT_EQ(DSGetLongVocab(1, &low, &high, &allow), 1);
  EXPECT_EQ(std::vector<int32_t>({low, high, allow}), std::vector<int32_t>({1, 1000, 0}));
  int32_t attribute = 0;
  QELSTable copied = DSGetTextVocab(2, &attribute, &allow);
  ASSERT_TRUE(copied);
  char word[20];
  std::vector<std::string> list;
  // Slots of a string table count from 1 up to and including the total.
  for (int32_t slot = 1; slot <= QELGetSTableTot(copied); ++slot) {
    QELGetSTableString(copied, slot, word, sizeof word);
    list.push_back(word);
  }
  QELFreeSTable(copied);
  EXPECT_EQ(list, (std::vector<std::string>{"red", "green"}));
  EXPECT_EQ(attribute, 3);
  EXPECT_EQ(allow, 1);
  double lowReal = 0, highReal = 0;
  ASSERT_EQ(DSGetRealVocab(3, &lowReal, &highReal, &allow), 1);
  EXPECT_EQ(lowReal, 10.5);
  EXPECT_EQ(highReal, 99.25);
  ASSERT_EQ(DSGetDateVocab(4, &low, &high, &allow), 1);
  EXPECT_EQ(std::vector<int32_t>({low, high, allow}), std::vector<int32_t>({from, to, 1}));
  EXPECT_EQ(DSFieldHasVocab(5), 0);
  // 1001 is one above the upper limit of 1000. For MP, 12 lies within 10.5 to 99.25 and 9 below
  // it.
  EXPECT_EQ(DSCheckVocabulary(1, "1001"), 0);
  EXPECT_EQ(DSCheckVocabulary(3, "12"), 1);
  EXPECT_EQ(DSCheckVocabulary(3, "9"), 0);
}

TEST_F(Export, LocalDatabaseNeedsAKeyField) {
  Create("nokey.db", {{"MOL", 9, 0, 0, nullptr}, {"NAME", 2, 0, 0, nullptr}});
  // Starts at 7 so that the 0 expected below proves the call set it.
  int32_t exported = 7;
  EXPECT_EQ(DSExportLocalDB(Path("x.db").c_str(), &exported), -1);
  EXPECT_EQ(exported, 0);
  EXPECT_FALSE(std::ifstream(Path("x.db")).good());
}

TEST_F(Export, StoppedLocalExportLeavesNoFile) {
  CreateSample("local.db");
  FillSample();
  ASSERT_EQ(DSFindAll(), 1);
  DSInit(10, Callback);
  // Answering 0 to a status call asks the export to stop; here that happens at record 3 of 4, when
  // copying is already under way.
  Answer() = [](int32_t code, int32_t value) { return code == kStatusRecordNumber && value == 3 ? 0 : 1; };
  int32_t exported = 0;
  EXPECT_EQ(DSExportLocalDB(Path("stopped.db").c_str(), &exported), 0);
  EXPECT_FALSE(std::ifstream(Path("stopped.db")).good());
  EXPECT_FALSE(std::ifstream(Path("stopped.db.part")).good());
  // The source must still be current with its four records. The check on the number avoids
  // counting when no database is open.
  EXPECT_EQ(DSGetCurDBID() >= 0 ? RecordCount() : -1, 4);
}

}  // namespace
