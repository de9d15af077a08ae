// The program's start-up programs and the PL programs a database holds.
#include "base/triggers/tests/trigger_fixture.h"

#include <sys/stat.h>

#include <cstring>

namespace {

// The smallest program these tests need: a MAIN that returns 0 at once.
const char* const kMinimal = "stack 256\nproc MAIN 0 0\n  ret 0\n";

class DatabasePLTest : public BasePLTest {
 protected:
  void SetUp() override {
    BasePLTest::SetUp();
    db_ = OpenCurrent(MakeDatabase("sample.db"));
  }
  void TearDown() override {
    // db_ stays -1 when SetUp did not get as far as opening the database, and then there is
    // nothing to close.
    if (db_ >= 0) CloseCurrent(db_);
    BasePLTest::TearDown();
  }

  // A program file of exactly size bytes: a real program, padded.
  std::string ProgramOfSize(const std::string& name, size_t size, uint8_t fill) {
    // The padding repeats every 7 bytes, and 32700 leaves a remainder of 3 when divided by 7.
    // Parts joined in the wrong order therefore do not give the same bytes.
    std::vector<uint8_t> bytes = Asm(kMinimal);
    EXPECT_LE(bytes.size(), size);
    while (bytes.size() < size) bytes.push_back(static_cast<uint8_t>(fill + bytes.size() % 7));
    return WriteBytes(name, bytes);
  }

  // A missing part gives -1, which keeps it apart from a part of 0 bytes.
  static int32_t PartSize(int32_t part) {
    std::string name = "EmbedEPL" + std::to_string(part);
    int32_t number = DSGetObjNumberFromName(kEmbeddedPLType, name.c_str());
    return number < 0 ? -1 : static_cast<int32_t>(ObjectBytes(kEmbeddedPLType, name.c_str()).size());
  }

  int32_t db_ = -1;
};

TEST_F(DatabasePLTest, StartupLoadsAutobaseAimbaseThenTheStartupFolderSorted) {
  // The interpreter is closed and reset first, so that the programs counted below come from this
  // start alone.
  CloseBasePLInterpreter();
  pl::ResetPLInterpreterForTest();
  // The files are written in the reverse of the expected order, so the order checked below cannot
  // come from the order of creation. notes.txt holds a valid program but lacks the .epl extension,
  // and the count of 4 shows that it is passed over.
  WriteProgram("aimbase.epl", kMinimal);
  WriteProgram("autobase.epl", kMinimal);
  WriteProgram("bsestart/b.epl", kMinimal);
  WriteProgram("bsestart/a.epl", kMinimal);
  WriteProgram("bsestart/notes.txt", kMinimal);
  ASSERT_EQ(StartBasePLInterpreter(), 1);
  ASSERT_EQ(pl::PLProgramCount(), 4);
  EXPECT_EQ(pl::GetPLProgramName(0), "autobase.epl");
  EXPECT_EQ(pl::GetPLProgramName(1), "aimbase.epl");
  EXPECT_EQ(pl::GetPLProgramName(2), "a.epl");
  EXPECT_EQ(pl::GetPLProgramName(3), "b.epl");
}

TEST_F(DatabasePLTest, FailedInterpreterStartLeavesTheProgramRunningWithoutPL) {
  CloseBasePLInterpreter();
  pl::ResetPLInterpreterForTest();
  ASSERT_TRUE(pl::InitPLInterpreter());  // a second start then fails
  WriteProgram("autobase.epl", kMinimal);
  EXPECT_EQ(StartBasePLInterpreter(), 0);
  EXPECT_EQ(BasePLInterpreterRunningForTest(), 0);
  EXPECT_EQ(pl::PLProgramCount(), 0);
  // No queue: nothing can be posted, and the database stays open.
  EXPECT_EQ(PostPLQueueItem(kQueuePLTriggerCallback, 0, 0, 0, "X"), 0);
  EXPECT_EQ(DSGetCurDBID(), db_);
  CloseBasePLInterpreter();
}

TEST_F(DatabasePLTest, A70000ByteProgramIsStoredInThreePartsAndExtractedUnchanged) {
  std::string path = ProgramOfSize("big.epl", 70000, 3);
  EXPECT_EQ(ImportEmbeddedPL(path.c_str()), 1);
  // 70000 bytes split into 32700 + 32700 + 4600, and there is no fourth part.
  EXPECT_EQ(PartSize(0), 32700);
  EXPECT_EQ(PartSize(1), 32700);
  EXPECT_EQ(PartSize(2), 4600);
  EXPECT_EQ(PartSize(3), -1);
  char description[64] = "";
  int32_t date = 0, time = 0;
  DSGetObjDesc(DSGetObjNumberFromName(kEmbeddedPLType, "EmbedEPL2"), &date, &time, description,
               sizeof description);
  // Parts are numbered from 0 in the description too, so the third one is called part 2.
  EXPECT_STREQ(description, "Part 2 of pl startup program");
  char name[64];
  GetEmbeddedPLFileName(name, sizeof name);
  EXPECT_STREQ(name, "big.epl");
  char version[9];
  ASSERT_EQ(ExtractEmbeddedPL("out.epl", version), 1);
  EXPECT_EQ(ReadFile(dir_ + "out.epl"), ReadFile(path));
  // Of the eight characters returned, the first four are the file mark and the last four the
  // version, which must agree with what GetEmbeddedPLVersion reads from the database.
  EXPECT_EQ(std::string(version, 4), "PLEX");
  char four[8];
  EXPECT_EQ(GetEmbeddedPLVersion(four, sizeof four), 1);
  EXPECT_EQ(std::string(four), std::string(version + 4, 4));
  // A file of that name is written again; a link planted there is refused.
  EXPECT_EQ(ExtractEmbeddedPL("out.epl", version), 1);
  std::string victim = WriteBytes("victim.txt", std::vector<uint8_t>{'v'});
  ASSERT_EQ(symlink(victim.c_str(), (dir_ + "link.epl").c_str()), 0);
  EXPECT_EQ(ExtractEmbeddedPL("link.epl", version), 0);
  // The refusal alone is not enough: the file behind the link must also be unchanged.
  EXPECT_EQ(ReadFile(victim), std::vector<uint8_t>{'v'});
}

TEST_F(DatabasePLTest, ANewProgramRemovesEveryPartOfTheOldOne) {
  ASSERT_EQ(ImportEmbeddedPL(ProgramOfSize("big.epl", 70000, 3).c_str()), 1);
  std::string small = ProgramOfSize("small.epl", 500, 9);
  small.resize(small.size() - 4);  // the extension is added
  ASSERT_EQ(ImportEmbeddedPL(small.c_str()), 1);
  EXPECT_EQ(PartSize(0), 500);
  // The new program fits in part 0, so parts 1 and 2 can only be remains of the 70000 byte one and
  // must be gone.
  EXPECT_EQ(PartSize(1), -1);
  EXPECT_EQ(PartSize(2), -1);
  char name[64];
  GetEmbeddedPLFileName(name, sizeof name);
  EXPECT_STREQ(name, "small.epl");
}

TEST_F(DatabasePLTest, AFailureAfterTheFirstPartKeepsTheOldProgram) {
  std::string old = ProgramOfSize("old.epl", 900, 1);
  ASSERT_EQ(ImportEmbeddedPL(old.c_str()), 1);
  std::vector<uint8_t> before = ObjectBytes(kEmbeddedPLType, "EmbedEPL0");
  // Makes the storing of a part fail partway through the import, when a three-part program is
  // being written over the old one.
  base_testing::FailEmbeddedPLPartStoreForTest(1);
  EXPECT_EQ(ImportEmbeddedPL(ProgramOfSize("big.epl", 70000, 3).c_str()), 0);
  EXPECT_EQ(ObjectBytes(kEmbeddedPLType, "EmbedEPL0"), before);
  EXPECT_EQ(PartSize(1), -1);
  // The new parts are stored under EmbedNEW names until the import succeeds; a failed one must not
  // leave them behind.
  EXPECT_LT(DSGetObjNumberFromName(kEmbeddedPLType, "EmbedNEW0"), 0);
  char name[64];
  GetEmbeddedPLFileName(name, sizeof name);
  EXPECT_STREQ(name, "old.epl");
}

TEST_F(DatabasePLTest, AFileThatIsNoProgramIsRefusedAndTheOldOneStays) {
  ASSERT_EQ(ImportEmbeddedPL(ProgramOfSize("old.epl", 900, 1).c_str()), 1);
  std::vector<uint8_t> text(100, 'x');
  // Content that is no program gives 0, while a file that cannot be read gives a negative file
  // error. In both cases the 900 byte program stays.
  EXPECT_EQ(ImportEmbeddedPL(WriteBytes("text.epl", text).c_str()), 0);
  EXPECT_EQ(PartSize(0), 900);
  EXPECT_LT(ImportEmbeddedPL("missing.epl"), 0);  // the file error
  EXPECT_EQ(PartSize(0), 900);
}

// A refused name gives 7 and a stored one gives 0.
struct NameCase {
  const char* name;
  int32_t result;
};

class StoredNameTest : public DatabasePLTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(StoredNameTest, NamesWithSeparatorsAreRefused) {
  WriteProgram("p.epl", kMinimal);
  EXPECT_EQ(StorePLProgramObject("p", GetParam().name, "d", 0), GetParam().result);
  // Ties the result to the database: an object of that name exists exactly when the call returned
  // 0, so a refused name leaves nothing stored.
  EXPECT_EQ(DSGetObjNumberFromName(kStoredPLType, GetParam().name) >= 0, GetParam().result == 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredNameTest,
                         ::testing::Values(NameCase{"a>b", 7}, NameCase{"a\\b", 7}, NameCase{"a/b", 7},
                                           NameCase{"a:b", 7}, NameCase{"", 7}, NameCase{"fine", 0}));

TEST_F(DatabasePLTest, StoringChecksTheFileAndKeepsTheAutoLoadFlag) {
  // The file is named without its extension. A missing file gives 4, a file that is no program
  // gives 1, and success gives 0.
  EXPECT_EQ(StorePLProgramObject("absent", "p", "d", 1), 4);
  WriteBytes("text.epl", std::vector<uint8_t>(64, 'x'));
  EXPECT_EQ(StorePLProgramObject("text", "p", "d", 1), 1);  // not a program
  WriteProgram("p.epl", kMinimal);
  EXPECT_EQ(StorePLProgramObject("p", "auto", "d", 1), 0);
  EXPECT_EQ(StorePLProgramObject("p", "manual", "d", 0), 0);
  int32_t flags = 0, type = 0;
  char name[32];
  ASSERT_TRUE(DSGetObjInfo(DSGetObjNumberFromName(kStoredPLType, "auto"), &flags, &type, name, sizeof name));
  EXPECT_EQ(flags & kPLAutoLoadFlag, kPLAutoLoadFlag);
  ASSERT_TRUE(DSGetObjInfo(DSGetObjNumberFromName(kStoredPLType, "manual"), &flags, &type, name, sizeof name));
  EXPECT_EQ(flags & kPLAutoLoadFlag, 0);
  // A lock change keeps the flag.
  ASSERT_EQ(DSSetObjLock(DSGetObjNumberFromName(kStoredPLType, "auto"), 1), 1);
  ASSERT_TRUE(DSGetObjInfo(DSGetObjNumberFromName(kStoredPLType, "auto"), &flags, &type, name, sizeof name));
  EXPECT_EQ(flags & kPLAutoLoadFlag, kPLAutoLoadFlag);
  EXPECT_EQ(DeleteStoredPLProgram("manual"), 1);
  // The second deletion finds nothing and answers 0.
  EXPECT_EQ(DeleteStoredPLProgram("manual"), 0);
}

TEST_F(DatabasePLTest, AfterCloseNoProgramOfTheDatabaseStaysLoaded) {
  WriteProgram("p.epl", kMinimal);
  ASSERT_EQ(StorePLProgramObject("p", "one", "d", 1), 0);
  ASSERT_EQ(StorePLProgramObject("p", "two", "d", 1), 0);
  ASSERT_EQ(StorePLProgramObject("p", "three", "d", 0), 0);
  ASSERT_EQ(ImportEmbeddedPL(WriteProgram("start.epl", kMinimal).c_str()), 1);
  LoadDatabasePLPrograms(nullptr);
  // The embedded program is loaded under the database's name, sample.epl, and stored ones as
  // sample>name. The program stored with an auto-load flag of 0 is not loaded.
  EXPECT_GE(pl::FindPLProgram("sample.epl"), 0);
  EXPECT_GE(pl::FindPLProgram("sample>one"), 0);
  EXPECT_GE(pl::FindPLProgram("sample>two"), 0);
  EXPECT_LT(pl::FindPLProgram("sample>three"), 0);
  EXPECT_FALSE(pl::GetPLProgram(pl::FindPLProgram("sample.epl"))->disabled);
  EXPECT_FALSE(pl::GetPLProgram(pl::FindPLProgram("sample>one"))->disabled);
  // Disabling keeps the programs in the table, so they can still be found by name.
  EnableDatabasePLPrograms(0);
  EXPECT_TRUE(pl::GetPLProgram(pl::FindPLProgram("sample.epl"))->disabled);
  EXPECT_TRUE(pl::GetPLProgram(pl::FindPLProgram("sample>two"))->disabled);
  // Loaded again by name, kept: its use count grows, and one close still
  // unloads it.
  EXPECT_EQ(LoadStoredPLProgram("one", 0, 1, 0), -1);
  UnloadDatabasePLPrograms();
  for (int slot = 0; slot < pl::PLProgramCount(); ++slot)
    EXPECT_NE(pl::GetPLProgramName(slot).rfind("sample", 0), 0u) << pl::GetPLProgramName(slot);
  EXPECT_TRUE(TemporaryPrograms().empty());
}

TEST_F(DatabasePLTest, ProgramsTravelThroughPrivateFilesNotTheFixedNames) {
  ASSERT_EQ(ImportEmbeddedPL(WriteProgram("start.epl", kMinimal).c_str()), 1);
  // A link planted under the old fixed name must not be followed.
  std::string victim = WriteBytes("victim.txt", std::vector<uint8_t>{'k', 'e', 'e', 'p'});
  ASSERT_EQ(symlink(victim.c_str(), (dir_ + "qelxxzzy.epl").c_str()), 0);
  LoadEmbeddedPL();
  EXPECT_GE(pl::FindPLProgram("sample.epl"), 0);
  EXPECT_EQ(ReadFile(victim), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
  std::vector<std::string> left = TemporaryPrograms();
  ASSERT_EQ(left.size(), 1u);  // only the planted link
  EXPECT_EQ(left[0], "qelxxzzy.epl");
}

TEST_F(DatabasePLTest, ABrokenOrOldEmbeddedProgramIsNotLoaded) {
  std::vector<uint8_t> broken(40, 'x');
  // The object is written directly, because ImportEmbeddedPL would refuse these bytes.
  ASSERT_EQ(DSPutObj(kEmbeddedPLType, "EmbedEPL0", 0, broken.data(), 40, "Part 0 of pl startup program"), 1);
  // Called again after each change of the stored object, so that it is the content, and not a lack
  // of consent, that keeps the program from loading.
  TrustCurrentDatabasePL();
  LoadEmbeddedPL();
  EXPECT_LT(pl::FindPLProgram("sample.epl"), 0);
  std::vector<uint8_t> old = Asm(kMinimal);
  // Bytes 4 to 7 hold the version; the file mark before them stays intact, so the program is seen
  // as an old one and not as a broken one.
  memcpy(old.data() + 4, "101R", 4);
  ASSERT_EQ(DSPutObj(kEmbeddedPLType, "EmbedEPL0", 0, old.data(), static_cast<int32_t>(old.size()), "x"), 1);
  TrustCurrentDatabasePL();
  // Nobody answers the upgrade question: nothing is loaded or deleted.
  LoadEmbeddedPL();
  EXPECT_LT(pl::FindPLProgram("sample.epl"), 0);
  EXPECT_GE(DSGetObjNumberFromName(kEmbeddedPLType, "EmbedEPL0"), 0);
  EXPECT_TRUE(TemporaryPrograms().empty());
}

TEST_F(DatabasePLTest, AnOldProgramTheUserDeletesIsGone) {
  std::vector<uint8_t> old = Asm(kMinimal);
  memcpy(old.data() + 4, "101r", 4);  // compared without case
  ASSERT_EQ(DSPutObj(kEmbeddedPLType, "EmbedEPL0", 0, old.data(), static_cast<int32_t>(old.size()), "x"), 1);
  TrustCurrentDatabasePL();
  int asked = 0;
  VokaTestAgentEnable(true);
  // Stands in for the user: when the upgrade dialog appears, the button with id 101 is clicked,
  // and the count shows that the question came once.
  VokaAgentWhenWindow(nullptr, "PL Upgrade", [&asked](HWND dialog) {
    ++asked;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), 0);
  });
  LoadEmbeddedPL();
  EXPECT_EQ(asked, 1);
  EXPECT_LT(pl::FindPLProgram("sample.epl"), 0);
  EXPECT_LT(DSGetObjNumberFromName(kEmbeddedPLType, "EmbedEPL0"), 0);
}

TEST_F(DatabasePLTest, TheOldSingleObjectLayoutIsRenamedAndLoaded) {
  std::vector<uint8_t> bytes = Asm(kMinimal);
  ASSERT_EQ(DSPutObj(kEmbeddedPLType, "STARTUP", 0, bytes.data(), static_cast<int32_t>(bytes.size()), "old"), 1);
  TrustCurrentDatabasePL();
  LoadEmbeddedPL();
  EXPECT_LT(DSGetObjNumberFromName(kEmbeddedPLType, "STARTUP"), 0);
  EXPECT_EQ(ObjectBytes(kEmbeddedPLType, "EmbedEPL0"), bytes);
  EXPECT_GE(pl::FindPLProgram("sample.epl"), 0);
  char name[64];
  GetEmbeddedPLFileName(name, sizeof name);
  // The program was put in place as a bare object without a file name, so the placeholder is
  // returned.
  EXPECT_STREQ(name, "<unavailable>");
}

TEST_F(DatabasePLTest, TheEmbeddedProgramsLockIsThatOfItsFirstPart) {
  // Starts at a value that is no lock state, so the 0 checked below shows that the call wrote it
  // even though no program is embedded.
  int32_t lock = 7;
  EXPECT_EQ(GetEmbeddedPLLock(&lock), 0);
  EXPECT_EQ(lock, 0);
  EXPECT_EQ(SetEmbeddedPLLock(1), 0);
  ASSERT_EQ(ImportEmbeddedPL(WriteProgram("start.epl", kMinimal).c_str()), 1);
  EXPECT_EQ(SetEmbeddedPLLock(1), 1);
  EXPECT_EQ(GetEmbeddedPLLock(&lock), 1);
  EXPECT_EQ(lock, 1);
}

}  // namespace
