// Controls shown on the container's form: windows made through the verb,
// painted with their navigation bar, clicked through the agent, and the
// form written as a PNG.
#include "devtools/testcontainer/container_form.h"
#include "devtools/testcontainer/container_script.h"
#include "devtools/testcontainer/sample_database.h"
#include "devtools/testcontainer/test_container.h"
#include "devtools/testcontainer/tests/form_fixture.h"
#include "platform/clipboard.h"
#include "platform/common_dialogs.h"
#include "platform/dialogs.h"
#include "platform/memory.h"
#include "platform/menus.h"
#include "platform/modules.h"
#include "platform/test_agent.h"
#include "platform/tests/scratch_home.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testcontainer {
namespace {

using ContainerForm = FormWithModules;

// At design time a run-time-only property cannot be read, but a write
// goes through under its own rules: FieldType takes 1..15 while no field is
// bound, the event answers are stored.
TEST_F(ContainerForm, DesignModeTakesWritesOfRunTimeOnlyPropertiesButNotReads) {
  PlacedControl* box = form_->Place("QELBox.QelBoxCtrl.1", "Box1");
  ASSERT_NE(box, nullptr);
  form_->SetUserMode(false);
  EXPECT_EQ(box->PutLong("FieldType", 3), S_OK);
  EXPECT_EQ(box->PutLong("FieldType", 16), S_OK);  // out of range: ignored
  EXPECT_EQ(box->PutLong("EventReturnValue", 7), S_OK);
  EXPECT_EQ(box->PutLong("CursorIndex", 2), S_OK);  // no database: ignored
  VARIANT v;
  EXPECT_EQ(box->Get("FieldType", &v), static_cast<HRESULT>(0x800A018Au));
  EXPECT_EQ(box->Get("EventHandled", &v), static_cast<HRESULT>(0x800A018Au));
  form_->SetUserMode(true);
  EXPECT_EQ(box->GetText("FieldType"), "3");
  EXPECT_EQ(box->GetText("EventReturnValue"), "7");
  EXPECT_EQ(box->GetText("EventHandled"), "True");
  EXPECT_EQ(box->GetText("CursorIndex"), "0");
  form_->SetUserMode(false);
  EXPECT_EQ(box->PutBool("EventHandled", false), S_OK);
  form_->SetUserMode(true);
  EXPECT_EQ(box->GetText("EventHandled"), "False");
}

// A range box given its second value as the text of an edit field shows
// the range and keeps the text as it was given.
TEST_F(ContainerForm, ARangeBoxShowsASecondValueGivenAsText) {
  PlacedControl* box = form_->Place("QELBox.QelBoxCtrl.1", "Box1");
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->PutLong("FieldType", 5), S_OK);
  ASSERT_EQ(box->PutText("Data", "1"), S_OK);
  ASSERT_EQ(box->PutText("Data2", "2.5"), S_OK);
  EXPECT_EQ(box->GetText("DisplayString"), "1.00 - 2.50");
  VARIANT second;
  ASSERT_EQ(box->Get("Data2", &second), S_OK);
  EXPECT_EQ(second.vt, VT_BSTR);
  VariantClear(&second);
  EXPECT_EQ(box->GetText("Data2"), "2.5");
  ASSERT_EQ(box->PutText("Data2", "wide"), S_OK);  // no number: the first alone
  EXPECT_EQ(box->GetText("DisplayString"), "1.00");
}

TEST_F(ContainerForm, BoxesOnTheFormShowTheirRecordsAndTheirMenu) {
  const std::string database = Scratch("collection.db");
  std::string error;
  ASSERT_TRUE(MakeDatabaseFromSDFile(database, VOKA_SOURCE_ROOT "/samples/collection.sdf", &error)) << error;
  const std::string png = std::getenv("VOKA_PNG_DIR") != nullptr ? std::getenv("VOKA_PNG_DIR") : Scratch("");
  const std::string script = "place QELDB.QELDBControl.1 DB1\n"
                             "set DB1 Database \"" + database + "\"\n"
                             "set DB1 DataControlName Box1\n"
                             "place QELBox.QelBoxCtrl.1 Box1\n"
                             "set Box1 DBControlName DB1\n"
                             "set Box1 FieldName SOURCE\n"
                             "set Box1 SameRecordName Box2\n"
                             "set Box1 NavigationButtons 3\n"
                             "set Box1 AllowScrollBars True\n"
                             "place QELBox.QelBoxCtrl.1 Box2\n"
                             "set Box2 DBControlName DB1\n"
                             "set Box2 FieldName MOL\n"
                             "set Box2 BorderStyle 1\n"
                             "set DB1 QueryString \"ID > 1\"\n"
                             "call DB1 Search\n"
                             "show Box1 20 20 300 60\n"
                             "show Box2 20 100 300 240\n"
                             "png \"" + png + "/container-form.png\"\n"
                             "print Box1 300 60\n"
                             "snapshot Box2 \"" + png + "/container-box2.wmf\" 300 140\n";
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  ContainerScript run(form_.get(), out);
  const bool ok = run.RunAll(script);
  fclose(out);
  std::string log(text, size);
  free(text);
  EXPECT_TRUE(ok) << log;
  EXPECT_NE(log.find("shown Box1"), std::string::npos) << log;
  EXPECT_NE(log.find("wrote "), std::string::npos) << log;
  EXPECT_NE(log.find("printed Box1 to "), std::string::npos) << log;
  EXPECT_NE(log.find("container-box2.wmf"), std::string::npos) << log;
  EXPECT_EQ(form_->Find("Box1")->GetText("DisplayString"), "samples");

  // A right click without a ButtonDown answer shows the box's menu; the
  // container records ButtonDown, then ButtonUp once the menu closed.
  bool menu = false;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32768", nullptr, [&menu](HWND t) {
    menu = true;
    VokaMenuChoose(t, 0);
  });
  form_->ClearEvents();
  bool clicked = false;
  RunFormCommand(form_.get(), {"click", "Box1", "10", "10", "right"}, stdout, &clicked);
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(menu);
  std::string events;
  for (const EventRecord& e : form_->Events()) events += e.Line() + "\n";
  EXPECT_NE(events.find("Box1.ButtonDown(2"), std::string::npos) << events;
  EXPECT_NE(events.find("Box1.ButtonUp(2"), std::string::npos) << events;
}

// The clipboard methods a script calls on a text box: Cut takes the text to
// the clipboard and empties the box, Paste brings it back, Clear empties it;
// each says that the value changed, also a cut of a box that is empty.
TEST_F(ContainerForm, CutPasteAndClearMoveATextBoxsValueAndSayItChanged) {
  const std::string database = Scratch("collection.db");
  std::string error;
  ASSERT_TRUE(MakeDatabaseFromSDFile(database, VOKA_SOURCE_ROOT "/samples/collection.sdf", &error)) << error;
  PlacedControl* box = PlaceDbAndFirstBox(form_.get(), database, "SOURCE");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(SearchDb1(form_.get(), "ID > 1"));
  ASSERT_EQ(box->GetText("DisplayString"), "samples");
  auto call = [box](const char* method) {
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(box->Call(method, nullptr, 0, &result), S_OK) << method;
    const bool done = result.vt == VT_BOOL && result.boolVal != 0;
    VariantClear(&result);
    return done;
  };
  auto changes = [this]() {
    int n = 0;
    for (const EventRecord& e : form_->Events()) n += e.Line() == "Box1.DataChanged()";
    form_->ClearEvents();
    return n;
  };
  auto clipboardText = []() {
    std::string text;
    if (!OpenClipboard(0)) return text;
    HANDLE h = GetClipboardData(CF_TEXT);
    if (h != 0) {
      text = static_cast<const char*>(GlobalLock(h));
      GlobalUnlock(h);
    }
    CloseClipboard();
    return text;
  };
  form_->ClearEvents();
  EXPECT_TRUE(call("Cut"));
  EXPECT_EQ(clipboardText(), "samples");
  EXPECT_EQ(box->GetText("DisplayString"), "");
  EXPECT_EQ(changes(), 1);
  EXPECT_TRUE(call("Cut"));  // nothing left to cut: still done, still a change
  EXPECT_EQ(clipboardText(), "samples");
  EXPECT_EQ(changes(), 1);
  EXPECT_TRUE(call("Paste"));
  EXPECT_EQ(box->GetText("DisplayString"), "samples");
  EXPECT_TRUE(call("Clear"));
  EXPECT_EQ(box->GetText("DisplayString"), "");
  EXPECT_GE(changes(), 2);  // the paste's and the clear's
}

// Load Molfile... of a structure box's menu: the file chosen in the dialog
// becomes the box's structure; a cancelled dialog leaves the box as it was.
TEST_F(ContainerForm, TheMenusLoadMolfileTakesTheChosenFileAndCancelKeepsTheBox) {
  const std::string database = Scratch("collection.db");
  std::string error;
  ASSERT_TRUE(MakeDatabaseFromSDFile(database, VOKA_SOURCE_ROOT "/samples/collection.sdf", &error)) << error;
  PlacedControl* box = PlaceDbAndFirstBox(form_.get(), database, "MOL");
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->PutBool("EnableDataEdit", true), S_OK);
  ASSERT_TRUE(SearchDb1(form_.get(), "ID = 2"));
  const std::string before = box->GetText("Formula");
  ASSERT_NE(before, "");
  bool shown = false;
  RunFormCommand(form_.get(), {"show", "Box1", "20", "20", "200", "150"}, stdout, &shown);
  ASSERT_TRUE(shown);
  // Each time at another point: two presses at one point are a double click.
  int at = 10;
  auto loadFrom = [this, &at](const std::string& path) {
    VokaTestAgentEnable(true);
    VokaAgentWhenWindow("#32768", nullptr, [](HWND menu) { VokaMenuChoose(menu, 32795); });
    VokaAgentWhenWindow(nullptr, "Open", [path](HWND open) {
      char typed[64] = {};
      GetDlgItemTextA(open, edt1, typed, sizeof typed);
      EXPECT_STREQ(typed, "*.mol");
      if (path.empty()) {
        SendMessageA(open, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      SetDlgItemTextA(open, edt1, path.c_str());
      SendMessageA(open, WM_COMMAND, IDOK, 0);
    });
    bool clicked = false;
    RunFormCommand(form_.get(), {"click", "Box1", std::to_string(at), "10", "right"}, stdout, &clicked);
    at += 40;
    EXPECT_TRUE(clicked);
    EXPECT_EQ(VokaAgentPendingSteps(), 0u);
    VokaTestAgentEnable(false);
  };
  form_->ClearEvents();
  loadFrom("");
  EXPECT_EQ(box->GetText("Formula"), before);
  for (const EventRecord& e : form_->Events()) EXPECT_NE(e.Line(), "Box1.DataChanged()");
  loadFrom(VOKA_SOURCE_ROOT "/samples/aspirin.mol");
  EXPECT_EQ(box->GetText("Formula"), "C9H8O4");
  bool changed = false;
  for (const EventRecord& e : form_->Events()) changed = changed || e.Line() == "Box1.DataChanged()";
  EXPECT_TRUE(changed);
}

}  // namespace
}  // namespace testcontainer
