// A form box edits its structure in a real second drawing program: the
// registry names boxdrawserver (the drawing program with the test agent as
// its user) as the drawing class's server, so the box's edit starts it with
// "-Embedding" when the user double-clicks the box. Each Update there brings the structure back into the box
// (AutoPaste); the program's Exit ends the edit.
#ifdef BOX_DRAW_SERVER
#include "devtools/testcontainer/container_form.h"
#include "devtools/testcontainer/sample_database.h"
#include "devtools/testcontainer/test_container.h"
#include "devtools/testcontainer/tests/form_fixture.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "platform/test_agent.h"
#include "platform/windows.h"

#include "../../../platform/tests/process_test_support.h"

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace testcontainer {
namespace {

class ContainerDrawEdit : public FormWithModules {
 protected:
  void SetUp() override {
    FormWithModules::SetUp();
    // The other program's answers come on the machine's clock.
    VokaTestAgentEnable(false);
    VokaClockUseReal();
    VokaSetIdleWait(20000);
    const char* server = BOX_DRAW_SERVER;
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "VOKAServer\\protocol\\StdFileEditing\\server", REG_SZ, server,
                          static_cast<DWORD>(strlen(server))),
              ERROR_SUCCESS);
    window_ = std::make_unique<ContainerForm>();
  }
  void TearDown() override {
    window_.reset();
    VokaSetIdleWait(0);
    FormWithModules::TearDown();
  }
  std::unique_ptr<ContainerForm> window_;
};

// The double click starts the second program, which opens the box's
// structure in an embedded window; each File > Update there comes back into
// the box, the last one (an empty sketch) just before the program exits, so
// its saved notice has to carry the data.
TEST_F(ContainerDrawEdit, EachUpdateInTheDrawingProgramComesBackIntoTheBox) {
  const std::string database = Scratch("collection.db");
  std::string error;
  ASSERT_TRUE(MakeDatabaseFromSDFile(database, VOKA_SOURCE_ROOT "/samples/collection.sdf", &error)) << error;
  PlacedControl* box = PlaceDbAndFirstBox(form_.get(), database, "MOL");
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->PutBool("EnableDataEdit", true), S_OK);
  ASSERT_EQ(box->PutBool("AutoPaste", true), S_OK);
  ASSERT_TRUE(SearchDb1(form_.get(), "ID = 2"));
  ASSERT_EQ(window_->Show(box, RECT{10, 10, 250, 170}), S_OK);
  const RECT at = window_->Placement(box);
  HWND shown = ChildWindowFromPoint(window_->Window(), POINT{at.left + 1, at.top + 1});
  ASSERT_NE(shown, window_->Window());
  PumpMessages();
  const std::string formula = box->GetText("Formula");
  ASSERT_FALSE(formula.empty());

  // The formula of each structure the box is given back, as it is told.
  std::vector<std::string> given;
  form_->Answer("Box1", "DataChanged", [&given, box](DISPPARAMS*, VARIANT*) { given.push_back(box->GetText("Formula")); });

  // The second program waits for this one's messages instead of ending
  // as soon as it is idle.
  setenv("VOKA_IDLE_WAIT_MS", "20000", 1);
  ASSERT_TRUE(VokaAgentDoubleClick(shown, 60, 60, VOKA_BUTTON_LEFT));
  unsetenv("VOKA_IDLE_WAIT_MS");

  int status = -1;
  pid_t ended = 0;
  EXPECT_TRUE(proctest::WaitFor([&] {
    PumpMessages();
    ended = waitpid(-1, &status, WNOHANG);
    return ended > 0;
  }, 20000)) << "the drawing program ends";
  PumpMessages();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(given, (std::vector<std::string>{formula, ""}));
  EXPECT_EQ(box->GetText("Formula"), "");

  // The program has closed its document: a new edit may start.
  VARIANT result;
  EXPECT_EQ(box->Call("CancelEditData", nullptr, 0, &result), S_OK);
  VariantClear(&result);
}

}  // namespace
}  // namespace testcontainer
#endif
