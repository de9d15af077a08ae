// Drags between form boxes shown on the container's form against the real
// core: the container takes each box's drop target through QueryInterface
// and registers it for the box's window (the box does not register itself),
// and the agent's mouse drags from a box that allows drags. Text lands in a
// text box (as its value with AutoPaste, as an event without), a structure's
// picture is carried but stored nowhere, and a drag without Ctrl or ended by
// Escape changes nothing.
#include "devtools/testcontainer/container_form.h"
#include "devtools/testcontainer/sample_database.h"
#include "devtools/testcontainer/test_container.h"
#include "devtools/testcontainer/tests/form_fixture.h"
#include "platform/drag_drop.h"
#include "platform/test_agent.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace testcontainer {
namespace {

class ContainerDrag : public FormWithModules {
 protected:
  void SetUp() override {
    FormWithModules::SetUp();
    window_ = std::make_unique<ContainerForm>();
    database_ = Scratch("collection.db");
    std::string error;
    ASSERT_TRUE(MakeDatabaseFromSDFile(database_, VOKA_SOURCE_ROOT "/samples/collection.sdf", &error)) << error;
    PlacedControl* db = form_->Place("QELDB.QELDBControl.1", "DB1");
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(db->PutText("Database", database_), S_OK);
    ASSERT_EQ(db->PutText("DataControlName", "From"), S_OK);
  }
  void TearDown() override {
    for (HWND w : registered_) RevokeDragDrop(w);
    window_.reset();
    FormWithModules::TearDown();
  }
  PlacedControl* PlaceBox(const char* name, const char* field) { return PlaceBoundBox(form_.get(), name, field); }
  // The box's window on the form, its drop target registered for it the
  // way a form that accepts drops does.
  HWND ShownAcceptingDrops(PlacedControl* box, const RECT& r) {
    EXPECT_EQ(window_->Show(box, r), S_OK);
    const RECT at = window_->Placement(box);
    HWND w = ChildWindowFromPoint(window_->Window(), POINT{at.left + 1, at.top + 1});
    EXPECT_NE(w, window_->Window());
    IDropTarget* target = nullptr;
    EXPECT_EQ(box->Dispatch()->QueryInterface(IID_IDropTarget, reinterpret_cast<void**>(&target)), S_OK);
    if (target != nullptr) {
      EXPECT_EQ(RegisterDragDrop(w, target), S_OK);
      registered_.push_back(w);
      target->Release();  // the registration holds its own reference
    }
    PumpMessages();
    return w;
  }
  bool Search(const char* query) { return SearchDb1(form_.get(), query); }
  // A press in from, a move out of the start square, a move onto to and a
  // release there; Escape pressed over the target before the release when
  // asked. Each drag comes a second after the last, so that its press is
  // no double click.
  static void Drag(HWND from, HWND to, bool control, bool escape = false) {
    VokaTestAgentEnable(true);
    VokaAgentAdvanceClock(1000);
    if (control) VokaAgentKey(VK_CONTROL, true);
    VokaAgentAddStep([from] { VokaAgentMouseDown(from, 30, 20, VOKA_BUTTON_LEFT); });
    VokaAgentAddStep([from] { VokaAgentMouseMove(from, 40, 26); });
    VokaAgentAddStep([to] { VokaAgentMouseMove(to, 30, 20); });
    if (escape) VokaAgentAddStep([] { VokaAgentKey(VK_ESCAPE, true); });
    VokaAgentAddStep([to] { VokaAgentMouseUp(to, 30, 20, VOKA_BUTTON_LEFT); });
    MSG m;
    while (VokaAgentPendingSteps() > 0 && GetMessageA(&m, 0, 0, 0) > 0) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    PumpMessages();
    if (escape) VokaAgentKey(VK_ESCAPE, false);
    if (control) VokaAgentKey(VK_CONTROL, false);
    PumpMessages();
    VokaTestAgentEnable(false);
  }
  std::vector<std::string> EventsNamed(const std::string& control, const std::string& event) {
    std::vector<std::string> lines;
    for (const EventRecord& e : form_->Events())
      if (e.control == control && e.event == event) lines.push_back(e.Line());
    return lines;
  }

  std::string database_;
  std::unique_ptr<ContainerForm> window_;
  std::vector<HWND> registered_;
};

TEST_F(ContainerDrag, TextDraggedFromABoxBecomesAnotherBoxsValueOrItsEvent) {
  PlacedControl* from = PlaceBox("From", "SOURCE");
  PlacedControl* pasting = PlaceBox("Pasting", "SOURCE");
  PlacedControl* telling = PlaceBox("Telling", "SOURCE");
  PlacedControl* number = PlaceBox("Number", "ID");
  ASSERT_EQ(from->PutBool("EnableDrag", true), S_OK);
  ASSERT_EQ(pasting->PutBool("AutoPaste", true), S_OK);
  ASSERT_EQ(telling->PutBool("AutoPaste", false), S_OK);
  ASSERT_EQ(number->PutBool("AutoPaste", true), S_OK);
  ASSERT_TRUE(Search("ID = 2"));
  const std::string dragged = from->GetText("DisplayString");
  ASSERT_FALSE(dragged.empty());
  HWND source = ShownAcceptingDrops(from, RECT{10, 10, 210, 60});
  HWND toPasting = ShownAcceptingDrops(pasting, RECT{10, 80, 210, 130});
  HWND toTelling = ShownAcceptingDrops(telling, RECT{10, 150, 210, 200});
  HWND toNumber = ShownAcceptingDrops(number, RECT{230, 10, 330, 60});
  ASSERT_EQ(pasting->PutText("Data", "before"), S_OK);
  const std::string id = number->GetText("DisplayString");

  // Without Ctrl the target would move, which the box's drags do not
  // allow: nothing lands.
  Drag(source, toPasting, false);
  EXPECT_EQ(pasting->GetText("DisplayString"), "before");

  Drag(source, toPasting, true);
  EXPECT_EQ(pasting->GetText("DisplayString"), dragged);
  EXPECT_EQ(from->GetText("DisplayString"), dragged) << "a copy leaves the source's value";

  form_->ClearEvents();
  Drag(source, toTelling, true);
  EXPECT_EQ(EventsNamed("Telling", "DataFromTextEdit"),
            std::vector<std::string>{"Telling.DataFromTextEdit(" + dragged + ")"});

  // A number box takes no dropped text.
  Drag(source, toNumber, true);
  EXPECT_EQ(number->GetText("DisplayString"), id);

  // Escape over the target ends the drag with nothing dropped.
  ASSERT_EQ(pasting->PutText("Data", "kept"), S_OK);
  Drag(source, toPasting, true, true);
  EXPECT_EQ(pasting->GetText("DisplayString"), "kept");
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// A structure box offers its picture: a text box takes nothing from it, and
// another structure box is entered by it but stores nothing.
TEST_F(ContainerDrag, AStructuresPictureIsCarriedButStoredNowhere) {
  PlacedControl* from = PlaceBox("From", "MOL");
  PlacedControl* structure = PlaceBox("Structure", "MOL");
  PlacedControl* text = PlaceBox("Text", "SOURCE");
  ASSERT_EQ(from->PutBool("EnableDrag", true), S_OK);
  for (PlacedControl* c : {structure, text}) ASSERT_EQ(c->PutBool("AutoPaste", true), S_OK);
  ASSERT_TRUE(Search("ID = 2"));
  HWND source = ShownAcceptingDrops(from, RECT{10, 10, 210, 130});
  HWND toStructure = ShownAcceptingDrops(structure, RECT{230, 10, 430, 130});
  HWND toText = ShownAcceptingDrops(text, RECT{10, 150, 210, 200});
  RedrawWindow(window_->Window(), nullptr, 0, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  PumpMessages();
  const std::string formula = structure->GetText("Formula");
  const std::string shown = text->GetText("DisplayString");

  form_->ClearEvents();
  Drag(source, toStructure, true);
  Drag(source, toText, true);
  EXPECT_EQ(structure->GetText("Formula"), formula);
  EXPECT_EQ(text->GetText("DisplayString"), shown);
  EXPECT_TRUE(EventsNamed("Structure", "DataChanged").empty());
  EXPECT_TRUE(EventsNamed("Text", "DataFromTextEdit").empty());
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace
}  // namespace testcontainer
