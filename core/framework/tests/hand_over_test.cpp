// Handing the command line to a running instance.
#include "core/framework/tests/framework_fixture.h"

#include "core/framework/window_utils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

// Starts the program while a plain window titled like its frame already exists, and checks whether
// that start gives its command line to the window or carries on as usual. RunningProc counts the
// QELM_NEWINSTANCE messages that reach the window; the tests weigh that count together with the
// QELInitialize result and the file at qelHandOverPath. The window has to exist before Start,
// because the choice is made during that call. SetUp zeroes the count and writes a one-byte
// document for each test.
int g_new_instance_messages = 0;

LRESULT CALLBACK RunningProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == QELM_NEWINSTANCE) ++g_new_instance_messages;
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

// A window that stands for the frame of an instance already running.
HWND RunningInstance(const char* title) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = RunningProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "RunningInstance";
  // Later tests register the same name again; the class from the first call stays in use, so the
  // result is not checked.
  RegisterClassA(&wc);
  return CreateWindowExA(0, "RunningInstance", title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0,
                         wc.hInstance, nullptr);
}

// Binary mode keeps the bytes as stored, including the closing NUL the tests look for. A file that
// cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class HandOverTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    g_new_instance_messages = 0;
    document_ = home_.File("document.skc");
    // The temporary stream closes at the end of the statement, so the byte is on disk before Start
    // looks at the file.
    std::ofstream(document_) << "x";
  }
  std::string document_;
};

TEST_F(HandOverTest, SecondDatabaseProgramHandsOverItsFile) {
  ASSERT_NE(RunningInstance("VOKA/Base"), 0u);
  EXPECT_EQ(Start("VOKA/Base", document_.c_str()), kQELInitHandedOver);
  EXPECT_EQ(g_new_instance_messages, 1);
  EXPECT_EQ(QELGetFrameHandle(), 0u);
  std::string path = qelHandOverPath();
  struct stat st {};
  // lstat examines the path itself and not a link's target, so S_ISREG holds only for a real file.
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The file holds the path and one NUL byte. The counted constructor is needed: appending the
  // literal "\0" would add nothing.
  EXPECT_EQ(ReadAll(path), document_ + std::string(1, '\0'));
}

// A name relative to the second start's directory reaches the running
// instance in full: that instance works in a directory of its own.
TEST_F(HandOverTest, ARelativeNameIsHandedOverInFull) {
  ASSERT_NE(RunningInstance("VOKA/Base"), 0u);
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  std::string folder = document_.substr(0, document_.find_last_of('/'));
  ASSERT_EQ(chdir(folder.c_str()), 0);
  char relative[] = "document.skc";
  int32_t result = Start("VOKA/Base", relative);
  // The working directory belongs to the whole process, so it is put back before the result is
  // checked.
  ASSERT_EQ(chdir(before), 0);
  EXPECT_EQ(result, kQELInitHandedOver);
  EXPECT_EQ(ReadAll(qelHandOverPath()), document_ + std::string(1, '\0'));
}

TEST_F(HandOverTest, PlantedLinkIsReplacedNotFollowed) {
  ASSERT_NE(RunningInstance("VOKA/Base"), 0u);
  std::string victim = home_.File("victim.txt");
  std::ofstream(victim) << "keep";
  std::string path = qelHandOverPath();
  // The link is in place before Start: a write that followed it would replace "keep" in the victim
  // file.
  ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
  EXPECT_EQ(Start("VOKA/Base", document_.c_str()), kQELInitHandedOver);
  EXPECT_EQ(ReadAll(victim), "keep");
  struct stat st {};
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(HandOverTest, DrawingProgramAlwaysStartsNormally) {
  ASSERT_NE(RunningInstance("VOKA/Draw"), 0u);
  EXPECT_EQ(Start("VOKA/Draw", document_.c_str()), kQELInitOk);
  EXPECT_EQ(g_new_instance_messages, 0);
  EXPECT_NE(QELGetFrameHandle(), 0u);
}

TEST_F(HandOverTest, OptionsOrMissingFilesStartNormally) {
  ASSERT_NE(RunningInstance("VOKA/Base"), 0u);
  EXPECT_EQ(Start("VOKA/Base", "/dde"), kQELInitOk);
  EXPECT_EQ(QELStartedForDDE(), 1);
  // TearDown destroys just one frame, so the frame of this start goes before the next start makes
  // another.
  DestroyWindow(QELGetFrameHandle());
  std::string missing = home_.File("missing.skc");
  EXPECT_EQ(Start("VOKA/Base", missing.c_str()), kQELInitOk);
  EXPECT_EQ(g_new_instance_messages, 0);
}

TEST_F(HandOverTest, NoRunningInstanceStartsNormally) {
  EXPECT_EQ(Start("VOKA/Base", document_.c_str()), kQELInitOk);
  EXPECT_EQ(g_new_instance_messages, 0);
}

}  // namespace
