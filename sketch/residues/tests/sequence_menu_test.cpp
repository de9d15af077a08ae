// The Sequence menu in a running program: its type items follow the list
// of sequence types, its switches the drawing settings, Customize Menu
// edits the list (Cancel restores it) and the Residue List window lists
// the current map and inserts where the sequence is typed.
#include "core/files/directories.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/memory/global_handle.h"
#include "core/menus/menu_table.h"
#include "core/menus/popup_control.h"
#include "platform/common_dialogs.h"
#include "platform/test_agent.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_list_window.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_menu.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/seams/sequence_settings_seam.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Ids in this file are this base plus a 1-based position in the Sequence popup, and separators
// take up a position too. TypeItems relies on that numbering.
constexpr int32_t kMenu = kSequenceMenu;

// Runs each test against a live menu bar, a sketch window and the shipped residue templates. SetUp
// attaches the bar before the menu table is initialised and fills in the sequence types last, once
// the popup, the template directory, the window and the default format are all in place. The
// types, the library and the drawing format outlive a single test, so TearDown has to put them
// back.
class SequenceMenu : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // A fatal failure here leaves SetUp and skips the test body, but TearDown still runs, so it
    // must cope with a window_ that was never created.
    ASSERT_EQ(Start(), kQELInitOk);
    // The menu bar of the drawing program as far as the menu table needs
    // it: Chemistry is the seventh menu, Sequence its sixth item.
    HMENU bar = CreateMenu();
    for (const char* name : {"File", "Edit", "Options", "Object", "Text", "Templates"})
      AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(CreatePopupMenu()), name);
    HMENU chemistry = CreatePopupMenu();
    // Ids 3073 to 3077 give five placeholders, which puts the popup appended after them in sixth
    // place.
    for (int32_t id = 3073; id <= 3077; ++id) AppendMenuA(chemistry, MF_STRING, id, "item");
    sequence_ = CreatePopupMenu();
    // The array index fixes the id: "Show Residue &List" at index 5 becomes kMenu + 6. The null
    // entry turns into a separator with id 0, so this loop gives no item the id kMenu + 5.
    const char* items[] = {"Show &Sequence Bonds", "Show &Crosslink Bonds", "Show Leaving &Groups",
                           "Show &Residue Brackets", nullptr, "Show Residue &List", "Customize &Menu..."};
    for (int32_t n = 1; n <= 7; ++n) {
      if (items[n - 1])
        AppendMenuA(sequence_, MF_STRING, static_cast<UINT_PTR>(kMenu + n), items[n - 1]);
      else
        AppendMenuA(sequence_, MF_SEPARATOR, 0, nullptr);
    }
    AppendMenuA(chemistry, MF_POPUP, static_cast<UINT_PTR>(sequence_), "Se&quence");
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(chemistry), "Chemistry");
    SetMenu(QELGetFrameHandle(), bar);
    QELInitMenuTable();
    VokaTestAgentEnable(true);
    VokaAgentReset();
    QELSetDirStr(VOKA_SOURCE_ROOT "/sketch/residues/templates/", kQELDirTemplate);
    // Drops a library that an earlier test may have loaded from another directory, so that
    // residues come from the templates set just above.
    FreeResidueLibrary();
    window_ = std::make_unique<TestSketchWindow>(NewSketch(4));
    *GetDrawSequenceFormat() = DefaultSequenceFormat();
    InitSequenceTypes();
  }
  // Typing and the list window end while the sketch window still exists. The format goes back to
  // its defaults before the show fields are loaded again, because the switch test changes both.
  void TearDown() override {
    EndSequenceTypingAndList();
    FreeUndoSnapshot();
    window_.reset();
    FreeSequenceTypes();
    FreeResidueLibrary();
    *GetDrawSequenceFormat() = DefaultSequenceFormat();
    LoadSequenceShowFields();
    VokaAgentReset();
    FrameworkTest::TearDown();
  }
  // Reads the texts from the menu itself and not from the type list, so a list that changed
  // without its menu being rebuilt shows up as a mismatch. The item count serves as the last
  // position, which holds only while ids and positions run in step.
  std::vector<std::string> TypeItems() {
    std::vector<std::string> out;
    for (int32_t n = kSeqMenuFirstType; n <= GetMenuItemCount(sequence_); ++n) {
      // Declared inside the loop so that each item starts with an empty text and cannot inherit
      // the one before it.
      char text[81] = "";
      QELGetMenuString(kMenu + n, text);
      out.push_back(text);
    }
    return out;
  }
  bool Checked(int32_t item) { return QELIsMenuItemChecked(kMenu + item) != 0; }
  // Looked up afresh on each call, because choosing another type reopens the list and a kept
  // handle would then refer to the old window. Gives a null handle while there is no list record.
  HWND ListBox() {
    QELWindowRecord* r = GetResidueListRecordForTest();
    return r ? GetDlgItem(r->window, kResidueListBox) : HWND{};
  }
  int32_t ListCount() { return static_cast<int32_t>(SendMessageA(ListBox(), LB_GETCOUNT, 0, 0)); }
  std::string ListLine(int32_t i) {
    char text[128] = "";
    SendMessageA(ListBox(), LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    return text;
  }
  // A length of 0 stands for delimited codes, which the menu shows as "Delimited". The two strings
  // are copied without a length check, so callers must pass ones that fit the fields.
  static SequenceType Type(const char* name, const char* map, int32_t length) {
    SequenceType t{};
    std::strcpy(t.name, name);
    std::strcpy(t.mapFile, map);
    t.codeLength = length;
    t.delimiter = '-';
    return t;
  }
  // Belongs to the menu bar once it has been appended, so the fixture keeps only the handle and
  // does not destroy it.
  HMENU sequence_ = 0;
  // Reset explicitly in TearDown, since a member left to its destructor would go only after
  // FrameworkTest::TearDown had run.
  std::unique_ptr<TestSketchWindow> window_;
};

TEST_F(SequenceMenu, TypeItemsFollowTheListAndTheCurrentTypeIsApplied) {
  EXPECT_EQ(TypeItems(), (std::vector<std::string>{"Amino Acids - 1 letter", "Amino Acids - 3 letter",
                                                  "DNA - 1 letter", "RNA - 1 letter"}));
  // A new list replaces the old items; an index out of range becomes 0.
  SequenceType types[] = {Type("Peptides", "aas.map", 0), Type("Amino Acids", "aas.map", 3)};
  // Index 5 does not fit a list of two, so Peptides at index 0 becomes current. None of the four
  // default types is delimited, so the code length of 0 read below shows that the fallback type
  // was really applied.
  SetSequenceTypes(types, 2, 5, 0);
  EXPECT_EQ(TypeItems(), (std::vector<std::string>{"Peptides - Delimited", "Amino Acids - 3 letter"}));
  EXPECT_EQ(GetCurrentSequenceType(), 0);
  EXPECT_EQ(GetCurrentCodeLength(), 0);
  UpdateSequenceMenuChecks();
  EXPECT_TRUE(Checked(kSeqMenuFirstType));
  EXPECT_FALSE(Checked(kSeqMenuFirstType + 1));
}

TEST_F(SequenceMenu, ChoosingATypeMakesItCurrentAndMovesTheRadioMark) {
  // The offset from the first type item is the index in the list: offset 1 is the three-letter
  // amino acids, hence the code length 3.
  DoSequenceMenu(window_->record(), kSeqMenuFirstType + 1);
  EXPECT_EQ(GetCurrentSequenceType(), 1);
  EXPECT_EQ(GetCurrentCodeLength(), 3);
  UpdateSequenceMenuChecks();
  EXPECT_FALSE(Checked(kSeqMenuFirstType));
  EXPECT_TRUE(Checked(kSeqMenuFirstType + 1));
  // An item past the list changes nothing.
  DoSequenceMenu(window_->record(), kSeqMenuFirstType + 9);
  // Offset 9 lies beyond the four types, so both the index and the applied code length must still
  // be those of the earlier choice.
  EXPECT_EQ(GetCurrentSequenceType(), 1);
  EXPECT_EQ(GetCurrentCodeLength(), 3);
}

// Each row ties a menu item to its format field, through a member pointer, and to its show option,
// so one loop can check that all three agree after a toggle.
TEST_F(SequenceMenu, DisplaySwitchesToggleTheSettingsAndTheOptions) {
  const struct {
    int32_t item;
    int32_t SequenceFormat::*field;
    int32_t option;
  } rows[] = {{kSeqMenuShowSequenceBonds, &SequenceFormat::showSequenceBonds, kSeqShowSequenceBonds},
              {kSeqMenuShowCrosslinkBonds, &SequenceFormat::showCrosslinkBonds, kSeqShowCrosslinkBonds},
              {kSeqMenuShowLeavingGroups, &SequenceFormat::showLeavingGroups, kSeqShowLeavingGroups},
              {kSeqMenuShowResidueBrackets, &SequenceFormat::showResidueBrackets, kSeqShowResidueBrackets}};
  for (const auto& row : rows) {
    // Taken again for each row, because the switches toggled by earlier rows stay toggled.
    SequenceFormat before = *GetDrawSequenceFormat();
    int32_t was = before.*row.field;
    DoSequenceMenu(window_->record(), row.item);
    SequenceFormat after = *GetDrawSequenceFormat();
    EXPECT_EQ(after.*row.field, was ? 0 : 1) << row.item;
    EXPECT_EQ(GetSequenceShowField(row.option), after.*row.field) << row.item;
    // Read without calling UpdateSequenceMenuChecks first, so the command itself has to move the
    // check mark.
    EXPECT_EQ(Checked(row.item), after.*row.field != 0) << row.item;
    // Only that switch changed.
    after.*row.field = was;
    EXPECT_EQ(std::memcmp(&after, &before, sizeof before), 0) << row.item;
  }
  // A change made elsewhere (the Settings dialog) shows when the menu drops.
  GetDrawSequenceFormat()->showSequenceBonds = 0;
  GetDrawSequenceFormat()->showResidueBrackets = 1;
  // Writing through the settings pointer cannot touch the menu, so the marks are out of date until
  // this call brings them in line.
  UpdateSequenceMenuChecks();
  EXPECT_FALSE(Checked(kSeqMenuShowSequenceBonds));
  EXPECT_TRUE(Checked(kSeqMenuShowResidueBrackets));
}

TEST_F(SequenceMenu, ResidueListShowsTheCurrentMapAndFollowsTheType) {
  window_->data()->toolId = kSequenceTool;
  DoSequenceMenu(window_->record(), kSeqMenuResidueList);
  ASSERT_TRUE(IsResidueListOpen());
  EXPECT_TRUE(Checked(kSeqMenuResidueList));
  EXPECT_EQ(GetResidueListFlag(), 1);
  // One-letter codes only: the twenty amino acids and "?".
  EXPECT_EQ(ListCount(), 21);
  EXPECT_EQ(ListLine(0), "Alanine");
  EXPECT_EQ(SendMessageA(ListBox(), LB_GETCURSEL, 0, 0), 0);
  // Another type reopens the list for its entries.
  DoSequenceMenu(window_->record(), kSeqMenuFirstType + 1);
  ASSERT_TRUE(IsResidueListOpen());
  // One fewer than before: "?" is a one-letter code and drops out among the three-letter ones, 21
  // - 1 = 20.
  EXPECT_EQ(ListCount(), 20);
  // Switching it off closes the window.
  DoSequenceMenu(window_->record(), kSeqMenuResidueList);
  EXPECT_FALSE(IsResidueListOpen());
  EXPECT_FALSE(Checked(kSeqMenuResidueList));
}

TEST_F(SequenceMenu, ResidueListInsertsTheChosenResidueAndCancelClearsTheFlag) {
  window_->data()->toolId = kSequenceTool;
  DoSequenceMenu(window_->record(), kSeqMenuResidueList);
  ASSERT_TRUE(IsResidueListOpen());
  Sketch* s = window_->data()->sketch;
  // Gives the sequence a starting point, so that residues chosen in the list have a place to go.
  StartSequenceTyping(s, {1000, 1000});
  HWND dialog = GetResidueListRecordForTest()->window;
  // Setting the selection by message sends no notification to the dialog, so the double click is
  // sent by hand on the next line. The index counts from 0, making this the eighth entry.
  SendMessageA(ListBox(), LB_SETCURSEL, 7, 0);  // Glycine
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kResidueListBox, LBN_DBLCLK), static_cast<LPARAM>(ListBox()));
  SendMessageA(dialog, WM_COMMAND, IDOK, 0);  // Enter inserts the same again
  QELGlobalHandle h = BuildSequenceText(s, 0);
  ASSERT_TRUE(h);
  // One G from the double click and one from Enter. One-letter codes are written without a
  // delimiter, and the line ends with a carriage return and line feed.
  EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(h)), "GG\r\n");
  QELGlobalUnlock(h);
  qelGlobalFree(h);
  SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsResidueListOpen());
  EXPECT_EQ(GetResidueListFlag(), 0);
  EXPECT_FALSE(Checked(kSeqMenuResidueList));
}

TEST_F(SequenceMenu, CustomizeRemovesTheLastTypeAndCancelPutsTheListBack) {
  int32_t current = 0, flag = 0;
  std::vector<SequenceType> before = GetSequenceTypes(&current, &flag);
  // Makes index 2 current, so that after Cancel a restored index can be told from one that merely
  // fell back to 0.
  DoSequenceMenu(window_->record(), kSeqMenuFirstType + 2);
  // Neither a list index nor LB_ERR, which is -1, so the value stays recognisable if the callback
  // never runs.
  int32_t selected = -2;
  // Registered before the dialog is opened, because CustomizeSequenceMenu returns only after the
  // dialog has been closed, and the callback is what closes it.
  VokaAgentWhenWindow("#32770", "Customize Sequence Menu", [&](HWND d) {
    // The last type is selected; removing it selects the new last one.
    EXPECT_EQ(SendDlgItemMessageA(d, 1723, LB_GETCURSEL, 0, 0), 3);
    SendMessageA(d, WM_COMMAND, 1721, 0);
    selected = static_cast<int32_t>(SendDlgItemMessageA(d, 1723, LB_GETCURSEL, 0, 0));
    // The second removal leaves two types, too few for the current index 2. Cancel therefore has
    // to bring back the list and the index together.
    SendMessageA(d, WM_COMMAND, 1721, 0);
    VokaAgentCommand(d, IDCANCEL);
  });
  EXPECT_EQ(CustomizeSequenceMenu(window_->record()), 0);
  EXPECT_EQ(selected, 2);
  std::vector<SequenceType> after = GetSequenceTypes(&current, &flag);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(std::memcmp(after.data(), before.data(), before.size() * sizeof(SequenceType)), 0);
  EXPECT_EQ(current, 2);
  EXPECT_EQ(TypeItems().size(), 4u);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(SequenceMenu, CustomizeEditsTheSelectedTypeAndOkRebuildsTheMenu) {
  VokaAgentWhenWindow("#32770", "Customize Sequence Menu", [&](HWND d) {
    char map[80] = "";
    // The dialog opens with the last type selected, so the map shown is the one of the RNA type.
    GetDlgItemTextA(d, 1724, map, sizeof map);
    EXPECT_STREQ(map, "rna.map");
    // The delimiter choices run from "-" to "Return".
    ASSERT_EQ(SendDlgItemMessageA(d, 14848, CB_GETCOUNT, 0, 0), 8);
    char last[16] = "";
    SendDlgItemMessageA(d, 14848, CB_GETLBTEXT, 7, reinterpret_cast<LPARAM>(last));
    EXPECT_STREQ(last, "Return");
    // Select the second type: its fields show.
    SendDlgItemMessageA(d, 1723, LB_SETCURSEL, 1, 0);
    // LB_SETCURSEL does not notify the parent. Without this message the dialog would not learn of
    // the new selection and its fields would still show the last type.
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(1723, LBN_SELCHANGE), 0);
    // Only the low byte of the answer holds the choice compared here; choice 3 matches the
    // three-letter codes of the second type.
    EXPECT_EQ(SendDlgItemMessageA(d, 14592, QELM_POPUPGETCUR, 0, 0) & 0xFF, 3);
    // Delimited codes (the popup's sixth choice), then ":" typed.
    SendDlgItemMessageA(d, 14592, QELM_POPUPSELECT, 6, 0);
    SetDlgItemTextA(d, 14848, ":");
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(14848, CBN_EDITCHANGE), 0);
    // Rename answered with a new name.
    VokaAgentWhenWindow("#32770", nullptr, [](HWND prompt) {
      SetDlgItemTextA(prompt, 102, "Peptides");
      VokaAgentCommand(prompt, IDOK);
    });
    // The answer to the prompt has to be registered before this is sent, since the call comes back
    // only when the prompt is closed.
    SendMessageA(d, WM_COMMAND, 1722, 0);
    VokaAgentCommand(d, IDOK);
  });
  EXPECT_EQ(CustomizeSequenceMenu(window_->record()), 1);
  const SequenceType* t = GetSequenceTypeAt(1);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->name, "Peptides");
  // The popup's sixth choice is stored as length 0, not as 6.
  EXPECT_EQ(t->codeLength, 0);
  EXPECT_EQ(t->delimiter, ':');
  EXPECT_EQ(TypeItems()[1], "Peptides - Delimited");
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// Rename asks for the menu name, which holds 40 characters: a longer
// answer keeps the first 40.
TEST_F(SequenceMenu, ARenamedTypeKeepsTheFirst40Characters) {
  std::string typed;
  // The 41 letters run from a to z and on from a to o. The cut at 40 drops the final "o" and
  // leaves a name ending in "n", so a cut at the wrong place shows.
  for (int k = 0; k < 41; ++k) typed += static_cast<char>('a' + k % 26);
  VokaAgentWhenWindow("#32770", "Customize Sequence Menu", [&](HWND d) {
    SendDlgItemMessageA(d, 1723, LB_SETCURSEL, 1, 0);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(1723, LBN_SELCHANGE), 0);
    // Capturing by reference works because the prompt is answered while CustomizeSequenceMenu is
    // still running, within the life of typed.
    VokaAgentWhenWindow("#32770", nullptr, [&typed](HWND prompt) {
      char asked[64] = "";
      GetDlgItemTextA(prompt, 101, asked, sizeof asked);
      EXPECT_STREQ(asked, "Enter the menu name:");
      SetDlgItemTextA(prompt, 102, typed.c_str());
      VokaAgentCommand(prompt, IDOK);
    });
    SendMessageA(d, WM_COMMAND, 1722, 0);
    VokaAgentCommand(d, IDOK);
  });
  EXPECT_EQ(CustomizeSequenceMenu(window_->record()), 1);
  ASSERT_NE(GetSequenceTypeAt(1), nullptr);
  EXPECT_EQ(std::string(GetSequenceTypeAt(1)->name), typed.substr(0, 40));
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(SequenceMenu, InsertProposesTheMapNameAndTakesItsDelimiter) {
  VokaAgentWhenWindow("#32770", "Customize Sequence Menu", [&](HWND d) {
    SendDlgItemMessageA(d, 1723, LB_SETCURSEL, 0, 0);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(1723, LBN_SELCHANGE), 0);
    // Insert asks twice, first for a file and then for a name, so the answer to the name prompt is
    // registered from inside the answer to the file box.
    VokaAgentWhenWindow("#32770", "Open", [](HWND open) {
      // The box offers residue maps first.
      char types[120] = "";
      SendDlgItemMessageA(open, cmb1, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(types));
      EXPECT_NE(std::string(types).find("(*.map)"), std::string::npos) << types;
      SetDlgItemTextA(open, 1152, VOKA_SOURCE_ROOT "/sketch/residues/templates/dna.map");
      VokaAgentCommand(open, IDOK);
      VokaAgentWhenWindow("#32770", nullptr, [](HWND prompt) {
        char proposed[64] = "";
        GetDlgItemTextA(prompt, 102, proposed, sizeof proposed);
        EXPECT_STREQ(proposed, "DNA");
        VokaAgentCommand(prompt, IDOK);
      });
    });
    SendMessageA(d, WM_COMMAND, 1720, 0);
    // The new type follows the selected one and is selected.
    EXPECT_EQ(SendDlgItemMessageA(d, 1723, LB_GETCURSEL, 0, 0), 1);
    VokaAgentCommand(d, IDOK);
  });
  EXPECT_EQ(CustomizeSequenceMenu(window_->record()), 1);
  ASSERT_EQ(GetSequenceTypeCount(), 5);
  const SequenceType* t = GetSequenceTypeAt(1);
  EXPECT_STREQ(t->name, "DNA");
  // A full path was entered in the file box, but the type keeps only the file name.
  EXPECT_STREQ(t->mapFile, "dna.map");
  EXPECT_EQ(t->codeLength, 1);
  EXPECT_EQ(t->delimiter, '-');
  EXPECT_EQ(TypeItems().size(), 5u);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// A map whose file name (66 characters) is longer than a sequence type can
// hold is refused with a message naming it; no type is added.
TEST_F(SequenceMenu, InsertRefusesAMapNameTooLongForTheMenu) {
  const std::string dir = ::testing::TempDir() + "voka_long_map_name/";
  std::filesystem::create_directories(dir);
  // 62 letters and the 4 characters of ".map" make 66, one more than the limit of 65 given in the
  // message.
  const std::string name = std::string(62, 'm') + ".map";
  // The file really exists and has a residue heading, so that the refusal concerns its name and
  // not a missing file.
  if (FILE* f = std::fopen((dir + name).c_str(), "wb")) {
    std::fputs("Residues:\n", f);
    std::fclose(f);
  }
  std::string said;
  VokaAgentWhenWindow("#32770", "Customize Sequence Menu", [&](HWND d) {
    VokaAgentWhenWindow("#32770", "Open", [&](HWND open) {
      SetDlgItemTextA(open, 1152, (dir + name).c_str());
      VokaAgentCommand(open, IDOK);
      VokaAgentWhenWindow("#32770", nullptr, [&said](HWND box) {
        char text[300] = "";
        // 0xFFFF is the id that a standard message box gives its text.
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        said = text;
        VokaAgentCommand(box, IDOK);
      });
    });
    SendMessageA(d, WM_COMMAND, 1720, 0);
    VokaAgentCommand(d, IDOK);
  });
  // The refusal does not end the dialog: OK still closes it with 1, and the list keeps its four
  // types.
  EXPECT_EQ(CustomizeSequenceMenu(window_->record()), 1);
  EXPECT_EQ(GetSequenceTypeCount(), 4);
  EXPECT_EQ(said, "The name of the map file " + name + " is too long for the sequence menu (at most 65 characters).");
}

}  // namespace
