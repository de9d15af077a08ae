// troval32 itself, in a process of its own, on the desktop the main job
// gives it (trovaldesk): a molfile copied in a drawing program's window is
// pasted as SMILES in the SMILES pad, as a TGF text in the TGF viewer, and
// as the same SMILES when the pad comes to the front again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Xlib's macros come after GoogleTest's names.
#include "platform/tests/xvfb_server.h"

namespace {
namespace fs = std::filesystem;

// Runs troval32 on trovaldesk's desktop with `molfile` copied in the
// drawing program's window; what the desktop saw.
std::string RunDesk(const std::string& molfile, int* status, const std::string& env = "") {
  std::string tmpl = (fs::temp_directory_path() / "trovaldesk-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) return "no folder";
  const std::string dir = tmpl;
  std::ofstream(dir + "/in.mol") << molfile;
  const std::string cmd = env + "VOKA_HOME='" + dir + "/home' '" + TROVALDESK_PATH + "' '" + TROVAL32_PATH + "' '" + dir +
                          "' '" + dir + "/in.mol' > '" + dir + "/desk.txt' 2>&1";
  *status = std::system(cmd.c_str());
  std::ifstream in(dir + "/desk.txt");
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::error_code ec;
  fs::remove_all(dir, ec);
  return said;
}

const char kEthanol[] = "ethanol\n  test\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
                        "    0.0000    0.0000    0.0000 C   0  0\n"
                        "    1.5000    0.0000    0.0000 C   0  0\n"
                        "    2.2500    1.3000    0.0000 O   0  0\n"
                        "  1  2  1  0\n  2  3  1  0\nM  END\n";

TEST(TrovalProgram, ConvertsTheClipboardForEachProgramInFront) {
  int status = 0;
  const std::string said = RunDesk(kEthanol, &status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
  EXPECT_NE(said.find("SMILES Pad in front, its paste:\n    CCO\n"), std::string::npos) << said;
  EXPECT_NE(said.find("Structure TGF Viewer in front, its paste:\n    $Version: 1\n"), std::string::npos) << said;
  EXPECT_NE(said.find("SMILES Pad in front again, its paste:\n    CCO\n"), std::string::npos) << said;
}

// The same desktop on X under a window manager (twm): each process of the
// suite is an X client of its own, and a paste in one of them must not
// take the others' clipboard (troval32's marker with it) for another
// program's text.
TEST(TrovalProgram, ConvertsForEachProgramInFrontOnXUnderAWindowManager) {
  xtest::XServer server;
  xtest::WindowManager wm;
  std::string why;
  if (!server.Start(&why)) GTEST_SKIP() << why;
  if (!wm.Start(server.Name(), &why)) GTEST_SKIP() << why;
  int status = 0;
  const std::string said = RunDesk(kEthanol, &status, "DISPLAY='" + server.Name() + "' VOKA_DISPLAY=x11 ");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
  EXPECT_NE(said.find("SMILES Pad in front, its paste:\n    CCO\n"), std::string::npos) << said;
  EXPECT_NE(said.find("Structure TGF Viewer in front, its paste:\n    $Version: 1\n"), std::string::npos) << said;
  EXPECT_NE(said.find("SMILES Pad in front again, its paste:\n    CCO\n"), std::string::npos) << said;
}

// troval32's SMILES start at the atom of lowest degree even when the
// structure has an X atom (fylgar32 would write "[X]OC").
TEST(TrovalProgram, SmilesStartByDegreeAloneEvenWithAnXAtom) {
  int status = 0;
  const std::string said = RunDesk("methoxy X\n  test\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
                                   "    0.0000    0.0000    0.0000 C   0  0\n"
                                   "    1.5000    0.0000    0.0000 O   0  0\n"
                                   "    2.2500    1.3000    0.0000 X   0  0\n"
                                   "  1  2  1  0\n  2  3  1  0\nM  END\n",
                                   &status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
  EXPECT_NE(said.find("SMILES Pad in front, its paste:\n    CO[X]\n"), std::string::npos) << said;
}

}  // namespace
