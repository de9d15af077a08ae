// Object triggers, named triggers and the trigger form table.
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/triggers/named_triggers.h"
#include "base/triggers/pl_work_queue.h"
#include "base/triggers/object_triggers.h"
#include "base/triggers/tests/trigger_fixture.h"

#include "pl/core/host_calls.h"
#include "pl/host/trigger_state.h"

#include <cstdlib>
#include <functional>
#include <cstring>

namespace {

// A routine NAME that answers 1 when the trigger's integer equals refuse,
// else 0, and counts its calls in the shared CALLS.
std::string RefusingValue(const std::string& name, int refuse) {
  // The call is counted before the integer is compared, so CALLS includes refused calls as well as
  // accepted ones. The function CALLS reads the counter back.
  return "stack 512\nshared CALLS int 4\nproc MAIN 0 0\n  ret 0\nproc " + name +
         " 1 1 result int 4\n  useshared 0\n  loadi 0 0\n  pushi 1\n  addi\n  useshared 0\n"
         "  storei 0 0\n  xres GetTriggerInteger\n  xcall GetTriggerInteger\n  pushi " +
         std::to_string(refuse) + "\n  eqi\n  jf no\n  pushi 1\n  storei 0 -19\n  ret 0\nno:\n"
         "  pushi 0\n  storei 0 -19\n  ret 0\nproc CALLS 2 1 result int 4\n  useshared 0\n"
         "  loadi 0 0\n  storei 0 -19\n  ret 0\n";
}

// Builds form and box blocks by hand, so triggers can fire without a window or a database. Each
// block made by the helpers goes into handles_, which owns it until TearDown; tests must not free
// these blocks themselves.
class TriggersTest : public BasePLTest {
 protected:
  void TearDown() override {
    for (QELGlobalHandle h : handles_) qelGlobalFree(h);
    BasePLTest::TearDown();
  }

  // A form block (header only) with the number.
  QELGlobalHandle Form(int32_t number) {
    QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(sizeof(FormRecord)));
    auto* form = static_cast<FormRecord*>(QELGlobalLock(h));
    // Clearing the block leaves the object count at 0, so the form has a number and nothing else.
    memset(form, 0, sizeof(FormRecord));
    form->number = number;
    QELGlobalUnlock(h);
    handles_.push_back(h);
    return h;
  }

  // A box object whose trigger procedure is named trigger.
  FormObject Box(int32_t id, const char* trigger) {
    QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(sizeof(BoxRecord)));
    auto* box = static_cast<BoxRecord*>(QELGlobalLock(h));
    memset(box, 0, sizeof(BoxRecord));
    // Bounded by the field, so a name that is too long is cut and still ends in a null.
    snprintf(box->trigger, sizeof box->trigger, "%s", trigger);
    QELGlobalUnlock(h);
    handles_.push_back(h);
    FormObject object{};
    object.kind = kObjBox;
    object.id = id;
    // The object is returned by value but only holds the handle. Copies of it share one box block,
    // which stays owned by handles_.
    object.data = h;
    return object;
  }

  int32_t Calls() {
    // -1 cannot be a count, so a call that fails is not taken for zero calls.
    int32_t calls = -1;
    EXPECT_EQ(pl::CallPLIntFunctionByName("CALLS", &calls), 0);
    return calls;
  }

  std::vector<QELGlobalHandle> handles_;
};

TEST_F(TriggersTest, AccessCodesReachTheTriggerAndOneIsRefused) {
  WriteProgram("acc.epl", RefusingValue("ONACCESS", kAccessClear));
  ASSERT_EQ(pl::LoadPLProgram("acc.epl"), 1);
  // The box says "OnAccess" and the program "ONACCESS": the routine is found whatever the case of
  // the letters.
  FormObject box = Box(5, "OnAccess");
  // The routine's answer is turned round for the caller. A 1 from the routine refuses and gives 0
  // here, and a 0 lets the access go on and gives 1.
  EXPECT_EQ(FireObjAccessTrigger(&box, 0, 0, kAccessClear), 0);
  EXPECT_EQ(FireObjAccessTrigger(&box, 0, 0, kAccessCopy), 1);
  EXPECT_EQ(FireObjAccessTrigger(&box, 0, 0, kAccessCut), 1);
  EXPECT_EQ(FireObjAccessTrigger(&box, 0, 0, kAccessPaste), 1);
  EXPECT_EQ(pl::PLGetTriggerEvent(), kTriggerEditAction);
  EXPECT_EQ(Calls(), 4);
  EXPECT_EQ(box.id, 5);  // restored after each firing
}

TEST_F(TriggersTest, AnObjectWhoseTriggerRunsDoesNotFireAgain) {
  WriteProgram("acc.epl", RefusingValue("ONACCESS", 99));
  ASSERT_EQ(pl::LoadPLProgram("acc.epl"), 1);
  FormObject box = Box(5, "OnAccess");
  // A negative id marks an object whose trigger is running. Both ways of firing then return 0
  // without reaching the routine, which keeps a trigger from starting itself again.
  box.id = -5;  // its trigger is running
  EXPECT_EQ(FireObjTrigger(&box, 0, 0, kTriggerAfterDisplay), 0);
  EXPECT_EQ(FireObjTriggerWithValue(&box, 0, 0, kTriggerValueEntered, 3), 0);
  EXPECT_EQ(Calls(), 0);
  box.id = 5;
  // The object reference is built from the current trigger form's number, so the form has to be
  // set before firing. Form 3 and object 5 give 3 * 65536 + 5 = 196613.
  SetTriggerForm(Form(3));
  EXPECT_EQ(FireObjTrigger(&box, 2, 7, kTriggerAfterDisplay), 0);
  EXPECT_EQ(Calls(), 1);
  EXPECT_EQ(GetTriggerObjectRef(), 3 * 65536 + 5);
  int32_t row = 0, column = 0;
  GetTriggerRowColumn(&row, &column);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(column, 7);
  // This firing came without a mouse point, so none may be reported.
  EXPECT_EQ(GetTriggerPoint(), nullptr);
}

TEST_F(TriggersTest, MousePointsMapFromTheDisplayToTheStructure) {
  RECT display{100, 100, 300, 200};
  RECT structure{0, 0, 1000, 1000};
  // The display is 200 wide and 100 high. The point lies 100 across and 50 down, half of each
  // side, so it lands on 500, 500 in the 1000 by 1000 structure.
  POINT p = MapPointToStructure(POINT{200, 150}, display, structure);
  EXPECT_EQ(p.x, 500);
  EXPECT_EQ(p.y, 500);
  RECT flat{100, 100, 100, 100};  // sides of 0 map 1:1
  // With no width or height there is nothing to scale by, so only the offset counts: 110 - 100 =
  // 10 and 120 - 100 = 20.
  p = MapPointToStructure(POINT{110, 120}, flat, structure);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
}

TEST_F(TriggersTest, ARewrittenQueryTextIsTheOneUsed) {
  WriteProgram("q.epl",
               "stack 512\nproc MAIN 0 0\n  ret 0\nproc CheckTextQueryTrigger 1 1 result int 4\n"
               "  xres SetTriggerString\n  pushs \"ID > 5\"\n  xcall SetTriggerString\n  storeb 1 1\n"
               "  pushi 0\n  storei 0 -19\n  ret 0\n");
  ASSERT_EQ(pl::LoadPLProgram("q.epl"), 1);
  // The call gets the address of the pointer and may change it. The text is therefore allocated
  // with strdup, and the caller frees whatever the pointer holds afterwards.
  char* text = strdup("ID > 1");
  EXPECT_EQ(CheckTextQueryTriggerCall(&text), 1);
  EXPECT_STREQ(text, "ID > 5");
  free(text);
  // The buffer lent to the trigger for its string must be withdrawn once the call is over.
  EXPECT_EQ(pl::PLGetTriggerStrBufPtr(nullptr), nullptr);
}

TEST_F(TriggersTest, AnUnchangedQueryTextStays) {
  char* text = strdup("ID > 1");
  char* before = text;
  EXPECT_EQ(CheckTextQueryTriggerCall(&text), 1);
  // With no routine loaded even the pointer stays the same, so the text has not been copied.
  EXPECT_EQ(text, before);
  EXPECT_STREQ(text, "ID > 1");
  free(text);
}

TEST_F(TriggersTest, ANonZeroTriggerRefusesAndNoRoutineGoesOn) {
  // No program is loaded yet, and a missing routine counts as consent.
  EXPECT_EQ(CloseDBTriggerCall("x.db"), 1);
  WriteProgram("c.epl", Answering("CloseDBTrigger", 1));
  ASSERT_EQ(pl::LoadPLProgram("c.epl"), 1);
  EXPECT_EQ(CloseDBTriggerCall("x.db"), 0);
  EXPECT_EQ(pl::PLGetTriggerEvent(), 2);
  // The loaded program has a CloseDBTrigger only, so opening still goes on. The event is checked
  // before this call because it belongs to the close.
  EXPECT_EQ(OpenDBTriggerCall("x.db"), 1);
}

// Each named trigger fires with its event code and integer: a routine
// that refuses only when it reads the row's event and integer makes the
// call report a refusal (the two raw answers report the routine's 1).
TEST_F(TriggersTest, NamedTriggersFireWithTheirEventAndInteger) {
  struct Row {
    const char* routine;
    int32_t event, integer;
    std::function<int32_t()> call;
    // What the call returns when the routine answers 1. HostErrorTriggerCall hands that 1 back as
    // it is; the other rows turn it into 0.
    int32_t refused;
  };
  // The lambda captures this by reference, because the call may put another pointer in it and the
  // free at the end must see that one.
  char* query = strdup("ID > 1");
  // ChangeModeTrigger appears twice because the second argument of its call picks the event: 0
  // gives event 5 and 1 gives event 27.
  const Row rows[] = {
      {"OpenDBTrigger", 1, 0, [] { return OpenDBTriggerCall("x.db"); }, 0},
      {"CloseDBTrigger", 2, 0, [] { return CloseDBTriggerCall("x.db"); }, 0},
      {"OpenFormTrigger", 3, 0, [] { return OpenFormTriggerCall("F", nullptr); }, 0},
      {"CloseFormTrigger", 4, 0, [] { return CloseFormTriggerCall("F"); }, 0},
      {"ChangeModeTrigger", 5, 2, [] { return ChangeModeTriggerCall(2, 0); }, 0},
      {"ChangeModeTrigger", 27, 3, [] { return ChangeModeTriggerCall(3, 1); }, 0},
      {"ChangeRecordTrigger", 19, 7, [] { return ChangeRecordTriggerCall(7); }, 0},
      {"CheckQueryTrigger", 14, 0, [] { return CheckQueryTriggerCall("SEARCH_SSS"); }, 0},
      {"CheckTextQueryTrigger", 14, 0, [&query] { return CheckTextQueryTriggerCall(&query); }, 0},
      {"HostErrorTrigger", 22, 3, [] { return HostErrorTriggerCall("e", 3); }, 1},
      {"ResizeToolbarTrigger", 26, -12, [] { return ResizeToolbarTriggerCall(-12); }, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.routine) + " " + std::to_string(row.event));
    // The two comparisons add up to 2 only when event and integer both match, and only then is the
    // answer 1. If just the event matched, the sum would be 1, the answer 0, and the call would
    // report consent, failing the row.
    WriteProgram("n.epl", "stack 512\nproc MAIN 0 0\n  ret 0\nproc " + std::string(row.routine) +
                              " 1 1 result int 4\n  xres GetTriggerEvent\n  xcall GetTriggerEvent\n  pushi " +
                              std::to_string(row.event) +
                              "\n  eqi\n  btoi\n  xres GetTriggerInteger\n  xcall GetTriggerInteger\n  pushi " +
                              std::to_string(row.integer) + "\n  eqi\n  btoi\n  addi\n  pushi 2\n  eqi\n  btoi\n"
                              "  storei 0 -19\n  ret 0\n");
    ASSERT_EQ(pl::LoadPLProgram("n.epl"), 1);
    EXPECT_EQ(row.call(), row.refused);
    // The next row reuses the file name, so the old program has to be unloaded before it is
    // written and loaded again.
    pl::UnloadPLProgram("n.epl");
  }
  free(query);
}

TEST_F(TriggersTest, TheTableRegistersReusesAndForgetsOnlyItsOwnForm) {
  // The forms a and copy share the number 4 but are different blocks, which is what tells a match
  // by handle from a match by number.
  QELGlobalHandle a = Form(4), b = Form(9), copy = Form(4);
  ASSERT_EQ(RegisterTriggerForm(a), 1);
  ASSERT_EQ(RegisterTriggerForm(b), 1);
  EXPECT_EQ(GetTriggerFormHandle(4), a);
  EXPECT_EQ(GetTriggerFormShown(4), 1);
  // A copy with the same number: only replaced on purpose.
  EXPECT_EQ(ReplaceTriggerFormHandle(copy, b), 0);
  // Unregistering goes by handle. The copy's number is in the table, but its handle is not, so the
  // entry of a survives.
  UnregisterTriggerForm(copy);
  EXPECT_EQ(GetTriggerFormHandle(4), a);
  UnregisterTriggerForm(a);
  EXPECT_EQ(GetTriggerFormHandle(4), 0u);
  EXPECT_EQ(FindTriggerForm(4), -1);
  // The free entry is reused before the table grows.
  int32_t entries = GetTriggerFormTableForTest().count;
  ASSERT_EQ(RegisterTriggerForm(Form(12)), 1);
  EXPECT_EQ(GetTriggerFormTableForTest().count, entries);
  SetTriggerForm(b);
  EXPECT_EQ(GetCurTriggerFormNumber(), 9);
  ClearTriggerFormShown(9);
  EXPECT_EQ(GetTriggerFormShown(9), 0);
  // Handle 0 means no current form, and its number reads as 0.
  SetTriggerForm(0);
  EXPECT_EQ(GetCurTriggerFormNumber(), 0);
}

TEST_F(TriggersTest, OpenFormTriggerRegistersTheFormFirst) {
  QELGlobalHandle form = Form(6);
  // The call may exchange the form through this pointer. With no routine loaded it must come back
  // unchanged.
  QELGlobalHandle replaced = form;
  EXPECT_EQ(OpenFormTriggerCall("F", &replaced), 1);
  EXPECT_EQ(replaced, form);
  // Plain registration leaves this flag at 1, as the table test shows, so the 0 comes from
  // OpenFormTriggerCall itself.
  EXPECT_EQ(GetTriggerFormShown(6), 0);  // cleared before the trigger ran
  EXPECT_EQ(GetTriggerFormHandle(6), form);
  // 2 refuses just as 1 does: what counts is that the answer is not 0.
  WriteProgram("o.epl", Answering("OpenFormTrigger", 2));
  ASSERT_EQ(pl::LoadPLProgram("o.epl"), 1);
  EXPECT_EQ(OpenFormTriggerCall("F", &replaced), 0);
  EXPECT_EQ(pl::PLGetTriggerEvent(), 3);
}

}  // namespace

namespace {

// Adds a registered form with three objects, so that queued items can find an object through its
// form number and id. The items work on the form block itself; no window is opened for it.
class QueuedObjectTest : public TriggersTest {
 protected:
  // Form 7 with a box (id 1, trigger "ONSEVEN") and two lines (ids 2, 3).
  void SetUp() override {
    TriggersTest::SetUp();
    form_ = qelGlobalAlloc(FormBlockSize(4));
    // TearDown frees the form through this list, so form_ is only a second name for the handle and
    // must not be freed on its own.
    handles_.push_back(form_);
    auto* form = static_cast<FormRecord*>(QELGlobalLock(form_));
    memset(form, 0, static_cast<size_t>(FormBlockSize(4)));
    form->number = 7;
    form->capacity = 3;
    form->count = 3;
    form->current = -1;
    *FormObjAt(form, 0) = Box(1, "OnSeven");
    // Ids are one above the position: the lines at positions 1 and 2 get ids 2 and 3, and their
    // sequence equals their position.
    for (int32_t i = 1; i < 3; ++i) {
      FormObject* line = FormObjAt(form, i);
      line->kind = kObjLine;
      line->id = i + 1;
      line->sequence = i;
    }
    QELGlobalUnlock(form_);
    ASSERT_EQ(RegisterTriggerForm(form_), 1);
    // Registering marks the form as shown, but no window shows it here.
    ClearTriggerFormShown(7);
  }

  // Reads the ids in block order, which is also the stacking order: the first is at the back and
  // the last in front.
  std::vector<int32_t> Ids() {
    auto* form = static_cast<FormRecord*>(QELGlobalLock(form_));
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < form->count; ++i) ids.push_back(FormObjAt(form, i)->id);
    QELGlobalUnlock(form_);
    return ids;
  }

  QELGlobalHandle form_ = 0;
};

TEST_F(QueuedObjectTest, AQueuedObjectTriggerRunsWithItsRowAndColumn) {
  WriteProgram("t.epl", RefusingValue("ONSEVEN", 99));
  ASSERT_EQ(pl::LoadPLProgram("t.epl"), 1);
  ASSERT_EQ(PostPLQueueItem(kTriggerAfterDisplay, MakeObjectRef(7, 1), 4, 0, nullptr), 1);
  // Posting does not look the object up, so items for an unknown form or object are accepted too.
  // They are dropped when the queue runs, and CALLS therefore ends at 1, not 3.
  ASSERT_EQ(PostPLQueueItem(kTriggerAfterDisplay, MakeObjectRef(8, 1), 4, 0, nullptr), 1);  // not registered
  ASSERT_EQ(PostPLQueueItem(kTriggerAfterDisplay, MakeObjectRef(7, 9), 4, 0, nullptr), 1);  // no such object
  RunPLQueue(0);
  EXPECT_EQ(Calls(), 1);
  EXPECT_EQ(pl::PLGetTriggerEvent(), kTriggerAfterDisplay);
  EXPECT_EQ(GetTriggerObjectRef(), 7 * 65536 + 1);
  // Both start at values other than the expected 4 and 0, so the checks hold only if the call
  // fills them in.
  int32_t row = 0, column = -1;
  GetTriggerRowColumn(&row, &column);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(column, 0);
}

TEST_F(QueuedObjectTest, ObjectsMoveToTheFrontAndBackAndAreDeleted) {
  // Each step starts from the order the last one left. From 1, 2, 3, bringing 1 to the front moves
  // it to the end: 2, 3, 1. Sending 3 to the back puts it first: 3, 2, 1. Deleting 2 closes the
  // gap: 3, 1.
  ASSERT_EQ(PostPLQueueItem(kQueueBringToFront, MakeObjectRef(7, 1), 0, 0, nullptr), 1);
  RunPLQueue(0);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{2, 3, 1}));
  ASSERT_EQ(PostPLQueueItem(kQueueSendToBack, MakeObjectRef(7, 3), 0, 0, nullptr), 1);
  RunPLQueue(0);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{3, 2, 1}));
  // Object 2 is a line whose data handle was left at 0, so none of the blocks that TearDown frees
  // belongs to it.
  ASSERT_EQ(PostPLQueueItem(kQueueDeleteFormObject, MakeObjectRef(7, 2), 0, 0, nullptr), 1);
  RunPLQueue(0);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{3, 1}));
}

}  // namespace
