// A database's own PL runs only when the database is trusted.
#include "base/triggers/tests/trigger_fixture.h"

#include <filesystem>

namespace {

const char* const kMinimal = "stack 256\nproc MAIN 0 0\n  ret 0\n";

class TrustTest : public BasePLTest {
 protected:
  // Answers the trust question with the button, counting the questions.
  void Answer(int button) {
    VokaTestAgentEnable(true);
    VokaAgentWhenWindow(nullptr, "VOKA/Base", [this, button](HWND box) {
      ++asked_;
      SendMessageA(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
    });
  }

  // A database made here with an embedded program; closed again.
  std::string MadeWithProgram(const std::string& name) {
    std::string path = MakeDatabase(name);
    int32_t id = OpenCurrent(path);
    EXPECT_EQ(ImportEmbeddedPL(WriteProgram("start.epl", kMinimal).c_str()), 1);
    CloseCurrent(id);
    return path;
  }

  // Opens the database as its form window does and tells whether its
  // embedded program was loaded; everything is unloaded and closed again.
  bool LoadsEmbedded(const std::string& path, const std::string& program) {
    int32_t id = OpenCurrent(path);
    LoadDatabasePLPrograms(nullptr);
    bool loaded = pl::FindPLProgram(program.c_str()) >= 0;
    UnloadDatabasePLPrograms();
    CloseCurrent(id);
    return loaded;
  }

  std::string CopyTo(const std::string& from, const std::string& name) {
    std::string to = dir_ + name;
    std::filesystem::copy_file(from, to);
    return to;
  }

  int asked_ = 0;
};

TEST_F(TrustTest, ADatabaseMadeHereRunsItsProgramUnasked) {
  std::string path = MadeWithProgram("own.db");
  Answer(IDNO);
  EXPECT_TRUE(LoadsEmbedded(path, "own.epl"));
  EXPECT_EQ(asked_, 0);
}

TEST_F(TrustTest, ACopiedInDatabaseAsksAndNoLoadsNothing) {
  std::string copy = CopyTo(MadeWithProgram("own.db"), "copy.db");
  Answer(IDNO);
  EXPECT_FALSE(LoadsEmbedded(copy, "copy.epl"));
  EXPECT_EQ(asked_, 1);
  // The answer holds for the run: the next opening does not ask again.
  EXPECT_FALSE(LoadsEmbedded(copy, "copy.epl"));
  EXPECT_EQ(asked_, 1);
}

TEST_F(TrustTest, UnansweredNothingLoads) {
  std::string copy = CopyTo(MadeWithProgram("own.db"), "copy.db");
  EXPECT_FALSE(LoadsEmbedded(copy, "copy.epl"));
}

TEST_F(TrustTest, YesIsKeptAndChangedProgramsAskAgain) {
  std::string copy = CopyTo(MadeWithProgram("own.db"), "copy.db");
  Answer(IDYES);
  EXPECT_TRUE(LoadsEmbedded(copy, "copy.epl"));
  EXPECT_EQ(asked_, 1);
  // A new run of the program remembers the answer from the profile.
  ForgetDatabasePLAnswersForTest();
  EXPECT_TRUE(LoadsEmbedded(copy, "copy.epl"));
  EXPECT_EQ(asked_, 1);
  // Someone else changes the programs in the file: asked again.
  int32_t id = OpenCurrent(copy);
  std::vector<uint8_t> other = Asm("stack 512\nproc MAIN 0 0\n  ret 0\n");
  ASSERT_EQ(DSPutObj(kEmbeddedPLType, "EmbedEPL0", 0, other.data(), static_cast<int32_t>(other.size()), "p"), 1);
  CloseCurrent(id);
  VokaAgentReset();
  Answer(IDNO);
  EXPECT_FALSE(LoadsEmbedded(copy, "copy.epl"));
  EXPECT_EQ(asked_, 2);
}

TEST_F(TrustTest, AutoLoadProgramsNeedTrustToo) {
  std::string path = MakeDatabase("own.db");
  int32_t id = OpenCurrent(path);
  ASSERT_EQ(StorePLProgramObject(WriteProgram("p.epl", kMinimal).c_str(), "auto", "d", 1), 0);
  CloseCurrent(id);
  std::string copy = CopyTo(path, "copy.db");
  Answer(IDNO);
  id = OpenCurrent(copy);
  LoadAutoloadPLPrograms();
  EXPECT_LT(pl::FindPLProgram("copy>auto"), 0);
  CloseCurrent(id);
  id = OpenCurrent(path);
  LoadAutoloadPLPrograms();
  EXPECT_GE(pl::FindPLProgram("own>auto"), 0);
  UnloadStoredPLPrograms();
  CloseCurrent(id);
  EXPECT_EQ(asked_, 1);
}

TEST_F(TrustTest, ADatabaseWithoutProgramsIsNeverAsked) {
  std::string path = MakeDatabase("plain.db");
  Answer(IDNO);
  int32_t id = OpenCurrent(path);
  EXPECT_EQ(ConfirmDatabasePLTrust(), 1);
  CloseCurrent(id);
  EXPECT_EQ(asked_, 0);
}

}  // namespace
