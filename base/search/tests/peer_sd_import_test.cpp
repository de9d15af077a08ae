// An SD file that another program (RDKit) wrote with extended (V3000)
// records comes into a database through File > Import and goes out
// through File > Export as the same structures: a stereocentre, a trans
// double bond and a salt of two charged fragments.
#include "base/search/import_export.h"
#include "base/search/tests/form_search_fixture.h"
#include "devtools/basedriver/sample_database.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Open Babel's canonical SMILES of every record of an SD file; empty
// without Open Babel.
std::vector<std::string> Canonical(const std::string& path) {
  std::vector<std::string> out;
  std::string command = "/usr/bin/obabel -isdf '" + path + "' -ocan 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char line[1024];
  while (fgets(line, sizeof line, pipe) != nullptr) {
    std::string text = line;
    out.push_back(text.substr(0, text.find_first_of("\t\n")));
  }
  pclose(pipe);
  return out;
}

void AnswerFile(const char* title, const std::string& path) {
  VokaAgentWhenWindow("#32770", title, [path](HWND d) {
    SetDlgItemTextA(d, 1152, path.c_str());
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
}

class PeerSdImport : public FormSearchTest {};

TEST_F(PeerSdImport, ExtendedRecordsOfRDKitComeBackAsTheSameStructures) {
  if (!std::filesystem::exists("/usr/bin/obabel")) GTEST_SKIP() << "Open Babel is not installed";
  const std::string in = VOKA_SOURCE_ROOT "/sketch/molfile/tests/data/rdkit_v3000.sdf";
  std::vector<std::string> expected = Canonical(in);
  ASSERT_EQ(expected.size(), 3u);

  std::string path = Doc("peer.db");
  std::ofstream(Doc("none.sdf")).close();
  DSInit(10, nullptr);
  std::string error;
  ASSERT_EQ(MakeSampleDatabase(path, NciFields(), Doc("none.sdf"), 1, "Sample", &error), 1) << error;
  DSEnd();
  ASSERT_EQ(Start(path), 1);
  ASSERT_EQ(Windows().size(), 1u);
  QELWindowRecord* window = Windows()[0];
  VokaTestAgentEnable(true);

  SetMode(window, 3);
  AnswerFile("Import", in);
  VokaAgentWhenWindow("#32770", "Import SDFile", [](HWND d) {
    SendMessageA(d, WM_COMMAND, 20, 0);  // duplicate IDs add new records
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  DoImportCommand(window, 4);
  DSFindAll();
  DSSetCursorContext(0);
  ASSERT_EQ(DSGetCursorTot(1), 3) << Messages();

  SetMode(window, 2);
  std::string out = Doc("back.sdf");
  VokaAgentWhenWindow("#32770", "Export Fields", [](HWND d) {
    SendMessageA(d, WM_COMMAND, 27, 0);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  AnswerFile("Export", out);
  DoExportCommand(window, 4);
  ASSERT_TRUE(std::filesystem::exists(out));
  EXPECT_EQ(Canonical(out), expected);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace
