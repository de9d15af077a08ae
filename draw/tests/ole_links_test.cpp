// Linked sketches in a sketch: Edit > Links lists them and changes them
// (Cancel undoes it all), and opening a file with links offers to update
// them. The links point at a saved sketch of this program, served by the
// program itself.
#include "core/drawing/drawing_layer.h"
#include "core/files/resource_strings.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "core/ole/ole1_client.h"
#include "core/ole/ole1_links.h"
#include "draw/file_commands.h"
#include "draw/menu_commands.h"
#include "draw/ole_commands.h"
#include "draw/ole_links.h"
#include "draw/tests/ole_session_fixture.h"
#include "platform/test_agent.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/tool_ids.h"
#include "sketch/view/window_data_access.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/view/window_stack.h"

#include <filesystem>
#include <functional>
#include <string>

namespace {

// Measures text at a flat six units a character, so the widths in the tests below can be worked
// out by hand without a font.
int32_t SixPerChar(const std::string& s) { return static_cast<int32_t>(s.size()) * 6; }

// With six units a character, "abcdef" needs 36 and fits exactly; at 35 only five characters (30)
// fit, and at 5 not even one, which gives an empty column and no error.
TEST(OleLinkLines, ColumnsAreCutToTheLongestFittingPrefix) {
  struct Case {
    std::string text;
    int32_t width;
    std::string cut;
  } cases[] = {
      {"abcdef", 36, "abcdef"}, {"abcdef", 35, "abcde"}, {"abcdef", 6, "a"},
      {"abcdef", 5, ""},        {"", 0, ""},             {"abcdefghijklmnop", 60, "abcdefghij"},
  };
  for (const Case& c : cases) EXPECT_EQ(CutToWidth(c.text, c.width, SixPerChar), c.cut) << c.text << " " << c.width;
}

// The last path separator, be it a slash, a backslash or a drive's colon, ends the part that is
// dropped. Option 0 reads Automatic, 2 Manual and -1 Canceled. In the last case a width of 24
// leaves four characters a column, so "NONE" just fits while the class and file names are cut.
TEST(OleLinkLines, ALineNamesTheFileAndTheUpdateOption) {
  EXPECT_EQ(Ole1LinkLine("VOKA/Draw Sketch", "/home/u/docs/source.skc", "NONE", 0, 600, SixPerChar),
            "VOKA/Draw Sketch\tsource.skc\tNONE\tAutomatic");
  EXPECT_EQ(Ole1LinkLine("Sketch", "C:\\docs\\a.skc", "1 2 3 4", 2, 600, SixPerChar), "Sketch\ta.skc\t1 2 3 4\tManual");
  EXPECT_EQ(Ole1LinkLine("Sketch", "A:b.skc", "", -1, 600, SixPerChar), "Sketch\tb.skc\t\tCanceled");
  // The status word is never cut; the three columns are.
  EXPECT_EQ(Ole1LinkLine("VOKA/Draw Sketch", "/d/long-name.skc", "NONE", 2, 24, SixPerChar), "VOKA\tlong\tNONE\tManual");
}

// Starts each test with a saved benzene sketch open in one window and a new window holding one
// automatic link to it. The helpers drive the Links dialog and the program's message boxes through
// handlers that are set up before the command that opens them.
class OleLinks : public OleSessionTest {
 protected:
  // The window of source.skc. Tests that close it do not use this pointer again; they recognise
  // the document by window counts or by title.
  QELWindowRecord* source_ = nullptr;
  QELWindowRecord* container_ = nullptr;
  // Set by Links before it runs the step. Click, Enabled, Checked, Line and Select all work on
  // this window, so call them only inside a step.
  HWND dialog_ = 0;

  void SetUp() override {
    OleSessionTest::SetUp();
    // Benzene saved as a sketch file and opened: a document a link can name.
    std::string file = Doc("source.skc");
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      // SaveFileOfType is given a writable, null-terminated buffer, hence the copy of the string.
      std::vector<char> name(file.begin(), file.end());
      name.push_back('\0');
      ASSERT_EQ(SaveFileOfType(name.data(), d->sketch, 30), 1);
    });
    source_ = OpenFileInWindow(file.c_str(), 30);
    ASSERT_NE(source_, nullptr);
    // The menu commands that follow act on the active window, so the source has to be active, and
    // its activation handled, before Select All and Copy.
    QELMakeWindowActive(source_);
    Pump();
    Menu(776);  // Select All
    Menu(772);  // Copy
    // The flush works on the current sketch window, so the source is pushed around it, and this is
    // done before New makes another window active.
    PushSketchWindow(source_);
    FlushClipSketch();
    PopSketchWindow();
    Menu(513);  // New
    container_ = QELGetActiveWindow();
    // Had New opened nothing, the active window would still be the source and the link would be
    // pasted into its own document.
    ASSERT_NE(container_, source_);
    PasteLink();
  }
  void TearDown() override {
    // Makes a failure recorded by the window agent fail the test, even if the test's own checks
    // all passed.
    EXPECT_EQ(VokaAgentFailures(), 0);
    OleSessionTest::TearDown();
  }
  // Adds one more link to the container at each call. SetUp has already made the first, so a test
  // that calls this twice works with three.
  void PasteLink() {
    QELMakeWindowActive(container_);
    Pump();
    Menu(786);
  }
  // Edit > Links in the container, the step run on the dialog.
  void Links(std::function<void(HWND)> step) {
    // The handler has to be in place before the menu command, since the dialog runs while that
    // command is handled. The step must end with a click on IDOK or IDCANCEL, or the dialog stays
    // open.
    VokaAgentWhenWindow(nullptr, "Links", [this, step](HWND d) {
      dialog_ = d;
      step(d);
    });
    QELMakeWindowActive(container_);
    Pump();
    Menu(787);
  }
  void Click(int32_t id) {
    // The command goes straight to the dialog and is handled before this returns. It would arrive
    // for a disabled button too, so a click proves nothing about the enabled state; use Enabled
    // for that.
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(dialog_, id)));
  }
  bool Enabled(int32_t id) { return IsWindowEnabled(GetDlgItem(dialog_, id)) != 0; }
  bool Checked(int32_t id) { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }
  std::string Line(int i) {
    // The text comes back with the tabs between its columns, so tests compare the start or the end
    // of a line when the item column is of no interest.
    char text[300] = "";
    SendDlgItemMessageA(dialog_, kLinksList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    return text;
  }
  // LB_SETSEL changes the selection without notifying the dialog. A test that needs the buttons
  // brought up to date must send LBN_SELCHANGE itself.
  void Select(int i, bool on) { SendDlgItemMessageA(dialog_, kLinksList, LB_SETSEL, on, i); }
  // Answers the program's next message box; counts the boxes and keeps
  // the last text.
  void Answer(int button) {
    char word[64] = "";
    QELLoadString(261, word, sizeof word);
    // The box is recognised by its title, the program's name followed by string 261, so the Links
    // and Change Link dialogs are not mistaken for it.
    caption_ = std::string(QELGetAppName()) + " " + word;
    VokaAgentWhenWindow(nullptr, caption_.c_str(), [this, button](HWND box) {
      char text[512] = "";
      // 0xFFFF is the control id Windows gives the text of a message box.
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      asked_ = text;
      // Tests that run several rounds set the count back to 0 themselves; asked_ keeps its old
      // text until another box comes.
      ++boxes_;
      SendMessageA(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
    });
  }
  std::string Document(QELGlobalHandle link) {
    // Gives the full path of the linked document, or an empty string when the link's names cannot
    // be read.
    Ole1LinkNames names;
    return GetOle1LinkNames(link, &names) ? names.document : std::string();
  }
  std::string caption_;
  std::string asked_;
  int boxes_ = 0;
};

// One suite each: every suite runs in a test process of its own, and the
// OLE library's connections do not outlive the program within a process.
class OleLinksDialog : public OleLinks {};
class OleLinksUndo : public OleLinks {};
class OleLinksOptions : public OleLinks {};
class OleLinksChange : public OleLinks {};
class OleLinksUpdate : public OleLinks {};
class OleLinksOnOpen : public OleLinks {};
class OleObjectMenu : public OleLinks {};
class OleLinksCanceled : public OleLinks {};

TEST_F(OleLinksDialog, TheDialogListsTheLinkAndCancelAfterCancelLinkRestoresIt) {
  std::vector<QELGlobalHandle> items = OleItems(container_);
  ASSERT_EQ(items.size(), 1u) << Messages();
  QELGlobalHandle link = items[0];
  ASSERT_EQ(IsOle1Link(link), 1);
  std::string name = Ole1ObjectName(link);
  ASSERT_FALSE(name.empty());
  // The menu offers Links only while the sketch holds a link.
  PushSketchWindow(container_);
  UpdateMenuStates();
  PopSketchWindow();
  EXPECT_EQ(QELIsMenuItemDisabled(787), 0);

  bool ran = false;
  Links([&](HWND) {
    ran = true;
    EXPECT_EQ(SendDlgItemMessageA(dialog_, kLinksList, LB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(Line(0).rfind("VOKA/Draw Sketch\tsource.skc\t", 0), 0u) << Line(0);
    // The last ten characters are the tab and "Automatic"; for "Canceled" below it is nine.
    EXPECT_EQ(Line(0).substr(Line(0).size() - 10), "\tAutomatic");
    EXPECT_GT(SendDlgItemMessageA(dialog_, kLinksList, LB_GETSEL, 0, 0), 0) << "the first line is selected";
    for (int32_t id : {kLinksUpdateNow, kLinksCancelLink, kLinksChange, kLinksAutomatic, kLinksManual})
      EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_TRUE(Checked(kLinksAutomatic));
    EXPECT_FALSE(Checked(kLinksManual));
    KeepPicture(dialog_, "vokadraw-links.png");

    Click(kLinksCancelLink);
    // Cancel Link acts at once on the object itself, under the same handle, and does not wait for
    // OK. That is why the dialog's Cancel has something to undo.
    EXPECT_EQ(Ole1Client(link)->type, OT_STATIC);
    EXPECT_EQ(Ole1ObjectName(link), name);
    EXPECT_EQ(Line(0).substr(Line(0).size() - 9), "\tCanceled");
    for (int32_t id : {kLinksUpdateNow, kLinksCancelLink, kLinksChange, kLinksAutomatic, kLinksManual})
      EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(Checked(kLinksAutomatic));
    Click(IDCANCEL);
  });
  ASSERT_TRUE(ran);
  // The undo brings the link back under its old handle, so the sketch's item still refers to it.
  ASSERT_EQ(OleItems(container_), items);
  Ole1ClientObject* rec = Ole1Client(link);
  EXPECT_EQ(rec->type, OT_LINK);
  EXPECT_EQ(rec->updateOption, 0);
  // The copy kept for undoing is gone once the dialog has ended, whether by OK or by Cancel.
  EXPECT_EQ(rec->undoCopy, nullptr);
  EXPECT_EQ(Ole1ObjectName(link), name);
  EXPECT_EQ(Document(link), Doc("source.skc"));
  // Change Link offers the files of the link's class.
  DWORD entry = 0;
  using namespace std::string_literals;
  // The literal's s suffix keeps the embedded nulls, which separate the description from its
  // pattern; a plain C string would end at the first. The entry is the 1-based place of the
  // extension in the filter.
  EXPECT_EQ(Ole1LinkFilter(class_, ".skc", &entry), "VOKA/Draw Sketch (*.skc)\0*.skc\0"s);
  EXPECT_EQ(entry, 1u);
  EXPECT_EQ(Ole1LinkFilter("NoSuchClass", ".skc", &entry), "");
}

TEST_F(OleLinksUndo, OkKeepsWhatTheDialogDidAndCancelUndoesIt) {
  QELGlobalHandle link = OleItems(container_).at(0);
  struct Case {
    int32_t button;
    int end;
    LONG type;
    int32_t option;
  } cases[] = {
      // In this order: each case starts where the one before left the link.
      {kLinksManual, IDCANCEL, OT_LINK, 0},
      {kLinksManual, IDOK, OT_LINK, 2},
      {kLinksAutomatic, IDCANCEL, OT_LINK, 2},
      {kLinksCancelLink, IDCANCEL, OT_LINK, 2},
      {kLinksCancelLink, IDOK, OT_STATIC, -1},
  };
  // The option goes 0, 0, 2, 2, 2, -1 from the start through the five cases. Canceling the link
  // for good has to come last, because the sketch then holds no link and the menu no longer offers
  // the dialog.
  for (const Case& c : cases) {
    Links([&](HWND) {
      Click(c.button);
      Click(c.end);
    });
    Ole1ClientObject* rec = Ole1Client(link);
    EXPECT_EQ(rec->type, c.type) << c.button << " " << c.end;
    EXPECT_EQ(rec->updateOption, c.option) << c.button << " " << c.end;
    EXPECT_EQ(rec->undoCopy, nullptr);
  }
  // A sketch without links has no Links.
  PushSketchWindow(container_);
  UpdateMenuStates();
  PopSketchWindow();
  // The object is still in the sketch, but as a static picture it does not count as a link.
  EXPECT_NE(QELIsMenuItemDisabled(787), 0);
}

TEST_F(OleLinksCanceled, ACanceledLinkIsAPictureThatADoubleClickDoesNotOpen) {
  QELGlobalHandle link = OleItems(container_).at(0);
  Links([&](HWND) {
    Click(kLinksCancelLink);
    Click(IDOK);
  });
  ASSERT_EQ(Ole1Client(link)->type, OT_STATIC);
  // The picture alone selected, the selection tool on, and its centre in
  // the window's pixels.
  POINT centre{};
  PushSketchWindow(container_);
  SketchWindowData* d = LockSketchWindowData();
  ASSERT_NE(d, nullptr);
  d->toolId = tid::kSelect;
  for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
    // An item without a record is an empty slot and has neither handle nor bounds.
    if (d->sketch->items[i].rec == nullptr) continue;
    if (GetObjExtHandle(d->sketch, i) != link) {
      d->sketch->items[i].flags &= ~kItemSelected;
      continue;
    }
    d->sketch->items[i].flags |= kItemSelected;
    SkRect b{};
    GetObjBounds(d->sketch, i, &b);
    centre = POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
  }
  UnlockSketchWindowData();
  // The conversion from sketch units to window pixels depends on the window's drawing state, so it
  // is done between begin and end while the container is current.
  BeginSketchDrawing();
  QELVirtualToLocalPoint(&centre);
  EndSketchDrawing();
  UpdateMenuStates();
  PopSketchWindow();
  EXPECT_EQ(Ole1VerbsMenuForTest(), 0);
  EXPECT_NE(QELIsMenuItemDisabled(Ole1ObjectMenuCommandForTest()), 0) << "a picture has no Object verbs";
  // Set up before the clicks, because the box opens while the double click is being handled.
  Answer(IDOK);
  const size_t windows = Windows().size();
  QELMakeWindowActive(container_);
  Pump();
  // Both clicks are sent before any further pumping, at the same point, so that they count as one
  // double click.
  for (int click = 0; click < 2; ++click) {
    VokaAgentMouseDown(container_->window, centre.x, centre.y, VOKA_BUTTON_LEFT);
    VokaAgentMouseUp(container_->window, centre.x, centre.y, VOKA_BUTTON_LEFT);
  }
  Pump();
  EXPECT_EQ(boxes_, 1);
  EXPECT_EQ(asked_, "OLE - Non static object expected") << Messages();
  EXPECT_EQ(Windows().size(), windows) << "no server window opens";
}

TEST_F(OleLinksOptions, ManualAndAutomaticLinksTogetherLeaveTheSwitchOpen) {
  PasteLink();
  std::vector<QELGlobalHandle> items = OleItems(container_);
  ASSERT_EQ(items.size(), 2u);
  Links([&](HWND) {
    Click(kLinksManual);  // the first line only is selected
    Click(IDOK);
  });
  // Only the first link went manual.
  EXPECT_EQ(Ole1Client(items[0])->updateOption, 2);
  EXPECT_EQ(Ole1Client(items[1])->updateOption, 0);
  Links([&](HWND) {
    // The first line is already selected when the dialog opens, so this extends the selection to
    // both links: one manual, one automatic.
    Select(1, true);
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(kLinksList, LBN_SELCHANGE), 0);
    EXPECT_TRUE(Enabled(kLinksUpdateNow));
    // With mixed options neither choice describes the selection, so the switch is disabled and
    // blank, while Update Now still applies to both.
    EXPECT_FALSE(Enabled(kLinksAutomatic));
    EXPECT_FALSE(Checked(kLinksAutomatic) || Checked(kLinksManual));
    EXPECT_TRUE(Enabled(kLinksChange)) << "both name one document";
    Click(IDOK);
  });
}

TEST_F(OleLinksChange, ChangeLinkAsksOnceAboutTheOtherLinksToTheOldDocument) {
  PasteLink();
  PasteLink();
  std::vector<QELGlobalHandle> items = OleItems(container_);
  ASSERT_EQ(items.size(), 3u);
  // The new target must be a real sketch file, so a copy of the source serves.
  std::filesystem::copy_file(Doc("source.skc"), Doc("other.skc"));
  for (int answer : {IDNO, IDYES}) {
    boxes_ = 0;
    std::string title;
    Links([&](HWND) {
      // Set up inside the step, because the file dialog opens while the click on Change Link below
      // is handled; so does the question that Answer waits for.
      VokaAgentWhenWindow(nullptr, "Change Link", [&](HWND open) {
        char t[64] = "";
        GetWindowTextA(open, t, sizeof t);
        title = t;
        // 0x480 is edt1, the file name field of the common file dialog.
        SetDlgItemTextA(open, 0x480, Doc("other.skc").c_str());
        SendMessageA(open, WM_COMMAND, IDOK, 0);
      });
      Answer(answer);
      Click(kLinksChange);
      EXPECT_EQ(Line(0).rfind("VOKA/Draw Sketch\tother.skc\t", 0), 0u) << Line(0);
      Click(IDOK);
    });
    EXPECT_EQ(title, "Change Link");
    EXPECT_EQ(boxes_, 1) << "one question for both other links";
    EXPECT_NE(asked_.find("links to source.skc"), std::string::npos) << asked_;
    EXPECT_EQ(Document(items[0]), Doc("other.skc"));
    // The selected first link changes whatever the answer. No leaves the other two at source.skc,
    // Yes moves them to other.skc as well.
    std::string others = answer == IDYES ? Doc("other.skc") : Doc("source.skc");
    EXPECT_EQ(Document(items[1]), others);
    EXPECT_EQ(Document(items[2]), others);
    // Back to the first document for the next round.
    for (QELGlobalHandle h : items) ASSERT_EQ(ChangeOle1Link(h, Doc("source.skc").c_str()), 1);
  }
}

TEST_F(OleLinksUpdate, UpdateNowReachesTheLinkedDocument) {
  // The source's window closes: an update must open the document again.
  QELMakeWindowActive(source_);
  Pump();
  Menu(517);  // Close
  // Counted after the close, so the one extra window below can only be the document that the
  // update opened.
  size_t open = Windows().size();
  Links([&](HWND) {
    Click(kLinksUpdateNow);
    Click(IDOK);
  });
  std::vector<QELWindowRecord*> windows = Windows();
  ASSERT_EQ(windows.size(), open + 1) << Messages();
  bool shown = false;
  for (QELWindowRecord* w : windows) shown = shown || TitleOf(w) == "source.skc";
  EXPECT_TRUE(shown);
}

TEST_F(OleLinksOnOpen, OpeningAFileWithLinksAsksOnceBeforeUpdatingThem) {
  PasteLink();
  ASSERT_EQ(OleItems(container_).size(), 2u);
  std::string file = Doc("container.skc");
  WithSketchWindow(container_, [&](SketchWindowData* d) {
    std::vector<char> name(file.begin(), file.end());
    name.push_back('\0');
    ASSERT_EQ(SaveFileOfType(name.data(), d->sketch, 30), 1);
  });
  QELMakeWindowActive(source_);
  Pump();
  Menu(517);  // Close: only an update opens the source again
  for (int answer : {IDNO, IDYES}) {
    boxes_ = 0;
    // Counted afresh, as the container's file opened in the No round is still open in the Yes
    // round.
    size_t before = Windows().size();
    Answer(answer);
    QELWindowRecord* opened = OpenFileInWindow(file.c_str(), 30);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(boxes_, 1);
    EXPECT_EQ(asked_, "This file contains links to other\ndocuments.\n\nUpdate links now?");
    // Yes updates each link, which opens the source's document.
    EXPECT_EQ(Windows().size(), before + (answer == IDYES ? 2u : 1u)) << answer;
  }
  // A file without links asks nothing.
  boxes_ = 0;
  ASSERT_NE(OpenFileInWindow(Doc("source.skc").c_str(), 30), nullptr);
  EXPECT_EQ(boxes_, 0);
}

std::string MenuText(HMENU menu, UINT position) {
  char text[128] = "";
  GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
  return text;
}

// The 1-based position of a command in its menu.
int32_t PositionIn(HMENU menu, UINT id) {
  // GetMenuItemID gives -1 for an item that opens a submenu, so such an item does not match a
  // command's id; 0 means the command is not in this menu.
  for (int i = 0; i < GetMenuItemCount(menu); ++i)
    if (GetMenuItemID(menu, i) == id) return i + 1;
  return 0;
}

TEST_F(OleObjectMenu, AClassWithTwoVerbsGetsAVerbsSubmenuWhoseItemsActivateTheObject) {
  // Registers a second verb, number 1, beside the class's "Edit". The menu text is built from the
  // registry, so the key is deleted again further down to get the single item back.
  std::string key = class_ + "\\protocol\\StdFileEditing\\verb\\1";
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, "Open", 4), ERROR_SUCCESS);
  QELGlobalHandle link = OleItems(container_).at(0);
  // The link alone selected.
  WithSketchWindow(container_, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
      if (d->sketch->items[i].rec == nullptr) continue;
      if (GetObjExtHandle(d->sketch, i) == link) d->sketch->items[i].flags |= kItemSelected;
      else d->sketch->items[i].flags &= ~kItemSelected;
    }
  });
  HMENU edit = qelGetMenuOfCommand(779, nullptr);
  ASSERT_NE(edit, 0u);
  // Taken before the menu is updated, because afterwards command 779 may no longer be found there.
  // It is 1-based, so the Windows calls by position use original - 1.
  int32_t original = PositionIn(edit, 779);
  ASSERT_GT(original, 0);
  PushSketchWindow(container_);
  UpdateMenuStates();
  PopSketchWindow();
  int32_t verbs = Ole1VerbsMenuForTest();
  ASSERT_NE(verbs, 0);
  // The submenu and the single item exclude each other: while one has an id, the other's is 0.
  EXPECT_EQ(Ole1ObjectMenuCommandForTest(), 0);
  // The submenu takes the item's place.
  EXPECT_EQ(MenuText(edit, static_cast<UINT>(original - 1)), "VOKA/Draw Sketch &Object");
  HMENU sub = GetSubMenu(edit, original - 1);
  ASSERT_NE(sub, 0u);
  ASSERT_EQ(GetMenuItemCount(sub), 2);
  EXPECT_EQ(MenuText(sub, 0), "Edit");
  EXPECT_EQ(MenuText(sub, 1), "Open");

  // "Open" (the second verb) activates the link: its document, closed
  // first, opens again.
  QELMakeWindowActive(source_);
  Pump();
  Menu(517);  // Close
  size_t before = Windows().size();
  QELMakeWindowActive(container_);
  Pump();
  // The items' ids follow the submenu's base id by their 1-based position, so the second verb is
  // verbs + 2.
  Menu(verbs + 2);
  EXPECT_EQ(Windows().size(), before + 1) << Messages();

  // Back to one verb: a single item again, in the same place.
  ASSERT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, key.c_str()), ERROR_SUCCESS);
  PushSketchWindow(container_);
  UpdateMenuStates();
  PopSketchWindow();
  EXPECT_EQ(Ole1VerbsMenuForTest(), 0);
  // The restored item's id is asked for, not assumed to be 779 as at the start; only its place in
  // the menu has to be the same.
  QELCommandId single = Ole1ObjectMenuCommandForTest();
  ASSERT_NE(single, 0);
  EXPECT_EQ(PositionIn(edit, static_cast<UINT>(single)), original);
  // With one verb its name stands in front of the class in the item's own text; with two, the
  // verbs are named in the submenu instead.
  EXPECT_EQ(MenuText(edit, static_cast<UINT>(original - 1)), "Edit VOKA/Draw Sketch &Object");
}

}  // namespace
