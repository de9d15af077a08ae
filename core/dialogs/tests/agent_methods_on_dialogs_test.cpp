// The test agent's spin-field and tabbed-dialog methods on real dialogs of
// the dialog engine: the values a script reads and sets must be the ones
// the user sees.
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/tab_pages.h"
#include "core/dialogs/tests/dialog_test_templates.h"
#include "core/framework/framework_messages.h"
#include "core/framework/test_agent_module.h"
#include "core/framework/tests/framework_fixture.h"

#include <string>
#include <vector>

namespace {

constexpr uint16_t kSpinDialog = 720;
constexpr uint16_t kTabDialog = 721;
constexpr int32_t kIntField = 311;
constexpr int32_t kRealField = 312;

// What TabCallback answers to a tab change: 0 lets it go ahead, 1 keeps the page. SetUp clears it,
// so a test that stopped early cannot pass it on.
int32_t g_refuse_page_change = 0;

// Builds the page set while the dialog starts and drops it when the dialog is destroyed. The
// template ids match the tabs by position: General 722, Pens 723, Fonts 724.
int32_t TabCallback(QELEvent* event) {
  static const int32_t pages[] = {722, 723, 724};
  if (event->message == WM_INITDIALOG) QELInitTabs(event->record, 1, pages, 0);
  if (event->message == WM_DESTROY) QELCleanUpTabs(event->record);
  if (event->message == QELM_TABCHANGE) return g_refuse_page_change;
  return 0;
}

class AgentOnDialogs : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    VokaTestAgentEnable(true);
    ASSERT_EQ(Start(), kQELInitOk);
    // Looked up once here, so that missing agent methods fail the set-up before a test body
    // depends on them.
    ASSERT_NE(qelFindAgentMethod("QELSpin", "Increment"), nullptr);
    g_refuse_page_change = 0;
  }
  void TearDown() override {
    FrameworkTest::TearDown();
    VokaTestAgentEnable(false);
  }
  // A failed call is reported under the method's name and the test goes on. The answer is a list:
  // a single value is read from [0], while GetRange and GetContents are read through several
  // entries.
  std::vector<QAPValue> Call(HWND w, const char* cls, const char* method, std::vector<QAPArgument> args = {}) {
    std::vector<QAPValue> out;
    EXPECT_TRUE(qelCallAgentMethod(w, cls, method, args, &out)) << method;
    return out;
  }
  // Fills value.integer whatever the type is, so the range test sets its real values by hand. With
  // kQAPOmitted the argument counts as left out and the 0 is only a filler.
  static QAPArgument Arg(int32_t type, int64_t v) {
    QAPArgument a{};
    a.type = type;
    a.value.integer = v;
    return a;
  }
  static QAPArgument Str(const char* s) {
    QAPArgument a{};
    a.type = kQAPString;
    a.value.text = s;
    return a;
  }
  static std::string Text(HWND dialog, int32_t id) {
    char text[64] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
  }
  // Drops entries that are not strings and keeps the order of the rest.
  static std::vector<std::string> Strings(const std::vector<QAPValue>& v) {
    std::vector<std::string> s;
    for (const QAPValue& x : v)
      if (x.kind == kQAPString) s.push_back(x.text);
    return s;
  }

  // Bounds and step are part of the control text: 1;200;1 goes from 1 to 200 by 1, and 0.5;10;0.25
  // from 0.5 to 10 by 0.25, shown with two decimals.
  TestDialogResource spin_{kSpinDialog,
                           "Spins",
                           {{"HSpin", "%nI|1;200;1|", kIntField, WS_TABSTOP, 10, 10, 50, 12},
                            {"HSpin", "%nD|0.5;10;0.25|0.00", kRealField, WS_TABSTOP, 10, 30, 50, 12}}};
  TestDialogResource tabs_{kTabDialog,
                           "Tabs",
                           {{"HTabs", "&General|&Pens|Fonts", kQELTabControl, WS_TABSTOP, 4, 4, 150, 80}},
                           160,
                           104};
  // Each page has one control with its own id, 401, 402 or 403, so GetDlgItem on the dialog tells
  // which page is alive. The template ids have to agree with the list in TabCallback.
  TestDialogResource a_{722, "", {{"Edit", "a", 401, ES_AUTOHSCROLL, 4, 4, 60, 12}}, 150, 60, WS_CHILD};
  TestDialogResource b_{723, "", {{"Button", "b", 402, BS_CHECKBOX, 4, 4, 60, 12}}, 150, 60, WS_CHILD};
  TestDialogResource c_{724, "", {{"Static", "c", 403, 0, 4, 4, 60, 12}}, 150, 60, WS_CHILD};
};

TEST_F(AgentOnDialogs, SpinMethodsChangeTheFieldTheUserSees) {
  QELWindowRecord* record = QELModelessDialogBox(nullptr, kSpinDialog, RecordingCallback);
  ASSERT_NE(record, nullptr);
  HWND d = record->window;
  HWND field = GetDlgItem(d, kIntField);
  const QAPArgument once = Arg(kQAPOmitted, 0);
  struct Step {
    const char* method;
    QAPArgument times;
    const char* shows;
  } steps[] = {
      // An empty field starts from the bound the step leaves.
      {"Increment", once, "2"},
      {"Increment", Arg(kQAPInteger, 3), "5"},
      {"Decrement", once, "4"},
      {"Decrement", Arg(kQAPInteger, 3), "1"},
      // The bounds hold.
      {"Decrement", Arg(kQAPInteger, 2), "1"},
  };
  // The rows build on one another and cannot be reordered: the empty field counts as 1, then shows
  // 2, 5, 4 and 1, and the last row stays at 1.
  for (const Step& s : steps) {
    Call(field, "QELSpin", s.method, {s.times});
    EXPECT_EQ(Text(d, kIntField), s.shows) << s.method;
  }
  Call(field, "QELSpin", "SetToMax");
  EXPECT_EQ(Text(d, kIntField), "200");
  Call(field, "QELSpin", "Increment");
  EXPECT_EQ(Text(d, kIntField), "200");
  Call(field, "QELSpin", "SetToMin");
  EXPECT_EQ(Text(d, kIntField), "1");
  EXPECT_TRUE(Call(field, "QELSpin", "VerifyValue", {Str("1")})[0].integer);
  // VerifyValue compares the text, not the number, so "01" does not match a field that shows "1".
  EXPECT_FALSE(Call(field, "QELSpin", "VerifyValue", {Str("01")})[0].integer);

  HWND real = GetDlgItem(d, kRealField);
  // Three steps of 0.25 from 9.5 would give 10.25, so the field must stop at its upper bound and
  // show 10.00.
  Call(real, "QELSpin", "SetText", {Str("9.5")});
  Call(real, "QELSpin", "Increment", {Arg(kQAPInteger, 3)});
  EXPECT_EQ(Text(d, kRealField), "10.00");
  Call(real, "QELSpin", "SetToMin");
  EXPECT_EQ(Text(d, kRealField), "0.50");
  QELEndModelessDialog(record);
}

TEST_F(AgentOnDialogs, SpinRangeComesFromTheFieldsBounds) {
  QELWindowRecord* record = QELModelessDialogBox(nullptr, kSpinDialog, RecordingCallback);
  ASSERT_NE(record, nullptr);
  struct Case {
    int32_t id;
    double low, high;
  } cases[] = {{kIntField, 1, 200}, {kRealField, 0.5, 10}};
  for (const Case& c : cases) {
    HWND field = GetDlgItem(record->window, c.id);
    std::vector<QAPValue> range = Call(field, "QELSpin", "GetRange");
    // The low bound is entry 1 and the high bound entry 2; the other two are not checked here.
    ASSERT_EQ(range.size(), 4u) << c.id;
    EXPECT_EQ(range[1].real, c.low);
    EXPECT_EQ(range[2].real, c.high);
    QAPArgument bounds[2] = {};
    bounds[0].type = bounds[1].type = kQAPReal;
    bounds[0].value.real = c.low;
    bounds[1].value.real = c.high;
    // The list points at bounds, so the later change to bounds[1] reaches the second VerifyRange
    // call without building the argument again.
    QAPList list{2, bounds};
    QAPArgument arg{};
    arg.type = kQAPArgRealList;
    arg.value.list = &list;
    EXPECT_TRUE(Call(field, "QELSpin", "VerifyRange", {arg})[0].integer) << c.id;
    // An upper bound one too high, 201 or 11, must be turned down; without this a method that
    // always said yes would pass.
    bounds[1].value.real = c.high + 1;
    EXPECT_FALSE(Call(field, "QELSpin", "VerifyRange", {arg})[0].integer) << c.id;
  }
  QELEndModelessDialog(record);
}

TEST_F(AgentOnDialogs, PageMethodsReadAndSelectTheRealTabs) {
  QELWindowRecord* record = QELModelessDialogBox(nullptr, kTabDialog, TabCallback);
  ASSERT_NE(record, nullptr);
  HWND d = record->window;
  EXPECT_EQ(Call(d, "QELDialog", "GetPageCount")[0].integer, 3);
  // The second argument decides whether the mnemonic mark is kept: left out, the name is "Pens";
  // true, it is "&Pens".
  EXPECT_EQ(Call(d, "QELDialog", "GetPageName", {Arg(kQAPInteger, 1), Arg(kQAPOmitted, 0)})[0].text, "Pens");
  EXPECT_EQ(Call(d, "QELDialog", "GetPageName", {Arg(kQAPInteger, 1), Arg(kQAPBoolean, 1)})[0].text, "&Pens");
  // An index past the last tab gives an empty name, and the call itself still succeeds.
  EXPECT_EQ(Call(d, "QELDialog", "GetPageName", {Arg(kQAPInteger, 7), Arg(kQAPOmitted, 0)})[0].text, "");
  EXPECT_EQ(Strings(Call(d, "QELDialog", "GetContents", {Arg(kQAPOmitted, 0)})),
            (std::vector<std::string>{"General", "Pens", "Fonts"}));
  EXPECT_EQ(Call(d, "QELDialog", "FindPage", {Str("Fonts")})[0].integer, 2);

  // Selecting shows the page's own controls, as a click on its tab does.
  Call(d, "QELDialog", "Select", {Str("Fonts")});
  EXPECT_EQ(Call(d, "QELDialog", "GetSelIndex")[0].integer, 2);
  EXPECT_EQ(Call(d, "QELDialog", "GetSelText")[0].text, "Fonts");
  // Control 401 is destroyed, not just hidden: QELInitTabs gives its pages flag 1 and the set
  // keeps one page alive, so building page 2 removes page 0.
  EXPECT_EQ(GetDlgItem(d, 401), 0u);
  EXPECT_NE(GetDlgItem(d, 403), 0u);

  // A dialog that keeps its page (an invalid entry, say) keeps it here too.
  g_refuse_page_change = 1;
  Call(d, "QELDialog", "Select", {Arg(kQAPInteger, 1)});
  EXPECT_EQ(Call(d, "QELDialog", "GetSelIndex")[0].integer, 2);
  // The page's control is checked as well as the index, because the tab control and the page set
  // each keep their own current page.
  EXPECT_NE(GetDlgItem(d, 403), 0u);
  g_refuse_page_change = 0;
  // The same call that was refused above now goes through, so it was the callback's answer that
  // held the page.
  Call(d, "QELDialog", "Select", {Arg(kQAPInteger, 1)});
  EXPECT_TRUE(Call(d, "QELDialog", "VerifyValue", {Str("Pens")})[0].integer);
  EXPECT_NE(GetDlgItem(d, 402), 0u);
  QELEndModelessDialog(record);
}

}  // namespace
