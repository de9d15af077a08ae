/*
 * Checks the program table against real definition files: records are built in memory, written to
 * "chemapps.fmt" in the test's folder, loaded into the global table and looked up there. Expected
 * values cover the byte layout, menu ids, title matching, and the limits of an empty and a full
 * table. The table outlives a single test, so each test that looks records up loads first, which
 * also clears what an earlier one left.
 */
#include "converter/troval32/program_defs.h"

#include "converter/formats/format_table.h"
#include "converter/store/message_boxes.h"
#include "troval_test_env.h"

namespace {

class ProgramDefsTest : public TrovalTest {
 protected:
  static ProgramDef Def(int32_t format, const char* title, int32_t kind = kQzKindClipboard) {
    ProgramDef d;
    d.format = format;
    d.kind = kind;
    std::snprintf(d.title, sizeof d.title, "%s", title);
    return d;
  }
  // Writes the records as given, with no check of their number, so a test can exceed the table's
  // 20. The zero record at the end is the one QzSavePrograms writes too.
  void WriteFile(const std::vector<ProgramDef>& defs) {
    std::string bytes;
    for (const ProgramDef& d : defs) {
      uint8_t rec[kQzRecordSize];
      QzRecordToBytes(d, rec);
      bytes.append(reinterpret_cast<char*>(rec), sizeof rec);
    }
    bytes += std::string(kQzRecordSize, '\0');
    std::ofstream(File("chemapps.fmt"), std::ios::binary) << bytes;
  }
};

// Emptying slot 1 of three leaves two records plus the zero record, 300 bytes. On reloading,
// ">NOTEPAD" moves from slot 2 to slot 1 and its id from 20002 to 20001.
TEST_F(ProgramDefsTest, LoadGivesMenuIdsAndSavingDropsGaps) {
  WriteFile({Def(FY_MOL, "CHEMDRAW"), Def(FY_TGF, "ISIS"), Def(FY_SMI, ">NOTEPAD")});
  ASSERT_EQ(QzLoadPrograms(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(QzProgramsForTest()[i].menu_id, kQzFirstProgramId + i);
  QzProgramsForTest()[1] = ProgramDef{};  // deleted: a gap
  ASSERT_EQ(QzSavePrograms(), kQzPrograms);
  std::string file = Read(File("chemapps.fmt"));
  ASSERT_EQ(file.size(), 3u * kQzRecordSize);
  EXPECT_EQ(file.substr(2 * kQzRecordSize), std::string(kQzRecordSize, '\0'));
  ASSERT_EQ(QzLoadPrograms(), 2);
  EXPECT_STREQ(QzProgramsForTest()[1].title, ">NOTEPAD");
  EXPECT_EQ(QzProgramsForTest()[1].menu_id, kQzFirstProgramId + 1);
}

TEST_F(ProgramDefsTest, RecordsKeepTheirLayoutAndNoRunTimeValue) {
  ProgramDef d = Def(FY_TGF, "ISIS", kQzKindFile);
  std::snprintf(d.clip_file, sizeof d.clip_file, "/tmp/clip.tgf");
  d.menu_id = 20003;
  d.cached = 77;  // a handle: never written
  uint8_t rec[kQzRecordSize];
  QzRecordToBytes(d, rec);
  EXPECT_EQ(voka::GetLE32(rec), static_cast<uint32_t>(FY_TGF));
  EXPECT_EQ(voka::GetLE32(rec + 4), static_cast<uint32_t>('F'));
  EXPECT_EQ(voka::GetLE32(rec + 8), 20003u);
  EXPECT_STREQ(reinterpret_cast<char*>(rec + 12), "ISIS");
  EXPECT_STREQ(reinterpret_cast<char*>(rec + 28), "/tmp/clip.tgf");
  // Bytes 88 to 99 follow clip_file; zeros here show that the handle 77 wasn't stored.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(rec + 88), 12), std::string(12, '\0'));
  // Unterminated text in a file stays within its field.
  std::memset(rec + 12, 'X', 16);
  // From offset 28, 72 bytes reach the record's end, so the run-time bytes are filled as well and
  // the handle must still come back as 0.
  std::memset(rec + 28, 'Y', 72);
  ProgramDef back;
  QzRecordFromBytes(rec, &back);
  EXPECT_EQ(std::strlen(back.title), 15u);
  EXPECT_EQ(std::strlen(back.clip_file), 59u);
  EXPECT_EQ(back.cached, 0u);
}

// "MY CHEMDRAW" fails because an unmarked title must come first, and "CHEM" because the window's
// title is shorter than the record's. ">NOTE" is found both inside "NOTEPAD" and at the start of
// "NOTES".
TEST_F(ProgramDefsTest, TitlesMatchAtTheStartOrAnywhereAfterTheMark) {
  WriteFile({Def(FY_MOL, "CHEMDRAW"), Def(FY_SMI, ">NOTE")});
  QzLoadPrograms();
  struct Case {
    const char* window;
    int32_t format;
  } cases[] = {{"CHEMDRAW - MOLECULE1", FY_MOL}, {"MY CHEMDRAW", 0}, {"UNTITLED - NOTEPAD", FY_SMI},
               {"NOTES", FY_SMI},                 {"", 0},            {"CHEM", 0}};
  for (const Case& c : cases) {
    ProgramDef* d = QzFindProgramByTitle(c.window);
    EXPECT_EQ(d ? d->format : 0, c.format) << c.window;
  }
  EXPECT_EQ(QzFindProgramByFormat(FY_SMI), &QzProgramsForTest()[1]);
  EXPECT_EQ(QzFindProgramByFormat(0), &QzProgramsForTest()[2]);
  EXPECT_EQ(QzFindProgramByMenuId(20001), &QzProgramsForTest()[1]);
  EXPECT_EQ(QzFindProgramByMenuId(20002), nullptr);
}

std::string g_box;
// Stands in for the message box: keeps its text and answers OK, so no window waits for a user.
int Answer(const char*, const char* text, unsigned) {
  g_box = text;
  return kFyIdOk;
}

TEST_F(ProgramDefsTest, AddingWithEveryRecordInUseIsRefused) {
  std::vector<ProgramDef> all;
  for (int i = 0; i < kQzPrograms; ++i) all.push_back(Def(FY_MOL, ("P" + std::to_string(i)).c_str()));
  WriteFile(all);
  ASSERT_EQ(QzLoadPrograms(), kQzPrograms);
  FySetBoxAnswerForTest(Answer);
  // The refusal comes before the dialog would open, so the call needs no main window.
  EXPECT_EQ(QzDefineProgram(0, kQzAddProgramId), 0);
  FySetBoxAnswerForTest(nullptr);
  EXPECT_EQ(g_box, "All 20 program definitions are in use.");
  // More than 20 records in a file: the first 20 count.
  all.push_back(Def(FY_TGF, "EXTRA"));
  WriteFile(all);
  EXPECT_EQ(QzLoadPrograms(), kQzPrograms);
}

// With no file written, loading returns 0 and still empties the table, so no title can match.
TEST_F(ProgramDefsTest, MissingFileGivesAnEmptyList) {
  EXPECT_EQ(QzLoadPrograms(), 0);
  EXPECT_EQ(QzFindProgramByTitle("ANY"), nullptr);
}

}  // namespace
