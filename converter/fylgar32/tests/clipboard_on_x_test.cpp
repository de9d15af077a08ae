// File > Clipboard conversion on a real X server, with the text copied in
// another X program (an editor, a browser): the program sees that text,
// converts it, and leaves the result where X programs paste it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "converter/fylgar32/program_shell.h"
#include "converter/store/config.h"
#include "converter/store/file_buffer.h"
#include "converter/store/mem_manager.h"
#include "converter/store/program_dir.h"
#include "platform/platform.h"
#include "platform/voka_home.h"

// Xlib's macros come after GoogleTest's names.
#include "platform/display.h"
#include "platform/tests/xvfb_server.h"

#include <X11/Xatom.h>

namespace {
namespace fs = std::filesystem;

class ClipboardOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "fyclipx-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    dir_ = buf.data();
    // The conversion works in the folder of its files; the next tests of
    // this process must not find themselves in a removed one.
    old_ = fs::current_path();
    setenv("VOKA_HOME", (dir_ + "/home").c_str(), 1);
    VokaHomeReset();
    fs::copy_file(fs::path(FYLGAR32_PATH).parent_path() / "fyfont1.mfm", dir_ + "/fyfont1.mfm");
    HMemInit();
    HbClearAll();
    FyConfigResetForTest();
    HConfigCloseAll();
    FySetProgramDirForTest(dir_);
    std::string why;
    if (!xtest::UseOwnXServer(&server_, &why)) GTEST_SKIP() << why;
    started_x_ = true;
    ASSERT_TRUE(VokaDisplayIsX11());
    dpy_ = XOpenDisplay(server_.Name().c_str());
    ASSERT_NE(dpy_, nullptr);
  }
  void TearDown() override {
    UnregisterClassA("FyMain", GetModuleHandleA(nullptr));
    if (started_x_) xtest::LeaveOwnXServer(&server_, dpy_);
    dpy_ = nullptr;
    FyConfigResetForTest();
    std::error_code ec;
    fs::current_path(old_, ec);
    fs::remove_all(dir_, ec);
  }

  // What an X program pastes: the CLIPBOARD selection as UTF8_STRING.
  std::string XPaste() {
    ::Window w = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 10, 10, 0, 0, 0);
    Atom prop = XInternAtom(dpy_, "PASTE", False);
    XConvertSelection(dpy_, XInternAtom(dpy_, "CLIPBOARD", False), XInternAtom(dpy_, "UTF8_STRING", False), prop,
                      w, CurrentTime);
    XFlush(dpy_);
    std::string text;
    bool came = xtest::PumpUntil([&] {
      XEvent ev;
      return XCheckTypedWindowEvent(dpy_, w, SelectionNotify, &ev) != 0;
    });
    if (came) {
      Atom type;
      int format;
      unsigned long n = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(dpy_, w, prop, 0, 65536, True, AnyPropertyType, &type, &format, &n, &after, &data) ==
              Success &&
          data != nullptr)
        text.assign(reinterpret_cast<char*>(data), n);
      if (data != nullptr) XFree(data);
    }
    XDestroyWindow(dpy_, w);
    return text;
  }

  std::string dir_;
  fs::path old_;
  xtest::XServer server_;
  bool started_x_ = false;
  Display* dpy_ = nullptr;
};

TEST_F(ClipboardOnX, TextAnotherXProgramCopiedIsConvertedForXPrograms) {
  xtest::ClipboardOfferer editor(server_.Name(), "CC(=O)O acetic");
  VokaTestAgentEnable(true);
  HWND main = 0;
  VokaAgentAddStep([&] {
    main = VokaAgentFindWindow("FyMain", nullptr);
    VokaAgentCommand(main, 11104);  // Input format: SMILES
    VokaAgentCommand(main, 12102);  // Output format: MOL file
    VokaAgentCommand(main, kFyCmdClipboard);
    VokaAgentAddStep([&] { VokaAgentCommand(main, kFyCmdExit); }, "exit");
  }, "convert");
  EXPECT_EQ(FyWinMain(GetModuleHandleA(nullptr), {}, SW_SHOWMINNOACTIVE), 1);
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  // The molfile is what an X program pastes now.
  std::string molfile = XPaste();
  EXPECT_NE(molfile.find("acetic"), std::string::npos) << molfile;
  EXPECT_NE(molfile.find("  4  3  0"), std::string::npos) << molfile;
}

}  // namespace
