// The periodic-table dialog: its layout arithmetic, the info box texts,
// list splitting, and runs in element and list mode answered by the agent.
#include "sketch/chem/dialogs/periodic_table.h"

#include "core/controls/button_lists.h"
#include "core/drawing/drawing_state.h"
#include "core/files/directories.h"
#include "core/files/tests/temp_home.h"
#include "core/fonts/font_cache.h"
#include "platform/test_agent.h"
#include "sketch/chem/dialogs/periodic_text.h"
#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/records/atom_access.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string Line(const std::vector<ElementInfoText>& texts, int32_t line) {
  std::string out;
  for (const ElementInfoText& t : texts)
    if (t.line == line) out += (out.empty() ? "" : "|") + std::to_string(t.column) + ":" + t.text;
  return out;
}

TEST(PeriodicText, LayoutFollowsTheClientWidth) {
  PeriodicLayout l = LayoutPeriodicTable(500);
  EXPECT_EQ(l.cell, 23);
  EXPECT_EQ(l.extended, 34);
  EXPECT_EQ(l.left, 14);
  EXPECT_EQ(l.top, 243);
}

TEST(PeriodicText, ValencesAndInfoBoxOfTableEntries) {
  ElementRec* table = GetElementTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(FormatElementValences(table[7]), "3, 5");
  EXPECT_EQ(FormatElementValences(table[17]), "1, 3, 5, 7");
  auto d = ElementInfoTexts(104, nullptr, table, 20);
  EXPECT_EQ(Line(d, 1), "1:D|19:1");
  EXPECT_EQ(Line(d, 2), "1:Mass: 2.0140");
  EXPECT_EQ(Line(d, 3), "1:Val:|6:1");
  auto r = ElementInfoTexts(106, nullptr, table, 20);
  EXPECT_EQ(Line(r, 2), "") << "no mass line for R";
  EXPECT_EQ(Line(r, 3), "1:Val:|6:any");
  EXPECT_EQ(Line(ElementInfoTexts(0, nullptr, table, 20), 2), "2:Point to element");
  UnlockElementTable();
}

TEST(PeriodicText, ListTextsSplitAfterWholeMembers) {
  struct Case {
    const char* text;
    const char* line1;
    const char* line2;
  } cases[] = {
      {"[C,N,O]", "[C,N,O]", ""},
      // The ninth comma ends line 1 of a list.
      {"[C,N,O,S,P,F,I,B,K,V,W]", "[C,N,O,S,P,F,I,B,K,", "V,W]"},
      // A NOT list ends line 1 at its seventh comma.
      {"NOT [C,N,O,S,P,F,I,B]", "NOT [C,N,O,S,P,F,I,", "B]"},
      // 29 characters stop in the middle of a symbol: back to the comma.
      {"[C,Ala,Gly,Ser,Thr,Val,Leu,Ile]", "[C,Ala,Gly,Ser,Thr,Val,Leu,", "Ile]"},
      // A comma as the 29th character keeps the whole symbol before it.
      {"[Ala,Gly,Ser,Thr,Val,Leu,Ile,Pro]", "[Ala,Gly,Ser,Thr,Val,Leu,Ile,", "Pro]"},
      // A list of 30 characters does not fit line 1 whole.
      {"[Ala,Gly,Ser,Thr,Val,Leu,Cl,V]", "[Ala,Gly,Ser,Thr,Val,Leu,Cl,", "V]"},
      // A rest that does not fit ends with the full stops and the bracket.
      {"[H,He,Li,Be,B,C,N,O,F,Ne,Na,Mg,Al,Si,P,S,Cl]", "[H,He,Li,Be,B,C,N,O,F,", "Ne,Na,Mg,Al,Si,P,...]"},
  };
  for (const Case& c : cases) {
    std::string l1, l2;
    SplitAtomListText(c.text, &l1, &l2);
    EXPECT_EQ(l1, c.line1) << c.text;
    EXPECT_EQ(l2, c.line2) << c.text;
    EXPECT_LE(l1.size(), 29u);
    EXPECT_LE(l2.size(), 33u);
  }
}

class PeriodicDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    VokaTestAgentEnable(true);
    VokaAgentReset();
    SetPeriodicTablePageForTest(kPeriodicStandardPage);
  }
  void TearDown() override {
    SkFreeAtomList(&atom_);
    SetPeriodicTablePageForTest(kPeriodicStandardPage);
    EXPECT_EQ(VokaAgentFailures(), 0);
    EXPECT_EQ(VokaAgentPendingSteps(), 0u);
    VokaAgentReset();
    VokaTestAgentEnable(false);
  }
  // Runs the steps inside the open dialog, then presses the button.
  void While(std::function<void(HWND)> steps, int button) {
    VokaAgentWhenWindow("#32770", "Periodic Table", [steps, button](HWND box) {
      steps(box);
      VokaAgentCommand(box, static_cast<UINT>(button));
    });
  }
  static void Click(HWND box, int32_t id) {
    PeriodicTableRun* run = GetPeriodicTableRunForTest();
    ASSERT_NE(run, nullptr);
    uint32_t list = run->lists[id <= 103 ? 0 : 1];
    RECT r{};
    QELGetButtonRect(list, QELFindButtonNumberFromId(list, id), &r);
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(box, WM_LBUTTONUP, 0, at);
  }
  static int32_t Code() { return GetPeriodicTableRunForTest() ? GetPeriodicTableRunForTest()->code : -1; }
  SkAtom atom_{};
};

TEST_F(PeriodicDialog, SelectionFollowsTheShownPage) {
  atom_.element = 6;
  SetPeriodicTablePageForTest(kPeriodicExtendedPage);
  int32_t atStart = -1, onStandard = -1;
  While(
      [&](HWND box) {
        atStart = Code();
        SendMessageA(box, WM_COMMAND, kPeriodicStandardPage, 0);
        onStandard = Code();
      },
      IDOK);
  EXPECT_EQ(RunPeriodicTableDialog(nullptr, &atom_, 6), 6);
  EXPECT_EQ(atStart, 0) << "C is pressed on the page not shown";
  EXPECT_EQ(onStandard, 6);
  EXPECT_EQ(atom_.element, 6);
}

// The Standard page runs to Lr (103): its button is there, pressed for an
// atom of 103, and a click on it chooses it.
TEST_F(PeriodicDialog, ClickingAnElementChoosesIt) {
  struct Case {
    int32_t element, clicked;
  } cases[] = {{6, 7}, {6, 103}, {103, 1}};
  for (const Case& c : cases) {
    atom_.element = c.element;
    int32_t pressed = -1;
    While(
        [&](HWND box) {
          pressed = Code();
          Click(box, c.clicked);
        },
        IDOK);
    EXPECT_EQ(RunPeriodicTableDialog(nullptr, &atom_, c.element), c.clicked) << c.clicked;
    EXPECT_EQ(pressed, c.element);
    EXPECT_EQ(atom_.element, c.element) << "the caller stores the element";
  }
}

TEST_F(PeriodicDialog, ListModeBuildsTheList) {
  atom_.element = 6;
  While([](HWND) {}, IDOK);
  EXPECT_EQ(RunPeriodicTableDialog(nullptr, &atom_, kElemList), 0) << "an empty list";
  EXPECT_EQ(atom_.element, 6);
  EXPECT_EQ(SkGetAtomRecListCount(&atom_), 0);
  While(
      [](HWND box) {
        Click(box, 7);
        Click(box, 8);
        Click(box, 16);
        Click(box, 8);  // out again
      },
      IDOK);
  EXPECT_EQ(RunPeriodicTableDialog(nullptr, &atom_, kElemList), kElemList);
  EXPECT_EQ(atom_.element, kElemList);
  ASSERT_EQ(SkGetAtomRecListCount(&atom_), 2);
  EXPECT_EQ(SkGetAtomRecListElement(&atom_, 1), 7);
  EXPECT_EQ(SkGetAtomRecListElement(&atom_, 2), 16);
  // Opening the list again shows its members pressed; Cancel keeps it.
  int32_t pressed = -1;
  While(
      [&](HWND box) {
        PeriodicTableRun* run = GetPeriodicTableRunForTest();
        pressed = QELGetButtonState(run->lists[0], QELFindButtonNumberFromId(run->lists[0], 16));
        Click(box, 9);
      },
      IDCANCEL);
  EXPECT_EQ(RunPeriodicTableDialog(nullptr, &atom_, kElemList), 0);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(SkGetAtomRecListCount(&atom_), 2);
}

TEST_F(PeriodicDialog, CancelPutsThePageBack) {
  atom_.element = 6;
  While([](HWND box) { SendMessageA(box, WM_COMMAND, kPeriodicExtendedPage, 0); }, IDCANCEL);
  EXPECT_EQ(RunPeriodicTableDialog(nullptr, &atom_, 6), 0);
  EXPECT_EQ(GetPeriodicTablePageForTest(), kPeriodicStandardPage);
  While([](HWND box) { SendMessageA(box, WM_COMMAND, kPeriodicExtendedPage, 0); }, IDOK);
  RunPeriodicTableDialog(nullptr, &atom_, 6);
  EXPECT_EQ(GetPeriodicTablePageForTest(), kPeriodicExtendedPage);
}

// A list grows past five members without a word: the molfile writer
// carries a longer list in the extended form.
TEST_F(PeriodicDialog, AListTakesASixthMember) {
  atom_.element = 6;
  While(
      [&](HWND box) {
        for (int32_t id : {7, 8, 9, 15, 16, 17}) Click(box, id);
      },
      IDOK);
  EXPECT_EQ(RunPeriodicTableDialog(nullptr, &atom_, kElemList), kElemList);
  ASSERT_EQ(SkGetAtomRecListCount(&atom_), 6);
  EXPECT_EQ(SkGetAtomRecListElement(&atom_, 6), 17);
}

// An entry of the Extended page is chosen on that page: deuterium.
TEST_F(PeriodicDialog, AnExtendedEntryIsChosenOnItsPage) {
  atom_.element = 6;
  int32_t shown = -1;
  While(
      [&](HWND box) {
        SendMessageA(box, WM_COMMAND, kPeriodicExtendedPage, 0);
        shown = Code();
        Click(box, 104);
      },
      IDOK);
  EXPECT_EQ(RunPeriodicTableDialog(nullptr, &atom_, 6), 104);
  EXPECT_EQ(shown, 0) << "nothing is pressed on the Extended page";
  EXPECT_EQ(GetPeriodicTablePageForTest(), kPeriodicExtendedPage);
}

// A "ptable.dat" that names every entry up to 254 gives the Extended page
// more named entries than it has cells: the page ends with the entry in
// the cell of slot 200, and an atom of a later entry finds no button
// there (nothing is chosen when the page opens with it).
class PeriodicDialogFullTable : public PeriodicDialog {
 protected:
  void SetUp() override {
    PeriodicDialog::SetUp();
    ReleaseElementTable();
    ElementRec* builtIn = GetElementTable();
    ASSERT_NE(builtIn, nullptr);
    for (int32_t n = 1; n <= 103; ++n) standard_.push_back(builtIn[n].symbol);
    UnlockElementTable();
    ReleaseElementTable();
    dir_ = home_.path() + "/windows/";
    std::filesystem::create_directories(dir_);
    Install([](int32_t) { return true; });
    QELGetDirStr(savedWindows_, kQELDirWindows);
    ASSERT_EQ(QELSetDirStr((dir_ + "x").c_str(), kQELDirWindows), 1);
  }
  void TearDown() override {
    ReleaseElementTable();
    QELSetDirStr((std::string(savedWindows_) + "x").c_str(), kQELDirWindows);
    PeriodicDialog::TearDown();
  }
  // Writes the file with the standard entries and the entries from 104 to
  // last that named() picks; the next use of the table reads it.
  void Install(bool (*named)(int32_t), int32_t last = 254) {
    std::string text;
    for (int32_t n = 1; n <= last; ++n) {
      char symbol[4] = {};
      if (n <= 103)
        std::snprintf(symbol, sizeof symbol, "%s", standard_[static_cast<size_t>(n - 1)].c_str());
      else if (named(n))
        std::snprintf(symbol, sizeof symbol, "Y%c%c", 'a' + (n - 104) / 26, 'a' + (n - 104) % 26);
      char line[32];
      std::snprintf(line, sizeof line, "%-3s1       1.0\n", symbol);
      text += line;
    }
    std::ofstream(dir_ + "ptable.dat", std::ios::binary) << text;
    ReleaseElementTable();
  }
  TempHome home_;
  std::string dir_;
  std::vector<std::string> standard_;
  char savedWindows_[kQELLongPath + 8] = {};
};

TEST_F(PeriodicDialogFullTable, TheExtendedPageEndsWithTheCellOfSlotTwoHundred) {
  struct Case {
    int32_t element;
    int32_t chosen;  // what OK gives with the Extended page shown
  } cases[] = {{200, 200}, {201, 0}};
  for (const Case& c : cases) {
    atom_.element = c.element;
    SetPeriodicTablePageForTest(kPeriodicExtendedPage);
    int32_t buttons = -1, last = -1, past = -1;
    While(
        [&](HWND) {
          PeriodicTableRun* run = GetPeriodicTableRunForTest();
          buttons = qelButtonCount(run->lists[1]);
          last = QELFindButtonNumberFromId(run->lists[1], 200);
          past = QELFindButtonNumberFromId(run->lists[1], 201);
        },
        IDOK);
    EXPECT_EQ(RunPeriodicTableDialog(nullptr, &atom_, c.element), c.chosen) << c.element;
    EXPECT_EQ(buttons, 97) << "the cells of slots 104 to 200";
    EXPECT_GE(last, 0);
    EXPECT_LT(past, 0) << "entry 201 has no cell";
  }
}


// Entry 254 is the last an override can name: alone past the standard
// ones, it is the Extended page's one button, and a click on it chooses it.
TEST_F(PeriodicDialogFullTable, TheLastNamedEntryIsTwoHundredAndFiftyFour) {
  Install([](int32_t n) { return n == 254; });
  atom_.element = 6;
  int32_t buttons = -1;
  While(
      [&](HWND box) {
        SendMessageA(box, WM_COMMAND, kPeriodicExtendedPage, 0);
        buttons = qelButtonCount(GetPeriodicTableRunForTest()->lists[1]);
        Click(box, 254);
      },
      IDOK);
  EXPECT_EQ(RunPeriodicTableDialog(nullptr, &atom_, 6), 254);
  EXPECT_EQ(buttons, 1);
  // A file may hold a line for entry 255 too; it never gets a button.
  Install([](int32_t n) { return n == 255; }, 255);
  buttons = -1;
  While(
      [&](HWND box) {
        SendMessageA(box, WM_COMMAND, kPeriodicExtendedPage, 0);
        buttons = qelButtonCount(GetPeriodicTableRunForTest()->lists[1]);
      },
      IDCANCEL);
  RunPeriodicTableDialog(nullptr, &atom_, 6);
  EXPECT_EQ(buttons, 0);
}

// The system's fonts change while a list is being built: the labels are
// made again in the system font as it is then, the members stay pressed,
// and after the run that font is the current one.
TEST_F(PeriodicDialog, AFontChangeRedrawsTheLabelsAndKeepsTheList) {
  atom_.element = 6;
  HFONT before = QELSystemFont();
  HFONT larger = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  ASSERT_NE(larger, HFONT(0));
  HFONT labels = 0;
  int32_t nitrogen = -1, sulfur = -1;
  uint32_t listBefore = 0, listAfter = 0;
  While(
      [&](HWND box) {
        Click(box, 7);
        Click(box, 16);
        PeriodicTableRun* run = GetPeriodicTableRunForTest();
        listBefore = run->lists[0];
        qelDrawing().system_font = larger;
        SendMessageA(box, WM_FONTCHANGE, 0, 0);
        labels = run->font;
        listAfter = run->lists[0];
        nitrogen = QELGetButtonState(run->lists[0], QELFindButtonNumberFromId(run->lists[0], 7));
        sulfur = QELGetButtonState(run->lists[0], QELFindButtonNumberFromId(run->lists[0], 16));
        Click(box, 8);  // the new buttons answer clicks
      },
      IDOK);
  EXPECT_EQ(RunPeriodicTableDialog(nullptr, &atom_, kElemList), kElemList);
  HFONT current = QELGetFont();
  qelDrawing().system_font = before;
  QELSetFont(before);
  DeleteObject(larger);
  EXPECT_EQ(labels, larger);
  EXPECT_NE(listAfter, 0u);
  EXPECT_NE(listBefore, 0u);
  EXPECT_EQ(nitrogen, 1);
  EXPECT_EQ(sulfur, 1);
  EXPECT_EQ(current, larger) << "the new system font is selected at the end";
  ASSERT_EQ(SkGetAtomRecListCount(&atom_), 3);
  EXPECT_EQ(SkGetAtomRecListElement(&atom_, 3), 8);
}

}  // namespace
