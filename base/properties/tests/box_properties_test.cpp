// The Box Properties dialog driven in the running program: several boxes
// keep what the user left undecided, field names that are ambiguous,
// parent fields and bad sequence numbers keep their page, Next goes round
// the boxes in sequence order.
#include "base/forms/box_record.h"
#include "base/properties/box_navigation.h"
#include "base/properties/box_parts.h"
#include "base/properties/box_properties.h"
#include "base/properties/property_differences.h"
#include "base/settings/pen_tables.h"
#include "base/settings/settings_dialogs.h"
#include "base/settings/settings_records.h"
#include "base/settings/settings_store.h"
#include "base/shell/tests/base_program.h"
#include "devtools/basedriver/sample_database.h"
#include "core/dialogs/tab_pages.h"
#include "core/dialogs/dialog_engine.h"
#include "core/fontdialog/font_dialog.h"
#include "core/locale/locale_settings.h"
#include "core/menus/popup_control_calls.h"
#include "core/menus/popup_defs.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_fields.h"
#include "core/dialogs/tests/tab_dialog_driver.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

class BoxProperties : public BaseProgramTest {
 protected:
  // The database the program opens: the sample collection (MOL, SOURCE).
  virtual std::string OpenedDatabase() { return Database("a.db"); }
  void SetUp() override {
    BaseProgramTest::SetUp();
    ASSERT_EQ(Start(OpenedDatabase()), 1);
    ASSERT_FALSE(Windows().empty());
    window_ = Windows()[0];
    form_ = NewEmptyForm(6);
    ASSERT_NE(form_, 0u);
    SetLastBoxPropertiesTabForTest(0);
    VokaTestAgentEnable(true);
  }
  void TearDown() override {
    if (form_ != 0) FreeForm(form_);
    BaseProgramTest::TearDown();
  }
  FormRecord* Lock() { return static_cast<FormRecord*>(QELGlobalLock(form_)); }
  void Unlock() { QELGlobalUnlock(form_); }
  int32_t AddBox(int32_t field, int32_t align) {
    FormRecord* form = Lock();
    RECT coords{720, 720, 2880, 1440};
    int32_t index = -1;
    FormObject scratch{};
    scratch.kind = kObjBox;
    InitNewBox(&scratch);
    FormObject* box = AddFormObj(form, kObjBox, &coords, &index, scratch.data);
    EXPECT_NE(box, nullptr);
    if (box != nullptr) {
      LockFormObj(box);
      box->box->display.fieldType = DSGetFieldType(field);
      SetDisplayField(&box->box->display, field);
      box->box->labelAlign = align;
      UnlockFormObj(box);
      box->flags |= kObjSelected;
    }
    Unlock();
    return index;
  }
  void AddLine() {
    FormRecord* form = Lock();
    RECT coords{0, 0, 100, 100};
    AddFormObj(form, kObjLine, &coords, nullptr, 0);
    Unlock();
  }
  template <typename F>
  auto Box(int32_t index, F f) {
    FormRecord* form = Lock();
    FormObject* box = FormObjAt(form, index);
    LockFormObj(box);
    auto result = f(box);
    UnlockFormObj(box);
    Unlock();
    return result;
  }
  void When(std::function<void()> step) {
    VokaAgentAddStep([this, step] {
      dialog_ = 0;
      for (const VokaWindowInfo& w : VokaAgentListWindows(0)) {
        if (w.text == "Box Properties") dialog_ = w.hwnd;
      }
      ASSERT_NE(dialog_, 0u) << "the dialog is open";
      step();
    });
  }
  bool GoTo(int32_t page) { return GoToTabPage(dialog_, page); }
  void Type(int32_t id, const char* text) { TypeIntoItem(dialog_, id, text); }
  void Choose(int32_t popup, int32_t entry) {
    SendMessageA(dialog_, WM_COMMAND, static_cast<WPARAM>(popup + entry), kPopupChoiceEvent);
  }
  void Press(int32_t id) { SendMessageA(dialog_, WM_COMMAND, static_cast<WPARAM>(id), 0); }
  std::string Text(int32_t id) {
    char t[130] = {};
    GetDlgItemTextA(dialog_, id, t, sizeof t);
    return t;
  }
  bool Open() { return IsWindow(dialog_) != 0; }

  QELWindowRecord* window_ = nullptr;
  QELGlobalHandle form_ = 0;
  HWND dialog_ = 0;
};

TEST_F(BoxProperties, SeveralBoxesTakeOnlyWhatTheUserDecided) {
  int32_t mol = DSGetFieldNumber("MOL");
  int32_t source = DSGetFieldNumber("SOURCE");
  int32_t a = AddBox(mol, 0x110);
  int32_t b = AddBox(source, 0x440);
  std::string field;
  When([&] {
    field = Text(604);
    ASSERT_TRUE(GoTo(kBoxPageDataLabel));
    Choose(23296, 3);  // data colour red
    Press(IDOK);
  });
  EditSelectedBoxProperties(window_, form_);
  EXPECT_EQ(field, "") << "the boxes' fields differ";
  EXPECT_EQ(Box(a, [](FormObject* o) { return o->box->labelAlign; }), 0x110);
  EXPECT_EQ(Box(b, [](FormObject* o) { return o->box->labelAlign; }), 0x440);
  EXPECT_EQ(Box(a, [](FormObject* o) { return o->box->display.field; }), mol);
  EXPECT_EQ(Box(b, [](FormObject* o) { return o->box->display.field; }), source);
  EXPECT_EQ(Box(a, [](FormObject* o) { return o->box->display.dataColor; }), GetPenColor(3));
  EXPECT_EQ(Box(b, [](FormObject* o) { return o->box->display.dataColor; }), GetPenColor(3));
}

// "Other..." with the colour chooser cancelled decides nothing: two boxes
// of different data colours keep their own, and the popup shows no item.
TEST_F(BoxProperties, ACancelledColourChooserLeavesDifferingColours) {
  int32_t a = AddBox(DSGetFieldNumber("MOL"), 0x110);
  int32_t b = AddBox(DSGetFieldNumber("SOURCE"), 0x110);
  Box(a, [](FormObject* o) { return o->box->display.dataColor = GetPenColor(5); });
  Box(b, [](FormObject* o) { return o->box->display.dataColor = GetPenColor(4); });
  bool chooserOpened = false;
  int32_t shown = -1;
  When([&] {
    ASSERT_TRUE(GoTo(kBoxPageDataLabel));
    VokaAgentWhenWindow("#32770", "Color", [&](HWND chooser) {
      chooserOpened = true;
      SendMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
    });
    Choose(23296, 9);
    shown = QELPopupGetCurrent(GetDlgItem(dialog_, 23296));
    Press(IDOK);
  });
  EditSelectedBoxProperties(window_, form_);
  EXPECT_TRUE(chooserOpened);
  EXPECT_EQ(shown, 0) << "no item";
  EXPECT_EQ(Box(a, [](FormObject* o) { return o->box->display.dataColor; }), GetPenColor(5));
  EXPECT_EQ(Box(b, [](FormObject* o) { return o->box->display.dataColor; }), GetPenColor(4));
}

TEST_F(BoxProperties, CancelLeavesTheBoxAsItWas) {
  int32_t a = AddBox(DSGetFieldNumber("SOURCE"), 0x110);
  When([&] {
    ASSERT_TRUE(GoTo(kBoxPageDataLabel));
    Choose(22528, 9);
    Press(IDCANCEL);
  });
  EditBoxProperties(window_, form_, a, 0);
  EXPECT_EQ(Box(a, [](FormObject* o) { return o->box->labelAlign; }), 0x110);
}

// The label typed on the Data and Label page replaces the box's label in
// the form defaults' label font, aligned as the box's label; an emptied
// edit leaves the box without a label.
TEST_F(BoxProperties, TheTypedLabelReplacesTheBoxsLabel) {
  int32_t a = AddBox(DSGetFieldNumber("SOURCE"), 0x110);
  When([&] {
    ASSERT_TRUE(GoTo(kBoxPageDataLabel));
    Type(108, "Weight");
    Press(IDOK);
  });
  EditBoxProperties(window_, form_, a, 0);
  std::string text, face;
  Box(a, [&](FormObject* o) {
    char t[130] = {}, f[32] = {};
    int32_t size = 0;
    uint8_t mask = 0, style = 0;
    if (o->box->label) {
      QELEditTextToStr(o->box->label, t, sizeof t);
      QELEditTextGetStyleFromHdl(o->box->label, f, &size, &mask, &style);
    }
    text = t;
    face = f;
    return 0;
  });
  EXPECT_EQ(text, "Weight");
  ASSERT_NE(GetFormDefaults(), nullptr);
  EXPECT_EQ(face, GetFormDefaults()->labelFont.face);

  When([&] {
    ASSERT_TRUE(GoTo(kBoxPageDataLabel));
    EXPECT_EQ(Text(108), "Weight");
    Type(108, "");
    Press(IDOK);
  });
  EditBoxProperties(window_, form_, a, 0);
  EXPECT_EQ(Box(a, [](FormObject* o) { return o->box->label; }), 0u);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(BoxProperties, ATextMatchingTwoFieldPathsAsksWhichOne) {
  int32_t source = DSGetFieldNumber("SOURCE");
  int32_t mol = DSGetFieldNumber("MOL");
  int32_t a = AddBox(mol, 0x110);
  char sourcePath[130] = {};
  DSGetPathName(sourcePath, sizeof sourcePath, source);
  // "o" lies in the paths of both fields (and in "(no field)"), equal to none.
  std::string common = "o";
  int asked = 0;
  bool stayed = false;
  When([&] {
    Type(604, common.c_str());
    VokaAgentWhenWindow(nullptr, "Non-Unique Field Selection", [&](HWND chooser) {
      ++asked;
      SendMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
    });
    Press(IDOK);
    stayed = Open();
    VokaAgentWhenWindow(nullptr, "Non-Unique Field Selection", [&](HWND chooser) {
      ++asked;
      HWND list = GetDlgItem(chooser, 100);
      for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
        char text[130] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        if (std::string(text) == sourcePath) SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      }
      SendMessageA(chooser, WM_COMMAND, IDOK, 0);
    });
    Press(IDOK);
  });
  EditBoxProperties(window_, form_, a, 0);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(stayed) << "Cancel in the chooser keeps the page";
  EXPECT_EQ(Box(a, [](FormObject* o) { return o->box->display.field; }), source);
}

// A field found by the typed text shows its type, as a field chosen in the
// list does, and the box takes it.
TEST_F(BoxProperties, AFieldFoundByTypingShowsItsType) {
  int32_t mol = DSGetFieldNumber("MOL");
  int32_t source = DSGetFieldNumber("SOURCE");
  int32_t a = AddBox(mol, 0x110);
  std::string typeAtStart, typeFound, typeNone, typeExact;
  When([&] {
    typeAtStart = Text(603);
    Type(604, "sour");
    typeFound = Text(603);
    Type(604, "(no");
    typeNone = Text(603);
    Type(604, "mol");
    typeExact = Text(603);
    Type(604, "source");
    Press(IDOK);
  });
  EditBoxProperties(window_, form_, a, 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(typeAtStart, "Structure");
  EXPECT_EQ(typeFound, "Variable Text");
  EXPECT_EQ(typeNone, "");
  EXPECT_EQ(typeExact, "Structure");
  EXPECT_EQ(Box(a, [](FormObject* o) { return o->box->display.field; }), source);
}

TEST_F(BoxProperties, AParentFieldIsRefused) {
  int32_t source = DSGetFieldNumber("SOURCE");
  int32_t root = DSGetFieldParent(source);
  ASSERT_GE(root, 0);
  int32_t a = AddBox(source, 0x110);
  bool stayed = false;
  std::string said;
  When([&] {
    // The root is the tree's second top item, after "(no field)"; its
    // choice reaches the page as a click on it does.
    HWND tree = GetDlgItem(dialog_, 605);
    auto first = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    auto item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(first)));
    ASSERT_NE(item, nullptr);
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    Press(IDOK);
    stayed = Open();
    said = Messages();
    Press(IDCANCEL);
  });
  EditBoxProperties(window_, form_, a, 0);
  EXPECT_TRUE(stayed);
  EXPECT_NE(said.find("Cannot assign a parent field"), std::string::npos) << said;
  EXPECT_EQ(Box(a, [](FormObject* o) { return o->box->display.field; }), source);
}

TEST_F(BoxProperties, SequenceZeroIsRefusedAndAValidOneRenumbers) {
  int32_t source = DSGetFieldNumber("SOURCE");
  int32_t a = AddBox(source, 0x110);
  AddLine();
  int32_t c = AddBox(source, 0x110);
  bool stayed = false;
  std::string said;
  When([&] {
    ASSERT_TRUE(GoTo(kBoxPageFunction));
    Type(10021, "0");
    Press(IDOK);
    stayed = Open();
    said = Messages();
    Type(10021, "3");
    Press(IDOK);
  });
  EditBoxProperties(window_, form_, a, 0);
  EXPECT_TRUE(stayed);
  EXPECT_NE(said.find("Invalid object number"), std::string::npos) << said;
  FormRecord* form = Lock();
  EXPECT_EQ(FormObjAt(form, a)->sequence, 2);
  EXPECT_EQ(FormObjAt(form, 1)->sequence, 0);
  EXPECT_EQ(FormObjAt(form, c)->sequence, 1);
  Unlock();
}

TEST_F(BoxProperties, NextGoesRoundBySequenceAndPassesOverOtherObjects) {
  int32_t source = DSGetFieldNumber("SOURCE");
  int32_t first = AddBox(source, 0x110);
  AddLine();
  int32_t last = AddBox(source, 0x110);
  FormRecord* form = Lock();
  EXPECT_EQ(FindNextBox(form, last, 1, nullptr), first) << "from the highest to the lowest";
  EXPECT_EQ(FindNextBox(form, first, 1, nullptr), last) << "the line is passed over";
  EXPECT_EQ(FindNextBox(form, first, -1, nullptr), last);
  RenumberObjSequence(form, first, 2);
  EXPECT_EQ(FormObjAt(form, first)->sequence, 2);
  EXPECT_EQ(FormObjAt(form, 1)->sequence, 0);
  EXPECT_EQ(FormObjAt(form, last)->sequence, 1);
  EXPECT_EQ(FindNextBox(form, last, 1, nullptr), first);
  Unlock();
}

// Next in the dialog: the box left is deselected whole, the box reached is
// selected whole (frame, label and data), as a click selects a box.
TEST_F(BoxProperties, NextSelectsTheReachedBoxWhole) {
  int32_t source = DSGetFieldNumber("SOURCE");
  int32_t a = AddBox(source, 0x110);
  int32_t b = AddBox(source, 0x110);
  FormRecord* form = Lock();
  FormObjAt(form, a)->flags |= kObjSelected | kBoxPartBits;
  Unlock();
  When([&] {
    Press(1000);  // Next
    Press(IDOK);
  });
  EditBoxProperties(window_, form_, a, 0);
  form = Lock();
  uint32_t left = FormObjAt(form, a)->flags, reached = FormObjAt(form, b)->flags;
  Unlock();
  EXPECT_EQ(left & (kObjSelected | kBoxPartBits), 0u);
  EXPECT_EQ(reached & (kObjSelected | kBoxPartBits), kObjSelected | kBoxPartBits);
}

// Pictures of the pages for a person to look at, kept when the harness
// asks for them.
TEST_F(BoxProperties, EveryPageOpensAndIsPicturedOnRequest) {
  const char* keep = std::getenv("VOKA_PNG_DIR");
  int32_t a = AddBox(DSGetFieldNumber("MOL"), 0x220);
  When([&] {
    const char* names[] = {"field", "data_label", "border", "chem", "function"};
    for (int32_t page = 0; page < 5; ++page) {
      ASSERT_TRUE(GoTo(page)) << page;
      if (keep == nullptr) continue;
      RedrawWindow(dialog_, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      std::string path = std::string(keep) + "/box_properties_" + names[page] + ".png";
      EXPECT_TRUE(VokaWriteWindowPng(dialog_, path.c_str())) << path;
    }
    Press(IDCANCEL);
  });
  EditBoxProperties(window_, form_, a, 0);
}

TEST_F(BoxProperties, AnEmptyFieldNameBindsNoFieldWithoutAsking) {
  int32_t a = AddBox(DSGetFieldNumber("SOURCE"), 0x110);
  int asked = 0;
  When([&] {
    VokaAgentWhenWindow(nullptr, "Non-Unique Field Selection", [&](HWND chooser) {
      ++asked;
      SendMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
    });
    Type(604, "");
    Press(IDOK);
  });
  EditBoxProperties(window_, form_, a, 0);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(Box(a, [](FormObject* o) { return o->box->display.field; }), -1);
}

// A default that does not suit the newly bound field is dropped with its
// text: a String default on a text box bound to the structure field, and a
// Sketch default on a structure box bound to a text field.
TEST_F(BoxProperties, ANewFieldDropsADefaultThatDoesNotSuitIt) {
  struct Case {
    const char* from;
    int32_t kind;
    const char* to;
  };
  const Case cases[] = {{"SOURCE", 2, "MOL"}, {"MOL", 3, "SOURCE"}};
  for (const Case& c : cases) {
    int32_t a = AddBox(DSGetFieldNumber(c.from), 0x110);
    Box(a, [&](FormObject* o) {
      o->box->display.defaultKind = c.kind;
      std::snprintf(o->box->display.defaultStr, sizeof o->box->display.defaultStr, "kept?");
      return 0;
    });
    When([&] {
      Type(604, c.to);
      Press(IDOK);
    });
    EditBoxProperties(window_, form_, a, 0);
    EXPECT_EQ(Box(a, [](FormObject* o) { return o->box->display.field; }), DSGetFieldNumber(c.to)) << c.to;
    EXPECT_EQ(Box(a, [](FormObject* o) { return o->box->display.defaultKind; }), 0) << c.to;
    EXPECT_EQ(Box(a, [](FormObject* o) { return std::string(o->box->display.defaultStr); }), "") << c.to;
  }
}

// The tab the dialog opens on, from the last tab, the form mode and the
// box's field: outside form editing Field Name, Function and Floating Boxes
// (and Chem Display for a field that is not graphic) give Data/Label; in
// form editing a box without field, or a page its field cannot show, gives
// Field Name.
TEST_F(BoxProperties, TheDialogOpensOnTheLastTabItsModeAndFieldCanShow) {
  int32_t source = DSGetFieldNumber("SOURCE");
  int32_t mol = DSGetFieldNumber("MOL");
  struct Case {
    int32_t last, mode, field, opens;
  };
  const Case cases[] = {
      {kBoxPageField, 2, source, kBoxPageDataLabel},    {kBoxPageFunction, 3, source, kBoxPageDataLabel},
      {kBoxPageFloating, 1, source, kBoxPageDataLabel}, {kBoxPageChem, 2, source, kBoxPageDataLabel},
      {kBoxPageChem, 2, mol, kBoxPageChem},             {kBoxPageBorder, 2, source, kBoxPageBorder},
      {kBoxPageBorder, 0, -1, kBoxPageField},           {kBoxPageChem, 0, source, kBoxPageField},
      {kBoxPageFloating, 0, mol, kBoxPageField},        {kBoxPageFunction, 0, source, kBoxPageFunction},
  };
  for (const Case& c : cases) {
    if (form_ != 0) FreeForm(form_);
    form_ = NewEmptyForm(2);
    int32_t box = AddBox(c.field, 0x110);
    SetLastBoxPropertiesTabForTest(c.last);
    int32_t shown = -1;
    When([&] {
      shown = static_cast<int32_t>(SendDlgItemMessageA(dialog_, kQELTabControl, kQELTabGetCurrent, 0, 0));
      Press(IDCANCEL);
    });
    EditBoxProperties(window_, form_, box, c.mode);
    EXPECT_EQ(shown, c.opens) << "last tab " << c.last << ", mode " << c.mode << ", field " << c.field;
  }
}

// The items of the Chem Display popups store the values their names say:
// display modes "As Drawn", "As Drawn (scaled)", "Defaults", "Defaults
// (scaled)" are 3, 4, 2, 1; hydrogen labels "Off" to "As Drawn" are 0, 1,
// 2, 3, -1; atom numbers "Off", "On" are 0, 1.
TEST_F(BoxProperties, ChemDisplayItemsStoreTheirValues) {
  int32_t mol = DSGetFieldNumber("MOL");
  struct Case {
    int32_t popup, item, expected;
    int32_t StructureDisplayOptions::*value;
  };
  const Case cases[] = {
      {22272, 1, 3, &StructureDisplayOptions::bondScale},      {22272, 2, 4, &StructureDisplayOptions::bondScale},
      {22272, 3, 2, &StructureDisplayOptions::bondScale},      {22272, 4, 1, &StructureDisplayOptions::bondScale},
      {21504, 1, 0, &StructureDisplayOptions::hydrogenLabels}, {21504, 2, 1, &StructureDisplayOptions::hydrogenLabels},
      {21504, 3, 2, &StructureDisplayOptions::hydrogenLabels}, {21504, 4, 3, &StructureDisplayOptions::hydrogenLabels},
      {21504, 5, -1, &StructureDisplayOptions::hydrogenLabels}, {21760, 1, 0, &StructureDisplayOptions::atomNumbers},
      {21760, 2, 1, &StructureDisplayOptions::atomNumbers},
  };
  for (const Case& c : cases) {
    if (form_ != 0) FreeForm(form_);
    form_ = NewEmptyForm(2);
    int32_t box = AddBox(mol, 0x110);
    When([&] {
      ASSERT_TRUE(GoTo(kBoxPageChem));
      Choose(c.popup, c.item);
      Press(IDOK);
    });
    EditBoxProperties(window_, form_, box, 0);
    EXPECT_EQ(Box(box, [&](FormObject* o) { return o->box->structure.*c.value; }), c.expected)
        << "popup " << c.popup << ", item " << c.item;
  }
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// Each item of the fill pattern popup names the fill its code draws:
// code 2 is the rising hatch, 6 the horizontal one (the list once said
// "Horizontal" for the rising hatch).
TEST_F(BoxProperties, EachFillPatternItemStoresTheCodeOfWhatItNames) {
  int32_t mol = DSGetFieldNumber("MOL");
  const char* names[] = {"None", "Solid", "Diagonal Up", "Cross", "Diagonal Cross", "Diagonal Down",
                         "Horizontal", "Vertical"};
  for (int32_t item = 1; item <= 8; ++item) {
    if (form_ != 0) FreeForm(form_);
    form_ = NewEmptyForm(2);
    int32_t box = AddBox(mol, 0x110);
    std::string text;
    int32_t count = 0;
    When([&] {
      ASSERT_TRUE(GoTo(kBoxPageBorder));
      int32_t def = QELPopupFindDef(24832);
      count = QELPopupDefItemCount(def);
      char buffer[130] = {};
      QELPopupGetItemText(def, item, buffer);
      text = buffer;
      Choose(24832, item);
      Press(IDOK);
    });
    EditBoxProperties(window_, form_, box, 0);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(text, names[item - 1]);
    EXPECT_EQ(Box(box, [](FormObject* o) { return o->box->patternIndex; }), item - 1) << names[item - 1];
  }
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// Next with Chem Display shown passes over a box whose field is not
// graphic.
TEST_F(BoxProperties, NextOnChemDisplaySkipsBoxesWithoutStructures) {
  int32_t mol = DSGetFieldNumber("MOL");
  int32_t a = AddBox(mol, 0x110);
  int32_t b = AddBox(DSGetFieldNumber("SOURCE"), 0x110);
  int32_t c = AddBox(mol, 0x110);
  FormRecord* form = Lock();
  for (int32_t i : {b, c}) FormObjAt(form, i)->flags &= ~(kObjSelected | kBoxPartBits);
  Unlock();
  When([&] {
    ASSERT_TRUE(GoTo(kBoxPageChem));
    Press(1000);  // Next
    Press(IDOK);
  });
  EditBoxProperties(window_, form_, a, 0);
  form = Lock();
  uint32_t skipped = FormObjAt(form, b)->flags, reached = FormObjAt(form, c)->flags;
  Unlock();
  EXPECT_EQ(skipped & kObjSelected, 0u);
  EXPECT_NE(reached & kObjSelected, 0u);
}

// Chem Display: "As Drawn" turns the bond length edit and (on a local
// database) the atom font button off and leaves the length unchecked; with
// "Defaults" a tenth of an inch is refused and 0.11 inch kept as 79.
TEST_F(BoxProperties, ChemDisplayChecksTheBondLengthOnlyWhenItIsUsed) {
  int32_t a = AddBox(DSGetFieldNumber("MOL"), 0x110);
  bool lengthOn = true, fontOn = true, stayedDrawn = false, stayedShort = false;
  std::string said;
  When([&] {
    ASSERT_TRUE(GoTo(kBoxPageChem));
    Choose(22272, 1);  // As Drawn
    lengthOn = IsWindowEnabled(GetDlgItem(dialog_, 304)) != 0;
    fontOn = IsWindowEnabled(GetDlgItem(dialog_, 303)) != 0;
    Type(304, "abc");
    ASSERT_TRUE(GoTo(kBoxPageBorder));
    ASSERT_TRUE(GoTo(kBoxPageChem));
    stayedDrawn = true;
    Choose(22272, 3);  // Defaults
    Type(304, "0.1");
    Press(IDOK);
    stayedShort = Open();
    said = Messages();
    Type(304, "0.11");
    Press(IDOK);
  });
  EditBoxProperties(window_, form_, a, 0);
  EXPECT_FALSE(lengthOn);
  EXPECT_FALSE(fontOn);
  EXPECT_TRUE(stayedDrawn);
  EXPECT_TRUE(stayedShort);
  EXPECT_NE(said.find("Invalid bond length"), std::string::npos) << said;
  EXPECT_EQ(Box(a, [](FormObject* o) { return o->box->structure.bondScale; }), 2);
  EXPECT_EQ(Box(a, [](FormObject* o) { return o->box->structure.bondLength; }), 79);
}

// With a comma as the user's decimal character the bond length is shown
// with a comma and a length typed with one is taken, not refused.
TEST_F(BoxProperties, ABondLengthWithTheUsersDecimalCommaIsTaken) {
  WriteProfileString("Intl", "sDecimal", ",");
  QELReadNumberFormat();
  int32_t a = AddBox(DSGetFieldNumber("MOL"), 0x110);
  std::string shown, said;
  When([&] {
    ASSERT_TRUE(GoTo(kBoxPageChem));
    Choose(22272, 3);  // Defaults
    shown = Text(304);
    Type(304, "0,11");
    Press(IDOK);
    said = Messages();
  });
  EditBoxProperties(window_, form_, a, 0);
  WriteProfileString("Intl", "sDecimal", nullptr);
  QELReadNumberFormat();
  EXPECT_NE(shown.find(','), std::string::npos) << shown;
  EXPECT_EQ(said.find("Invalid bond length"), std::string::npos) << said;
  EXPECT_EQ(Box(a, [](FormObject* o) { return o->box->structure.bondLength; }), 79);
}

// A label font chosen for a box that has no label text leaves no label.
TEST_F(BoxProperties, ALabelFontWithoutLabelTextIsNotKept) {
  int32_t a = AddBox(DSGetFieldNumber("SOURCE"), 0x110);
  ASSERT_EQ(Box(a, [](FormObject* o) { return o->box->label; }), EditTextHandle{});
  bool offered = false;
  When([&] {
    ASSERT_TRUE(GoTo(kBoxPageDataLabel));
    VokaAgentWhenWindow(nullptr, "Font", [&](HWND font) {
      offered = true;
      SetDlgItemTextA(font, kQELFontFace, "Courier New");
      SendMessageA(font, WM_COMMAND, IDOK, 0);
    });
    Press(107);  // the label's Font...
    Press(IDOK);
  });
  EditBoxProperties(window_, form_, a, 0);
  EXPECT_TRUE(offered);
  EXPECT_EQ(Box(a, [](FormObject* o) { return o->box->label; }), EditTextHandle{});
}

// A label alignment word none of the nine items stands for is kept when
// the Data/Label page is shown and left.
TEST_F(BoxProperties, AnAlignmentWordOutsideTheListIsKept) {
  int32_t a = AddBox(DSGetFieldNumber("SOURCE"), 0x330);
  When([&] {
    ASSERT_TRUE(GoTo(kBoxPageDataLabel));
    Press(IDOK);
  });
  EditBoxProperties(window_, form_, a, 0);
  EXPECT_EQ(Box(a, [](FormObject* o) { return o->box->labelAlign; }), 0x330);
}

// Two boxes of different data faces and one size: the data font dialog
// offers no face and the common size; a new size chosen without a face
// reaches both boxes, each keeping its face.
TEST_F(BoxProperties, TwoDataFacesKeepTheirFacesAndTakeTheChosenSize) {
  int32_t a = AddBox(DSGetFieldNumber("SOURCE"), 0x110);
  int32_t b = AddBox(DSGetFieldNumber("SOURCE"), 0x110);
  const char* faces[] = {"Arial", "Courier New"};
  for (int32_t i : {a, b}) {
    Box(i, [&](FormObject* o) {
      std::snprintf(o->box->display.faceName, sizeof o->box->display.faceName, "%s", faces[i == a ? 0 : 1]);
      o->box->display.fontSize = 100;
      return 0;
    });
  }
  std::string offeredFace = "-", offeredSize;
  When([&] {
    ASSERT_TRUE(GoTo(kBoxPageDataLabel));
    VokaAgentWhenWindow(nullptr, "Font", [&](HWND font) {
      char text[40] = {};
      GetDlgItemTextA(font, kQELFontFace, text, sizeof text);
      offeredFace = text;
      GetDlgItemTextA(font, kQELFontSize, text, sizeof text);
      offeredSize = text;
      SetDlgItemTextA(font, kQELFontSize, "12");
      SendMessageA(font, WM_COMMAND, IDOK, 0);
    });
    Press(106);  // the data's Font...
    Press(IDOK);
  });
  EditSelectedBoxProperties(window_, form_);
  EXPECT_EQ(offeredFace, "");
  EXPECT_EQ(offeredSize, "10");
  EXPECT_EQ(Box(a, [](FormObject* o) { return std::string(o->box->display.faceName); }), "Arial");
  EXPECT_EQ(Box(b, [](FormObject* o) { return std::string(o->box->display.faceName); }), "Courier New");
  EXPECT_EQ(Box(a, [](FormObject* o) { return o->box->display.fontSize; }), 120);
  EXPECT_EQ(Box(b, [](FormObject* o) { return o->box->display.fontSize; }), 120);
}

// Two boxes whose top sides differ: the Top box shows grey, and leaving
// the Border/Pattern page without touching it keeps each box's own side.
TEST_F(BoxProperties, AnUndecidedSideStaysGreyAndKeepsEachBoxsSide) {
  int32_t a = AddBox(DSGetFieldNumber("SOURCE"), 0x110);
  int32_t b = AddBox(DSGetFieldNumber("SOURCE"), 0x110);
  Box(b, [](FormObject* o) { return o->box->sides |= 1; });  // no top side
  UINT top = BST_UNCHECKED;
  When([&] {
    ASSERT_TRUE(GoTo(kBoxPageBorder));
    top = IsDlgButtonChecked(dialog_, 203);
    Press(IDOK);
  });
  EditSelectedBoxProperties(window_, form_);
  EXPECT_EQ(top, static_cast<UINT>(BST_INDETERMINATE));
  EXPECT_EQ(Box(a, [](FormObject* o) { return o->box->sides & 1; }), 0);
  EXPECT_EQ(Box(b, [](FormObject* o) { return o->box->sides & 1; }), 1);
}

// Boxes of the NCI database's numeric fields (ID integer, AMW real).
class NumericBoxProperties : public BoxProperties {
 protected:
  std::string OpenedDatabase() override {
    std::string path = Doc("nci.db"), error;
    EXPECT_EQ(MakeNciTestDatabase(path, VOKA_SOURCE_ROOT "/testdata/molecules/nci-200.sdf", &error), 1) << error;
    return path;
  }
};

// Decimal places: an integer field's spin waits for scientific notation;
// "Auto" stores -1 and shows "Auto"; 21 is refused with 5604.
TEST_F(NumericBoxProperties, DecimalPlacesFollowScientificNotationAndTakeAuto) {
  int32_t id = AddBox(DSGetFieldNumber("ID"), 0x110);
  int32_t amw = AddBox(DSGetFieldNumber("AMW"), 0x110);
  bool offForInteger = false, onWithScientific = false, stayed = false;
  std::string shownAuto, said;
  When([&] {
    ASSERT_TRUE(GoTo(kBoxPageDataLabel));
    offForInteger = !IsWindowEnabled(GetDlgItem(dialog_, 10023));
    Press(105);  // Scientific notation
    onWithScientific = IsWindowEnabled(GetDlgItem(dialog_, 10023)) != 0;
    Press(IDOK);
  });
  EditBoxProperties(window_, form_, id, 0);
  When([&] {
    ASSERT_TRUE(GoTo(kBoxPageDataLabel));
    Type(10023, "21");
    Press(IDOK);
    stayed = Open();
    said = Messages();
    Type(10023, "Auto");
    shownAuto = Text(10023);
    Press(IDOK);
  });
  EditBoxProperties(window_, form_, amw, 0);
  EXPECT_TRUE(offForInteger);
  EXPECT_TRUE(onWithScientific);
  EXPECT_EQ(Box(id, [](FormObject* o) { return o->box->display.scientific; }), 1);
  EXPECT_TRUE(stayed);
  EXPECT_NE(said.find("Invalid decimal places"), std::string::npos) << said;
  EXPECT_EQ(shownAuto, "Auto");
  EXPECT_EQ(Box(amw, [](FormObject* o) { return o->box->display.decimals; }), -1);
}

// The Function page offers the default data kinds that suit the box's
// field, and a Calculation default must be a valid expression before the
// page lets go.
TEST_F(NumericBoxProperties, DefaultDataKindsFollowTheFieldAndACalculationIsChecked) {
  struct Case {
    const char* field;  // nullptr: no field
    std::string offered;  // Today's Date, String, Sketch, Calculation: 1 offered
  };
  const Case cases[] = {{"ID", "0101"}, {"AMW", "0101"}, {"MOL", "0010"}, {"SMILES", "0100"}, {nullptr, "1111"}};
  for (const Case& c : cases) {
    int32_t box = AddBox(c.field ? DSGetFieldNumber(c.field) : -1, 0x110);
    std::string offered;
    When([&] {
      ASSERT_TRUE(GoTo(kBoxPageFunction));
      int32_t def = QELPopupFindDef(25088);
      for (int32_t entry = 2; entry <= 5; ++entry) offered += QELPopupIsItemDisabled(def, entry) ? "0" : "1";
      Press(IDCANCEL);
    });
    EditBoxProperties(window_, form_, box, 0);
    EXPECT_EQ(offered, c.offered) << (c.field ? c.field : "no field");
  }

  int32_t id = AddBox(DSGetFieldNumber("ID"), 0x110);
  bool stayed = false;
  std::string said;
  When([&] {
    ASSERT_TRUE(GoTo(kBoxPageFunction));
    Choose(25088, 5);  // Calculation
    Type(507, "1 +");
    std::string before = Messages();
    Press(IDOK);
    stayed = Open();
    said = Messages().substr(before.size());
    Type(507, "1 + 2");
    Press(IDOK);
  });
  EditBoxProperties(window_, form_, id, 0);
  EXPECT_TRUE(stayed) << "an expression that does not parse keeps the page";
  EXPECT_NE(said.find("The query"), std::string::npos) << "the expression checker says why: " << said;
  EXPECT_EQ(Box(id, [](FormObject* o) { return o->box->display.defaultKind; }), 4);
  EXPECT_EQ(Box(id, [](FormObject* o) { return std::string(o->box->display.defaultStr); }), "1 + 2");
}

// Two integer boxes, one with scientific notation: the box shows grey; each
// click moves grey, checked, unchecked, grey. The decimal places are open
// while some box may show scientific notation (grey or checked) and closed
// when none does; left grey, each box keeps its own.
TEST_F(NumericBoxProperties, AGreyScientificBoxCyclesAndTheSpinFollowsIt) {
  int32_t a = AddBox(DSGetFieldNumber("ID"), 0x110);
  int32_t b = AddBox(DSGetFieldNumber("ID"), 0x110);
  Box(b, [](FormObject* o) { return o->box->display.scientific = 1; });
  std::vector<std::pair<UINT, bool>> seen;
  When([&] {
    ASSERT_TRUE(GoTo(kBoxPageDataLabel));
    auto look = [&] {
      seen.emplace_back(IsDlgButtonChecked(dialog_, 105), IsWindowEnabled(GetDlgItem(dialog_, 10023)) != 0);
    };
    look();
    for (int i = 0; i < 3; ++i) {
      Press(105);
      look();
    }
    Press(IDOK);
  });
  EditSelectedBoxProperties(window_, form_);
  const std::vector<std::pair<UINT, bool>> expected = {
      {BST_INDETERMINATE, true}, {BST_CHECKED, true}, {BST_UNCHECKED, false}, {BST_INDETERMINATE, true}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(Box(a, [](FormObject* o) { return o->box->display.scientific; }), 0);
  EXPECT_EQ(Box(b, [](FormObject* o) { return o->box->display.scientific; }), 1);
}

}  // namespace
