// Two drawing programs over OLE 1: this one is only a container; the
// registry names the real program as the sketch class's server, so
// activating a copied sketch starts a second `vokadraw` with "-Embedding",
// which edits the object, takes new data from the container and serves its
// own copy and picture back, then closes the document and exits when told.
#include "draw/file_commands.h"
#include "draw/tests/ole_session_fixture.h"
#include "platform/clock.h"
#include "platform/test_agent.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/obj_ops.h"

#include "../../platform/tests/process_test_support.h"

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

constexpr const char* kClass = "VOKAServer";

class OleTwoPrograms : public OleSessionTest {
 protected:
  void SetUp() override {
    OleSessionTest::SetUp();
    // The agent's clock runs ahead to every due time; a peer's answers
    // need the machine's.
    VokaTestAgentEnable(false);
    VokaClockUseReal();
    // This process waits for the other one's answers instead of ending its
    // waits as soon as it is idle. (Read once from VOKA_IDLE_WAIT_MS, the
    // wait would follow whichever test first waited in this process.)
    VokaSetIdleWait(60000);
    // This process serves nothing: the program's own class belongs to the
    // second program.
    QELOle1Shutdown();
    ASSERT_EQ(QELRegisterOle1Server(kClass, nullptr, 0), 1);
    WriteOle1ServerKeys(VOKA_DRAW_PROGRAM, kClass, "VOKA/Draw Sketch", ".skc");
    ASSERT_FALSE(ExecuteOnSystemTopic(kClass, nullptr)) << "no server runs yet";
  }
  void TearDown() override {
    VokaSetIdleWait(0);
    OleSessionTest::TearDown();
  }
};

TEST_F(OleTwoPrograms, ASecondVokadrawServesTheEmbeddedSketch) {
  RECT size{};
  QELGlobalHandle h = CopyAsObject(&size);
  ASSERT_NE(h, 0u);
  LPOLEOBJECT object = Ole1Client(h)->object;
  ASSERT_EQ(NativeAtoms(object), 6);

  // The second program waits for this one's messages instead of ending
  // as soon as it is idle.
  setenv("VOKA_IDLE_WAIT_MS", "60000", 1);
  RECT bounds{0, 0, 100, 100};
  ActivateOle1Object(window_, h, &bounds, 0);
  unsetenv("VOKA_IDLE_WAIT_MS");
  ASSERT_EQ(OleQueryOpen(object), OLE_OK) << Messages();
  EXPECT_TRUE(ExecuteOnSystemTopic(kClass, nullptr)) << "the second program serves the class";
  EXPECT_EQ(Windows().size(), 1u) << "no server window in this process";

  // New data for the object goes to the other program, which serves its
  // own packing of it back with a picture.
  Sketch* aspirin = ReadFileOfType(Fixture("aspirin.mol").c_str(), 33);
  ASSERT_NE(aspirin, nullptr);
  int32_t atoms = CountAtomsInTree(aspirin, 0, 1);
  int32_t length = 0;
  QELGlobalHandle packed = PackSketchShared(aspirin, &length);
  DisposeSketch(aspirin);
  ASSERT_NE(packed, 0u);
  ASSERT_EQ(OleSetData(object, RegisterClipboardFormatA("Native"), packed), OLE_OK);
  GlobalFree(packed);
  ASSERT_EQ(OleUpdate(object), OLE_OK);
  EXPECT_EQ(NativeAtoms(object), atoms);
  RECT served{};
  ASSERT_EQ(OleQueryBounds(object, &served), OLE_OK);
  EXPECT_NE(served.right - served.left, 0);

  // Deleting the object closes its document there; told to exit, the
  // other program ends cleanly. (It revokes its class while it runs the
  // command, so the command itself gets no answer.)
  DeleteOle1Object(h);
  const std::string exit = "[StdExit]";
  ExecuteOnSystemTopic(kClass, &exit);
  int status = -1;
  pid_t ended = 0;
  EXPECT_TRUE(proctest::WaitFor([&] {
    Pump();
    ended = waitpid(-1, &status, WNOHANG);
    return ended > 0;
  }, 60000));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(ExecuteOnSystemTopic(kClass, nullptr));
}

}  // namespace
