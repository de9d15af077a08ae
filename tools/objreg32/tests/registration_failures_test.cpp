// objreg32 when things go wrong: a damaged registry file is refused and
// kept, a registry that cannot be written is named, every failure is
// reported once, unknown switches show the usage, and a cleanup leaves no
// entry that names a class it removed.
#include "tools/objreg32/registration.h"
#include "tools/objreg32/registry_cleanup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/com_activation.h"
#include "platform/modules.h"
#include "platform/registry.h"
#include "platform/voka_home.h"
#include "platform/tests/scratch_home.h"

namespace objreg {
namespace {

// What the message boxes of a run without a display begin with.
constexpr char kTitle[] = "Object Library Registration:";

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string DefaultValue(const std::string& key) {
  char text[300] = {};
  LONG size = sizeof text - 1;
  if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), text, &size) != ERROR_SUCCESS) return "(none)";
  return text;
}

// The class keys whose in-process server is the module file.
std::vector<std::string> ClassesServedBy(const char* moduleFile) {
  std::vector<std::string> found;
  HKEY all = 0;
  if (RegOpenKey(HKEY_CLASSES_ROOT, "CLSID", &all) != ERROR_SUCCESS) return found;
  char name[257];
  for (DWORD i = 0; RegEnumKey(all, i, name, sizeof name) == ERROR_SUCCESS; ++i)
    if (DefaultValue(std::string("CLSID\\") + name + "\\InprocServer32") == moduleFile) found.push_back(name);
  RegCloseKey(all);
  return found;
}

std::string ClassKeyOf(const char* progId) {
  CLSID clsid{};
  if (FAILED(CLSIDFromProgIDA(progId, &clsid))) return "(none)";
  char text[50];
  StringFromGUID2A(clsid, text, sizeof text);
  return std::string("CLSID\\") + text;
}

class RegistrationFailures : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    voka::SetModuleSearchDirForTesting(OBJREG_MODULE_DIR);
    home_ = Scratch("prog-home");
  }
  void TearDown() override {
    voka::testing::FailNextAtomicWrites(0);
    voka::SetModuleSearchDirForTesting("");
    ScratchHome::TearDown();
  }

  // Runs the program in its own settings root; its standard error in err_.
  int RunProgram(const std::string& args) {
    std::string errFile = Scratch("err.txt");
    std::string cmd = "cd '" + Scratch() + "' && VOKA_HOME='" + home_ + "' '" + OBJREG_PROGRAM + "' " + args +
                      " 2>'" + errFile + "' >/dev/null";
    int status = std::system(cmd.c_str());
    err_ = ReadText(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string ProgramRegistry() const { return home_ + "/registry.txt"; }

  std::string home_;
  std::string err_;
};

TEST_F(RegistrationFailures, ADamagedRegistryFileIsNamedOnceAndKeptAsItIs) {
  ASSERT_EQ(RunProgram("/s /server=curdir /qelbox=curdir"), 0) << err_;
  const std::string whole = ReadText(ProgramRegistry());
  ASSERT_NE(whole.find("QELBox.QelBoxCtrl.1"), std::string::npos);
  struct Case {
    const char* what;
    std::string text;
  };
  std::string noise(4096, '\0');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 131 + 7) % 251);
  std::string cut = whole.substr(0, whole.size() / 2);
  while (!cut.empty() && cut.back() == '\n') cut.pop_back();
  const Case cases[] = {
      {"random bytes", noise},
      {"cut short inside a line", cut},
      {"another header", "REGEDIT4\n" + whole.substr(whole.find('\n') + 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string& text = c.text;
    WriteText(ProgramRegistry(), text);
    EXPECT_EQ(RunProgram("/s /cleanup /qelbox=curdir /qeldb=curdir"), 1);
    EXPECT_EQ(Count(err_, "The registry file " + ProgramRegistry() + " is damaged"), 1u) << err_;
    EXPECT_EQ(Count(err_, kTitle), 1u) << "one message, once: " << err_;
    EXPECT_EQ(ReadText(ProgramRegistry()), text);
  }
  // The usage needs no registry.
  EXPECT_EQ(RunProgram("/?"), 0);
  EXPECT_EQ(Count(err_, "Usage: objreg32"), 1u) << err_;
  EXPECT_EQ(Count(err_, "damaged"), 0u) << err_;
}

TEST_F(RegistrationFailures, EveryFailureIsPrintedOnceWithThePathThatFailed) {
  EXPECT_EQ(RunProgram("/s /qelgrid=/opt/x/qelgrid.ocx /qelbox=curdir"), 1);
  EXPECT_EQ(Count(err_, "Unable to load /opt/x/qelgrid.ocx (126,7e)"), 1u) << err_;
  EXPECT_EQ(Count(err_, kTitle), 1u) << err_;
}

// A file that is there but is none of the suite's modules (a text file)
// is no module: not "not found" (126) but "not a module" (193), and the
// message says what a module's file is called.
TEST_F(RegistrationFailures, AFileThatIsThereButIsNoModuleIsSaidToBeNoModule) {
  const std::string text = Scratch("notes.txt");
  {
    std::ofstream out(text);
    out << "not a library\n";
  }
  EXPECT_EQ(RunProgram("/s /qelbox=" + text), 1);
  EXPECT_EQ(Count(err_, "Unable to load " + text + " (193,c1)"), 1u) << err_;
  EXPECT_EQ(Count(err_, "The file is not one of the suite's modules"), 1u) << err_;
  EXPECT_NE(err_.find("such as qelbox.ocx"), std::string::npos) << err_;
  EXPECT_EQ(Count(err_, "(126,7e)"), 0u) << err_;
  EXPECT_EQ(ReadText(ProgramRegistry()).find("QELBox.QelBoxCtrl.1"), std::string::npos);
}

TEST_F(RegistrationFailures, APathThatNamesNoFileIsRefusedAndAnotherFolderIsNotRegistered) {
  EXPECT_EQ(RunProgram("/s /qelbox=/nonexistent/libqelbox.so"), 1);
  EXPECT_EQ(Count(err_, "Unable to load /nonexistent/libqelbox.so (126,7e)"), 1u) << err_;
  EXPECT_EQ(ReadText(ProgramRegistry()).find("QELBox.QelBoxCtrl.1"), std::string::npos);
  // The module's own file, by its full path, registers.
  const std::string real = std::string(OBJREG_MODULE_DIR) + "/libqelbox.so";
  EXPECT_EQ(RunProgram("/s /qelbox=" + real), 0) << err_;
  EXPECT_NE(ReadText(ProgramRegistry()).find("QELBox.QelBoxCtrl.1"), std::string::npos);
}

TEST_F(RegistrationFailures, HelpAndUnknownSwitchesShowTheUsage) {
  struct Case {
    const char* args;
    int exit;
    const char* said;
  };
  const Case cases[] = {
      {"/?", 0, ""},
      {"--help", 0, ""},
      {"/s /bogus", 1, "Unknown switch /bogus"},
      {"-x /qelbox=curdir", 1, "Unknown switch -x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(RunProgram(c.args), c.exit);
    EXPECT_EQ(Count(err_, "Usage: objreg32"), 1u) << err_;
    EXPECT_NE(err_.find(c.said), std::string::npos) << err_;
  }
  // A line with a usage error is not acted on: the registration beside the
  // unknown switch did not happen.
  EXPECT_EQ(ReadText(ProgramRegistry()).find("QELBox.QelBoxCtrl.1"), std::string::npos);
}

// A usage error anywhere on the line registers and cleans up nothing, and
// says every unknown switch; a registration that fails to load its library
// leaves the control registered before as it was.
TEST_F(RegistrationFailures, AUsageErrorOrALibraryThatDoesNotLoadLeavesTheRegistrationAsItWas) {
  ASSERT_EQ(RunProgram("/s /server=curdir /qelbox=curdir"), 0) << err_;
  const std::string working = ReadText(ProgramRegistry());
  ASSERT_NE(working.find("QELBox.QelBoxCtrl.1"), std::string::npos);
  const std::string text = Scratch("notes.txt");
  WriteText(text, "not a library\n");

  struct Case {
    std::string args;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"/s /bogus /qelbox=curdir", {"Unknown switch /bogus"}},
      {"/s /cleanup /qelbox=curdir -x /other", {"Unknown switch -x", "Unknown switch /other"}},
      {"/s /qelbox=/nonexistent/libqelbox.so", {"Unable to load /nonexistent/libqelbox.so (126,7e)"}},
      {"/s /qelbox=" + text, {"Unable to load " + text + " (193,c1)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(RunProgram(c.args), 1);
    for (const std::string& said : c.said) EXPECT_NE(err_.find(said), std::string::npos) << err_;
    EXPECT_EQ(ReadText(ProgramRegistry()), working) << "the registry is as it was";
  }
}

TEST_F(RegistrationFailures, ARegistryThatCannotBeWrittenIsNamedAndTheRunFails) {
  RegistrationRun first(0, true);
  first.ProcessCommandLine("/server=curdir /qelbox=curdir");
  ASSERT_EQ(first.ExitCode(), 0);
  const std::string before = ReadText(VokaRegistryPath());

  voka::testing::FailNextAtomicWrites(1000);
  testing::internal::CaptureStderr();
  RegistrationRun cleanup(0, true);
  cleanup.ProcessCommandLine("/s /cleanup");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(cleanup.ExitCode(), 1);
  EXPECT_EQ(Count(err, "Unable to remove"), 1u) << err;
  EXPECT_EQ(Count(err, "The registry file " + VokaRegistryPath() + " cannot be written"), 1u) << err;

  testing::internal::CaptureStderr();
  RegistrationRun again(0, true);
  again.ProcessCommandLine("/qeldb=curdir");
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(again.ExitCode(), 1);
  // The message names the module that was loaded and the registry, not a
  // "qeldb.ocx" in the current folder that was never there.
  EXPECT_EQ(Count(err, "Registration of "), 1u) << err;
  EXPECT_EQ(err.find(Scratch() + "/qeldb.ocx"), std::string::npos) << err;
  EXPECT_NE(err.find("The registry file " + VokaRegistryPath() + " cannot be written"), std::string::npos) << err;
  voka::testing::FailNextAtomicWrites(0);
  EXPECT_EQ(ReadText(VokaRegistryPath()), before);
}

TEST_F(RegistrationFailures, CleanupLeavesNoProgIdOrPageOfARemovedClass) {
  RegistrationRun first(0, true);
  first.ProcessCommandLine("/server=curdir /qelbox=curdir /qeldb=curdir");
  ASSERT_EQ(first.ExitCode(), 0);
  ASSERT_NE(DefaultValue("vokabase32\\CLSID"), "(none)");
  const std::string boxModule = DefaultValue(ClassKeyOf("QELBox.QelBoxCtrl.1") + "\\InprocServer32");
  const std::string dbModule = DefaultValue(ClassKeyOf("QELDB.QELDBControl.1") + "\\InprocServer32");
  ASSERT_GT(ClassesServedBy(boxModule.c_str()).size(), 1u) << "the box and its pages";
  ASSERT_GT(ClassesServedBy(dbModule.c_str()).size(), 1u) << "the control and its page";

  RegistrationRun run(0, true);
  run.ProcessCommandLine("/s /cleanup");
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(DefaultValue(kServerClassKey), "(none)");
  EXPECT_EQ(DefaultValue("vokabase32"), "(none)") << "the ProgID of the removed class";
  EXPECT_TRUE(ClassesServedBy(boxModule.c_str()).empty());
  EXPECT_TRUE(ClassesServedBy(dbModule.c_str()).empty());
  CLSID clsid{};
  EXPECT_TRUE(FAILED(CLSIDFromProgIDA("vokabase32", &clsid)));
}

}  // namespace
}  // namespace objreg
