// The database control's answers to the core's events through the sink,
// and the login dialog run by the test agent.
#include "controls/common/server_event_sink.h"
#include "controls/common/tests/recording_server.h"
#include "controls/qeldb/db_control.h"
#include "controls/qeldb/db_ids.h"
#include "platform/connection_points.h"
#include "controls/qeldb/db_events.h"
#include "controls/qeldb/login_dialog.h"
#include "controls/qeldb/preference_key.h"
#include "platform/common_dialogs.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/test_agent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

using testcore::RecordingServer;

namespace {

// The container's sink: records the control's events; a script may answer.
class Script final : public testcore::EventSink {
 public:
  // The sink keeps a bare pointer to the control and takes no reference, so the control has to
  // outlive each event that can still reach this object.
  explicit Script(CDbctl32Ctrl* c) : control(c) {}
  void OnEvent(DISPID id, DISPPARAMS* p) override {
    // The recorded line is the event number followed by its arguments, parted by single spaces:
    // event 11 with 3, 10 and "3 of 10" becomes "11 3 10 3 of 10".
    std::string line = std::to_string(id);
    // Automation stores arguments last first, so counting down from cArgs gives declaration order.
    // The test before the decrement keeps the unsigned index from wrapping, and an event without
    // arguments leaves the line as its bare number.
    for (UINT i = p->cArgs; i-- > 0;) {
      const VARIANT& a = p->rgvarg[i];
      if (a.vt == VT_I4) line += " " + std::to_string(a.lVal);
      else line += " " + testcore::Text(a);
    }
    seen.push_back(line);
    if (id == 14 && vetoInterrupt) {
      control->state().eventReturnValue = 0;  // as a script writing EventReturnValue
      control->state().eventHandled = true;
    }
    // This applies to whatever number arrives, so with the flag set the handler regards each event
    // as answered, while eventReturnValue stays as the control left it.
    if (handleEvery) control->state().eventHandled = true;  // the script answers, no dialog opens
  }
  CDbctl32Ctrl* control;
  std::vector<std::string> seen;
  bool vetoInterrupt = false;
  bool handleEvery = false;
};

// The core's short form: a code, two numbers and an answer by reference. Which number means what
// depends on the code. The object points into itself (params to args, args[3] to answer), so use
// it where it was built; a copy would still point at the first one.
struct ShortCall {
  VARIANT args[4];
  // Neither 0 nor 1, the two answers the tests look for, so an answer that was left unwritten
  // shows up as a failure.
  LONG answer = -99;
  DISPPARAMS params{args, nullptr, 4, 0};
  ShortCall(int32_t code, int32_t p1, int32_t p2) {
    for (VARIANT& v : args) VariantInit(&v);
    args[0].vt = args[1].vt = args[2].vt = VT_I4;
    args[0].lVal = code;
    args[1].lVal = p1;
    args[2].lVal = p2;
    args[3].vt = VT_I4 | VT_BYREF;
    args[3].plVal = &answer;
  }
  // Two results come back: the Boolean in the call's return value, handed on here as 1 or 0, and
  // the number written through args[3]. They are independent: with Escape held, code 35 returns 1
  // here while answer becomes 0.
  int Send(CServerEventSink* sink) {
    VARIANT r;
    sink->Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &params, &r, nullptr, nullptr);
    return r.boolVal != 0 ? 1 : 0;
  }
};

// The core's long form: the code, six texts by reference and the answer.
struct LongCall {
  VARIANT args[8];
  BSTR texts[6] = {};
  LONG answer = 0;
  DISPPARAMS params{args, nullptr, 8, 0};
  // The code goes to args[0], the texts to args[1] to args[6] and the answer to args[7]. Just the
  // first text carries the prompt; the other five are empty strings but still allocated, so each
  // slot is a valid BSTR.
  LongCall(int32_t code, const char* prompt) {
    for (VARIANT& v : args) VariantInit(&v);
    args[0].vt = VT_I4;
    args[0].lVal = code;
    for (int i = 0; i < 6; ++i) {
      texts[i] = VokaSysAllocStringA(i == 0 ? prompt : "");
      args[i + 1].vt = VT_BSTR | VT_BYREF;
      // The variant points at the slot, not at the string, so a handler can put another string in
      // its place. The slots must therefore stay where they are until the call is over.
      args[i + 1].pbstrVal = &texts[i];
    }
    args[7].vt = VT_I4 | VT_BYREF;
    args[7].plVal = &answer;
  }
  // Frees whatever the slots hold at the end, be it the strings allocated above or ones put there
  // during the call.
  ~LongCall() {
    for (BSTR t : texts) SysFreeString(t);
  }
  void Send(CServerEventSink* sink) {
    VARIANT r;
    sink->Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &params, &r, nullptr, nullptr);
  }
};

// Joins the whole path a core event takes: the sink receives the call, hands it to the handler,
// the handler raises the control's own event, and the script connected to the control records it.
// Tests send at one end with ShortCall or LongCall and read script_->seen at the other.
class DbEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    control_ = new CDbctl32Ctrl;
    control_->AddRef();
    script_ = new Script(control_);
    // The cookie names this connection and is needed again in TearDown to end it. The connection
    // is made before the first event is sent, so nothing is missed in seen.
    ASSERT_EQ(VokaAdvise(static_cast<IDispatch*>(control_), qeldb::kDbEventsIid, script_, &cookie_), S_OK);
    handler_ = new CDbEventHandler(control_);
    sink_ = new CServerEventSink(handler_);
    sink_->AddRef();
  }
  // Order matters here. The sink uses the handler and the handler uses the control, so they go in
  // that order; the script is disconnected while the control still exists, and deleted when
  // nothing can call it any more.
  void TearDown() override {
    sink_->Release();
    delete handler_;
    VokaUnadvise(static_cast<IDispatch*>(control_), qeldb::kDbEventsIid, cookie_);
    control_->Release();
    delete script_;
    // Letting the key up is not enough: GetAsyncKeyState also reports a press since the previous
    // call. Reading it once uses that up, so a later test does not find an Escape it never
    // pressed.
    VokaAgentKey(VK_ESCAPE, false);
    GetAsyncKeyState(VK_ESCAPE);
    VokaAgentReset();
    VokaTestAgentEnable(false);
  }
  CDbctl32Ctrl* control_ = nullptr;
  Script* script_ = nullptr;
  CDbEventHandler* handler_ = nullptr;
  CServerEventSink* sink_ = nullptr;
  DWORD cookie_ = 0;
};

// Gives the text now shown in the progress window, or "(none)" when the handler has no such
// window, so a missing window fails a comparison instead of crashing the test.
std::string ProgressText(CDbEventHandler* h) {
  if (h->progress() == nullptr) return "(none)";
  char text[100] = {};
  GetDlgItemTextA(h->progress()->window(), CRemoteOpenProgressDlg::kTextId, text, sizeof text);
  return text;
}

TEST_F(DbEvents, TheRemoteOpenStagesShowAndCloseTheProgressWindow) {
  const char* expected[] = {"Connecting to VOKA/Host server", "Opening HView", "Downloading data dictionary"};
  for (int stage = 0; stage < 3; ++stage) {
    // The first stage arrives under code 1 and the later two under code 2, with the stage as the
    // first number: (1, 0), (2, 1), (2, 2). The number picks the text.
    ShortCall c(stage == 0 ? 1 : 2, stage, 0);
    c.Send(sink_);
    EXPECT_EQ(ProgressText(handler_), expected[stage]);
    EXPECT_EQ(c.answer, 1);
  }
  // Code 3 ends the sequence: the handler drops its window, and progress() is null from then on.
  ShortCall close(3, 3, 0);
  close.Send(sink_);
  EXPECT_EQ(handler_->progress(), nullptr);
  // The script gets event 9 with the first number alone; the second number, 0, is not passed on.
  EXPECT_EQ(script_->seen.back(), "9 3");
  // The control's own message replaces every stage text.
  control_->state().rafOpenProgressMessage = "Please wait";
  ShortCall again(1, 0, 0);
  again.Send(sink_);
  EXPECT_EQ(ProgressText(handler_), "Please wait");
  // Closes the window opened by the call before, so that the fixture is not torn down with it
  // still showing.
  ShortCall end(3, 3, 0);
  end.Send(sink_);
}

TEST_F(DbEvents, AScriptCanVetoTheStopEscapeAsksForAndEachEventStartsAtOne) {
  // The key stays down until it is released below, so both code 35 calls find Escape pressed.
  VokaAgentKey(VK_ESCAPE, true);
  // Progress 3 of 10. This one call raises event 11 with the two numbers and the text made from
  // them, and with Escape down also event 14, in which a script may object.
  ShortCall stop(35, 3, 10);
  EXPECT_EQ(stop.Send(sink_), 1);
  EXPECT_EQ(stop.answer, 0);  // Escape: the default interrupt agrees
  // The first entry is checked and not the last, because the interrupt event comes after the
  // progress event within the same call.
  EXPECT_EQ(script_->seen[0], "11 3 10 3 of 10");
  script_->vetoInterrupt = true;
  ShortCall vetoed(35, 4, 10);
  vetoed.Send(sink_);
  // Same key, same code, but the script wrote 0 to the return value in event 14, which turns the
  // answer from 0 (stop) to 1 (go on).
  EXPECT_EQ(vetoed.answer, 1);
  VokaAgentKey(VK_ESCAPE, false);
  // Clears the remembered press as in TearDown, so the calls that follow do not count as
  // interrupted.
  GetAsyncKeyState(VK_ESCAPE);
  // The veto left EventReturnValue 0; an unanswered event after it still
  // hands the core 1, not the last answer.
  script_->vetoInterrupt = false;
  ShortCall host(17, 0, 0);
  host.Send(sink_);
  EXPECT_EQ(host.answer, 1);
  // Code 6 becomes event 12 with its first number, which here also happens to be 12: the recorded
  // "12 12" is the event number and then the argument.
  ShortCall exported(6, 12, 0);
  exported.Send(sink_);
  EXPECT_EQ(exported.answer, 1);
  EXPECT_EQ(script_->seen.back(), "12 12");
}

// The core's short events reach the script under the control's event
// numbers: HostError 1, FlushParent 2, Commit 3, Busy 13, Interrupt 14.
TEST_F(DbEvents, ShortEventsReachTheScriptUnderTheirNumbers) {
  // Each expected line is the bare event number, so these five must reach the script without
  // arguments.
  const struct {
    int32_t code;
    const char* seen;
  } rows[] = {{17, "1"}, {41, "2"}, {42, "3"}, {998, "13"}, {999, "14"}};
  // All rows share one script and seen is not cleared. A code that raised nothing would leave the
  // previous row's line at the end, and since the expected numbers all differ, that row would
  // fail.
  for (const auto& row : rows) {
    ShortCall c(row.code, 0, 0);
    c.Send(sink_);
    // Stops before back(), which is undefined on an empty vector.
    ASSERT_FALSE(script_->seen.empty()) << row.code;
    EXPECT_EQ(script_->seen.back(), row.seen) << row.code;
  }
}

// The long events, which carry texts by reference: ExtRegPrompt 5,
// NetworkInfo 6, ConnectPassword 7, DBPassword 8, and Prompt 4 both ways.
TEST_F(DbEvents, LongEventsReachTheScriptUnderTheirNumbers) {
  script_->handleEvery = true;
  // Codes 12 and 21 lead to the same event 4. The line for code 19 has a number ahead of the
  // prompt, hence "6 0 Extension:".
  const struct {
    int32_t code;
    const char* seen;
  } rows[] = {{47, "5 Extension:"}, {19, "6 0 Extension:"}, {10, "7 Extension:"}, {11, "8 Extension:"},
              {12, "4 Extension:"}, {21, "4 Extension:"}};
  for (const auto& row : rows) {
    LongCall c(row.code, "Extension:");
    c.Send(sink_);
    ASSERT_FALSE(script_->seen.empty()) << row.code;
    const std::string& line = script_->seen.back();
    // Compares just the beginning, as long as the expected text, because further arguments may
    // follow the prompt in the recorded line.
    EXPECT_EQ(line.substr(0, std::strlen(row.seen)), row.seen) << row.code << ": " << line;
    // Has to come after the last use of line, which refers into this vector. Clearing it lets the
    // check above notice a missing event even for the last two rows, whose expected text is the
    // same.
    script_->seen.clear();
  }
}

TEST_F(DbEvents, APromptWithoutEchoAsksWithStars) {
  BSTR answer = VokaSysAllocStringA("");
  WPARAM stars = 0;
  VokaTestAgentEnable(true);
  // The step must be registered before the call below, since that call does not return until the
  // dialog is closed. The step plays the user: it reads the edit's mask character, types the
  // answer and presses OK.
  VokaAgentWhenWindow("#32770", "Host Request", [&stars](HWND d) {
    HWND edit = GetDlgItem(d, CHostRequestDlg::kAnswerId);
    stars = static_cast<WPARAM>(SendMessageA(edit, EM_GETPASSWORDCHAR, 0, 0));
    SetWindowTextA(edit, "secret");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  // The last argument, 0, asks for no echo. The answer goes in by address because the handler
  // replaces the string; what is in the variable afterwards belongs to this test, which frees it
  // at the end.
  EXPECT_EQ(handler_->OnPrompt("Password for host:", &answer, 0), 1);
  EXPECT_EQ(stars, static_cast<WPARAM>('*'));
  ASSERT_FALSE(script_->seen.empty());
  // Twenty-one characters are "4 " (2), "Password for host:" (18) and the space before the next
  // argument (1).
  EXPECT_EQ(script_->seen[0].substr(0, 21), "4 Password for host: ");  // the Prompt event
  EXPECT_EQ(testcore::Text(VARIANT{}), "");
  char text[32];
  VokaBstrToAnsi(answer, text, sizeof text);
  EXPECT_STREQ(text, "secret");
  EXPECT_EQ(VokaAgentFailures(), 0);
  SysFreeString(answer);
}

// ---------------------------------------------------------------- login

struct RemoteData {
  // Decides how the recording server answers: true makes the database a remote one with service
  // data, false a local one. A test may change it between two dialogs.
  bool remote = false;
  std::vector<std::string> calls;
};
// Lets the server's callbacks, which capture nothing, reach the running test's data. It is valid
// from SetUp to TearDown.
RemoteData* g_remote = nullptr;

// Puts a recording server in the core's place and switches the test agent on. A test connects a
// dialog to "Voka.TestCore", registers a step that acts as the user, and then shows the dialog;
// afterwards it looks at the dialog's props, the recorded calls or the saved preferences.
class Login : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    testcore::RegisterTestCore();
    voka_controls::ResetClientModuleForTest();
    g_remote = &remote_;
    server_ = new RecordingServer;
    server_->Method("GetRemoteDBServiceInfo", 8205, [](DISPPARAMS* p, VARIANT* r) {
      if (g_remote->remote) {
        // The arguments lie last first, so index 2 is the first one declared. The caller gets
        // "HV1", "svc" and "host1" in declaration order.
        for (int i = 0; i < 3; ++i) {
          // The slot is passed by reference and already holds a string of the caller's, so that
          // one is freed before the new one takes its place.
          SysFreeString(*p->rgvarg[i].pbstrVal);
          *p->rgvarg[i].pbstrVal = VokaSysAllocStringA(i == 2 ? "HV1" : i == 1 ? "svc" : "host1");
        }
      }
      r->vt = VT_BOOL;
      r->boolVal = g_remote->remote ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    });
    // Answers 0 and notes the call, so a test can tell whether a database creation was started.
    server_->Method("DbCreateBegin", 8083, [](DISPPARAMS*, VARIANT* r) {
      g_remote->calls.push_back("DbCreateBegin");
      testcore::SetResultLong(r, 0);
      return S_OK;
    });
    // These need no behaviour, they just have to exist. The number of methods registered so far
    // grows with each one, so each gets an id of its own from 200 upwards, well away from 8083 and
    // 8205.
    for (const char* quiet : {"EnableServerEvents", "SetIDispatchCallback", "OLSetDefaultMolFont", "SetFontOverride",
                              "GetRemoteDBUserInfo", "GetRemoteDBExtraInfo"})
      server_->Method(quiet, 200 + static_cast<DISPID>(server_->methods.size()));
    VokaTestAgentEnable(true);
  }
  // Undoes SetUp in reverse: pending steps are dropped before the server they may lead to is
  // deleted, and the client module is reset again so the next test starts from a fresh one.
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    delete server_;
    g_remote = nullptr;
    voka_controls::ResetClientModuleForTest();
    ScratchHome::TearDown();
  }
  // Runs the dialog; step acts on it (and ends it).
  bool Run(CLoginDlg& dlg, int32_t options, std::function<void(HWND)> step) {
    // An EXPECT because ASSERT cannot be used in a function that returns a value. Show below
    // blocks until the step has ended the dialog, so the step has to send OK or Cancel; the result
    // is true after OK and false after Cancel.
    EXPECT_TRUE(dlg.ConnectToCore("Voka.TestCore"));
    VokaAgentWhenWindow("#32770", nullptr, step);
    return dlg.Show(options);
  }
  // Fills the database box (1042) and presses OK. SendMessage returns after the dialog has dealt
  // with OK, so the caller can look right away at whether the window is still there.
  static void Ok(HWND d, const char* database) {
    SetWindowTextA(GetDlgItem(d, 1042), database);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  }
  RemoteData remote_;
  RecordingServer* server_ = nullptr;
};

// Reads all values under a preference key into a map, the unnamed default value under "". A key
// without values gives an empty map, and the map's sorting makes the result independent of the
// stored order.
std::map<std::string, std::string> Saved(const char* key) {
  std::map<std::string, std::string> out;
  CPreferenceKey k(key, false);
  std::string data, name;
  for (DWORD i = 0; k.EnumValue(i, &data, &name); ++i) out[name] = data;
  return out;
}

TEST_F(Login, OkRemembersTheDatabaseEntries) {
  // Each pass uses a new dialog, so what is remembered from one to the next can come from the
  // saved preferences alone.
  for (const char* db : {"A", "B", "a"}) {
    CLoginDlg dlg;
    EXPECT_TRUE(Run(dlg, 0, [db](HWND d) { Ok(d, db); }));
    EXPECT_EQ(dlg.props.database, db);
  }
  // The last name, "a", becomes the default value but gets no entry of its own, since "A" differs
  // from it in case only. The entry numbers have a gap: "B" is under key3 and there is no key2.
  EXPECT_EQ(Saved("LoginDialog\\Databases"),
            (std::map<std::string, std::string>{{"", "a"}, {"key1", "A"}, {"key3", "B"}}));
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// The control's password dialog runs the login dialog with its own option
// word (0xD10007), which saves no entries at OK; its connection dialog's
// word (0x304205) does. Both hand the typed texts back to the core.
TEST_F(Login, ThePasswordDialogSavesNoEntriesAndTheConnectionDialogDoes) {
  CDbctl32Ctrl* control = new CDbctl32Ctrl;
  control->AddRef();
  control->state().progId = "Voka.TestCore";
  control->state().database = "remote.db";
  // Wraps the string in a variant just to read it. The variant is deliberately not cleared,
  // because the string still belongs to the caller.
  auto text = [](BSTR b) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = b;
    return testcore::Text(v);
  };
  {
    // The handler works on the control through a plain pointer, so it lives in an inner block that
    // ends before the control is released.
    CDbEventHandler handler(control);
    BSTR password = VokaSysAllocStringA("");
    VokaAgentWhenWindow("#32770", nullptr, [](HWND d) {
      SetDlgItemTextA(d, 1007, "alice");
      SetDlgItemTextA(d, 1008, "secret");
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    // The handler is called directly here, without the sink, so the test itself has to reset the
    // handled mark; left set, it would count as the script's answer and no dialog would open.
    handler.SetHandled(0);
    EXPECT_EQ(handler.OnConnectPassword("Password for alice", &password), 1);
    EXPECT_EQ(text(password), "secret");
    SysFreeString(password);
    EXPECT_EQ(VokaAgentFailures(), 0);
    EXPECT_TRUE(Saved("LoginDialog\\Databases").empty());
    // Stricter than finding the key empty: the key must not have been created at all.
    EXPECT_FALSE(CPreferenceKey("LoginDialog\\User", false).IsOpen()) << "nothing saved";

    BSTR texts[6];
    for (BSTR& t : texts) t = VokaSysAllocStringA("");
    VokaAgentWhenWindow("#32770", nullptr, [](HWND d) {
      SetDlgItemTextA(d, 1007, "bob");
      SetDlgItemTextA(d, 1008, "other");
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    handler.SetHandled(0);  // as the sink does before every event
    EXPECT_EQ(handler.OnNetworkInfo(1, &texts[0], &texts[1], &texts[2], &texts[3], &texts[4], &texts[5]), 1);
    // The texts are node, task, user name, password, address and port, so the typed name comes
    // back at index 2 and the password at index 3.
    EXPECT_EQ(text(texts[2]), "bob");
    EXPECT_EQ(text(texts[3]), "other");
    for (BSTR t : texts) SysFreeString(t);
    EXPECT_EQ(VokaAgentFailures(), 0);
    // The control's database, though fixed in this dialog, is saved twice: as the default value
    // and as the first entry of the list.
    EXPECT_EQ(Saved("LoginDialog\\Databases"), (std::map<std::string, std::string>{{"", "remote.db"}, {"key1", "remote.db"}}));
    std::string user;
    EXPECT_TRUE(CPreferenceKey("LoginDialog\\User", false).ReadDefaultValue(&user));
    EXPECT_EQ(user, "bob");
  }
  control->Release();
}

// Typing in the database list asks the core about each text without adding
// it; leaving the list adds it. After Create RAF the typed text stays the
// database to create; choosing an entry of the list cancels the creation.
TEST_F(Login, TypedDatabaseNamesAskTheCoreAndCreateRafStaysPendingUntilAnEntryIsChosen) {
  // Counts how often the core was asked for a database's service data (8205) since the test began.
  // Steps compare two readings, so questions asked while the dialog opens do not matter.
  auto asked = [this] {
    size_t n = 0;
    for (const testcore::Call& c : server_->calls) n += c.id == 8205 ? 1 : 0;
    return n;
  };
  CLoginDlg dlg;
  dlg.props.database = "first.db";
  std::string typedPending, chosenPending;
  size_t askedWhileTyping = 0;
  // Starting at -1 makes the checks below fail if the step never ran.
  LRESULT entriesTyping = -1, entriesLeft = -1;
  ASSERT_TRUE(dlg.ConnectToCore("Voka.TestCore"));
  VokaAgentWhenWindow("#32770", "Open Database", [&](HWND d) {
    HWND list = GetDlgItem(d, 1042);
    const size_t before = asked();
    const LRESULT entries = SendMessageA(list, CB_GETCOUNT, 0, 0);
    for (const char* text : {"s", "se", "sec"}) {
      SetWindowTextA(list, text);
      // The text is set by the program, so the step sends the notification that a user's keystroke
      // would cause. Three texts must give exactly three questions to the core.
      SendMessageA(d, WM_COMMAND, MAKEWPARAM(1042, CBN_EDITCHANGE), static_cast<LPARAM>(list));
    }
    askedWhileTyping = asked() - before;
    entriesTyping = SendMessageA(list, CB_GETCOUNT, 0, 0) - entries;
    // Leaving the field is what adds the typed "sec": the list grows by one here, after growing by
    // none during the typing.
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(1042, CBN_KILLFOCUS), static_cast<LPARAM>(list));
    entriesLeft = SendMessageA(list, CB_GETCOUNT, 0, 0) - entries;

    // This call does not return until the Save As dialog has been answered by the second step,
    // registered below. After it, "made.db" is pending, and the typing that follows changes it to
    // "made2.db".
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(5, BN_CLICKED), 0);  // Create RAF..., answered below
    SetWindowTextA(list, "made2.db");
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(1042, CBN_EDITCHANGE), static_cast<LPARAM>(list));
    typedPending = dlg.pendingNewDatabaseForTest();
    // CB_SETCURSEL sends no notification to the parent, so the closing of the list is reported by
    // hand on the next line. That report is what clears the pending name.
    SendMessageA(list, CB_SETCURSEL, 0, 0);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(1042, CBN_CLOSEUP), static_cast<LPARAM>(list));
    chosenPending = dlg.pendingNewDatabaseForTest();
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  // Create RAF's file, chosen while the step above waits.
  VokaAgentWhenWindow("#32770", "Save As", [](HWND save) {
    SetDlgItemTextA(save, edt1, "made.db");
    SendMessageA(save, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_FALSE(dlg.Show(0));
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(askedWhileTyping, 3u);
  EXPECT_EQ(entriesTyping, 0);
  EXPECT_EQ(entriesLeft, 1);
  EXPECT_EQ(typedPending, "made2.db");
  EXPECT_EQ(chosenPending, "");
}

TEST_F(Login, AnEmptyNameCreatesNothingAndTheDialogStaysOpen) {
  CLoginDlg dlg;
  int oks = 0;
  EXPECT_FALSE(Run(dlg, 0, [&oks](HWND d) {
    Ok(d, "");
    ++oks;
    // Still open: OK did nothing.
    EXPECT_TRUE(IsWindow(d));
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  }));
  // Shows that the step ran, and ran once; without it the checks inside the step could be skipped
  // unnoticed.
  EXPECT_EQ(oks, 1);
  EXPECT_TRUE(remote_.calls.empty());  // no DbCreateBegin
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(Login, APasswordOfFifteenCharactersFailsTheExchange) {
  CLoginDlg dlg;
  ASSERT_TRUE(dlg.ConnectToCore("Voka.TestCore"));
  bool warned = false, stayed = false;
  // Two windows need two steps, told apart by title: the dialog is "Open Database", the warning
  // "Open VOKA Database". Both are registered before Show, since the second opens while the first
  // step is still waiting in Ok.
  VokaAgentWhenWindow("#32770", "Open Database", [&stayed](HWND d) {
    SetDlgItemTextA(d, 1008, "123456789012345");
    Ok(d, "A");  // the warning runs (and is answered) inside
    stayed = IsWindow(d) != 0;
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  VokaAgentWhenWindow("#32770", "Open VOKA Database", [&warned](HWND box) {
    warned = true;
    SendMessageA(box, WM_COMMAND, IDOK, 0);
  });
  EXPECT_FALSE(dlg.Show(0));
  EXPECT_TRUE(warned);
  EXPECT_TRUE(stayed);
  // The exchange fails before anything is stored, so even the valid database name "A" leaves no
  // entry.
  EXPECT_TRUE(Saved("LoginDialog\\Databases").empty());
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// What the control's two event dialogs show by their option words: the
// password dialog asks for the password alone (no creation, no More part,
// the database fixed, the prompt as user name, no defaults to save); the
// connection dialog shows its More part with the event's texts, the
// database and protocol fixed, without HView, creation or defaults.
TEST_F(Login, ThePasswordAndConnectionDialogsShowWhatTheirOptionWordsAllow) {
  CDbctl32Ctrl* control = new CDbctl32Ctrl;
  control->AddRef();
  control->state().progId = "Voka.TestCore";
  control->state().database = "local.db";
  struct Seen {
    bool visible, enabled;
  };
  // Create RAF, More, database list, Browse, save defaults, HView, protocol,
  // host, user name. (Create RAF goes with the database list's bit alone.)
  const int ids[] = {5, 3, 1042, 4, 1037, 1038, 1043, 1040, 1007};
  std::string host, title;
  // Notes title, visibility, enabled state, user name and host while the dialog is open, then
  // cancels it, so the dialogs looked at save nothing and can follow one another.
  auto look = [&ids, &host, &title](HWND d, std::vector<Seen>* seen, std::string* user) {
    char caption[128] = {};
    GetWindowTextA(d, caption, sizeof caption);
    title = caption;
    for (int id : ids) seen->push_back({IsWindowVisible(GetDlgItem(d, id)) != 0, IsWindowEnabled(GetDlgItem(d, id)) != 0});
    char text[64] = {};
    GetDlgItemTextA(d, 1007, text, sizeof text);
    *user = text;
    // Much larger than the 299 characters a field takes, so a shortened host text is the dialog's
    // doing and not this buffer's.
    char hostText[600] = {};
    GetDlgItemTextA(d, 1040, hostText, sizeof hostText);
    host = hostText;
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  };
  auto check = [&ids](const std::vector<Seen>& seen, const std::vector<Seen>& want, const char* what) {
    ASSERT_EQ(seen.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(seen[i].visible, want[i].visible) << what << ": control " << ids[i];
      // The enabled state counts only for a control that should be visible. In the tables below
      // {false, false} therefore means hidden, with nothing said about enabled.
      if (want[i].visible) {
        EXPECT_EQ(seen[i].enabled, want[i].enabled) << what << ": control " << ids[i];
      }
    }
  };
  {
    CDbEventHandler handler(control);
    std::vector<Seen> seen;
    std::string user;
    // The step captures locals by reference. That works because it runs inside the handler call
    // below, while they all still exist.
    VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) { look(d, &seen, &user); });
    BSTR password = VokaSysAllocStringA("");
    handler.SetHandled(0);
    handler.OnDBPassword("Password of local.db", &password);
    SysFreeString(password);
    EXPECT_EQ(VokaAgentFailures(), 0);
    // The rows follow ids. The last one, {true, false}, is the user name: it is shown but locked,
    // as it displays the prompt.
    check(seen,
          {{false, false}, {false, false}, {true, false}, {false, false}, {false, false}, {true, false},
           {true, false}, {true, false}, {true, false}},
          "password dialog");
    EXPECT_EQ(user, "Password of local.db");
    EXPECT_EQ(title, "Password of local.db");
    // Asked without a prompt, the dialog keeps a title of its own.
    seen.clear();
    VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) { look(d, &seen, &user); });
    password = VokaSysAllocStringA("");
    handler.SetHandled(0);
    handler.OnDBPassword("", &password);
    SysFreeString(password);
    EXPECT_EQ(title, "Open Database");

    // look appends to seen, so without this the next check would find eighteen entries instead of
    // nine.
    seen.clear();
    VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) { look(d, &seen, &user); });
    BSTR texts[6];
    // The event's node is longer than a field's 299 characters.
    const std::string node = std::string(298, 'n') + "xy";
    // In the order of the event's texts: node, task, user name, password, address, port. The
    // password is left empty.
    const char* given[6] = {node.c_str(), "task1", "carol", "", "10.0.0.1", "5432"};
    for (int i = 0; i < 6; ++i) texts[i] = VokaSysAllocStringA(given[i]);
    handler.SetHandled(0);
    handler.OnNetworkInfo(3, &texts[0], &texts[1], &texts[2], &texts[3], &texts[4], &texts[5]);
    for (BSTR t : texts) SysFreeString(t);
    EXPECT_EQ(VokaAgentFailures(), 0);
    check(seen,
          {{false, false}, {true, true}, {true, false}, {false, false}, {false, false}, {false, false},
           {true, false}, {true, true}, {true, true}},
          "connection dialog");
    // The node has 300 characters, 298 times n and then x and y. Cut to 299 it ends in x, so
    // losing one character more or keeping one too many would both show.
    EXPECT_EQ(host, node.substr(0, 299));
  }
  control->Release();
}

// The dialog's own connection hears the core's events and draws
// structures in 8-point Arial whatever the database says.
TEST_F(Login, ItsConnectionSwitchesEventsOnAndSetsTheStructureFont) {
  CLoginDlg dlg;
  ASSERT_TRUE(dlg.ConnectToCore("Voka.TestCore"));
  auto calls = [this](const char* name) {
    std::vector<const testcore::Call*> out;
    // The server keeps its method names in lower case, so they are asked for that way. at() throws
    // for a name that was not registered instead of adding it.
    const DISPID id = server_->methods.at(name);
    // Collects pointers into the recorded calls, not copies, so the results are good as long as
    // the server records nothing further. This test makes no call after connecting.
    for (const testcore::Call& c : server_->calls)
      if (c.id == id) out.push_back(&c);
    return out;
  };
  ASSERT_EQ(calls("setidispatchcallback").size(), 1u);
  const auto events = calls("enableserverevents");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0]->args[0].boolVal, 0);
  const auto font = calls("olsetdefaultmolfont");
  ASSERT_EQ(font.size(), 1u);
  ASSERT_EQ(font[0]->args.size(), 3u);
  // Recorded arguments are last first as well: args[2] is the font name, declared first, args[1]
  // the size, where 80 tenths make 8 points, and args[0] the last one declared.
  EXPECT_EQ(testcore::Text(font[0]->args[2]), "Arial");
  EXPECT_EQ(font[0]->args[1].lVal, 80);  // tenths of a point
  EXPECT_EQ(font[0]->args[0].lVal, 0);
  const auto override = calls("setfontoverride");
  ASSERT_EQ(override.size(), 1u);
  EXPECT_NE(override[0]->args[0].boolVal, 0);
}

// Typed into, the password field takes 14 characters and no more; a text
// set by a program still goes in whole (the case above).
TEST_F(Login, ThePasswordFieldTakesNoMoreThanFourteenTypedCharacters) {
  CLoginDlg dlg;
  std::string typed;
  Run(dlg, 0, [&typed](HWND d) {
    HWND password = GetDlgItem(d, 1008);
    // WM_CHAR takes the same way as a key press, on which an edit control applies its length
    // limit; setting the text by program passes that limit by. The fifteenth character, "5", is
    // the one refused.
    for (char c : std::string("123456789012345")) SendMessageA(password, WM_CHAR, static_cast<WPARAM>(c), 0);
    char text[64] = {};
    GetWindowTextA(password, text, sizeof text);
    typed = text;
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(typed, "12345678901234");
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// Every label of the dialog, expanded, shows its whole text on one line in
// the dialog's font ("Username:" had lost its colon).
TEST_F(Login, EveryLabelShowsItsWholeText) {
  // Remote data together with showAllRemoteInfo expands the dialog, so the labels of the More part
  // are visible and get measured too.
  remote_.remote = true;
  CLoginDlg dlg;
  dlg.props.database = "remote.db";
  dlg.showAllRemoteInfo = true;
  std::vector<std::string> cut;
  int labels = 0;
  Run(dlg, 0, [&](HWND d) {
    const HGDIOBJ font = static_cast<HGDIOBJ>(SendMessageA(d, WM_GETFONT, 0, 0));
    for (HWND c = GetWindow(d, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) {
      char cls[16] = {}, text[64] = {};
      GetClassNameA(c, cls, sizeof cls);
      GetWindowTextA(c, text, sizeof text);
      // Skips what is no label to be read: other window classes, statics without text and hidden
      // ones. The class name is compared without regard to case, as window class names are.
      if (strcasecmp(cls, "Static") != 0 || text[0] == '\0' || !IsWindowVisible(c)) continue;
      ++labels;
      RECT r;
      GetClientRect(c, &r);
      HDC dc = GetDC(c);
      // A fresh device context has the system font selected, which would give other widths. The
      // old font is put back before the context is released.
      HGDIOBJ old = SelectObject(dc, font);
      SIZE size{};
      GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &size);
      SelectObject(dc, old);
      ReleaseDC(c, dc);
      // A label counts as cut when its text is wider than its client area. The entry keeps the
      // text and both widths, so a failure tells which label is too narrow and by how much.
      if (size.cx > r.right - r.left) cut.push_back(std::string(text) + " " + std::to_string(size.cx) + " > " +
                                                    std::to_string(r.right - r.left));
    }
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  // Fixes the number of labels measured; otherwise a loop that skipped them all would pass with an
  // empty list of cut ones.
  EXPECT_EQ(labels, 9);
  EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(Login, MoreStaysOffWithOptionTwoAndDecnetEmptiesAddressAndPort) {
  remote_.remote = true;
  CLoginDlg dlg;
  dlg.props.database = "remote.db";
  dlg.showAllRemoteInfo = true;
  RECT full{}, shown{};
  bool moreEnabled = true;
  EXPECT_TRUE(Run(dlg, 0x2, [&](HWND d) {
    GetWindowRect(d, &shown);
    // Both rectangles are in screen coordinates, so their lower edges can be compared directly
    // further down.
    GetWindowRect(GetDlgItem(d, 1025), &full);  // the connection group
    moreEnabled = IsWindowEnabled(GetDlgItem(d, 3)) != 0;
    // DECNet from the protocol list.
    HWND protocol = GetDlgItem(d, 1043);
    // Setting the selection alone tells the dialog nothing; the CBN_CLOSEUP that follows does.
    // Index 1 of the list comes out as protocol 2 in props.
    SendMessageA(protocol, CB_SETCURSEL, 1, 0);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(1043, CBN_CLOSEUP), static_cast<LPARAM>(protocol));
    // Typed after the protocol was chosen and still dropped: with this protocol, OK leaves both
    // address and port empty.
    SetWindowTextA(GetDlgItem(d, 1041), "10.0.0.1");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  }));
  EXPECT_FALSE(moreEnabled);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_LE(full.bottom, shown.bottom);  // full height: the More part lies inside
  EXPECT_EQ(dlg.props.protocol, 2);
  EXPECT_EQ(dlg.props.address, "");
  EXPECT_EQ(dlg.props.port, "");
  // The name comes from the server's answer to GetRemoteDBServiceInfo, not from anything typed in
  // the step.
  EXPECT_EQ(dlg.props.hview, "HV1");
  if (const char* keep = std::getenv("VOKA_PNG_DIR")) (void)keep;
}

}  // namespace

namespace {

// Pictures for a person: the login dialog expanded (a database with remote
// data) and collapsed (a local one).
TEST_F(Login, PicturesOfTheDialogExpandedAndCollapsed) {
  // The pictures are written only when the variable is set. Without it the test still checks
  // whether the dialog expands.
  const char* dir = std::getenv("VOKA_PNG_DIR");
  for (bool remote : {true, false}) {
    remote_.remote = remote;
    CLoginDlg dlg;
    dlg.props.database = remote ? "remote.db" : "local.db";
    dlg.showAllRemoteInfo = true;
    RECT shown{};
    Run(dlg, 0, [&](HWND d) {
      GetWindowRect(d, &shown);
      if (dir != nullptr) {
        // Paints the window and its children at once; without the update flag the picture could be
        // taken before the pending paint had run.
        RedrawWindow(d, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        VokaWriteWindowPng(d, (std::string(dir) + (remote ? "/login-expanded.png" : "/login-collapsed.png")).c_str());
      }
      SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    // showAllRemoteInfo is true in both rounds, so what the server says about the database
    // decides: with a local one the dialog stays collapsed.
    EXPECT_EQ(dlg.expanded(), remote);
  }
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace

#include "controls/qeldb/db_property_page.h"

namespace {

TEST(DbPropertyPage, LoadsAndAppliesTheFiveProperties) {
  CDbctl32Ctrl* control = new CDbctl32Ctrl;
  control->AddRef();
  control->state().dataControlName = "Box1";
  control->state().filter = true;
  HWND holder = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 220, 0, 0, 0, nullptr);
  // Kept in a local variable because its bindings, which tie the page's fields to the control's
  // properties, are needed again when the page is applied.
  VokaPropertyPage page = qeldb::DbPropertyPage();
  HWND w = VokaCreatePropertyPage(holder, &page, control, 0, 0);
  ASSERT_NE(w, HWND(0));
  char text[64] = {};
  GetDlgItemTextA(w, 208, text, sizeof text);
  EXPECT_STREQ(text, "Box1");
  EXPECT_EQ(IsDlgButtonChecked(w, 213), static_cast<UINT>(BST_CHECKED));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, 209)));  // no container name
  // The edits are made in the page's fields, the name in 208 and the box for host errors in 214;
  // the Apply call below carries both over to the control.
  SetDlgItemTextA(w, 208, "Box7");
  CheckDlgButton(w, 214, BST_CHECKED);
  EXPECT_TRUE(VokaPropertyPageApply(w, control, page.bindings));
  EXPECT_EQ(control->state().dataControlName, "Box7");
  EXPECT_TRUE(control->state().showHostErrors);
  if (const char* dir = std::getenv("VOKA_PNG_DIR")) {
    RedrawWindow(holder, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    VokaWriteWindowPng(holder, (std::string(dir) + "/db-page-general.png").c_str());
  }
  // Destroying the holder destroys its child page too, and this happens before the control shown
  // in it is released.
  DestroyWindow(holder);
  control->Release();
}

}  // namespace

#include "controls/qeldb/db_dialogs.h"

namespace {

// A call through a dispatch interface by member name; arguments in
// declaration order.
HRESULT ByName(IDispatch* d, const char* name, WORD flags, std::vector<VARIANT> args, VARIANT* result) {
  // Widens the name one character at a time, terminator included, which is right for the plain
  // ASCII names used here.
  std::vector<OLECHAR> wide(name, name + std::strlen(name) + 1);
  LPOLESTR names[1] = {wide.data()};
  DISPID id = 0;
  HRESULT hr = d->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  if (FAILED(hr)) return hr;
  // Invoke expects the arguments last first. The copies share their strings with args, so only
  // args is cleared below; clearing both would free each string twice.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  // Automation requires the new value of a property put to be passed as a named argument with this
  // id, hence the count of 1 for puts and no names for other calls.
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS p{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr, static_cast<UINT>(reversed.size()),
               flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
  // Takes the result when the caller does not want it, so that whatever it holds is freed here. A
  // result the caller asked for is the caller's to clear.
  VARIANT scratch;
  VariantInit(&scratch);
  hr = d->Invoke(id, IID_NULL, 0, flags, &p, result != nullptr ? result : &scratch, nullptr, nullptr);
  VariantClear(&scratch);
  for (VARIANT& v : args) VariantClear(&v);
  return hr;
}
// Makes an argument for ByName, which clears its arguments after the call and so frees this
// string.
VARIANT Str(const char* s) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = VokaSysAllocStringA(s);
  return v;
}
VARIANT Num(LONG n) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}
std::string GetText(IDispatch* d, const char* name) {
  VARIANT r;
  VariantInit(&r);
  EXPECT_EQ(ByName(d, name, DISPATCH_PROPERTYGET, {}, &r), S_OK) << name;
  std::string s = r.vt == VT_BSTR ? testcore::Text(r) : "(not text)";
  VariantClear(&r);
  return s;
}
// Converts first and then reads, so a property may come back in another numeric type, such as a
// Boolean, and still be compared as a number.
LONG GetNumber(IDispatch* d, const char* name) {
  VARIANT r;
  VariantInit(&r);
  EXPECT_EQ(ByName(d, name, DISPATCH_PROPERTYGET, {}, &r), S_OK) << name;
  VARIANT n;
  VariantInit(&n);
  VariantChangeType(&n, &r, 0, VT_I4);
  VariantClear(&r);
  return n.lVal;
}

// A script drives the dialog through its own interface only: presets,
// a list of its own, the title, Show, and the answers read back.
TEST_F(Login, AScriptRunsTheDialogThroughItsDispatchInterfaceByName) {
  CLoginDlg dlg;
  ASSERT_TRUE(dlg.ConnectToCore("Voka.TestCore"));
  IDispatch* d = dlg.GetIDispatch();
  ASSERT_EQ(ByName(d, "database", DISPATCH_PROPERTYPUT, {Str("B")}, nullptr), S_OK);  // case is ignored
  ASSERT_EQ(ByName(d, "DialogTitle", DISPATCH_PROPERTYPUT, {Str("Pick one")}, nullptr), S_OK);
  // This preset is expected to disappear: the step types "chemist" over it, and that is what is
  // read back after Show.
  ASSERT_EQ(ByName(d, "Username", DISPATCH_PROPERTYPUT, {Str("ignored")}, nullptr), S_OK);
  // Neighbouring presets keep apart.
  ASSERT_EQ(ByName(d, "Address", DISPATCH_PROPERTYPUT, {Str("10.0.0.2")}, nullptr), S_OK);
  ASSERT_EQ(ByName(d, "Port", DISPATCH_PROPERTYPUT, {Str("7001")}, nullptr), S_OK);
  EXPECT_EQ(GetText(d, "Address"), "10.0.0.2");
  EXPECT_EQ(GetText(d, "Port"), "7001");
  // The two flags are properties of their own, not the title nor methods.
  ASSERT_EQ(ByName(d, "ShowAllRemoteInfo", DISPATCH_PROPERTYPUT, {Num(0)}, nullptr), S_OK);
  ASSERT_EQ(ByName(d, "SaveAsDefaults", DISPATCH_PROPERTYPUT, {Num(1)}, nullptr), S_OK);
  // List 0 (databases) from the item array only: display bit 0x2.
  VARIANT r;
  VariantInit(&r);
  ASSERT_EQ(ByName(d, "SetListDisplayOption", DISPATCH_METHOD, {Num(0), Num(0x2)}, &r), S_OK);
  EXPECT_EQ(r.boolVal, VARIANT_TRUE);
  ASSERT_EQ(ByName(d, "AddItemToList", DISPATCH_METHOD, {Num(0), Str("A")}, &r), S_OK);
  EXPECT_EQ(r.boolVal, VARIANT_TRUE);
  // The lists are numbered 0 to 6. A number beyond either end makes the method return false while
  // the call itself succeeds.
  ASSERT_EQ(ByName(d, "AddItemToList", DISPATCH_METHOD, {Num(7), Str("X")}, &r), S_OK);
  EXPECT_EQ(r.boolVal, VARIANT_FALSE);  // no eighth list
  ASSERT_EQ(ByName(d, "SetListDisplayOption", DISPATCH_METHOD, {Num(-1), Num(1)}, &r), S_OK);
  EXPECT_EQ(r.boolVal, VARIANT_FALSE);

  std::string caption, firstEntry;
  int entries = 0;
  // Neither checked nor unchecked, so the check at the end cannot pass if the step did not run.
  UINT saveShown = BST_INDETERMINATE;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND w) {
    char text[64] = {};
    GetWindowTextA(w, text, sizeof text);
    caption = text;
    // The preset reaches the box; the user unchecks it, so nothing is saved.
    saveShown = IsDlgButtonChecked(w, 1037);
    CheckDlgButton(w, 1037, BST_UNCHECKED);
    HWND list = GetDlgItem(w, 1042);
    entries = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
    SendMessageA(list, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    firstEntry = text;
    SetDlgItemTextA(w, 1007, "chemist");
    Ok(w, "A");
  });
  ASSERT_EQ(ByName(d, "Show", DISPATCH_METHOD, {Num(0)}, &r), S_OK);
  EXPECT_EQ(r.boolVal, VARIANT_TRUE);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(caption, "Pick one");
  EXPECT_EQ(entries, 2);  // the item "A" and the preset "B"
  EXPECT_EQ(firstEntry, "A");
  EXPECT_EQ(GetText(d, "Database"), "A");
  EXPECT_EQ(GetText(d, "Username"), "chemist");
  // Nobody chose a protocol in this run, so 3 is what the dialog gives by itself.
  EXPECT_EQ(GetNumber(d, "Protocol"), 3);
  EXPECT_EQ(GetText(d, "DialogTitle"), "Pick one");
  EXPECT_EQ(saveShown, static_cast<UINT>(BST_CHECKED));
  // The property was preset to 1 and the box unchecked in the dialog, so the user's choice must
  // have replaced the preset.
  EXPECT_EQ(GetNumber(d, "SaveAsDefaults"), 0);
  EXPECT_EQ(GetNumber(d, "ShowAllRemoteInfo"), 0);
}

TEST_F(Login, TheDispatchInterfaceRefusesWritesToItsReadOnlyMembersAndBadCalls) {
  CLoginDlg dlg;
  IDispatch* d = dlg.GetIDispatch();
  EXPECT_EQ(ByName(d, "DBID", DISPATCH_PROPERTYPUT, {Num(4)}, nullptr), static_cast<HRESULT>(0x800A017Fu));
  EXPECT_EQ(ByName(d, "ObjLib", DISPATCH_PROPERTYPUT, {Num(0)}, nullptr), static_cast<HRESULT>(0x800A017Fu));
  EXPECT_EQ(ByName(d, "NoSuchMember", DISPATCH_PROPERTYGET, {}, nullptr), DISP_E_UNKNOWNNAME);
  // One argument where the method takes two. The count is refused with an error of the call,
  // unlike a bad list number, which is an ordinary false result.
  EXPECT_EQ(ByName(d, "AddItemToList", DISPATCH_METHOD, {Num(0)}, nullptr), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(ByName(d, "Show", DISPATCH_METHOD, {Str("not a number")}, nullptr), DISP_E_TYPEMISMATCH);
  // Without a client: no core object, and DBID stays below 1.
  VARIANT r;
  VariantInit(&r);
  ASSERT_EQ(ByName(d, "ObjLib", DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_EMPTY);
  EXPECT_EQ(GetNumber(d, "DBID"), -1);
  EXPECT_EQ(ByName(d, "ClearDBID", DISPATCH_METHOD, {}, nullptr), S_OK);
  // Releasing the last outside reference leaves the dialog's interface.
  d->AddRef();
  // With the next line this makes two releases for one AddRef. The dialog is a local variable, so
  // its interface must not delete it however far the count falls; the read afterwards shows that
  // it still answers.
  d->Release();
  d->Release();
  EXPECT_EQ(GetText(d, "DialogTitle"), "Open Database");
}

// AboutBox (-552) of the database control shows dialog 100 modally.
TEST_F(DbEvents, AboutBoxShowsTheDialogWithNameAndVersion) {
  VokaTestAgentEnable(true);
  std::string name, version;
  VokaAgentWhenWindow("#32770", CDbAboutDlg::kTitle, [&](HWND d) {
    char text[64] = {};
    GetDlgItemTextA(d, CDbAboutDlg::kNameId, text, sizeof text);
    name = text;
    GetDlgItemTextA(d, CDbAboutDlg::kVersionId, text, sizeof text);
    version = text;
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  // Blocks until the step has pressed OK, so name and version are filled when the checks below
  // read them.
  EXPECT_EQ(ByName(control_, "AboutBox", DISPATCH_METHOD, {}, nullptr), S_OK);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(name, "QEL Database Control");
  EXPECT_EQ(version, "Version 1.30");
}

// Without a core object ObjLib is still an object reference (Nothing to a
// script), and the interface takes arguments by position only: a
// parameter name is reported unknown, never left unanswered.
TEST_F(DbEvents, ObjLibWithoutACoreIsNothingAndParameterNamesAreUnknown) {
  VARIANT r;
  VariantInit(&r);
  ASSERT_EQ(ByName(control_, "ObjLib", DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_DISPATCH);
  EXPECT_EQ(r.pdispVal, nullptr);
  std::u16string method = u"ReadList", param = u"fileName";
  // The first name is the member and those after it are its parameters, as GetIDsOfNames defines
  // it.
  LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(method.data()), reinterpret_cast<LPOLESTR>(param.data())};
  // Starts from a value that is neither result expected below, so an entry left unwritten is
  // noticed.
  DISPID ids[2] = {7, 7};
  EXPECT_EQ(control_->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
  // The member's own id is filled in although the call as a whole reports an unknown name; just
  // the parameter's entry is marked unknown.
  EXPECT_EQ(ids[0], 25);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
}

}  // namespace
