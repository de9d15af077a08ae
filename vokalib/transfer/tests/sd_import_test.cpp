// Loading SDfiles: the NCI sample with its data items and registry
// numbers, the duplicate codes of a second load, prompting, stopping, type
// mismatches, dates and the load log.
#include "transfer_fixture.h"

#include "vokalib/ds/status_codes.h"

#include "core/locale/date_time.h"

#include <algorithm>
#include <csignal>
#include <set>
#include <sys/wait.h>

namespace {

using SdImport = TransferTest;

TEST_F(SdImport, NciSampleLoadsEveryRecordWithItsData) {
  CreateNci();
  std::string file = Data("molecules/nci-200.sdf");
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 1);
  // Code 1 leaves duplicates out, so a count of 200 also shows that no two records of the sample
  // share an ID.
  ASSERT_EQ(RecordCount(), 200);
  // The registry number "(1)" fills the key field; items go by name.
  EXPECT_EQ(Value(1, 1), "1");
  EXPECT_EQ(Value(1, 2), "<structure>");
  EXPECT_EQ(Value(1, 3), "122.123");
  EXPECT_EQ(Value(1, 4), "CC1=CC(=O)C=CC1=O");
  EXPECT_EQ(Value(1, 5), "1");
  EXPECT_EQ(Value(200, 1), "200");
  for (int32_t i = 1; i <= 200; ++i) ASSERT_EQ(Value(i, 2), "<structure>") << i;
  // CP values longer than ten characters are refused and logged.
  std::string log = FileBytes(file + ".log");
  EXPECT_NE(log.find("Record 1 (line 30): Value too long for its field, not loaded: CP\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Record 200 (line 18419): Value too long"), std::string::npos);
  EXPECT_NE(log.find("Record 1 (line 27): No field takes this data item, not loaded: CLOGP"), std::string::npos);
  // The inner find gives the first hit and the outer one starts just behind it, so npos means
  // there is no second one.
  EXPECT_EQ(log.find(": CLOGP (", log.find(": CLOGP (") + 1), std::string::npos);  // once, not per record
  EXPECT_NE(log.find("Records read: 200, added: 200, updated: 0"), std::string::npos);
}

TEST_F(SdImport, ExternalNamesOnlyLeavesPlainNamesOut) {
  // Only WEIGHT has an external name. ID and SMILES can be matched by their plain names alone.
  Create("ext.db", {{"ID", 3, 0, 0, nullptr}, {"WEIGHT", 4, 0, 0, "AMW"}, {"SMILES", 2, 0, 0, nullptr}});
  std::string file = WriteFile("two.sdf", ChainMolfile(2) + ">  <AMW>  (5)\n30.07\n\n>  <SMILES>\nCC\n\n$$$$\n");
  // The last argument 0 switches plain names off. The registry number "(5)" still reaches ID,
  // because it goes to the key field without any name being compared.
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 0), 1);
  ASSERT_EQ(RecordCount(), 1);
  EXPECT_EQ(Value(1, 1), "5");
  EXPECT_EQ(Value(1, 2), "30.07");
  EXPECT_EQ(Value(1, 3), "");  // SMILES has no external name
}

TEST_F(SdImport, RegistryNumberGoesToTheRegnoFieldAndAnItemWinsOverIt) {
  // The external name "*regno" marks REG as the field for registry numbers, which then no longer
  // fall to the key field ID.
  Create("regno.db", {{"ID", 1, 20, 0, nullptr}, {"REG", 3, 0, 0, "*regno"}});
  // No field is called X. That item is there for the number in its header, which counts even
  // though the item itself finds no field.
  std::string file = WriteFile("r.sdf", ChainMolfile(2) + ">  <X>  (7)\nx\n\n>  <ID>\nA-1\n\n$$$$\n" +
                                            ChainMolfile(3) + ">  <X>  (8)\ny\n\n$$$$\n");
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 1);
  ASSERT_EQ(RecordCount(), 2);
  EXPECT_EQ(Value(1, 1), "A-1");
  EXPECT_EQ(Value(1, 2), "7");
  // Record 2 has no ID item, and its number 8 went to REG, so the key field stays empty.
  EXPECT_EQ(Value(2, 1), "");
  EXPECT_EQ(Value(2, 2), "8");
}

// A second load of the NCI file after record 1 was changed: AMW set to 999,
// SMILES cleared and a NOTE added.
struct SecondLoad {
  // Passed as the third argument of DSLoadSDFile: what to do with a record whose ID the database
  // already holds.
  int32_t code;
  // Records expected after the second load: 200 when duplicates are skipped or merged in place,
  // 400 when each is added again.
  int32_t records;
  const char* amw;
  const char* smiles;
  const char* note;
};

class SecondSdLoad : public SdImport, public ::testing::WithParamInterface<SecondLoad> {};

// Loads the sample, edits record 1 so that it differs from the file in three ways, and loads the
// same file again. Each of the three fields then tells something else: AMW whether a filled value
// is overwritten, SMILES whether an empty one is filled, and NOTE whether a value the file lacks
// survives.
TEST_P(SecondSdLoad, DuplicateIdCodeDecides) {
  const SecondLoad& c = GetParam();
  CreateNci();
  std::string file = Data("molecules/nci-200.sdf");
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 1);
  ASSERT_EQ(RecordCount(), 200);
  // The edits go to the record under the cursor, so the context must be back at the root and the
  // index at 1 before the first DSPutField.
  DSSetCursorContext(0);
  ASSERT_EQ(DSSetCursorIndex(1), 1);
  double amw = 999;
  // A number is passed as a raw double with its size, a null pointer with size 0 clears the field,
  // and text goes with -1 in place of a length.
  ASSERT_EQ(DSPutField(3, &amw, sizeof amw), 1);
  ASSERT_EQ(DSPutField(4, nullptr, 0), 1);
  ASSERT_EQ(DSPutField(7, "checked", -1), 1);
  // The edits are pending until this flush, which has to come before the load that is to meet them
  // as stored values.
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  // On this load the structures are duplicates as well as the IDs. The second argument stays at 4
  // for all cases, so differences between the cases come from the ID code alone.
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 4, c.code, 1), 1);
  EXPECT_EQ(RecordCount(), c.records);
  EXPECT_EQ(Value(1, 1), "1");
  EXPECT_EQ(Value(1, 3), c.amw);
  EXPECT_EQ(Value(1, 4), c.smiles);
  EXPECT_EQ(Value(1, 7), c.note);
  EXPECT_EQ(Value(1, 2), "<structure>");
  // Copies are appended: the file's first record lands at 201 behind the original 200 and has the
  // file's AMW, while record 1 keeps 999.
  if (c.records == 400) {
    EXPECT_EQ(Value(201, 1), "1");
    EXPECT_EQ(Value(201, 3), "122.123");
  }
}

// Code 1 leaves the record alone. Code 2 overwrites with the file's values but keeps NOTE, which
// the file does not have. Code 4 adds a second record. Code 6 fills only what is empty, so SMILES
// comes back and AMW stays 999. Code 7 replaces the whole record, so NOTE is lost.
INSTANTIATE_TEST_SUITE_P(Codes, SecondSdLoad,
                         ::testing::Values(SecondLoad{1, 200, "999", "", "checked"},
                                           SecondLoad{2, 200, "122.123", "CC1=CC(=O)C=CC1=O", "checked"},
                                           SecondLoad{4, 400, "999", "", "checked"},
                                           SecondLoad{6, 200, "999", "CC1=CC(=O)C=CC1=O", "checked"},
                                           SecondLoad{7, 200, "122.123", "CC1=CC(=O)C=CC1=O", ""}));

TEST_F(SdImport, PromptAsksPerDuplicateAndFollowsTheAnswer) {
  Create("ask.db", {{"ID", 3, 0, 0, nullptr}, {"MOL", 9, 0, 0, nullptr}, {"NAME", 2, 0, 0, nullptr}});
  std::string first = WriteFile("a.sdf", ChainMolfile(2) + ">  <ID>\n1\n\n>  <NAME>\nold one\n\n$$$$\n" +
                                             ChainMolfile(3) + ">  <ID>\n2\n\n>  <NAME>\nold two\n\n$$$$\n");
  ASSERT_EQ(DSLoadSDFile(first.c_str(), 1, 1, 1), 1);
  std::string second = WriteFile("b.sdf", ChainMolfile(4) + ">  <ID>\n1\n\n>  <NAME>\nnew one\n\n$$$$\n" +
                                              ChainMolfile(5) + ">  <ID>\n2\n\n>  <NAME>\nnew two\n\n$$$$\n");
  // The callback is installed after the first load, so Calls holds only what the second load
  // reports.
  DSInit(10, Callback);
  // Record 1: replace; record 2: skip.
  Answer() = [](int32_t code, int32_t) {
    // Callback stores a call before it asks Answer, so the count already includes the current
    // question: it is 1 during the first and 2 during the second. Hence 7 for ID 1 and 1 for ID 2.
    int32_t asked = CallsOf(kStatusDuplicateId);
    return code == kStatusDuplicateId ? (asked == 1 ? 7 : 1) : 1;
  };
  // The third argument 3 means ask for each duplicate ID; the answers use the same codes as that
  // argument.
  ASSERT_EQ(DSLoadSDFile(second.c_str(), 1, 3, 1), 1);
  ASSERT_EQ(CallsOf(kStatusDuplicateId), 2);
  std::vector<std::string> asked;
  for (const Call& call : Calls())
    if (call.code == kStatusDuplicateId) asked.push_back(call.text);
  // The text shown with each question is the duplicate's ID, in file order.
  EXPECT_EQ(asked, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(RecordCount(), 2);
  EXPECT_EQ(Value(1, 3), "new one");
  EXPECT_EQ(Value(2, 3), "old two");
  EXPECT_EQ(DSGetDupText(nullptr, 0), 0);  // only while the question runs
}

TEST_F(SdImport, DuplicateStructurePromptShowsTheStructureAndAutoAnswersTheRest) {
  Create("ask.db", {{"ID", 3, 0, 0, nullptr}, {"MOL", 9, 0, 0, nullptr}, {"NAME", 2, 0, 0, nullptr}});
  std::string text;
  // The records carry no ID, so only their structures, chains of two, three and four carbons, can
  // make them duplicates.
  for (int k = 1; k <= 3; ++k) text += ChainMolfile(k + 1) + ">  <NAME>\nfirst\n\n$$$$\n";
  std::string first = WriteFile("a.sdf", text);
  ASSERT_EQ(DSLoadSDFile(first.c_str(), 1, 1, 1), 1);
  // The same three structures with another NAME, which later shows whether the file's value was
  // taken.
  std::string again = WriteFile("b.sdf", [] {
    std::string t;
    for (int k = 1; k <= 3; ++k) t += ChainMolfile(k + 1) + ">  <NAME>\nsecond\n\n$$$$\n";
    return t;
  }());
  DSInit(10, Callback);
  // The first question answers "merge and overwrite" for all later ones too.
  Answer() = [](int32_t code, int32_t) {
    // The return value settles the current duplicate. Setting the action from inside the callback
    // settles the later ones, so three duplicates cause one question.
    if (code == kStatusDuplicateStructure) DSSetDupStructAction(2);
    return code == kStatusDuplicateStructure ? 2 : 1;
  };
  // Here the second argument is 3, which asks about duplicate structures; the third one is for
  // duplicate IDs and plays no part.
  ASSERT_EQ(DSLoadSDFile(again.c_str(), 3, 1, 1), 1);
  ASSERT_EQ(CallsOf(kStatusDuplicateStructure), 1);
  for (const Call& call : Calls())
    if (call.code == kStatusDuplicateStructure) {
      // Callback noted this flag while the question was running. The sketch cannot be tested
      // afterwards, as it is null again once the load is over.
      EXPECT_TRUE(call.sketch);
    }
  EXPECT_EQ(RecordCount(), 3);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(Value(i, 3), "second") << i;
  EXPECT_EQ(DSGetDupSketch(), nullptr);
}

// Records are stored in batches of a hundred. A stop at 150 finds the first batch stored and drops
// the second, with records 101 to 149 in it.
TEST_F(SdImport, StoppedAtRecord150KeepsTheFirstHundredWhole) {
  CreateNci();
  std::string file = Data("molecules/nci-200.sdf");
  DSInit(10, Callback);
  // Answering 0 to a record number stops the load. The other calls get 1, which lets it go on.
  Answer() = [](int32_t code, int32_t value) { return code == kStatusRecordNumber && value == 150 ? 0 : 1; };
  EXPECT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 0);
  EXPECT_NE(ErrorText().find("stopped at record 150 (the user stopped it)"), std::string::npos) << ErrorText();
  // Answer still says stop at 150, so the callback is removed before the second load below.
  DSInit(10, nullptr);
  ASSERT_EQ(RecordCount(), 100);
  for (int32_t i = 1; i <= 100; ++i) {
    ASSERT_EQ(Value(i, 1), std::to_string(i));
    ASSERT_EQ(Value(i, 2), "<structure>");
    ASSERT_FALSE(Value(i, 4).empty());
  }
  // The batch flag must be cleared on the way out of a stopped load too, not just after a complete
  // one.
  EXPECT_EQ(DSGetInBatchLoad(), 0);
  // The log says why it stopped.
  std::string log = FileBytes(file + ".log");
  EXPECT_NE(log.find("Import stopped"), std::string::npos) << log;
  EXPECT_NE(log.find("the user stopped it"), std::string::npos) << log;
  // A second load of the whole file adds the rest and skips the hundred.
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 1);
  EXPECT_EQ(RecordCount(), 200);
}

TEST_F(SdImport, TypeMismatchAsksWhetherToGoOn) {
  Create("types.db", {{"ID", 3, 0, 0, nullptr}, {"RINGS", 3, 0, 0, nullptr}, {"NAME", 2, 0, 0, nullptr}});
  // "abc" cannot go into the integer field RINGS. NAME follows it in the same record to show that
  // the items after a refused value are still read.
  std::string file = WriteFile("t.sdf", ChainMolfile(2) + ">  <ID>\n1\n\n>  <RINGS>\nabc\n\n>  <NAME>\nx\n\n$$$$\n" +
                                            ChainMolfile(2) + ">  <ID>\n2\n\n>  <RINGS>\n3\n\n$$$$\n");
  DSInit(10, Callback);
  Answer() = [](int32_t, int32_t) { return 1; };
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 1);
  EXPECT_EQ(CallsOf(kStatusTypeMismatch), 1);
  // The value passed with this question is the number of the field, 2 for RINGS.
  EXPECT_EQ(Calls()[std::find_if(Calls().begin(), Calls().end(),
                                 [](const Call& c) { return c.code == kStatusTypeMismatch; }) -
                    Calls().begin()]
                .value,
            2);
  ASSERT_EQ(RecordCount(), 2);
  // Going on drops the one value and keeps the record with its other items.
  EXPECT_EQ(Value(1, 2), "");
  EXPECT_EQ(Value(1, 3), "x");
  EXPECT_EQ(Value(2, 2), "3");
  EXPECT_NE(FileBytes(file + ".log").find("Value does not suit the field's type, not loaded: RINGS \"abc\""),
            std::string::npos);

  // Answering No stops the load; nothing of the unfinished batch stays.
  std::string other = WriteFile("u.sdf", ChainMolfile(2) + ">  <ID>\n3\n\n$$$$\n" + ChainMolfile(2) +
                                             ">  <ID>\n4\n\n>  <RINGS>\n4.5\n\n$$$$\n");
  Answer() = [](int32_t code, int32_t) { return code == kStatusTypeMismatch ? 0 : 1; };
  // Record 3 has nothing wrong, but it shares the unfinished batch with record 4, whose "4.5" does
  // not fit an integer. Both are dropped and the count stays at 2.
  EXPECT_EQ(DSLoadSDFile(other.c_str(), 1, 1, 1), 0);
  EXPECT_EQ(RecordCount(), 2);
}

// The window's record counter reads "n of total" while a file loads: the
// file's record count comes before the first record number, and a stop
// asked for there loads nothing.
TEST_F(SdImport, TheFileTotalIsReportedBeforeTheFirstRecord) {
  Create("total.db", {{"ID", 3, 0, 0, nullptr}});
  std::string file = WriteFile("three.sdf", ChainMolfile(2) + ">  <ID>\n1\n\n$$$$\n" + ChainMolfile(3) +
                                                ">  <ID>\n2\n\n$$$$\n" + ChainMolfile(2) + ">  <ID>\n3\n\n$$$$\n");
  DSInit(10, Callback);
  Answer() = [](int32_t, int32_t) { return 1; };
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 1);
  auto first = [](int32_t code) {
    return std::find_if(Calls().begin(), Calls().end(), [code](const Call& c) { return c.code == code; });
  };
  ASSERT_NE(first(kStatusProgress), Calls().end());
  // The value is the number of records in the file, here three.
  EXPECT_EQ(first(kStatusProgress)->value, 3);
  // These are iterators into one vector, so the smaller one is the earlier call.
  EXPECT_LT(first(kStatusProgress), first(kStatusRecordNumber));
  EXPECT_EQ(CallsOf(kStatusRecordNumber), 3);

  // The calls of the first load must go, or the check for no record numbers at the end would count
  // its three.
  Calls().clear();
  Create("stopped.db", {{"ID", 3, 0, 0, nullptr}});
  Answer() = [](int32_t code, int32_t) { return code == kStatusProgress ? 0 : 1; };
  EXPECT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 0);
  EXPECT_EQ(RecordCount(), 0);
  EXPECT_EQ(CallsOf(kStatusRecordNumber), 0);
}

// The question offers Yes and No only: it comes at each field's first
// mismatched value of a load, and every value left out is still logged.
TEST_F(SdImport, TypeMismatchIsAskedOncePerFieldAndLoad) {
  Create("once.db", {{"ID", 3, 0, 0, nullptr}, {"RINGS", 3, 0, 0, nullptr}, {"MP", 4, 0, 0, nullptr}});
  std::string records;
  for (int i = 1; i <= 4; ++i) {
    // The RINGS values r1 to r4 all fail. MP fails for records 1 and 3 with "120-122" and fits for
    // 2 and 4 with "95". That makes six refused values in two fields.
    records += ChainMolfile(2) + ">  <ID>\n" + std::to_string(i) + "\n\n>  <RINGS>\nr" + std::to_string(i) +
               "\n\n>  <MP>\n" + (i % 2 ? "120-122" : "95") + "\n\n$$$$\n";
  }
  std::string file = WriteFile("m.sdf", records);
  DSInit(10, Callback);
  Answer() = [](int32_t, int32_t) { return 1; };
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 1);
  EXPECT_EQ(CallsOf(kStatusTypeMismatch), 2);
  std::set<int32_t> asked;
  for (const Call& c : Calls())
    if (c.code == kStatusTypeMismatch) asked.insert(c.value);
  // Two questions for two different fields, 2 and 3, mean that neither field was asked about
  // twice.
  EXPECT_EQ(asked, (std::set<int32_t>{2, 3}));
  ASSERT_EQ(RecordCount(), 4);
  EXPECT_EQ(Value(2, 3), "95");
  std::string log = FileBytes(file + ".log");
  size_t rings = 0;
  // Counts the log lines for RINGS: four, one for each refused value, although the question came
  // once.
  for (size_t at = log.find(": RINGS \""); at != std::string::npos; at = log.find(": RINGS \"", at + 1)) ++rings;
  EXPECT_EQ(rings, 4u) << log;
  EXPECT_NE(log.find("MP \"120-122\""), std::string::npos) << log;

  // The next load asks again.
  Calls().clear();
  // A new database keeps the IDs from being duplicates, so all four records are read as new ones.
  Create("again.db", {{"ID", 3, 0, 0, nullptr}, {"RINGS", 3, 0, 0, nullptr}, {"MP", 4, 0, 0, nullptr}});
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 1);
  EXPECT_EQ(CallsOf(kStatusTypeMismatch), 2);
}

struct DateCase {
  // As the cases below show: 0 is month, day, year; 1 is day, month, year; 2 is year, month, day;
  // 3 is year, day, month.
  int32_t order;
  const char* text;
  const char* stored;  // "" when refused
};

class SdDates : public SdImport, public ::testing::WithParamInterface<DateCase> {};

TEST_P(SdDates, DatesAreReadInTheChosenOrder) {
  Create("dates.db", {{"ID", 3, 0, 0, nullptr}, {"MADE", 6, 0, 0, nullptr}});
  // The order has to be set before the load, since the date text is read during it.
  DSSetDateFormat(GetParam().order);
  std::string file =
      WriteFile("d.sdf", ChainMolfile(2) + ">  <ID>\n1\n\n>  <MADE>\n" + GetParam().text + "\n\n$$$$\n");
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 1);
  ASSERT_EQ(RecordCount(), 1);
  // Value returns formatted text and not the stored number, so the expected 20261213 goes through
  // QELDateString instead of being spelled out here.
  std::string wanted = *GetParam().stored ? Text(QELDateString(std::atoi(GetParam().stored))) : "";
  EXPECT_EQ(Value(1, 2), wanted);
  // Both sides are truth values: the log must be free of the complaint exactly when a date was
  // stored.
  EXPECT_EQ(FileBytes(file + ".log").find("does not suit") == std::string::npos, *GetParam().stored != '\0');
}

// Eight digits without separators are read as year, month, day even in order 1. In order 0
// "13/12/2026" would need a month 13 and is refused, as are a date without a year and a plain
// word.
INSTANTIATE_TEST_SUITE_P(Orders, SdDates,
                         ::testing::Values(DateCase{0, "12/13/2026", "20261213"}, DateCase{1, "13/12/2026", "20261213"},
                                           DateCase{2, "2026-12-13", "20261213"}, DateCase{3, "2026.13.12", "20261213"},
                                           DateCase{1, "20261213", "20261213"}, DateCase{0, "13/12/2026", ""},
                                           DateCase{0, "12/13", ""}, DateCase{0, "soon", ""}));

TEST_F(SdImport, KilledAtRecord150LeavesTheFirstHundredWhole) {
  CreateNci();
  std::string file = Data("molecules/nci-200.sdf");
  std::string database = Path("nci.db");
  DSEnd();  // the child opens the file itself
  // The load runs in a child process, so that it can be killed in the middle while the test lives
  // on to open what is left.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DSInit(10, [](int32_t code, int32_t value, int32_t) -> int32_t {
      // SIGKILL cannot be caught, so no cleanup, flush or rollback code of the process gets to
      // run.
      if (code == kStatusRecordNumber && value == 150) raise(SIGKILL);
      return 1;
    });
    // The child leaves with _exit, which skips the exit handlers it inherited from the test
    // program. Either code means it was not killed, and the signal check below then fails.
    if (DSOpen(database.c_str()) < 0) _exit(2);
    DSLoadSDFile(file.c_str(), 1, 1, 1);
    _exit(3);
  }
  int status = 0;
  // The database is opened again only after the child is gone.
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  DSInit(10, nullptr);
  ASSERT_GE(DSOpen(database.c_str()), 0) << ErrorText();
  // The same result as for a stop by the user: the full first batch is there and nothing of the
  // second.
  ASSERT_EQ(RecordCount(), 100);
  for (int32_t i = 1; i <= 100; ++i) {
    ASSERT_EQ(Value(i, 1), std::to_string(i));
    ASSERT_EQ(Value(i, 2), "<structure>");
    ASSERT_FALSE(Value(i, 3).empty());
  }
  // The log says how far the killed import got.
  EXPECT_NE(FileBytes(file + ".log").find("Record 149 ("), std::string::npos);
}

TEST_F(SdImport, ValuesOutsideAVocabularyAreLeftOutAndLogged) {
  std::string path = Path("vocab.db");
  // The fields are made by hand because FieldSpec has no place for a vocabulary, which must be set
  // before the database is closed.
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
  ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
  ASSERT_EQ(WSCreateAddField(h, "RINGS", 3, 0, 0, -1), 2);
  // With 0 and 5 given for RINGS, the 9 of record 1 is refused and the 4 of record 2 is kept.
  ASSERT_EQ(WSCreateSetLongVocab(h, 2, 0, 5, 0), 1);
  ASSERT_EQ(WSCreateClose(h), 1);
  ASSERT_GE(DSOpen(path.c_str()), 0);
  std::string file = WriteFile("v.sdf", ChainMolfile(2) + ">  <ID>\n1\n\n>  <RINGS>\n9\n\n$$$$\n" + ChainMolfile(3) +
                                            ">  <ID>\n2\n\n>  <RINGS>\n4\n\n$$$$\n");
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 1);
  ASSERT_EQ(RecordCount(), 2);
  // Only the value is left out; its record is still added.
  EXPECT_EQ(Value(1, 2), "");
  EXPECT_EQ(Value(2, 2), "4");
  EXPECT_NE(FileBytes(file + ".log").find("RINGS \"9\" (not in its vocabulary)"), std::string::npos);
}

TEST_F(SdImport, EveryStereoisomerIsKeptOnceWhateverItsHydrogensDrawn) {
  // Each isomer twice, without and with drawn hydrogens: the second is the
  // first's duplicate, and no E/Z or R/S partner is anyone's.
  Create("iso.db", {{"ID", 3, 0, 0, nullptr}, {"MOL", 9, 0, 0, nullptr}, {"ISOMER", 2, 0, 0, nullptr}});
  std::string file = Data("molecules/stereoisomers-rdkit.sdf");
  // The second argument 1 leaves duplicate structures out, so the number of records is the number
  // of structures the load tells apart.
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 1) << ErrorText();
  std::set<std::string> isomers;
  int32_t total = RecordCount();
  for (int32_t i = 1; i <= total; ++i) isomers.insert(Value(i, 3));
  EXPECT_EQ(total, 91);
  // As many different names as records: no isomer was stored twice, and none was dropped in favour
  // of its partner, which would lower the total.
  EXPECT_EQ(isomers.size(), 91u);
  EXPECT_TRUE(isomers.count("C/C=C\\C")) << "(Z)-but-2-ene";
  EXPECT_TRUE(isomers.count("C/C=C/C")) << "(E)-but-2-ene";
}

// Data item names with ':' are first a field's whole name, then a path.
TEST_F(SdImport, ANameWithAColonIsAFieldsWholeNameBeforeItIsAPath) {
  Create("colon.db", {{"ID", 3, 0, 0, nullptr},
                      {"MOL", 9, 0, 0, nullptr},
                      {"WEIGHT", 4, 0, 0, "cml:molwt"},
                      {"MP", 1, 20, 0, "cml:mp"},
                      {"PREP", 8, 0, 0, nullptr},
                      {"YIELD", 4, 0, 5, nullptr}});
  // "cml:molwt" and "cml:mp" are complete external names. "PREP(1):YIELD" is no field's name and
  // is therefore followed as a path, while "cml:bp" fails both ways.
  std::string file = WriteFile("cml.sdf", ChainMolfile(2) +
                                              ">  <cml:molwt>  (5)\n30.07\n\n>  <cml:mp>\n-183 C\n\n"
                                              ">  <PREP(1):YIELD>\n71.5\n\n>  <cml:bp>\n-89 C\n\n$$$$\n");
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 1);
  ASSERT_EQ(RecordCount(), 1);
  EXPECT_EQ(Value(1, 3), "30.07");
  EXPECT_EQ(Value(1, 4), "-183 C");
  EXPECT_EQ(GroupValue(1, 5, 1, 6), "71.5");
  std::string log = FileBytes(file + ".log");
  EXPECT_EQ(log.find("cml:molwt"), std::string::npos) << log;
  EXPECT_NE(log.find("No field takes this data item, not loaded: cml:bp"), std::string::npos) << log;
}

TEST_F(SdImport, TheHeaderLineThatNoFieldTakesIsLoggedOnce) {
  CreateNci("header.db");
  std::string ethane = ChainMolfile(2), propane = ChainMolfile(3);
  // ChainMolfile starts with an empty header line. Replacing its newline with a name and a newline
  // fills that line without shifting the others. The blanks after "ethane" must not show up in the
  // log.
  ethane.replace(0, 1, "ethane  \n");
  propane.replace(0, 1, "propane\n");
  // The third record keeps its empty header line, which gives nothing to report.
  std::string file = WriteFile("named.sdf", ethane + ">  <AMW>  (1)\n30.07\n\n$$$$\n" + propane +
                                                ">  <AMW>  (2)\n44.10\n\n$$$$\n" + ChainMolfile(4) + "$$$$\n");
  ASSERT_EQ(DSLoadSDFile(file.c_str(), 1, 1, 1), 1);
  EXPECT_EQ(RecordCount(), 3);
  std::string log = FileBytes(file + ".log");
  EXPECT_NE(log.find("Record 1 (line 1): No field takes this data item, not loaded: the header line \"ethane\""),
            std::string::npos)
      << log;
  // The header line is reported for the first record that has one, and not again in the same load.
  EXPECT_EQ(log.find("propane"), std::string::npos) << log;
}

}  // namespace
