// Form boxes shown on the container's form against the real core: the
// navigation bar's buttons and record field, the order of the events of a
// fill and of a clear, a stand-alone bar that sizes its box, printing and
// the cache picture, and colour, border and scroll-bar changes at run time.
#include "devtools/testcontainer/container_form.h"
#include "devtools/testcontainer/container_script.h"
#include "devtools/testcontainer/sample_database.h"
#include "devtools/testcontainer/test_container.h"
#include "devtools/testcontainer/tests/form_fixture.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/draw_recorder.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/menus.h"
#include "platform/metafile.h"
#include "platform/modules.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "platform/tests/scratch_home.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace testcontainer {
namespace {

// Runs form boxes and the database control on a live form window and checks what a user or a
// container would notice. A typical test places controls through form_, shows them in window_,
// searches through DB1 and reads the outcome back as property text, recorded events, window state
// or drawn text. The fixture's database_ has to be made before DB1 is placed, because placing
// hands the path over. Clicks and keys take effect when the message queue is drained, so the
// checks on them follow a Pump or Paint. A modal dialog blocks its caller, so the callback that
// answers it is registered before the call that opens it.
constexpr int kNext = 999, kPrevious = 998, kFirst = 997, kLast = 996, kRecordField = 995;

// Empties the thread's queue and returns at once when nothing is left, so it never waits for
// input. TranslateMessage posts a character message for a key press, and the same loop then picks
// that message up too.
void Pump() {
  MSG m;
  while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// A database with a level below the records: ID, and PREP entries of NAME
// (record 1 has three, record 2 two).
bool MakeLevelDatabase(const std::string& path) {
  // A failure below only clears ok instead of returning, so control reaches the DSEnd that closes
  // this session on every path.
  DSInit(10, nullptr);
  bool ok = false;
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  if (h >= 0) {
    // Fields are numbered from 0 in the order they are added: Root 0, ID 1, PREP 2, NAME 3. The
    // fifth argument is the parent's number, so NAME with parent 2 lies under PREP. The cursor
    // contexts and field numbers used for writing below depend on this order.
    WSCreateAddField(h, "Root", 8, 0, -1, -1);
    WSCreateAddField(h, "ID", 3, 0, 0, -1);
    WSCreateAddField(h, "PREP", 8, 0, 0, -1);
    WSCreateAddField(h, "NAME", 1, 20, 2, -1);
    ok = WSCreateClose(h) != 0;
  }
  int32_t db = ok ? DSOpen(path.c_str()) : -1;
  ok = db > 0 && DSPushDB(db) != 0;
  for (int32_t id = 1; ok && id <= 2; ++id) {
    // Context 0 is the record level, so the new entry is a record, and field 1 is its ID. The loop
    // below moves the context to 2, which is why each record has to set it back here.
    ok = DSSetCursorContext(0) && DSNewEntry() && DSPutField(1, &id, sizeof id);
    // 4 - id sets the number of entries: id 1 runs k from 1 to 3 and writes N1, N2 and N3, id 2
    // stops after N2. A failed write ends this loop and the outer one through ok.
    for (int k = 1; ok && k <= 4 - id; ++k) {
      const std::string name = "N" + std::to_string(k);
      ok = DSSetCursorContext(2) && DSNewEntry() && DSPutField(3, name.c_str(), -1);
    }
    ok = ok && DSFlushPendingUpdates(nullptr);
  }
  // Tests the handle and not ok, so a write that failed halfway still leaves the database popped
  // and closed.
  if (db > 0) {
    DSPopDB();
    DSClose(db);
  }
  DSEnd();
  return ok;
}

// The entries of a combo box's list.
std::vector<std::string> ComboItems(HWND combo) {
  std::vector<std::string> list;
  // An error answer is CB_ERR, which is -1, so the loop does not run and the caller gets an empty
  // list.
  const int n = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[512] = {};
    // The message is given no buffer size, so an entry and its terminator have to fit in the 512
    // bytes of text.
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    list.push_back(text);
  }
  return list;
}

// Adds a form window to the container the base fixture holds. database_ is empty until a test
// calls UseCollection or makes a level database of its own, and PlaceDb passes on whatever it
// holds at that moment.
class ContainerNavigation : public FormWithModules {
 protected:
  void SetUp() override {
    FormWithModules::SetUp();
    window_ = std::make_unique<ContainerForm>();
  }
  void TearDown() override {
    // An ASSERT can leave a test between starting and stopping the recorder. Stopping and clearing
    // it here keeps such a recording out of the next test. The window then goes before the base
    // fixture is torn down.
    VokaDrawRecorderStop();
    VokaDrawRecorderClear();
    window_.reset();
    FormWithModules::TearDown();
  }

  void UseCollection() {
    database_ = Scratch("collection.db");
    std::string error;
    ASSERT_TRUE(MakeDatabaseFromSDFile(database_, VOKA_SOURCE_ROOT "/samples/collection.sdf", &error)) << error;
  }
  // The control is told to fill Box1, so a test's main box has to carry that name, and other boxes
  // get their records through links set on Box1. Box1 is placed after this call, so the name does
  // not have to exist yet. EXPECT with an early return stands in for ASSERT, which cannot be used
  // in a function that returns a value.
  PlacedControl* PlaceDb() {
    PlacedControl* db = form_->Place("QELDB.QELDBControl.1", "DB1");
    EXPECT_NE(db, nullptr);
    if (db == nullptr) return nullptr;
    EXPECT_EQ(db->PutText("Database", database_), S_OK);
    EXPECT_EQ(db->PutText("DataControlName", "Box1"), S_OK);
    return db;
  }
  PlacedControl* PlaceBox(const char* name, const char* field) { return PlaceBoundBox(form_.get(), name, field); }
  bool Search(const char* query) { return SearchDb1(form_.get(), query); }
  // The box's window on the form, painted.
  HWND Shown(PlacedControl* box, const RECT& r) {
    EXPECT_EQ(window_->Show(box, r), S_OK);
    const RECT at = window_->Placement(box);
    // Finds the box's window by position, one pixel inside its placement. The placement is asked
    // for again instead of using r, since a box may take another size than it was given.
    // ChildWindowFromPoint answers with the form itself when no child lies there, and the next
    // check catches that.
    HWND w = ChildWindowFromPoint(window_->Window(), POINT{at.left + 1, at.top + 1});
    EXPECT_NE(w, window_->Window());
    Paint();
    return w;
  }
  // Invalidates the form and its child windows and paints them before RedrawWindow returns; Pump
  // then handles what the painting posted. Because it invalidates by itself, it cannot show
  // whether a control asked for a repaint.
  void Paint() {
    RedrawWindow(window_->Window(), nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
  }
  // Clicks 3 pixels in from the button's top-left corner and pumps, so the move has been carried
  // out on return. A failed ASSERT leaves this helper only, not the test that called it.
  static void Press(HWND box, int button) {
    HWND b = GetDlgItem(box, button);
    ASSERT_NE(b, HWND(0)) << button;
    ASSERT_TRUE(VokaAgentClick(b, 3, 3, VOKA_BUTTON_LEFT)) << button;
    Pump();
  }
  // A button that does not exist counts as disabled, so a false answer does not prove that the bar
  // is there.
  static bool Enabled(HWND box, int button) {
    HWND b = GetDlgItem(box, button);
    return b != 0 && IsWindowEnabled(b) != 0;
  }
  // Gives the events of one control in the order they were fired, counted since the last
  // ClearEvents.
  std::vector<std::string> EventsOf(const std::string& control) {
    std::vector<std::string> lines;
    for (const EventRecord& e : form_->Events())
      if (e.control == control) lines.push_back(e.Line());
    return lines;
  }

  std::string database_;
  std::unique_ptr<ContainerForm> window_;
};

TEST_F(ContainerNavigation, AFillSaysTheMoveBeforeTheValueAndAClearedBoxSaysItAndLocksItsButtons) {
  UseCollection();
  PlaceDb();
  PlacedControl* box1 = PlaceBox("Box1", "ID");
  PlacedControl* box3 = PlaceBox("Box3", "ID");
  ASSERT_EQ(box1->PutText("NextRecordName", "Box3"), S_OK);
  // The value 3 gives a box a navigation bar together with its content. Box3 gets the bar because
  // it is the box that is later cleared.
  ASSERT_EQ(box3->PutLong("NavigationButtons", 3), S_OK);
  HWND w3 = Shown(box3, RECT{20, 120, 320, 180});
  ASSERT_TRUE(Search("ID > 1"));
  EXPECT_EQ(box3->GetText("DisplayString"), "3");
  EXPECT_TRUE(Enabled(w3, kFirst));
  std::vector<std::string> events = EventsOf("Box1");
  // The events were not cleared before the search, so exactly two entries also means that placing
  // and linking Box1 fired nothing for it. The move comes first, so a container handling
  // DataChanged has already been told of the new position.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], "Box1.CursorChanged()");
  EXPECT_EQ(events[1], "Box1.DataChanged()");

  // One hit: the next-record box has no record and is cleared.
  form_->ClearEvents();
  ASSERT_TRUE(Search("ID = 2"));
  EXPECT_EQ(box3->GetText("DisplayString"), "");
  EXPECT_EQ(box3->GetText("CursorIndex"), "0");
  events = EventsOf("Box3");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "Box3.DataChanged()");
  for (int button : {kNext, kPrevious, kFirst, kLast}) EXPECT_FALSE(Enabled(w3, button)) << button;
  // Starts as "x" so that a buffer nobody wrote to cannot pass for an empty record field.
  char typed[16] = "x";
  GetWindowTextA(GetDlgItem(w3, kRecordField), typed, sizeof typed);
  EXPECT_STREQ(typed, "");
}

TEST_F(ContainerNavigation, TheButtonsAndTheRecordFieldMoveTheForm) {
  UseCollection();
  PlaceDb();
  PlacedControl* box1 = PlaceBox("Box1", "ID");
  ASSERT_EQ(box1->PutLong("NavigationButtons", 3), S_OK);
  HWND w = Shown(box1, RECT{20, 20, 320, 80});
  ASSERT_TRUE(Search("ID > 0"));
  const int total = std::stoi(box1->GetText("TotRecords"));
  // The number 3 typed further down needs a third record. With a total of 3 the four presses take
  // the form from record 1 to 2, 3, 2 and back to 1.
  ASSERT_GE(total, 3);
  EXPECT_FALSE(Enabled(w, kPrevious));
  Press(w, kNext);
  EXPECT_EQ(box1->GetText("CursorIndex"), "2");
  Press(w, kLast);
  EXPECT_EQ(box1->GetText("CursorIndex"), std::to_string(total));
  EXPECT_FALSE(Enabled(w, kNext));
  EXPECT_FALSE(Enabled(w, kLast));
  Press(w, kPrevious);
  EXPECT_EQ(box1->GetText("CursorIndex"), std::to_string(total - 1));
  Press(w, kFirst);
  EXPECT_EQ(box1->GetText("CursorIndex"), "1");

  // A number typed into the record field: Enter goes there, and so does
  // leaving the field.
  HWND field = GetDlgItem(w, kRecordField);
  ASSERT_NE(field, HWND(0));
  SetFocus(field);
  SetWindowTextA(field, "2");
  VokaAgentKey(VK_RETURN, true);
  VokaAgentKey(VK_RETURN, false);
  Pump();
  EXPECT_EQ(box1->GetText("CursorIndex"), "2");
  SetFocus(field);
  SetWindowTextA(field, "3");
  SetFocus(window_->Window());
  Pump();
  EXPECT_EQ(box1->GetText("CursorIndex"), "3");

  // A database that no longer opens: a fetch fails and locks the buttons.
  ASSERT_TRUE(Enabled(w, kFirst));
  char number[16] = {};
  GetWindowTextA(field, number, sizeof number);
  ASSERT_EQ(std::string(number), "3");
  ASSERT_EQ(form_->Find("DB1")->PutText("Database", Scratch("missing.db")), S_OK);
  // The box hears that its database was closed: the record field empties.
  GetWindowTextA(field, number, sizeof number);
  // No Pump stands between setting the property and this read, so the field has to be emptied
  // before PutText returns.
  EXPECT_EQ(std::string(number), "");
  VARIANT all;
  VariantInit(&all);
  all.vt = VT_BOOL;
  all.boolVal = VARIANT_FALSE;
  // The call itself answers S_OK although the database cannot be opened; the failure is visible in
  // the four disabled buttons.
  ASSERT_EQ(box1->Call("Fetch", &all, 1, nullptr), S_OK);
  for (int button : {kNext, kPrevious, kFirst, kLast}) EXPECT_FALSE(Enabled(w, button)) << button;
}

// The record field takes digits only: a letter typed there beeps and
// enters nothing; digits and Enter move the form.
TEST_F(ContainerNavigation, ALetterTypedIntoTheRecordFieldBeepsAndEntersNothing) {
  UseCollection();
  PlaceDb();
  PlacedControl* box1 = PlaceBox("Box1", "ID");
  ASSERT_EQ(box1->PutLong("NavigationButtons", 3), S_OK);
  HWND w = Shown(box1, RECT{20, 20, 320, 80});
  ASSERT_TRUE(Search("ID > 0"));
  HWND field = GetDlgItem(w, kRecordField);
  ASSERT_NE(field, HWND(0));
  SetFocus(field);
  // Selects the whole number so that the 3 typed later replaces the 1. Added to it instead, it
  // would ask for record 13 or 31.
  SendMessageA(field, EM_SETSEL, 0, -1);
  // The beep counter keeps running, so the test compares against its value from before the typing
  // and not against zero.
  const int beeps = VokaMessageBeepCount();
  VokaAgentTypeText("x");
  Pump();
  EXPECT_EQ(VokaMessageBeepCount(), beeps + 1);
  char text[16] = {};
  GetWindowTextA(field, text, sizeof text);
  EXPECT_STREQ(text, "1");
  VokaAgentTypeText("3");
  VokaAgentKey(VK_RETURN, true);
  VokaAgentKey(VK_RETURN, false);
  Pump();
  // A plain single-line edit answers the Enter character with a beep of its own, so an unchanged
  // count shows that the box took the key before the edit could.
  EXPECT_EQ(VokaMessageBeepCount(), beeps + 1) << "Enter is taken without a beep";
  EXPECT_EQ(box1->GetText("CursorIndex"), "3");
}

TEST_F(ContainerNavigation, TheLastButtonOfALevelBelowTheRecordsMovesToItsLastEntry) {
  database_ = Scratch("levels.db");
  ASSERT_TRUE(MakeLevelDatabase(database_));
  PlaceDb();
  PlacedControl* box1 = PlaceBox("Box1", "ID");
  // The path names NAME below the cursor field PREP, so this box steps through the entries inside
  // one record while Box1 stays on the record. ParentOfName on Box1 ties the two together.
  PlacedControl* box2 = PlaceBox("Box2", "PREP>NAME");
  ASSERT_EQ(box1->PutText("ParentOfName", "Box2"), S_OK);
  ASSERT_EQ(box2->PutLong("NavigationButtons", 3), S_OK);
  HWND w = Shown(box2, RECT{20, 20, 320, 80});
  ASSERT_TRUE(Search("ID = 1"));
  EXPECT_EQ(box2->GetText("DisplayString"), "N1");
  EXPECT_EQ(box2->GetText("TotRecords"), "-1");  // not counted yet
  // The button has to find the end without a known total, which still reads -1. Record 1 holds N1
  // to N3, so the cursor lands on entry 3.
  Press(w, kLast);
  EXPECT_EQ(box2->GetText("DisplayString"), "N3");
  EXPECT_EQ(box2->GetText("CursorIndex"), "3");
  EXPECT_FALSE(Enabled(w, kNext));
}

TEST_F(ContainerNavigation, AStandaloneBarGivesItsBoxTheBarsSize) {
  UseCollection();
  PlaceDb();
  PlacedControl* box = PlaceBox("Box1", "ID");
  ASSERT_EQ(box->PutLong("NavigationButtons", 1), S_OK);
  // Asks for 400 by 200 pixels with a bar that has no content beside it. The checks only bound the
  // result, under 400 wide and between 10 and 60 high, since the exact size is the bar's own.
  HWND w = Shown(box, RECT{20, 20, 420, 220});
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_LT(r.right - r.left, 400);
  EXPECT_LT(r.bottom - r.top, 60);
  EXPECT_GT(r.bottom - r.top, 10);
  // The bar's buttons lie inside the box.
  RECT last;
  GetWindowRect(GetDlgItem(w, kLast), &last);
  EXPECT_LE(last.right, r.right + 1);
  // A box with its content keeps the size it was given.
  PlacedControl* other = PlaceBox("Box2", "ID");
  HWND w2 = Shown(other, RECT{20, 100, 320, 160});
  GetWindowRect(w2, &r);
  // These are the sizes asked for: 320 - 20 is 300 wide and 160 - 100 is 60 high.
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 60);
}

// Keeps the text records in drawing order, so front() is the first text drawn. The tests below use
// that to tell which line a picture starts with.
std::vector<std::string> TextsDrawn(std::vector<VokaDrawRecord> records) {
  std::vector<std::string> texts;
  for (const VokaDrawRecord& d : records)
    if (d.kind == VOKA_DRAW_TEXT) texts.push_back(d.text);
  return texts;
}

TEST_F(ContainerNavigation, PrintingDrawsTheContentAloneAndTheCachePictureStartsAtTheTop) {
  form_->SetUserMode(true);
  PlacedControl* box = form_->Place("QELBox.QelBoxCtrl.1", "Box1");
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->PutLong("NavigationButtons", 3), S_OK);
  ASSERT_EQ(box->PutBool("AllowScrollBars", true), S_OK);
  std::string lines;
  for (int i = 1; i <= 12; ++i) lines += "line" + std::to_string(i) + "\n";
  // Thirteen lines do not fit in a box 80 pixels high, so there is something to scroll.
  lines += "last";
  ASSERT_EQ(box->PutText("Data", lines), S_OK);
  HWND w = Shown(box, RECT{20, 20, 320, 100});

  // Printing does not draw on a window, so the recorder is started with 0. The on-screen check at
  // the end of the test passes the box's window instead.
  VokaDrawRecorderStart(0);
  std::string file;
  ASSERT_EQ(window_->Print(box, RECT{0, 0, 300, 400}, &file), S_OK);
  VokaDrawRecorderStop();
  EXPECT_FALSE(file.empty());
  std::vector<std::string> printed = TextsDrawn(VokaDrawRecorderTake());
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.front(), "line1");
  // The navigation bar's counter contains "of ", and none of the data lines do, so a match could
  // only mean that the bar was printed along with the text.
  for (const std::string& t : printed) EXPECT_EQ(t.find("of "), std::string::npos) << "the counter: " << t;

  // Scrolled down, the cache picture still shows the first line first, and
  // the box stays scrolled.
  HWND bar = GetDlgItem(w, 9999);
  ASSERT_NE(bar, HWND(0));
  // Sends what a scroll bar control sends to its parent: the message goes to the box, with the
  // bar's handle as the last argument. Two steps down move the first line out of view.
  SendMessageA(w, WM_VSCROLL, SB_LINEDOWN, static_cast<LPARAM>(bar));
  SendMessageA(w, WM_VSCROLL, SB_LINEDOWN, static_cast<LPARAM>(bar));
  const int position = GetScrollPos(bar, SB_CTL);
  ASSERT_GT(position, 0);
  HMETAFILE picture = 0;
  ASSERT_EQ(window_->Snapshot(box, RECT{0, 0, 300, 80}, &picture), S_OK);
  // Drawing the picture from the top must not disturb the user's place, so the position has to be
  // the same after the snapshot as before it.
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), position);
  HDC screen = GetDC(0);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bits = CreateCompatibleBitmap(screen, 300, 80);
  HGDIOBJ old = SelectObject(mem, bits);
  VokaDrawRecorderStart(0);
  // The snapshot is a metafile, so its text reaches the recorder only when it is played. A memory
  // bitmap of the picture's size serves as the target.
  PlayMetaFile(mem, picture);
  VokaDrawRecorderStop();
  std::vector<std::string> cached = TextsDrawn(VokaDrawRecorderTake());
  ASSERT_FALSE(cached.empty());
  EXPECT_EQ(cached.front(), "line1");
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(mem, old);
  DeleteObject(bits);
  DeleteDC(mem);
  ReleaseDC(0, screen);
  DeleteMetaFile(picture);
  // The window still shows the scrolled text.
  VokaDrawRecorderStart(w);
  Paint();
  VokaDrawRecorderStop();
  std::vector<std::string> painted = TextsDrawn(VokaDrawRecorderTake());
  ASSERT_FALSE(painted.empty());
  EXPECT_NE(painted.front(), "line1");
}

TEST_F(ContainerNavigation, ColourBorderAndScrollBarsChangeOnAShownBox) {
  PlacedControl* box = form_->Place("QELBox.QelBoxCtrl.1", "Box1");
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->PutLong("NavigationButtons", 3), S_OK);
  std::string lines;
  for (int i = 1; i <= 12; ++i) lines += "line" + std::to_string(i) + "\n";
  ASSERT_EQ(box->PutText("Data", lines), S_OK);
  HWND w = Shown(box, RECT{20, 20, 320, 100});
  auto pixel = [w]() {
    HDC dc = GetDC(w);
    // The point lies halfway across a box 300 pixels wide, to the right of the short lines and
    // near the top, so it reads the background and not text.
    COLORREF c = GetPixel(dc, 150, 3);
    ReleaseDC(w, dc);
    return c;
  };
  EXPECT_EQ(box->GetText("hWnd"), std::to_string(w));
  ASSERT_EQ(box->PutLong("BackColor", 0x0000FF), S_OK);  // red
  Paint();
  EXPECT_EQ(pixel(), COLORREF(0x0000FF));
  // A COLORREF holds red in its low byte. Green sits in the middle and reads the same in either
  // byte order, so the red value above is the one that would reveal swapped bytes.
  ASSERT_EQ(box->PutLong("BackColor", 0x00FF00), S_OK);
  Paint();
  EXPECT_EQ(pixel(), COLORREF(0x00FF00));

  // A border: the frame is drawn, the bar made again inside it.
  RECT before;
  GetClientRect(w, &before);
  ASSERT_EQ(box->PutLong("BorderStyle", 1), S_OK);
  Paint();
  EXPECT_NE(GetWindowLongPtrA(w, GWL_STYLE) & WS_BORDER, 0);
  RECT after;
  GetClientRect(w, &after);
  EXPECT_LT(after.right, before.right);
  // The button is looked up again because the bar is rebuilt when the border changes, and a handle
  // from before would be out of date.
  HWND next = GetDlgItem(w, kNext);
  ASSERT_NE(next, HWND(0));
  RECT b;
  GetWindowRect(next, &b);
  // Window rectangle 0 stands for the screen, so this converts the button's corners to the box's
  // client coordinates, treating the RECT as two points.
  MapWindowPoints(0, w, reinterpret_cast<POINT*>(&b), 2);
  EXPECT_LE(b.bottom, after.bottom + 1);
  ASSERT_EQ(box->PutLong("BorderStyle", 0), S_OK);
  Paint();
  EXPECT_EQ(GetWindowLongPtrA(w, GWL_STYLE) & WS_BORDER, 0);

  // Scroll bars come and go with AllowScrollBars on the shown box.
  auto barShown = [w]() {
    HWND bar = GetDlgItem(w, 9999);
    return bar != 0 && IsWindowVisible(bar) != 0;
  };
  // Twelve lines are too many for the box, yet no bar shows, because the property and not the
  // length of the text decides whether a bar may appear.
  EXPECT_FALSE(barShown());
  ASSERT_EQ(box->PutBool("AllowScrollBars", true), S_OK);
  Paint();
  EXPECT_TRUE(barShown());
  ASSERT_EQ(box->PutBool("AllowScrollBars", false), S_OK);
  Paint();
  EXPECT_FALSE(barShown());
}

// A new box takes the system's scroll bar width; its vertical bar is one
// pixel wider, reaching over the box's right edge.
TEST_F(ContainerNavigation, ANewBoxsScrollBarIsAsWideAsTheSystemsOne) {
  PlacedControl* box = form_->Place("QELBox.QelBoxCtrl.1", "Box1");
  ASSERT_NE(box, nullptr);
  const int system = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_EQ(box->GetText("ScrollBarWidth"), std::to_string(system));
  ASSERT_EQ(box->PutBool("AllowScrollBars", true), S_OK);
  std::string lines;
  for (int i = 1; i <= 12; ++i) lines += "line" + std::to_string(i) + "\n";
  ASSERT_EQ(box->PutText("Data", lines), S_OK);
  HWND w = Shown(box, RECT{20, 20, 320, 100});
  HWND bar = GetDlgItem(w, 9999);
  ASSERT_TRUE(bar != 0 && IsWindowVisible(bar));
  RECT r;
  GetWindowRect(bar, &r);
  EXPECT_EQ(r.right - r.left, system + 1);

  // A line wider than the box brings the horizontal bar: a container finds
  // each bar under its own id.
  ASSERT_EQ(box->PutBool("TextWrap", false), S_OK);
  // With wrapping on, the run of 200 letters could be broken into lines that fit. Wrapping is off,
  // so it sticks out and needs the horizontal bar.
  ASSERT_EQ(box->PutText("Data", lines + std::string(200, 'w') + "\n"), S_OK);
  Paint();
  HWND vertical = GetDlgItem(w, 9999), horizontal = GetDlgItem(w, 9998);
  ASSERT_TRUE(vertical != 0 && horizontal != 0 && vertical != horizontal);
  EXPECT_TRUE(IsWindowVisible(horizontal));
  // SBS_VERT is a real style bit while its horizontal counterpart is 0, so a horizontal bar can
  // only be recognised by the missing bit.
  EXPECT_EQ(GetWindowLongPtrA(vertical, GWL_STYLE) & SBS_VERT, SBS_VERT);
  EXPECT_EQ(GetWindowLongPtrA(horizontal, GWL_STYLE) & SBS_VERT, 0);
}

TEST_F(ContainerNavigation, ALoadedSetBringsItsScrollBarsAndItsStandaloneBar) {
  PlacedControl* box = form_->Place("QELBox.QelBoxCtrl.1", "Box1");
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->PutBool("AllowScrollBars", true), S_OK);
  std::vector<uint8_t> scrolling;
  ASSERT_EQ(box->Save(&scrolling), S_OK);
  // Set after the first save, so the first property set carries the scroll bars alone and the
  // second carries the vertical stand-alone bar as well.
  ASSERT_EQ(box->PutLong("NavigationButtons", 2), S_OK);
  std::vector<uint8_t> standalone;
  ASSERT_EQ(box->Save(&standalone), S_OK);
  form_->RemoveAll();

  box = form_->PlaceSaved("QELBox.QelBoxCtrl.1", "Box1", scrolling);
  ASSERT_NE(box, nullptr);
  std::string lines;
  for (int i = 1; i <= 12; ++i) lines += "line" + std::to_string(i) + "\n";
  ASSERT_EQ(box->PutText("Data", lines), S_OK);
  HWND w = Shown(box, RECT{20, 20, 320, 100});
  HWND bar = GetDlgItem(w, 9999);
  EXPECT_TRUE(bar != 0 && IsWindowVisible(bar));
  EXPECT_EQ(box->GetText("AllowScrollBars"), "True");

  PlacedControl* bar2 = form_->PlaceSaved("QELBox.QelBoxCtrl.1", "Box2", standalone);
  ASSERT_NE(bar2, nullptr);
  HWND w2 = Shown(bar2, RECT{20, 120, 420, 320});
  RECT r;
  GetWindowRect(w2, &r);
  EXPECT_LT(r.right - r.left, 60);  // a vertical bar: narrow and tall
  EXPECT_GT(r.bottom - r.top, r.right - r.left);
}

TEST_F(ContainerNavigation, ARenamedControlIsFoundUnderItsNewName) {
  UseCollection();
  PlaceDb();
  PlaceBox("Box1", "ID");
  ASSERT_EQ(form_->Rename("Box1", "First"), S_OK);
  ASSERT_EQ(form_->Rename("DB1", "Base"), S_OK);
  PlacedControl* box = form_->Find("First");
  // The links between controls are names kept as property text, so both ends are written again
  // with the new names before the search.
  ASSERT_EQ(form_->Find("Base")->PutText("DataControlName", "First"), S_OK);
  ASSERT_EQ(box->PutText("DBControlName", "Base"), S_OK);
  PlacedControl* db = form_->Find("Base");
  ASSERT_EQ(db->PutText("QueryString", "ID = 2"), S_OK);
  VARIANT result;
  ASSERT_EQ(db->Call("Search", nullptr, 0, &result), S_OK);
  VariantClear(&result);
  EXPECT_EQ(box->GetText("DisplayString"), "2");
  EXPECT_EQ(box->GetText("Name"), "First");
}

TEST_F(ContainerNavigation, TheDatabaseControlsPropertiesVerbShowsItsPageAndAppliesIt) {
  UseCollection();
  form_->SetUserMode(false);
  PlacedControl* db = PlaceDb();
  ASSERT_NE(db, nullptr);
  const std::string other = Scratch("other.db");
  bool nameLocked = false, seen = false;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "QEL Database Control Properties", [&](HWND frame) {
    for (HWND page = GetWindow(frame, GW_CHILD); page != 0; page = GetWindow(page, GW_HWNDNEXT)) {
      // The frame has other children than the page, and only the page holds control 205. On it 205
      // is the database, 208 the data control's name, 209 the control's own name and 213 the
      // filter check box.
      if (GetDlgItem(page, 205) == 0) continue;
      seen = true;
      nameLocked = IsWindowEnabled(GetDlgItem(page, 209)) == 0;
      SetDlgItemTextA(page, 205, other.c_str());
      SetDlgItemTextA(page, 208, "First");
      // BM_SETCHECK sends the page no click notice, so the page has to read the box's state when
      // OK is pressed.
      SendDlgItemMessageA(page, 213, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    SendMessageA(frame, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(db->ShowProperties(), S_OK);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(nameLocked) << "the container names the control";
  EXPECT_EQ(db->GetText("Database"), other);
  EXPECT_EQ(db->GetText("DataControlName"), "First");
  EXPECT_EQ(db->GetText("Filter"), "False");
  // From the container's script; cancelled, the page changes nothing.
  VokaAgentWhenWindow("#32770", "QEL Database Control Properties", [&](HWND frame) {
    for (HWND page = GetWindow(frame, GW_CHILD); page != 0; page = GetWindow(page, GW_HWNDNEXT))
      if (GetDlgItem(page, 205) != 0) SetDlgItemTextA(page, 205, "ignored.db");
    SendMessageA(frame, WM_COMMAND, IDCANCEL, 0);
  });
  ContainerScript script(form_.get(), stderr);
  EXPECT_TRUE(script.Run("properties DB1"));
  EXPECT_EQ(db->GetText("Database"), other);
}

TEST_F(ContainerNavigation, AnEditableTextBoxPutsItsEditMenuOnTheFormWhileItIsActive) {
  UseCollection();
  PlaceDb();
  PlacedControl* box = PlaceBox("Box1", "SOURCE");
  ASSERT_EQ(box->PutBool("EnableDataEdit", true), S_OK);
  ASSERT_TRUE(Search("ID = 2"));
  HWND w = Shown(box, RECT{20, 20, 320, 80});
  HMENU bar = GetMenu(window_->Window());
  ASSERT_NE(bar, HMENU(0)) << "the box's Edit menu on the form";
  // Editing: the text editor opens on a double click.
  ASSERT_TRUE(VokaAgentDoubleClick(w, 20, 10, VOKA_BUTTON_LEFT));
  Pump();
  // Id 999 is the text editor here, in a box without a navigation bar. In the bar tests the same
  // number is the Next button, so the id alone does not tell which window was found.
  HWND editor = GetDlgItem(w, 999);
  ASSERT_NE(editor, HWND(0));
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  // Six bytes hold "typed" and the terminator that CF_TEXT requires. Once SetClipboardData has
  // taken the block it belongs to the system, so the test does not free it.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 6);
  memcpy(GlobalLock(block), "typed", 6);
  GlobalUnlock(block);
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
  // Alt+E opens the form's Edit menu: with no selection in the editor Copy
  // is off, Paste is on and goes to the editor.
  bool copyOff = false, pasted = false;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32768", nullptr, [&](HWND t) {
    // A greyed item cannot be chosen, and the refused choice is what sets copyOff. The menu stays
    // open after it, so Paste can be chosen in the same callback.
    copyOff = !VokaMenuChoose(t, 57634);
    pasted = VokaMenuChoose(t, 57637) != 0;
  });
  SetFocus(editor);
  // Puts the caret at the start with nothing selected: that turns Copy off and makes the pasted
  // text land before the field's "samples".
  SendMessageA(editor, EM_SETSEL, 0, 0);
  ASSERT_TRUE(IsWindow(editor)) << "before the menu";
  VokaAgentKey(VK_MENU, true);
  VokaAgentKey('E', true);
  VokaAgentKey('E', false);
  VokaAgentKey(VK_MENU, false);
  Pump();
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_TRUE(copyOff);
  EXPECT_TRUE(pasted);
  ASSERT_TRUE(IsWindow(editor)) << "shown: " << box->GetText("DisplayString");
  char text[64] = {};
  GetWindowTextA(editor, text, sizeof text);
  EXPECT_EQ(std::string(text), "typedsamples");
  // F10, or Alt pressed alone, selects the form's menu bar: the edit stays
  // open, and Enter opens the Edit menu, whose Paste reaches the editor.
  for (UINT key : {VK_F10, VK_MENU}) {
    pasted = false;
    // The two keys are queued here and run during the Pump below, once the editor has the focus.
    // Selecting the menu bar starts a menu loop that does not return until the menu ends, so an
    // Enter sent by the following statements would come too late.
    for (UINT step : {key, static_cast<UINT>(VK_RETURN)})
      VokaAgentAddStep([step] {
        VokaAgentKey(step, true);
        VokaAgentKey(step, false);
      });
    VokaAgentWhenWindow("#32768", nullptr, [&](HWND t) { pasted = VokaMenuChoose(t, 57637) != 0; });
    SetFocus(editor);
    Pump();
    EXPECT_EQ(VokaAgentPendingSteps(), 0u);
    ASSERT_TRUE(IsWindow(editor)) << key;
    EXPECT_TRUE(pasted) << key;
    EXPECT_EQ(GetFocus(), editor) << key;
  }
  GetWindowTextA(editor, text, sizeof text);
  // One paste through Alt+E, one after F10 and one after Alt alone. The caret moves behind each
  // pasted word, so the three stand in a row before the record's text.
  EXPECT_EQ(std::string(text), "typedtypedtypedsamples");
  // Hidden, the box takes its menu away again.
  IOleObject* object = nullptr;
  ASSERT_EQ(box->Dispatch()->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)), S_OK);
  // Verb -3 is OLEIVERB_HIDE. The interface from QueryInterface carries its own reference, which
  // is released right after.
  EXPECT_EQ(object->DoVerb(-3, nullptr, 0, nullptr), S_OK);
  object->Release();
  EXPECT_EQ(GetMenu(window_->Window()), HMENU(0));
}

// The form's object menu lists each control's verbs; Properties shows the
// control's pages, Edit opens a text box's editor. While the form shows a
// modal dialog of its own the boxes on it take no clicks.
TEST_F(ContainerNavigation, TheListedVerbsRunAndAModalFormLocksItsBoxes) {
  UseCollection();
  PlacedControl* db = PlaceDb();
  PlacedControl* box = PlaceBox("Box1", "SOURCE");
  ASSERT_EQ(box->PutBool("EnableDataEdit", true), S_OK);
  ASSERT_TRUE(Search("ID = 2"));
  HWND w = Shown(box, RECT{20, 20, 320, 80});
  using Verb = std::pair<LONG, std::string>;
  // The numbers are the ones the verbs are run by further down: 0 opens the editor, 1 shows the
  // property pages.
  const std::vector<Verb> listed = {{0, "&Edit..."}, {1, "&Properties..."}};
  for (PlacedControl* c : {db, box}) {
    std::vector<Verb> verbs;
    ASSERT_TRUE(window_->Verbs(c, &verbs)) << c->Name();
    EXPECT_EQ(verbs, listed) << c->Name();
  }

  ContainerScript script(form_.get(), stderr);
  ASSERT_TRUE(script.Run("modal on"));
  EXPECT_FALSE(IsWindowEnabled(w));
  form_->ClearEvents();
  // The result is not asserted, since a click on a disabled window is not expected to arrive. What
  // counts is that no event of Box1 follows.
  VokaAgentClick(w, 20, 10, VOKA_BUTTON_LEFT);
  Pump();
  EXPECT_EQ(EventsOf("Box1"), std::vector<std::string>{});
  ASSERT_TRUE(script.Run("modal off"));
  EXPECT_TRUE(IsWindowEnabled(w));
  ASSERT_TRUE(VokaAgentClick(w, 20, 10, VOKA_BUTTON_LEFT));
  Pump();
  EXPECT_FALSE(EventsOf("Box1").empty());

  VokaTestAgentEnable(true);
  std::vector<std::string> frames;
  for (const char* title : {"QEL Database Control Properties", "QEL Form Box Control Properties"})
    VokaAgentWhenWindow("#32770", title, [&frames, title](HWND frame) {
      frames.push_back(title);
      SendMessageA(frame, WM_COMMAND, IDCANCEL, 0);
    });
  EXPECT_TRUE(script.Run("verb DB1 1"));
  EXPECT_EQ(window_->RunVerb(box, 1), S_OK);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(frames, (std::vector<std::string>{"QEL Database Control Properties", "QEL Form Box Control Properties"}));

  EXPECT_EQ(GetDlgItem(w, 999), HWND(0));
  EXPECT_EQ(window_->RunVerb(box, 0), S_OK);
  HWND editor = GetDlgItem(w, 999);
  ASSERT_NE(editor, HWND(0)) << "the text editor";
  char text[64] = {};
  GetWindowTextA(editor, text, sizeof text);
  EXPECT_EQ(std::string(text), "samples");
}

// A structure box draws its record's picture, and a press on the picture
// names the atom under the mouse in the container's events; a press where
// the picture has nothing names nothing.
TEST_F(ContainerNavigation, APressOnAStructurePictureNamesTheAtomUnderIt) {
  UseCollection();
  PlaceDb();
  PlacedControl* box = PlaceBox("Box1", "MOL");
  // 0 is the first of the scale choices, Fit Box. The structure then fills the box, which gives
  // the grid of presses below a good chance to meet an atom.
  ASSERT_EQ(box->PutLong("ScaleType", 0), S_OK);
  ASSERT_TRUE(Search("ID = 2"));
  HWND w = Shown(box, RECT{20, 20, 220, 140});
  RECT client{};
  GetClientRect(w, &client);
  form_->ClearEvents();
  std::vector<std::pair<int, int>> named;  // object id and type of each press
  // Presses every fourth pixel, row by row from (2, 2). With a client area of 200 by 120 that
  // makes 50 by 30, or 1500 presses. The order matters: the first recorded press is the top-left
  // corner, which the last check relies on.
  for (int y = 2; y < client.bottom; y += 4)
    for (int x = 2; x < client.right; x += 4) {
      ASSERT_TRUE(VokaAgentClick(w, x, y, VOKA_BUTTON_LEFT));
      Pump();
    }
  for (const EventRecord& e : form_->Events()) {
    if (e.event != "ButtonDown") continue;
    // ButtonDown carries six arguments, and the last two are the object's id and its type. Type 33
    // is an atom, and a press on nothing gives 0 for both.
    ASSERT_EQ(e.args.size(), 6u);
    named.emplace_back(std::stoi(e.args[4]), std::stoi(e.args[5]));
  }
  ASSERT_FALSE(named.empty());
  const auto atom = std::find_if(named.begin(), named.end(), [](const auto& n) { return n.second == 33; });
  ASSERT_NE(atom, named.end()) << "some press lands on an atom";
  EXPECT_GT(atom->first, 0);
  EXPECT_EQ(named.front(), std::make_pair(0, 0)) << "the top-left corner holds no object";
}

// The General page lists the fields of the database its database control
// names: indented by level, a cursor field's children under it. A name
// that finds no control leaves the list empty until it is corrected.
// Choosing a field shows and applies its shortest path name.
TEST_F(ContainerNavigation, TheGeneralPageListsTheFieldsOfItsDatabaseControlsDatabase) {
  database_ = Scratch("levels.db");
  ASSERT_TRUE(MakeLevelDatabase(database_));
  form_->SetUserMode(false);  // the form in design
  PlaceDb();
  PlacedControl* box = PlaceBox("Box1", "ID");
  // Starts from a name that matches no control, so the field list must be empty when the page
  // opens and can only fill through the correction.
  ASSERT_EQ(box->PutText("DBControlName", "Nowhere"), S_OK);
  auto items = ComboItems;
  std::vector<std::string> before, after, reopened;
  std::string shown;
  int selected = -1;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "QEL Form Box Control Properties", [&](HWND frame) {
    HWND page = 0;
    for (HWND c = GetWindow(frame, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT))
      if (GetDlgItem(c, 203) != 0 && GetDlgItem(c, 209) != 0) page = c;
    ASSERT_NE(page, HWND(0));
    HWND combo = GetDlgItem(page, 203);
    before = items(combo);
    // The user corrects the control's name and leaves the edit.
    HWND edit = GetDlgItem(page, 209);
    SetFocus(edit);
    SetWindowTextA(edit, "DB1");
    // Moving the focus away is what makes the page take the new name and refill the list. This
    // happens within the call, so the entries can be read on the next line.
    SetFocus(combo);
    after = items(combo);
    selected = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
    // NAME chosen from the dropped list.
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // Entry 3 is NAME, counted from 0 after Root, ID and PREP. CB_SETCURSEL sends no selection
    // notice by itself, so the list is opened before and closed after, as a user would do.
    SendMessageA(combo, CB_SETCURSEL, 3, 0);
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    char text[64] = {};
    GetWindowTextA(combo, text, sizeof text);
    shown = text;
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    reopened = items(combo);
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    SendMessageA(frame, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(box->ShowProperties(), S_OK);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(before, std::vector<std::string>{});
  EXPECT_EQ(after, (std::vector<std::string>{"Root", "   ID", "   PREP", "      NAME"}));
  EXPECT_EQ(selected, 1) << "the box's own field";
  // Just one field of this database is called NAME, so the bare name is already its shortest path
  // and PREP is not needed.
  EXPECT_EQ(shown, "NAME");
  EXPECT_EQ(reopened, after) << "the chosen item shows its indented name again";
  EXPECT_EQ(box->GetText("FieldName"), "NAME");
  EXPECT_EQ(box->GetText("DBControlName"), "DB1");
}

// The database control's login dialog against the real core: the chosen
// database opens, and the dialog remembers it for the user, so the next
// time its list offers it.
TEST_F(ContainerNavigation, TheLoginDialogOpensTheChosenDatabaseAndOffersItNextTime) {
  UseCollection();
  PlacedControl* db = form_->Place("QELDB.QELDBControl.1", "DB1");
  ASSERT_NE(db, nullptr);
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", nullptr, [this](HWND d) {
    // Control 1042 is the dialog's database combo box. Its text is set directly, so the path does
    // not have to be in the list yet.
    SetWindowTextA(GetDlgItem(d, 1042), database_.c_str());
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(db->Call("ShowLoginDialog", nullptr, 0, nullptr), S_OK);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_GE(std::stoi(db->GetText("DBID")), 1);

  std::vector<std::string> offered;
  std::string shown;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    HWND list = GetDlgItem(d, 1042);
    offered = ComboItems(list);
    char text[512] = {};
    GetWindowTextA(list, text, sizeof text);
    shown = text;
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  ASSERT_EQ(db->Call("ShowLoginDialog", nullptr, 0, nullptr), S_OK);
  EXPECT_EQ(VokaAgentFailures(), 0);
  // The comparison is exact, so the remembered list has to start empty for this test and hold one
  // entry after the first dialog.
  EXPECT_EQ(offered, std::vector<std::string>{database_});
  EXPECT_EQ(shown, database_) << "the last database chosen";
}

// A database chosen in the login dialog that does not open: the core says
// why and the control fires HostError; no database is held.
TEST_F(ContainerNavigation, ADatabaseChosenInTheLoginDialogThatDoesNotOpenIsAHostError) {
  UseCollection();
  PlacedControl* db = form_->Place("QELDB.QELDBControl.1", "DB1");
  ASSERT_NE(db, nullptr);
  const std::string missing = database_ + ".gone";
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", nullptr, [&missing](HWND d) {
    SetWindowTextA(GetDlgItem(d, 1042), missing.c_str());
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  form_->ClearEvents();
  ASSERT_EQ(db->Call("ShowLoginDialog", nullptr, 0, nullptr), S_OK);
  EXPECT_EQ(VokaAgentFailures(), 0);
  std::vector<std::string> lines;
  // Reduces an event to its name, with the third argument added when there are exactly three.
  // Progress thus shows its message as "Progress:" and the text, while HostError stays a bare
  // name.
  for (const EventRecord& e : form_->Events()) lines.push_back(e.event + (e.args.size() == 3 ? ":" + e.args[2] : ""));
  ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0].rfind("Progress:", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(missing), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], "HostError");
  EXPECT_LT(std::stoi(db->GetText("DBID")), 1);
}

// A box loaded with DeferExternalLinking on is found by name only from its
// first paint: a search before it fills nothing, one after it the box.
TEST_F(ContainerNavigation, ADeferredBoxLinksAtItsFirstPaint) {
  UseCollection();
  PlaceDb();
  PlacedControl* box = PlaceBox("Box1", "ID");
  ASSERT_EQ(box->PutBool("DeferExternalLinking", true), S_OK);
  std::vector<uint8_t> saved;
  // The setting matters while a box is being loaded, so the box is saved, removed and placed again
  // from the saved set.
  ASSERT_EQ(box->Save(&saved), S_OK);
  form_->Remove("Box1");
  box = form_->PlaceSaved("QELBox.QelBoxCtrl.1", "Box1", saved);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(Search("ID = 2"));
  EXPECT_EQ(box->GetText("DisplayString"), "") << "not linked before its paint";
  Shown(box, RECT{20, 20, 220, 60});
  // Painting links the box but does not fill it, so another search is needed. It asks for a
  // different record so that the value can only come from this search.
  ASSERT_TRUE(Search("ID = 3"));
  EXPECT_EQ(box->GetText("DisplayString"), "3");
}

TEST_F(ContainerNavigation, APropertyBrowserListsAndSetsTheEnumeratedValues) {
  ASSERT_NE(form_->Place("QELBox.QelBoxCtrl.1", "Box1"), nullptr);
  char* text = nullptr;
  size_t size = 0;
  // The stream sets text and size for good when it is closed, so the log is copied after fclose
  // and before the buffer is freed.
  FILE* out = open_memstream(&text, &size);
  ContainerScript script(form_.get(), out);
  // The script goes on after a line that fails: the log has to hold the errors of both bad lines,
  // and the result is false because of them.
  const bool ok = script.RunAll("set Box1 ScaleType 3\n"
                                "choices Box1 ScaleType\n"
                                "choose Box1 NavigationButtons \"Vertical, Top/Right\"\n"
                                "get Box1 NavigationButtons\n"
                                "choose Box1 Hydrogens Sometimes\n"
                                "choices Box1 FieldName\n");
  fclose(out);
  const std::string log(text, size);
  free(text);
  EXPECT_FALSE(ok) << "the last two lines fail";
  EXPECT_NE(log.find("Box1.ScaleType = Std Bond [Fit Box, If Needed, As Drawn, Std Bond]"), std::string::npos) << log;
  EXPECT_NE(log.find("Box1.NavigationButtons = 10"), std::string::npos) << log;
  EXPECT_NE(log.find("error: choose Box1.Hydrogens"), std::string::npos) << log;
  EXPECT_NE(log.find("error: no choices for Box1.FieldName"), std::string::npos) << log;
}

TEST_F(ContainerNavigation, TheDatabaseControlDrawsItsDatabaseAtDesignTime) {
  UseCollection();
  form_->SetUserMode(false);
  PlacedControl* db = PlaceDb();
  ASSERT_NE(db, nullptr);
  VokaDrawRecorderStart(0);
  std::string file;
  ASSERT_EQ(window_->Print(db, RECT{0, 0, 200, 30}, &file), S_OK);
  VokaDrawRecorderStop();
  std::vector<std::string> texts = TextsDrawn(VokaDrawRecorderTake());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], database_);
  // On the form at design time: the form draws it, and draws it again when
  // its database changes.
  ASSERT_EQ(window_->Show(db, RECT{10, 10, 310, 40}), S_OK);
  VokaDrawRecorderStart(window_->Window());
  Paint();
  VokaDrawRecorderStop();
  texts = TextsDrawn(VokaDrawRecorderTake());
  // Recording the form's window also catches its caption. That text is taken out, and the second
  // check for emptiness makes sure the control itself drew something.
  ASSERT_FALSE(texts.empty());
  texts.erase(std::remove(texts.begin(), texts.end(), "VOKA Test Container"), texts.end());  // the caption
  ASSERT_FALSE(texts.empty());
  for (const std::string& t : texts) EXPECT_EQ(t, database_);
  const std::string other = Scratch("other.db");
  ASSERT_EQ(db->PutText("Database", other), S_OK);
  RECT dirty{};
  // Checks that the new database name alone marked the form for repainting. Calling Paint here
  // would invalidate everything and hide a control that had asked for nothing.
  EXPECT_TRUE(GetUpdateRect(window_->Window(), &dirty, FALSE));
  VokaDrawRecorderStart(window_->Window());
  // Repaints only what is already marked, so the new path can appear only through the control's
  // own request.
  UpdateWindow(window_->Window());
  Pump();
  VokaDrawRecorderStop();
  texts = TextsDrawn(VokaDrawRecorderTake());
  ASSERT_FALSE(texts.empty());
  texts.erase(std::remove(texts.begin(), texts.end(), "VOKA Test Container"), texts.end());
  ASSERT_FALSE(texts.empty());
  for (const std::string& t : texts) EXPECT_EQ(t, other);
}

}  // namespace
}  // namespace testcontainer
