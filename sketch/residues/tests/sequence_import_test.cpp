// File > Import > Sequence: the type is chosen in Choose Sequence Type,
// the file's residues land in the window's sketch as one undo step, and
// the menu's type is current again afterwards.
#include "core/files/directories.h"
#include "core/memory/global_handle.h"
#include "platform/test_agent.h"
#include "sketch/model/undo.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_import.h"
#include "sketch/residues/sequence_menu.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct SequenceImport : ::testing::Test {
  void SetUp() override {
    VokaTestAgentEnable(true);
    VokaAgentReset();
    QELSetDirStr(VOKA_SOURCE_ROOT "/sketch/residues/templates/", kQELDirTemplate);
    char tmpl[] = "/tmp/residue_import_XXXXXX";
    docs = std::string(mkdtemp(tmpl)) + "/";
    QELSetDirStr(docs.c_str(), kQELDirDocument);
    FreeResidueLibrary();
    FreeUndoSnapshot();
    InitSequenceTypes();
    FILE* f = std::fopen((docs + "three.seq").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("Ala-Gly-Ser\r\n", f);
    std::fclose(f);
  }
  void TearDown() override {
    FreeUndoSnapshot();
    FreeSequenceTypes();
    FreeResidueLibrary();
    VokaAgentReset();
  }
  // Chooses list line n (0-based) of Choose Sequence Type and confirms.
  void Choose(int n) {
    VokaAgentWhenWindow("#32770", "Choose Sequence Type", [n](HWND dialog) {
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
      EXPECT_EQ(SendDlgItemMessageA(dialog, 1723, LB_GETCOUNT, 0, 0), 4);
      HWND list = GetDlgItem(dialog, 1723);
      SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(n), 0);
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1723, LBN_SELCHANGE), static_cast<LPARAM>(list));
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
      VokaAgentCommand(dialog, IDOK);
    });
  }
  std::string Text(Sketch* s) {
    QELGlobalHandle h = BuildSequenceText(s, 0);
    std::string out = h ? static_cast<const char*>(QELGlobalLock(h)) : "";
    if (h) {
      QELGlobalUnlock(h);
      qelGlobalFree(h);
    }
    return out;
  }
  std::string docs;
  TestSketchWindow window{NewSketch(4)};
};

}  // namespace

TEST_F(SequenceImport, TheChosenTypeReadsTheFileIntoTheWindow) {
  char label[128];
  SequenceTypeLabel(1, label, sizeof label);
  EXPECT_STREQ(label, "Amino Acids - 3 letter");
  Choose(1);  // three-letter amino acids
  ASSERT_EQ(ImportSequenceFile("three.seq"), 1);
  EXPECT_EQ(Text(window.data()->sketch), "Ala-Gly-Ser\r\n");
  EXPECT_TRUE(HasUndoSnapshot());
  // The menu's own type (one-letter codes) is current again.
  EXPECT_EQ(GetSequenceShowField(kSeqDelimiter), '-');
  EXPECT_EQ(GetCurrentSequenceType(), 0);
}

TEST_F(SequenceImport, CancelReadsNothing) {
  VokaAgentWhenWindow("#32770", "Choose Sequence Type", [](HWND dialog) { VokaAgentCommand(dialog, IDCANCEL); });
  EXPECT_EQ(ImportSequenceFile("three.seq"), 0);
  EXPECT_EQ(window.data()->sketch->itemCount, 0);
  EXPECT_FALSE(HasUndoSnapshot());
}

// A file that fails to read answers apart from Cancel, so that the menu can
// tell the user.
TEST_F(SequenceImport, AFailedReadAnswersApartFromCancel) {
  FILE* f = std::fopen((docs + "bad.seq").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("Ala-\x01Gly\r\n", f);
  std::fclose(f);
  Choose(1);
  EXPECT_EQ(ImportSequenceFile("bad.seq"), kSequenceImportFailed);
  Choose(1);
  EXPECT_EQ(ImportSequenceFile("missing.seq"), kSequenceImportFailed);
  EXPECT_EQ(GetCurrentSequenceType(), 0) << "the menu's type is current again";
}
