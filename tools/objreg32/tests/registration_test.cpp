// objreg32 against the registry and the suite's real modules: cleanup of
// the fixed keys and the controls' entries, registration, and the load
// failures that make the exit code 1.
#include "tools/objreg32/registration.h"
#include "tools/objreg32/registration_app.h"
#include "tools/objreg32/registry_cleanup.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/com_activation.h"
#include "platform/dialogs.h"
#include "platform/modules.h"
#include "platform/registry.h"
#include "platform/test_agent.h"
#include "platform/tests/scratch_home.h"

namespace objreg {
namespace {

// A key that cannot be opened for whatever reason counts as missing.
bool KeyExists(const std::string& name) {
  HKEY key = 0;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Creates the missing parents of the path too. The assertion ends only this helper, so a test goes
// on after a failure here, though it is marked as failed.
void MakeKey(const std::string& name) {
  HKEY key = 0;
  ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, name.c_str(), &key), ERROR_SUCCESS) << name;
  RegCloseKey(key);
}

// An empty result means that the ProgID leads to no class, which the tests read as "not
// registered".
std::string ClassKeyOf(const char* progId) {
  CLSID clsid{};
  if (FAILED(CLSIDFromProgIDA(progId, &clsid))) return "";
  char text[50];
  StringFromGUID2A(clsid, text, sizeof text);
  return std::string("CLSID\\") + text;
}

// Points the module search at the built modules for each test and resets it afterwards, before the
// scratch home is torn down, so that the setting does not reach other tests.
class Registration : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    voka::SetModuleSearchDirForTesting(OBJREG_MODULE_DIR);
  }
  void TearDown() override {
    voka::SetModuleSearchDirForTesting("");
    ScratchHome::TearDown();
  }
};

TEST_F(Registration, DeleteRegistryTreeTakesEverySubkeyAndRefusesAnEmptyName) {
  MakeKey("Top\\a\\b\\c");
  MakeKey("Top\\d");
  MakeKey("Other");
  // An empty name would open the root itself, so it has to be refused before the walk begins.
  EXPECT_EQ(DeleteRegistryTree(HKEY_CLASSES_ROOT, ""), ERROR_BADKEY);
  EXPECT_EQ(DeleteRegistryTree(HKEY_CLASSES_ROOT, "Top"), ERROR_SUCCESS);
  EXPECT_FALSE(KeyExists("Top"));
  EXPECT_TRUE(KeyExists("Other"));
  // The function itself reports a missing key; it is the cleanup's own Delete helper that counts
  // this answer as success.
  EXPECT_EQ(DeleteRegistryTree(HKEY_CLASSES_ROOT, "Top"), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registration, CleanupRemovesTheFixedKeysWithSubkeysAndTheControlsThenRegistersTheBox) {
  // Registers the box first, so that the cleanup below has a real class to remove.
  RegistrationRun first(0, true);
  first.ProcessCommandLine("/qelbox=curdir");
  ASSERT_EQ(first.ExitCode(), 0);
  std::string boxClass = ClassKeyOf("QELBox.QELBoxCtrl.1");
  ASSERT_FALSE(boxClass.empty());
  // Registration does not write this subkey, so its absence later proves that the class tree was
  // deleted and not just written over.
  MakeKey(boxClass + "\\Stale");
  // The server's keys are made by hand with subkeys below them, since neither run has "/server" on
  // its line to create them.
  MakeKey(std::string(kServerTypeLibKey) + "\\1.0\\0\\win32");
  MakeKey(std::string(kServerClassKey) + "\\InprocServer32");
  MakeKey("Unrelated.Thing\\CLSID");

  RegistrationRun run(0, true);
  run.ProcessCommandLine("/s /cleanup /qelbox=curdir");
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_FALSE(KeyExists(kServerTypeLibKey));
  EXPECT_FALSE(KeyExists(kServerClassKey));
  // The class identifier is the same after the second registration, so the key noted before the
  // cleanup can be compared and searched again.
  EXPECT_EQ(ClassKeyOf("QELBox.QELBoxCtrl.1"), boxClass);
  EXPECT_FALSE(KeyExists(boxClass + "\\Stale"));
  EXPECT_TRUE(KeyExists(boxClass + "\\InprocServer32"));
  EXPECT_TRUE(KeyExists("Unrelated.Thing\\CLSID"));
  // The database control was only cleaned up, never registered.
  EXPECT_TRUE(ClassKeyOf("QELDB.QELDBControl.1").empty());
}

TEST_F(Registration, ServerAndDatabaseRegisterAndAPathNamesItsModuleOnly) {
  // The module's file at a quoted path with blanks.
  const std::string folder = Scratch("with blanks");
  // The copy takes the name qeldb.ocx, so the switch below is tested with a control's file name as
  // well as with blanks in its folder.
  ASSERT_EQ(std::system(("mkdir -p '" + folder + "' && cp '" OBJREG_MODULE_DIR "/libqeldb.so' '" + folder +
                         "/qeldb.ocx'").c_str()),
            0);
  RegistrationRun run(0, true);
  // "/server" has no value and stands for the system folder's file, while the quotes keep the path
  // after "/qeldb=" in one piece up to the closing quote.
  run.ProcessCommandLine("/server /qeldb=\"" + folder + "/qeldb.ocx\"");
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_FALSE(ClassKeyOf("vokabase32").empty());
  EXPECT_FALSE(ClassKeyOf("QELDB.QELDBControl.1").empty());
  // A path that names no file is refused.
  testing::internal::CaptureStderr();
  RegistrationRun missing(0, true);
  missing.ProcessCommandLine("/qeldb=\"/no such dir/with blanks/qeldb.ocx\"");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(missing.ExitCode(), 1);
  // The full path in the message shows that the value was not cut at its first blank and that its
  // quotes were dropped.
  EXPECT_NE(err.find("Unable to load /no such dir/with blanks/qeldb.ocx (126,7e)"), std::string::npos) << err;
  // The upper-case name must still find its target, as the result is dereferenced at once. An
  // empty value gives the system folder's path, which the lambda fetches for comparison.
  EXPECT_EQ(run.LibraryPath(*FindRegistrationTarget("/QELDB"), ""), std::string() + [] {
    char dir[MAX_PATH + 1] = {};
    GetSystemDirectory(dir, sizeof dir);
    return std::string(dir);
  }() + "/qeldb.ocx");
}

TEST_F(Registration, LibrariesOutsideTheSuiteFailWithTheLoadMessageAndExitCodeOne) {
  // The counter runs on across tests, so only the difference from this starting value is checked.
  int boxes = VokaMessageBoxHeadlessCount();
  testing::internal::CaptureStderr();
  RegistrationRun run(0, true);
  // "/system", "/qelquery", "/qelgrid" and "/oltools" each fail to load and make the four
  // failures; "/qelbox" comes last and registers, which shows that a failure does not stop the
  // rest of the line.
  run.ProcessCommandLine("/s /system /qelquery=curdir /qelgrid=/opt/x/qelgrid.ocx /oltools /qelbox");
  std::string err = testing::internal::GetCapturedStderr();
  // Four libraries; an unknown switch would have stopped the whole line
  // (RegistrationFailures).
  EXPECT_EQ(run.failures(), 4);
  EXPECT_EQ(run.ExitCode(), 1);
  EXPECT_EQ(VokaMessageBoxHeadlessCount() - boxes, 4);
  EXPECT_NE(err.find("Object Library Registration: Unable to load /opt/x/qelgrid.ocx (126,7e)"), std::string::npos)
      << err;
  EXPECT_NE(err.find("/mfc40.dll (126,7e)"), std::string::npos) << err;
  EXPECT_NE(err.find("/qelquery.ocx (126,7e)"), std::string::npos) << err;
  EXPECT_NE(err.find("/oltools.dll (126,7e)"), std::string::npos) << err;
  // A file at a path that names no module of the suite is never loaded.
  RegistrationRun other(0, true);
  testing::internal::CaptureStderr();
  other.ProcessCommandLine("/qelbox=" + Scratch("evil.so"));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(other.ExitCode(), 1);
}

TEST_F(Registration, AVisibleRunShowsItsLinesAndWaitsForOk) {
  VokaTestAgentEnable(true);
  VokaAgentReset();
  bool seen = false;
  // The callback has to be in place before Run is called, because Run stays in its message loop
  // until the dialog is closed.
  VokaAgentWhenWindow(nullptr, "Object Library Registration", [&seen](HWND dlg) {
    seen = true;
    EXPECT_TRUE(IsWindowVisible(dlg));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, kLineFormBox)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, kLineControls)));
    // No switch on the line names the database control, so its progress line stays disabled.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, kLineDatabase)));
    // Run enables this line and the OK button only after ProcessCommandLine has returned, so both
    // checks see a finished run.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, kLineDone)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
    // Closes the dialog the way a user would; without it the loop in Run would go on waiting.
    SendMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  CRegistrationApp app;
  // "/S" is a switch like any other: the run stays visible.
  EXPECT_EQ(app.Run(GetModuleHandleA(nullptr), "/S /qelbox=curdir"), 0);
  // Had the dialog not been created, Run would skip its loop and could still return 0, so this
  // proves that the checks in the callback took place.
  EXPECT_TRUE(seen);
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
}

TEST_F(Registration, TheProgramEndsBySelfWhenSilentAndCountsFailures) {
  std::string program = OBJREG_PROGRAM;
  std::string home = Scratch("prog-home");
  std::string err = Scratch("err.txt");
  auto run = [&](const std::string& args) {
    // Starting in the scratch folder gives "curdir" a known meaning, and a VOKA_HOME of its own
    // keeps the program's registry apart from the test's.
    std::string cmd = "cd '" + Scratch() + "' && VOKA_HOME='" + home + "' '" + program + "' " + args + " 2>'" + err +
                      "' >/dev/null";
    int status = std::system(cmd.c_str());
    // A program ended by a signal has no exit code and gives -1, which matches neither expected
    // result.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run("/s /cleanup /server=curdir /qeldb=curdir /qelbox=curdir"), 0);
  // Here "/s" closes the line with no blank after it, the second form IsSilentCommandLine accepts;
  // if it were missed, a created dialog would wait for OK. The shell empties the error file for
  // each run, so the text read below is from this one.
  EXPECT_EQ(run("/cleanup /qelbox=curdir /qelgrid /s"), 1);
  FILE* f = std::fopen(err.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char buf[4096] = {};
  size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  EXPECT_NE(std::string(buf, n).find("Unable to load"), std::string::npos);
  EXPECT_NE(std::string(buf, n).find("qelgrid.ocx (126,7e)"), std::string::npos);
}

}  // namespace
}  // namespace objreg
