// The records of data boxes and table boxes as their user changes them in
// Forms mode: a pen colour goes only to the parts of a box left selected;
// Object Properties opens the dialog of the one selected box or the one
// that edits several together; and a table's kind (simple, layered,
// uncoupled) follows the fields its columns are given in Table Properties,
// on the page and in the table the form keeps.
#include "base/forms/table_record.h"
#include "base/properties/box_parts.h"
#include "base/properties/box_properties.h"
#include "base/settings/pen_tables.h"
#include "base/shell/tests/form_window_driver.h"
#include "core/dialogs/tests/tab_dialog_driver.h"
#include "base/settings/settings_dialogs.h"
#include "base/shell/tests/sketch_measures.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace {

RECT Middle(const RECT& r) { return RECT{(r.left + r.right) / 2, (r.top + r.bottom) / 2, 0, 0}; }

class BoxRecordsRun : public FormWindowDriver {
 protected:
  void SetUp() override {
    FormWindowDriver::SetUp();
    ASSERT_NE(OpenSample(), nullptr);
    Mode(kModeForms);
    ASSERT_GE(Objects(kObjBox), 2);
  }
  // The form index of the n-th box.
  int32_t BoxIndex(int32_t n) {
    int32_t found = -1;
    WithForm([&](FormRecord* form) {
      for (int32_t i = 0; i < form->count && found < 0; ++i)
        if (FormObjAt(form, i)->kind == kObjBox && n-- == 0) found = i;
    });
    return found;
  }
  template <typename F>
  void WithBox(int32_t index, F f) {
    WithForm([&](FormRecord* form) { f(FormObjAt(form, index)); });
  }
  POINT DeviceMiddle(const RECT& r) {
    RECT m = Middle(r);
    return Device(m.left, m.top);
  }
};

// A box is selected whole by a press; a shift press on its label takes the
// label out of the selection. Pen Color > Red then colours the frame and
// the data, and the label keeps its colour.
TEST_F(BoxRecordsRun, APenColourGoesOnlyToTheBoxPartsLeftSelected) {
  int32_t index = BoxIndex(0);
  RECT label{};
  RECT coords{};
  COLORREF labelBefore = 0;
  WithBox(index, [&](FormObject* box) {
    GetBoxLabelRect(box, &label);
    GetBoxLabelColor(box, &labelBefore);
    coords = box->coords;
  });
  ASSERT_GT(label.right, label.left) << "the sample's boxes are labelled";
  Click(DeviceMiddle(coords));
  uint32_t parts = 0;
  WithBox(index, [&](FormObject* box) { parts = box->flags & kBoxPartBits; });
  ASSERT_EQ(parts, kBoxPartBits) << "a press selects every part";
  Click(DeviceMiddle(label), true);
  WithBox(index, [&](FormObject* box) { parts = box->flags & kBoxPartBits; });
  ASSERT_EQ(parts, kObjFrameSelected | kObjDataSelected);

  ASSERT_NE(labelBefore, GetPenColor(3));
  ASSERT_TRUE(Menu(4355));  // Red
  WithBox(index, [&](FormObject* box) {
    COLORREF labelColor = 0, dataColor = 0;
    GetBoxLabelColor(box, &labelColor);
    GetBoxDataColor(box, &dataColor);
    EXPECT_EQ(box->penColor, GetPenColor(3));
    EXPECT_EQ(dataColor, GetPenColor(3));
    EXPECT_EQ(labelColor, labelBefore);
  });
}

// Object > Object Properties: one selected box opens its own dialog with its
// field; two selected boxes open the dialog that edits them together, where
// their differing fields show as undecided.
TEST_F(BoxRecordsRun, ObjectPropertiesOpensTheOneBoxOrBothTogether) {
  RECT first = Object(kObjBox, 0).coords;
  RECT second = Object(kObjBox, 1).coords;
  std::vector<std::string> shown;
  auto answer = [&shown] {
    VokaAgentAddStep([&shown] {
      HWND d = VokaAgentFindWindow(nullptr, "Box Properties");
      ASSERT_NE(d, HWND(0));
      char text[130] = {};
      GetDlgItemTextA(d, 604, text, sizeof text);
      shown.push_back(text);
      SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
  };
  Click(DeviceMiddle(first));
  answer();
  ASSERT_TRUE(Menu(1281));
  Click(DeviceMiddle(second), true);
  ASSERT_TRUE(Selected(kObjBox, 0));
  ASSERT_TRUE(Selected(kObjBox, 1));
  answer();
  ASSERT_TRUE(Menu(1281));
  ASSERT_EQ(shown.size(), 2u);
  char name[64] = {};
  int32_t field = -1;
  WithBox(BoxIndex(0), [&](FormObject* box) { field = GetBoxField(box); });
  DSGetFieldName(name, field);
  EXPECT_NE(shown[0], "");
  EXPECT_NE(shown[0].find(name), std::string::npos) << shown[0];
  EXPECT_EQ(shown[1], "") << "the two boxes' fields differ";
}

// Chem Display > "Defaults" with a bond length of half an inch: browsed,
// the structure box draws its structure with bonds of 360 units; with a
// third of an inch, 240.
TEST_F(BoxRecordsRun, TheChemDisplaysBondLengthSizesTheBrowsedStructure) {
  int32_t index = -1;
  WithForm([&](FormRecord* form) {
    for (int32_t i = 0; i < form->count && index < 0; ++i)
      if (FormObjAt(form, i)->kind == kObjBox && GetBoxField(FormObjAt(form, i)) == DSGetFieldNumber("MOL")) index = i;
  });
  ASSERT_GE(index, 0);
  for (const auto& [typed, units] : {std::pair<const char*, int32_t>{"0.5", 360}, {"0.3333", 240}}) {
    SCOPED_TRACE(typed);
    Mode(kModeForms);
    RECT coords{};
    WithBox(index, [&](FormObject* box) { coords = box->coords; });
    Click(DeviceMiddle(coords));
    bool answered = false;
    VokaAgentAddStep([&answered, typed = typed] {
      HWND d = VokaAgentFindWindow(nullptr, "Box Properties");
      ASSERT_NE(d, HWND(0));
      ASSERT_TRUE(GoToTabPage(d, kBoxPageChem));
      SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(22272 + 3), kPopupChoiceEvent);  // Defaults
      TypeIntoItem(d, 304, typed);
      SendMessageA(d, WM_COMMAND, IDOK, 0);
      answered = true;
    });
    ASSERT_TRUE(Menu(1281));
    ASSERT_TRUE(answered);
    WithBox(index, [&](FormObject* box) {
      ASSERT_EQ(LockFormObj(box), 1);
      EXPECT_EQ(box->box->structure.bondScale, 2);
      EXPECT_NEAR(box->box->structure.bondLength, units, 1);
      UnlockFormObj(box);
    });
    Mode(kModeBrowse);
    double length = 0;
    WithBox(index, [&](FormObject* box) {
      ASSERT_EQ(LockFormObj(box), 1);
      length = MeanBondLength(box->box->sets[0].entry.displayCopy);
      UnlockFormObj(box);
    });
    EXPECT_NEAR(length, units, 2);
  }
}

// A database of groups within groups: A (A_NAME, B (B_NAME)) and C
// (C_NAME) under the root, beside ID.
class TableKindRun : public FormWindowDriver {
 protected:
  void SetUp() override {
    FormWindowDriver::SetUp();
    std::string path = Doc("tree.db");
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    ASSERT_GE(h, 0);
    ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    ASSERT_EQ(WSCreateAddField(h, "A", 8, 0, 0, -1), 2);
    ASSERT_EQ(WSCreateAddField(h, "A_NAME", 1, 20, 2, -1), 3);
    ASSERT_EQ(WSCreateAddField(h, "B", 8, 0, 2, -1), 4);
    ASSERT_EQ(WSCreateAddField(h, "B_NAME", 1, 20, 4, -1), 5);
    ASSERT_EQ(WSCreateAddField(h, "C", 8, 0, 0, -1), 6);
    ASSERT_EQ(WSCreateAddField(h, "C_NAME", 1, 20, 6, -1), 7);
    ASSERT_EQ(WSCreateClose(h), 1);
    ASSERT_EQ(Start(path), 1);
    ASSERT_FALSE(Windows().empty());
    window_ = Windows()[0];
    VokaTestAgentEnable(true);
    EmptyFormInFormsMode();
    ASSERT_EQ(Objects(), 0);
  }
  // The item of the Field Name page's tree that shows the leaf field,
  // searched depth first with every level opened.
  static HTREEITEM FindItem(HWND tree, HTREEITEM from, const std::string& name) {
    for (HTREEITEM at = from; at != nullptr;
         at = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(at)))) {
      char text[128] = {};
      TVITEMA tv{};
      tv.mask = TVIF_TEXT;
      tv.hItem = at;
      tv.pszText = text;
      tv.cchTextMax = sizeof text;
      SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
      // Labels are indented by level, a leaf's name in lower case.
      std::string shown = text;
      shown.erase(0, shown.find_first_not_of(' '));
      for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (shown == name) return at;
      SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(at));
      auto child = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(at)));
      if (HTREEITEM found = child != nullptr ? FindItem(tree, child, name) : nullptr) return found;
    }
    return nullptr;
  }
  // Chooses the field in the tree and presses a button of the page (Add
  // 113, Replace 115); the kind text afterwards.
  static std::string Press(HWND d, const std::string& field, int32_t button) {
    HWND tree = GetDlgItem(d, 110);
    auto root = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    HTREEITEM item = FindItem(tree, root, field);
    EXPECT_NE(item, nullptr) << field;
    if (item == nullptr) return "";
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(button), 0);
    return KindText(d);
  }
  static std::string KindText(HWND d) {
    char text[64] = {};
    GetDlgItemTextA(d, 112, text, sizeof text);
    return text;
  }
  // A table drawn with the table tool, selected, and its Table Properties
  // opened through Object > Object Properties; step runs in the dialog.
  void DrawTableAndEdit(const std::function<void(HWND)>& step) {
    POINT a = FormPoint(POINT{300, 200});
    POINT b = FormPoint(POINT{700, 360});
    Tool(2);
    Drag(Device(a), Device(b));
    ASSERT_EQ(Objects(kObjTable), 1);
    Tool(0);
    ASSERT_TRUE(Menu(776));  // Select All: the table whole
    bool answered = false;
    VokaAgentAddStep([&answered, step] {
      HWND d = VokaAgentFindWindow(nullptr, "Table Properties");
      ASSERT_NE(d, HWND(0));
      step(d);
      answered = true;
    });
    ASSERT_TRUE(Menu(1281));
    ASSERT_TRUE(answered);
  }
  int32_t TableKind() {
    int32_t kind = -1;
    WithForm([&](FormRecord* form) { kind = GetTableKind(FormObjAt(form, 0)); });
    return kind;
  }
};

// Columns under one parent make a simple table; one from a group within
// the first makes it layered; one under a sibling group makes it
// uncoupled. The page says so after each step, and the table the form
// keeps after OK is uncoupled, with its map.
TEST_F(TableKindRun, TheKindFollowsTheColumnsAddedOnTheFieldPage) {
  std::vector<std::string> kinds;
  DrawTableAndEdit([&kinds](HWND d) {
    kinds.push_back(Press(d, "A_NAME", 113));
    kinds.push_back(Press(d, "B_NAME", 113));
    kinds.push_back(Press(d, "C_NAME", 113));
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(kinds, (std::vector<std::string>{"(Simple table)", "(Layered table)", "(Uncoupled table)"}));
  EXPECT_EQ(TableKind(), kTableUncoupled);
  WithForm([&](FormRecord* form) {
    FormObject* table = FormObjAt(form, 0);
    EXPECT_NE(table->flags & kObjUncoupled, 0u);
    EXPECT_GT(GetTableMapSize(table, 0), 0);
  });
}

// Replace puts another field into the chosen column: a field under a
// sibling group makes the table uncoupled at once, on the page and after
// OK; put back under the first group it is layered again.
TEST_F(TableKindRun, ReplacingAColumnsFieldRecomputesTheKind) {
  std::vector<std::string> kinds;
  DrawTableAndEdit([&kinds](HWND d) {
    Press(d, "A_NAME", 113);
    kinds.push_back(Press(d, "B_NAME", 113));  // the new column is current
    kinds.push_back(Press(d, "C_NAME", 115));
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(kinds, (std::vector<std::string>{"(Layered table)", "(Uncoupled table)"}));
  EXPECT_EQ(TableKind(), kTableUncoupled);
  WithForm([&](FormRecord* form) { EXPECT_NE(FormObjAt(form, 0)->flags & kObjUncoupled, 0u); });

  kinds.clear();
  ASSERT_TRUE(Menu(776));
  bool answered = false;
  VokaAgentAddStep([&] {
    HWND d = VokaAgentFindWindow(nullptr, "Table Properties");
    ASSERT_NE(d, HWND(0));
    kinds.push_back(KindText(d));
    // The last column (C_NAME) is chosen in the list, then given B_NAME.
    HWND list = GetDlgItem(d, 111);
    int32_t last = static_cast<int32_t>(SendMessageA(list, LB_GETCOUNT, 0, 0)) - 1;
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(last), 0);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(111, LBN_SELCHANGE), static_cast<LPARAM>(list));
    kinds.push_back(Press(d, "B_NAME", 115));
    SendMessageA(d, WM_COMMAND, IDOK, 0);
    answered = true;
  });
  ASSERT_TRUE(Menu(1281));
  ASSERT_TRUE(answered);
  EXPECT_EQ(kinds, (std::vector<std::string>{"(Uncoupled table)", "(Layered table)"}));
  EXPECT_EQ(TableKind(), kTableLayered);
  WithForm([&](FormRecord* form) {
    FormObject* table = FormObjAt(form, 0);
    EXPECT_EQ(table->flags & kObjUncoupled, 0u);
    EXPECT_EQ(GetTableMapSize(table, 0), 0);
  });
}

}  // namespace
