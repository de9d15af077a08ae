// Export Fields as the user meets it: File > Export > SDFile, RDFile and
// Local Database on a hit list in Browse mode, the two field trees worked
// with the mouse and the buttons, and the file the choice drives.
#include "base/database/field_choice.h"
#include "base/shell/tests/form_window_driver.h"
#include "core/dialogs/dialog_engine.h"
#include "devtools/basedriver/sample_database.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_session.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRetrieveAll = 1796;
constexpr int32_t kExportSDFile = 4868;
constexpr int32_t kExportRDFile = 4869;
constexpr int32_t kExportLocalDatabase = 4878;
constexpr int kAdd = 27, kRemove = 28, kFieldsTree = 29, kChosenTree = 30;

// The items of a tree control, depth first, by their text.
std::vector<std::pair<LPARAM, std::string>> TreeItems(HWND dialog, int id) {
  HWND tree = GetDlgItem(dialog, id);
  std::vector<std::pair<LPARAM, std::string>> items;
  std::function<void(LPARAM)> walk = [&](LPARAM item) {
    for (; item != 0; item = static_cast<LPARAM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, item))) {
      char label[256] = "";
      TVITEMA info{};
      info.mask = TVIF_TEXT | TVIF_HANDLE;
      info.hItem = reinterpret_cast<HTREEITEM>(item);
      info.pszText = label;
      info.cchTextMax = sizeof label;
      SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
      items.emplace_back(item, label);
      walk(static_cast<LPARAM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, item)));
    }
  };
  walk(static_cast<LPARAM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
  return items;
}

std::vector<std::string> TreeTexts(HWND dialog, int id) {
  std::vector<std::string> texts;
  for (const auto& item : TreeItems(dialog, id)) texts.push_back(item.second);
  return texts;
}

// The middle of an item's label in the tree's client pixels.
POINT ItemPoint(HWND dialog, int id, const std::string& text) {
  for (const auto& [item, label] : TreeItems(dialog, id)) {
    if (label != text) continue;
    RECT r{};
    std::memcpy(&r, &item, sizeof item);
    if (!SendMessageA(GetDlgItem(dialog, id), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r))) break;
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  ADD_FAILURE() << "no item \"" << text << "\" in tree " << id;
  return POINT{-1, -1};
}

// The input the agent posted, handled before the test looks again.
void PumpInput() {
  MSG msg;
  for (int i = 0; i < 1000 && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void ClickItem(HWND dialog, int id, const std::string& text) {
  POINT p = ItemPoint(dialog, id, text);
  VokaClockAdvance(2000);  // never a double click by accident
  ASSERT_TRUE(VokaAgentClick(GetDlgItem(dialog, id), p.x, p.y, VOKA_BUTTON_LEFT));
  PumpInput();
}

void DoubleClickItem(HWND dialog, int id, const std::string& text) {
  POINT p = ItemPoint(dialog, id, text);
  VokaClockAdvance(2000);
  ASSERT_TRUE(VokaAgentDoubleClick(GetDlgItem(dialog, id), p.x, p.y, VOKA_BUTTON_LEFT));
  PumpInput();
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }
void PressButton(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// The data items of each record of an SD file, by name.
std::vector<std::map<std::string, std::string>> SdItems(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::map<std::string, std::string>> records(1);
  std::string line;
  while (std::getline(in, line)) {
    if (line == "$$$$") {
      records.emplace_back();
    } else if (line.rfind(">", 0) == 0) {
      size_t open = line.find('<'), close = line.find('>', open);
      std::string value;
      std::getline(in, value);
      records.back()[line.substr(open + 1, close - open - 1)] = value;
    }
  }
  records.pop_back();
  return records;
}

void AnswerFile(const char* title, const std::string& path) {
  VokaAgentWhenWindow("#32770", title, [path](HWND d) {
    SetDlgItemTextA(d, 1152, path.c_str());
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
}

int32_t MarkedFields() {
  int32_t n = 0;
  for (int32_t f = 0; f < DSGetFieldTot() + 10; ++f)
    if (DSValidField(f) && (DSGetFieldFlags(f) & kFieldMarkFlag)) ++n;
  return n;
}

class ExportFieldsMenu : public FormWindowDriver {
 protected:
  // The NCI fields (the key field ID, MOL, AMW, SMILES) with the first
  // three records of the NCI sample, all of them the hit list, in Browse
  // mode.
  void StartOnHitList(const std::vector<SampleField>& fields = NciFields()) {
    std::string sd = Doc("three.sdf");
    {
      std::ifstream in(VOKA_SOURCE_ROOT "/testdata/molecules/nci-200.sdf");
      std::ofstream out(sd);
      std::string line;
      for (int n = 0; n < 3 && std::getline(in, line);) {
        out << line << "\n";
        if (line.rfind("$$$$", 0) == 0) ++n;
      }
    }
    path_ = Doc("nci.db");
    DSInit(10, nullptr);
    std::string error;
    ASSERT_EQ(MakeSampleDatabase(path_, fields, sd, 1, "Sample", &error), 1) << error;
    DSEnd();
    ASSERT_EQ(Start(path_), 1);
    ASSERT_FALSE(Windows().empty());
    window_ = Windows()[0];
    VokaTestAgentEnable(true);
    ASSERT_TRUE(Menu(kRetrieveAll));
    if (Record().mode != 2) ClickButton(102);
    ASSERT_EQ(Record().mode, 2);
    DSClearChildFlags(0, kFieldMarkFlag);
  }
  std::string path_;
};

TEST_F(ExportFieldsMenu, SdFileWritesTheFieldsChosenWithTheMouseAndTheButtons) {
  ASSERT_NO_FATAL_FAILURE(StartOnHitList());
  std::vector<std::string> fields, chosenAfterDoubleClick, chosenAfterAdd, chosenAtEnd;
  bool addAtOpening = false, removeAtOpening = true, addAfterClick = false, removeOnAmw = false;
  VokaAgentWhenWindow("#32770", "Export Fields", [&](HWND d) {
    fields = TreeTexts(d, kFieldsTree);
    // The first entry is selected: Add takes it at once; nothing is chosen
    // yet, so nothing can be removed.
    addAtOpening = Enabled(d, kAdd);
    removeAtOpening = Enabled(d, kRemove) || !TreeTexts(d, kChosenTree).empty();
    ClickItem(d, kFieldsTree, "smiles");
    addAfterClick = Enabled(d, kAdd);
    DoubleClickItem(d, kFieldsTree, "amw");
    chosenAfterDoubleClick = TreeTexts(d, kChosenTree);
    ClickItem(d, kFieldsTree, "smiles");
    PressButton(d, kAdd);
    chosenAfterAdd = TreeTexts(d, kChosenTree);
    ClickItem(d, kChosenTree, "amw");
    removeOnAmw = Enabled(d, kRemove);
    PressButton(d, kRemove);
    chosenAtEnd = TreeTexts(d, kChosenTree);
    PressButton(d, IDOK);
  });
  std::string out = Doc("chosen.sdf");
  AnswerFile("Export", out);
  ASSERT_TRUE(Menu(kExportSDFile));
  EXPECT_EQ(VokaAgentFailures(), 0);
  // Parents upper case in angle brackets, leaves lower case; the tree
  // shows the levels itself.
  EXPECT_EQ(fields, (std::vector<std::string>{"<ROOT>", "id", "mol", "amw", "smiles"}));
  EXPECT_TRUE(addAtOpening);
  EXPECT_FALSE(removeAtOpening);
  EXPECT_TRUE(addAfterClick);
  EXPECT_EQ(chosenAfterDoubleClick, (std::vector<std::string>{"<ROOT>", "amw"}));
  EXPECT_EQ(chosenAfterAdd, (std::vector<std::string>{"<ROOT>", "amw", "smiles"}));
  EXPECT_TRUE(removeOnAmw);
  EXPECT_EQ(chosenAtEnd, (std::vector<std::string>{"<ROOT>", "smiles"}));
  // The file holds the chosen field alone, for every record of the list.
  std::vector<std::map<std::string, std::string>> records = SdItems(out);
  ASSERT_EQ(records.size(), 3u);
  for (const auto& items : records) {
    EXPECT_EQ(items.size(), 1u);
    EXPECT_EQ(items.count("SMILES"), 1u);
  }
}

// An SD file holds no reactions: a chosen reaction field is refused with
// the reason, every mark is cleared and no file is asked for.
TEST_F(ExportFieldsMenu, SdFileRefusesAChosenReactionField) {
  ASSERT_NO_FATAL_FAILURE(StartOnHitList({{"ID", 3, 0}, {"MOL", 9, 0}, {"RXN", 10, 0}}));
  std::vector<std::string> chosen;
  VokaAgentWhenWindow("#32770", "Export Fields", [&](HWND d) {
    DoubleClickItem(d, kFieldsTree, "rxn");
    chosen = TreeTexts(d, kChosenTree);
    PressButton(d, IDOK);
  });
  bool fileAsked = false;
  VokaAgentWhenWindow("#32770", "Export", [&](HWND d) {
    fileAsked = true;
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  ASSERT_TRUE(Menu(kExportSDFile));
  EXPECT_EQ(chosen, (std::vector<std::string>{"<ROOT>", "rxn"}));
  EXPECT_NE(Messages().find("You cannot export reactions in an SDfile. To export reactions, use an RDfile."),
            std::string::npos)
      << Messages();
  EXPECT_FALSE(fileAsked);
  EXPECT_EQ(MarkedFields(), 0);
  VokaAgentReset();
}

// Cancel clears the choice and writes nothing; the next opening starts
// from an empty chosen view. A double click on a chosen field takes it
// away again.
TEST_F(ExportFieldsMenu, RdFileCancelledWritesNothingAndForgetsTheChoice) {
  ASSERT_NO_FATAL_FAILURE(StartOnHitList());
  std::vector<std::string> afterDoubleClicks, atSecondOpening;
  int32_t markedBeforeCancel = 0;
  VokaAgentWhenWindow("#32770", "Export Fields", [&](HWND d) {
    DoubleClickItem(d, kFieldsTree, "id");
    DoubleClickItem(d, kFieldsTree, "amw");
    DoubleClickItem(d, kFieldsTree, "smiles");
    DoubleClickItem(d, kChosenTree, "id");
    // A double click on a chosen field of the database's tree takes it back.
    DoubleClickItem(d, kFieldsTree, "smiles");
    afterDoubleClicks = TreeTexts(d, kChosenTree);
    markedBeforeCancel = MarkedFields();
    PressButton(d, IDCANCEL);
  });
  ASSERT_TRUE(Menu(kExportRDFile));
  EXPECT_EQ(afterDoubleClicks, (std::vector<std::string>{"<ROOT>", "amw"}));
  EXPECT_EQ(markedBeforeCancel, 2);
  EXPECT_EQ(MarkedFields(), 0);
  // OK with nothing chosen exports nothing either: no file dialog opens.
  VokaAgentWhenWindow("#32770", "Export Fields", [&](HWND d) {
    atSecondOpening = TreeTexts(d, kChosenTree);
    PressButton(d, IDOK);
  });
  bool fileAsked = false;
  VokaAgentWhenWindow("#32770", "Export", [&](HWND d) {
    fileAsked = true;
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  ASSERT_TRUE(Menu(kExportRDFile));
  EXPECT_TRUE(atSecondOpening.empty());
  EXPECT_FALSE(fileAsked);
  EXPECT_EQ(VokaAgentPendingSteps(), 1u) << "the file dialog never opened";
  VokaAgentReset();
}

// A local database needs the key field: it is chosen from the start, stays
// when everything else is removed and cannot be removed itself.
TEST_F(ExportFieldsMenu, LocalDatabaseKeepsTheKeyFieldChosen) {
  ASSERT_NO_FATAL_FAILURE(StartOnHitList());
  std::vector<std::string> atOpening, afterRemovals;
  bool removeOnKey = true;
  VokaAgentWhenWindow("#32770", "Export Fields", [&](HWND d) {
    atOpening = TreeTexts(d, kChosenTree);
    DoubleClickItem(d, kFieldsTree, "smiles");
    ClickItem(d, kChosenTree, "id");
    removeOnKey = Enabled(d, kRemove);
    DoubleClickItem(d, kChosenTree, "id");
    DoubleClickItem(d, kChosenTree, "smiles");
    afterRemovals = TreeTexts(d, kChosenTree);
    PressButton(d, IDOK);
  });
  std::string out = Doc("copy.db");
  AnswerFile("Export", out);
  ASSERT_TRUE(Menu(kExportLocalDatabase));
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(atOpening, (std::vector<std::string>{"<ROOT>", "id"}));
  EXPECT_FALSE(removeOnKey);
  EXPECT_EQ(afterRemovals, (std::vector<std::string>{"<ROOT>", "id"}));
  EXPECT_TRUE(std::filesystem::exists(out));
}

// In a pair of list boxes, as a PL program's dialog holds them, an entry's
// indent grows three blanks a level and stops at 169 blanks, 56 levels
// down and deeper.
std::vector<std::string> g_listed;

int32_t ListPairDlgProc(QELEvent* e) {
  constexpr int32_t kAvailable = 1120, kChosen = 1121;
  if (e->message == WM_INITDIALOG) {
    EXPECT_EQ(InitFieldChoice(e->record, 0, kAvailable, kChosen, IDOK, IDCANCEL, 0, 0), 0);
    HWND list = GetDlgItem(e->record->window, kAvailable);
    for (int i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
      char text[256] = "";
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      g_listed.push_back(text);
    }
    QELEndDialog(e->record, 0);
    return 1;
  }
  return 0;
}

TEST_F(ExportFieldsMenu, DeepFieldsAreIndentedAtMost169BlanksInLists) {
  std::string path = Doc("deep.db");
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  ASSERT_GE(h, 0);
  ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
  int32_t parent = 0;
  for (int32_t level = 1; level <= 58; ++level) {
    std::string group = "G" + std::to_string(level);
    std::string leaf = "L" + std::to_string(level);
    ASSERT_GT(WSCreateAddField(h, leaf.c_str(), 1, 10, parent, -1), 0) << level;
    int32_t id = WSCreateAddField(h, group.c_str(), 8, 0, parent, -1);
    ASSERT_GT(id, 0) << level;
    parent = id;
  }
  ASSERT_GT(WSCreateAddField(h, "L59", 1, 10, parent, -1), 0);
  ASSERT_EQ(WSCreateClose(h), 1);
  ASSERT_EQ(Start(path), 1);
  ASSERT_FALSE(Windows().empty());
  g_listed.clear();
  QELDialogBox(Windows()[0], 4538, ListPairDlgProc);
  FinishFieldChoice(0);
  std::map<std::string, size_t> blanks;
  for (const std::string& text : g_listed) {
    size_t at = text.find_first_not_of(' ');
    if (at != std::string::npos) blanks[text.substr(at)] = at;
  }
  ASSERT_EQ(g_listed.size(), 1u + 58u * 2u + 1u);
  EXPECT_EQ(blanks["<ROOT>"], 0u);
  EXPECT_EQ(blanks["l1"], 3u);
  EXPECT_EQ(blanks["<G2>"], 6u);
  EXPECT_EQ(blanks["l56"], 168u);
  EXPECT_EQ(blanks["l57"], 169u);
  EXPECT_EQ(blanks["<G57>"], 169u);
  EXPECT_EQ(blanks["l59"], 169u);
}

}  // namespace
