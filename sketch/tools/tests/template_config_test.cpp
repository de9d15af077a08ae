// "tpl.cfg" written and read back, the default pages without a file, and
// crafted files that must neither crash nor apply more than they hold.
#include "sketch/tools/template_config.h"

#include "core/files/directories.h"
#include "core/files/tests/temp_home.h"
#include "platform/byte_order.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/tools/palette.h"
#include "sketch/tools/palette_config.h"
#include "sketch/view/transfer_return_mode.h"
#include "sketch/tools/template_pages.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Appends a number as two little-endian bytes. The cast through int16_t keeps the low 16 bits, so
// -3 is stored as FD FF and a count can be made negative on purpose.
void Put16(Bytes* b, int32_t v) {
  uint8_t two[2];
  voka::PutLE16(two, static_cast<uint16_t>(static_cast<int16_t>(v)));
  b->insert(b->end(), two, two + 2);
}
// Writes a field of exactly n bytes: a longer text is cut, a shorter one is padded with zeros. A
// text of n or more characters therefore leaves no NUL in its field.
void PutText(Bytes* b, const std::string& t, size_t n) {
  std::string f = t.substr(0, n);
  b->insert(b->end(), f.begin(), f.end());
  b->insert(b->end(), n - f.size(), 0);
}
// The file's first 16 bytes. Only byte 0 carries a value in these tests; the other fifteen stay
// zero.
Bytes Header(uint8_t flag) {
  Bytes b(16, 0);
  b[0] = flag;
  return b;
}
// One page record: 66 + 21 + 4 * 2 = 95 bytes. Offsets computed in the tests below rely on this
// size, so a change of a field's width has to reach them too.
void PutPage(Bytes* b, const std::string& file, const std::string& title, int32_t l, int32_t t, int32_t r,
             int32_t bo) {
  PutText(b, file, 66);
  PutText(b, title, 21);
  for (int32_t v : {l, t, r, bo}) Put16(b, v);
}

// Pages, sequence types, the inspector's setting and the return mode outlive a single test, so the
// fixture puts them back to known values around each one. The window is a member: it exists before
// SetUp runs and goes only after TearDown has finished.
class TemplateConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeTemplatePages();
    InitTemplatePages();
    // The ten reserved bytes of a file that was read are kept for the next write. Without this
    // reset, a test expecting the default bytes would depend on which tests ran before it.
    ResetTemplateConfigReservedForTest();
    InitSequenceTypes();
    SetInspectorConfig(7169, 0);
    SetReturnMode(0);
  }
  void TearDown() override {
    // The palette table hangs on the window's data, so it is released here, while window_ still
    // exists.
    DestroyPaletteButtons();
    FreeTemplatePages();
    FreeSequenceTypes();
    SetInspectorConfig(7169, 0);
  }
  // The inspector's use is the current window's.
  TestSketchWindow window_;
  // The titles are copied into strings, so a result stays valid after the pages themselves are
  // freed.
  std::vector<std::string> Titles() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < GetTemplatePageCount(); ++i) out.push_back(GetTemplatePage(i)->title);
    return out;
  }
};

TEST_F(TemplateConfig, WrittenAndReadBackKeepsPagesSectionsAndTheReservedBytes) {
  RECT r{10, 20, 300, 400};
  // The third argument is the index of the page to insert after: -1 puts the page in front, and 0
  // on the next line puts Arrows behind Rings.
  AddTemplatePage("RINGS.SKC", "Rings", -1, &r);
  AddTemplatePage("ARROWS.SKC", "Arrows", 0, nullptr);
  SetInspectorConfig(7170, 1);
  SetReturnMode(2);
  Bytes written = BuildTemplateConfig();
  // The reserved bytes sit after the page section; a file's own are kept.
  const size_t reserved = 16 + 2 + 2 * 95;
  // 16 header bytes, 2 for the page count and two records of 95 make 208, the offset of the
  // reserved bytes. The size is asserted first because the lines below read and overwrite ten
  // bytes there.
  ASSERT_GT(written.size(), reserved + 10);
  EXPECT_EQ(std::memcmp(written.data() + reserved, "23456789:;", 10), 0);
  // Bytes unlike the default ones show whether the reader keeps what the file holds; had it
  // ignored them, the second write would bring back the defaults and the comparison at the end
  // would fail.
  std::memcpy(written.data() + reserved, "ABCDEFGHIJ", 10);
  FreeTemplatePages();
  InitTemplatePages();
  // Moved away from the written 7170, 1 and 2, so that the checks below can only pass if the
  // reader sets these values again.
  SetInspectorConfig(0, 0);
  SetReturnMode(0);
  EXPECT_EQ(ParseTemplateConfig(written.data(), written.size()), kTplDirectories);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Rings", "Arrows"}));
  EXPECT_EQ(GetTemplatePage(0)->right, 300);
  EXPECT_STREQ(GetTemplatePage(1)->file, "ARROWS.SKC");
  int32_t use = 0, flag = 0;
  GetInspectorConfig(&use, &flag);
  EXPECT_EQ(use, 7170);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(GetReturnMode(), 2);
  // Writing again from the restored state must give the same bytes, which also covers sections
  // that are not checked one by one above.
  Bytes again = BuildTemplateConfig();
  ASSERT_EQ(again.size(), written.size());
  for (size_t k = 0; k < again.size(); ++k) ASSERT_EQ(again[k], written[k]) << "byte " << k;
}

TEST_F(TemplateConfig, AFlagByteOfZeroRestoresOnlyThePages) {
  AddTemplatePage("RINGS.SKC", "Rings", -1, nullptr);
  SetReturnMode(3);
  Bytes written = BuildTemplateConfig();
  // Only the flag byte changes; the rest of the file is still complete. The return mode of 3 is
  // thus present in the bytes, yet must stay at the 0 set before reading.
  written[0] = 0;
  FreeTemplatePages();
  InitTemplatePages();
  SetReturnMode(0);
  EXPECT_EQ(ParseTemplateConfig(written.data(), written.size()), kTplPages);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Rings"}));
  EXPECT_EQ(GetReturnMode(), 0);
}

// The window's palette table, locked for a look.
PaletteButton ButtonAt(SketchWindowData* d, int32_t position) {
  auto* t = static_cast<PaletteTable*>(QELGlobalLock(d->paletteButtons));
  // Copied while the table is locked, because the pointer must not be used after the unlock below.
  PaletteButton b = t->buttons[position];
  QELGlobalUnlock(d->paletteButtons);
  return b;
}

// The file lists 29 buttons, numbered without the bracket button. Entries 0 to 25 keep their
// place, 26 is filled by the reader, and entries 26 to 28 land on buttons 27 to 29.
TEST_F(TemplateConfig, ThePaletteListGetsTheBracketButtonBackAtPosition26) {
  BuildPaletteTable();
  Bytes b = Header(1);
  // No pages, so the ten reserved bytes follow the count directly.
  Put16(&b, 0);
  b.insert(b.end(), 10, '0');
  Put16(&b, 0);  // no sequence types: count and the list's further value
  Put16(&b, 0);
  Put16(&b, 29);
  for (int32_t pos = 0; pos <= 28; ++pos) {
    Put16(&b, pos);
    // Each entry has a different tool and strip, so a shifted button can be traced to its entry:
    // entry 26 holds tool 1126 and strip 226. Entry 5 is stored as 40 to take the path for
    // template tools below 100, and comes out as 1000 + 40.
    Put16(&b, pos == 28 ? 1011 : (pos == 5 ? 40 : 1100 + pos));
    Put16(&b, 200 + pos);
  }
  // The bytes end with the button list, so the palette is the last section reported as read.
  EXPECT_EQ(ParseTemplateConfig(b.data(), b.size()), kTplPalette);
  SketchWindowData* d = window_.data();
  EXPECT_EQ(ButtonAt(d, 25).buttonTool, 1125);
  EXPECT_EQ(ButtonAt(d, 26).buttonTool, 1115);
  // The file's strips run from 200 to 228, so 334 cannot have come from an entry.
  EXPECT_EQ(ButtonAt(d, 26).imageStrip, 334);
  EXPECT_EQ(ButtonAt(d, 27).buttonTool, 1126) << "the file's 26th moves up one place";
  EXPECT_EQ(ButtonAt(d, 27).imageStrip, 226);
  EXPECT_EQ(ButtonAt(d, 29).buttonTool, 1003) << "the file's last, 1011";
  // A template tool stored below 100 is also the button's first alternative;
  // another tool only changes what the button shows.
  EXPECT_EQ(ButtonAt(d, 5).buttonTool, 1040);
  EXPECT_EQ(ButtonAt(d, 5).altTools[0], 1040);
  EXPECT_EQ(ButtonAt(d, 19).buttonTool, 1119);
  EXPECT_EQ(ButtonAt(d, 19).altTools[0], 1014);
}

TEST_F(TemplateConfig, ACustomisedPaletteIsKeptForTheNextRun) {
  BuildPaletteTable();
  CustomizeSlot block[kCustomizePaletteSlots];
  // The block is filled from the present palette first, so that applying it changes just the two
  // slots set below.
  GetTemplateButtonCustomization(block);
  block[5] = {1050, 1050, kTemplateSlotHelp};
  block[14] = {kEmptyTemplateStrip, kEmptyTemplateStrip, kTemplateSlotHelp};
  ApplyTemplateButtonCustomization(block);
  Bytes written = BuildTemplateConfig();
  // 29 buttons are written: the bracket button is not.
  PaletteConfigEntry now[kPaletteConfigButtons];
  // Taken while the first window is still the current one; this is the state the second window has
  // to reach.
  ASSERT_EQ(GetPaletteConfig(now, kPaletteConfigButtons), kPaletteConfigButtons);

  // The next run's first window starts with the initial buttons.
  TestSketchWindow next;
  BuildPaletteTable();
  // Checks that the new window does not already show the customised 1050, which would make the
  // comparison after reading worthless.
  EXPECT_EQ(ButtonAt(next.data(), 5).buttonTool, 1027);
  EXPECT_EQ(ParseTemplateConfig(written.data(), written.size()), kTplDirectories);
  // Goes over the bracket button as well, although the file lacks it, so now needs an entry for
  // every palette position and not just for the written ones.
  for (int32_t pos = 0; pos < kPaletteButtonCount; ++pos) {
    PaletteButton b = ButtonAt(next.data(), pos);
    EXPECT_EQ(b.buttonTool, now[pos].tool) << "position " << pos;
    EXPECT_EQ(b.imageStrip, now[pos].imageStrip) << "position " << pos;
  }
  EXPECT_EQ(ButtonAt(next.data(), 5).buttonTool, 1050);
  EXPECT_EQ(ButtonAt(next.data(), 5).altTools[0], 1050);
  EXPECT_EQ(ButtonAt(next.data(), 5).imageStrip, 1050);
  EXPECT_EQ(ButtonAt(next.data(), 14).imageStrip, kEmptyTemplateStrip);
  EXPECT_EQ(ButtonAt(next.data(), 26).buttonTool, 1115);
  // Done while next is still the current window. TearDown makes the same call for window_, but
  // only after next has gone out of scope.
  DestroyPaletteButtons();
}

TEST_F(TemplateConfig, WithoutAPaletteTheSectionIsReadAndPassedOver) {
  Bytes written = BuildTemplateConfig();
  // No table: no buttons written, and reading the section changes nothing.
  EXPECT_EQ(ParseTemplateConfig(written.data(), written.size()), kTplDirectories);
  PaletteConfigEntry none[kPaletteConfigButtons];
  EXPECT_EQ(GetPaletteConfig(none, kPaletteConfigButtons), 0);
}

// Each case states the last section that was read completely and the number of pages that remain.
// The two can differ: whole pages are kept even when their section breaks off.
TEST_F(TemplateConfig, CraftedFilesApplyNoMoreThanTheyHold) {
  struct Case {
    const char* what;
    Bytes bytes;
    int32_t sections;
    int32_t pages;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, kTplNothing, 0});
  // Seven bytes are fewer than the 16 of the header, so reading stops before any count is looked
  // at.
  cases.push_back({"short header", Bytes(7, 1), kTplNothing, 0});
  {
    Bytes b = Header(1);
    Put16(&b, -3);
    cases.push_back({"negative page count", b, kTplNothing, 0});
  }
  {
    Bytes b = Header(1);
    Put16(&b, 32767);
    PutPage(&b, "A.SKC", "A", 0, 0, 0, 0);
    PutPage(&b, "B.SKC", "B", 0, 0, 0, 0);
    // After two whole records, 40 bytes are left, too few for a third one of 95. Two pages stay,
    // but the page section counts as unfinished.
    b.resize(b.size() + 40, 0);
    cases.push_back({"count beyond the bytes", b, kTplNothing, 2});
  }
  {
    Bytes b = Header(1);
    Put16(&b, 1);
    PutPage(&b, "A.SKC", "A", 0, 0, 0, 0);
    b.insert(b.end(), 10, 'x');
    Put16(&b, 30000);  // sequence types that are not there
    cases.push_back({"sequence count beyond the bytes", b, kTplPages, 1});
  }
  {
    Bytes b = Header(1);
    Put16(&b, 1);
    // Texts without their NUL run into the next field; each is cut at its own.
    b.insert(b.end(), 66, 'F');
    b.insert(b.end(), 21, 'T');
    for (int32_t v : {1, 2, 3, 4}) Put16(&b, v);
    b.insert(b.end(), 10, 'x');
    cases.push_back({"unterminated texts", b, kTplPages, 1});
  }
  for (Case& c : cases) {
    FreeTemplatePages();
    InitTemplatePages();
    // For the empty case, data() may be null, so the reader has to go by the size of 0 alone.
    EXPECT_EQ(ParseTemplateConfig(c.bytes.data(), c.bytes.size()), c.sections) << c.what;
    EXPECT_EQ(GetTemplatePageCount(), c.pages) << c.what;
    for (int32_t i = 0; i < GetTemplatePageCount(); ++i) {
      // 65 and 20 are the field widths of 66 and 21 less one byte for the NUL, the most a text can
      // hold once it is terminated.
      EXPECT_LE(std::strlen(GetTemplatePage(i)->file), 65u) << c.what;
      EXPECT_LE(std::strlen(GetTemplatePage(i)->title), 20u) << c.what;
    }
  }
}

// Reads every prefix of a valid file, from no bytes to all of them. One more byte may complete a
// section but must not lose one, so the result may only grow; this relies on the kTpl values
// rising in file order.
TEST_F(TemplateConfig, EveryCutOfAWrittenFileReadsWhatItHoldsAndKeepsEarlierSections) {
  // Inserting after k - 1, that is -1, 0 and 1, appends each page at the end.
  for (int32_t k = 0; k < 3; ++k) AddTemplatePage("A.SKC", "A", k - 1, nullptr);
  const Bytes full = BuildTemplateConfig();
  int32_t last = kTplNothing;
  for (size_t cut = 0; cut <= full.size(); ++cut) {
    FreeTemplatePages();
    InitTemplatePages();
    int32_t got = ParseTemplateConfig(full.data(), cut);
    EXPECT_GE(got, last) << cut;
    last = got;
    EXPECT_LE(GetTemplatePageCount(), 3) << cut;
  }
  EXPECT_EQ(last, kTplDirectories);
}

TEST_F(TemplateConfig, WithoutAFileTheMenuGetsTheDefaultPages) {
  TempHome home;
  std::string empty = home.path() + "/";
  // Both directories point at the same empty place, so that no tpl.cfg of the machine running the
  // test is picked up.
  ASSERT_EQ(QELSetDirStr(empty.c_str(), kQELDirWindows), 1);
  ASSERT_EQ(QELSetDirStr(empty.c_str(), kQELDirProgram), 1);
  ReadTemplateConfig();
  ASSERT_EQ(GetTemplatePageCount(), 23);
  EXPECT_STREQ(GetTemplatePage(0)->title, "Alpha-D-Sugars");
  EXPECT_STREQ(GetTemplatePage(21)->file, "RINGS.SKC");
  // Equal left and right edges mean that the page has no window size of its own yet.
  EXPECT_EQ(GetTemplatePage(22)->right, GetTemplatePage(22)->left);
  // Written to the Windows directory and read from there next time.
  ASSERT_EQ(WriteTemplateConfig(), 1);
  FreeTemplatePages();
  InitTemplatePages();
  ReadTemplateConfig();
  EXPECT_EQ(GetTemplatePageCount(), 23);
  // Puts the directory settings back, since the temporary home does not outlive this test.
  QELInitDirectories();
}

TEST(TemplatePages, AWindowStaysWithItsPageWhenPagesAreInsertedInFront) {
  FreeTemplatePages();
  InitTemplatePages();
  AddTemplatePage("A.SKC", "A", -1, nullptr);
  AddTemplatePage("B.SKC", "B", 0, nullptr);
  // An index changes when pages are inserted, a serial does not. B is at 1 here; C in front makes
  // the order C, A, B, and the serial then finds B at 2.
  int32_t serialB = GetTemplatePage(1)->serial;
  AddTemplatePage("C.SKC", "C", -1, nullptr);
  int32_t b = FindTemplatePage(serialB);
  ASSERT_EQ(b, 2);
  RECT closed{5, 6, 7, 8};
  SaveTemplateWindowRect(b, &closed);
  EXPECT_STREQ(GetTemplatePage(2)->title, "B");
  EXPECT_EQ(GetTemplatePage(2)->left, 5);
  EXPECT_EQ(GetTemplatePage(0)->left, 0);
  // Cancel in the Customize dialog puts the table back as it was.
  TemplatePageBackup* backup = BackupTemplatePages();
  RemoveTemplatePage(0);
  // Removing C and adding D behind B gives A, B, D: again three pages, so the count alone would
  // not show a failed restore. The first and last titles do.
  AddTemplatePage("D.SKC", "D", 1, nullptr);
  RestoreTemplatePages(backup);
  ASSERT_EQ(GetTemplatePageCount(), 3);
  EXPECT_STREQ(GetTemplatePage(0)->title, "C");
  EXPECT_STREQ(GetTemplatePage(2)->title, "B");
  FreeTemplatePages();
}


// A write that cannot finish leaves the old file as it was.
TEST_F(TemplateConfig, AFailedWriteKeepsTheOldFile) {
  TempHome home;
  std::string dir = home.path() + "/";
  ASSERT_EQ(QELSetDirStr(dir.c_str(), kQELDirWindows), 1);
  ASSERT_EQ(QELSetDirStr(dir.c_str(), kQELDirProgram), 1);
  ReadTemplateConfig();
  ASSERT_EQ(WriteTemplateConfig(), 1);
  std::ifstream before(dir + "tpl.cfg", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string old((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
  // Comparing two empty strings later would prove nothing, so the first write must have left some
  // content.
  ASSERT_FALSE(old.empty());
  // The place of the temporary copy is taken by a directory.
  std::filesystem::create_directory(dir + "tpl.cfg.voka-save");
  // Makes the state differ from the saved file; otherwise a write that went through would leave
  // the same bytes and go unnoticed.
  AddTemplatePage("NEW.SKC", "New", -1, nullptr);
  EXPECT_EQ(WriteTemplateConfig(), 0);
  std::ifstream after(dir + "tpl.cfg", std::ios::binary);
  std::string kept((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, old);
  QELInitDirectories();
}

}  // namespace
