// Control events for the core's events, and their defaults.
#include "controls/qeldb/db_events.h"

#include "controls/common/vokadispatch.h"
#include "controls/qeldb/db_control.h"
#include "controls/qeldb/login_dialog.h"

#include <cstring>

namespace {

// Passes the core's events on to the container's script and supplies a default where the script
// leaves an event unhandled. A handler typically calls Begin, fires the event, looks at
// eventHandled and returns Answer(). The answer and the flag live in the control's state, where
// the script changes them through EventReturnValue and EventHandled, so they must be read after
// Fire. The progress window outlasts a single event: it is made at stage 0 of a remote open and
// dropped at stage 3.
enum EventId {
  kHostError = 1, kFlushParent = 2, kCommit = 3, kPrompt = 4, kExtRegPrompt = 5, kNetworkInfo = 6,
  kConnectPassword = 7, kDBPassword = 8, kRemoteOpenDialog = 9, kProgress = 11, kExportImport = 12, kBusy = 13,
  kInterrupt = 14
};

VARIANT Long(int32_t n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}
// Null becomes an empty string. The BSTR made here is freed by Fire.
VARIANT Text(const char* s) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = VokaSysAllocStringA(s != nullptr ? s : "");
  return v;
}
// Lets the script write straight into the core's string, which stays the core's property.
VARIANT TextRef(BSTR* s) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR | VT_BYREF;
  v.pbstrVal = s;
  return v;
}
VARIANT Flag(bool b) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

// The buffer has one byte more than limit for the terminator: 299 gives 300 bytes.
std::string Narrow(BSTR s, size_t limit = 1024) {
  if (s == nullptr) return std::string();
  std::vector<char> buffer(limit + 1, '\0');
  VokaBstrToAnsi(s, buffer.data(), static_cast<UINT>(buffer.size()));
  return buffer.data();
}

// Frees the old string before storing the new one, which then belongs to the owner of target. A
// null target is skipped.
void Replace(BSTR* target, const std::string& text) {
  if (target == nullptr) return;
  SysFreeString(*target);
  *target = VokaSysAllocStringA(text.c_str());
}

// Fires with arguments given in declaration order.
void Fire(CDbctl32Ctrl* c, DISPID id, std::vector<VARIANT> args) {
  c->FireEvent(id, args.data(), static_cast<UINT>(args.size()));
  // By-reference strings carry VT_BYREF as well, so they fail this test and stay with their owner.
  for (VARIANT& v : args)
    if (v.vt == VT_BSTR) VariantClear(&v);
}

}  // namespace

void CDbEventHandler::SetHandled(int32_t flag) { control_->state().eventHandled = flag != 0; }
int32_t CDbEventHandler::GetHandled() { return control_->state().eventHandled ? 1 : 0; }
// A reference into the control's state, so assigning to it changes what the script reads as
// EventReturnValue.
int32_t& CDbEventHandler::Answer() { return control_->state().eventReturnValue; }
void CDbEventHandler::Begin() { Answer() = 1; }

int32_t CDbEventHandler::OnRemoteOpenDialog(int32_t stage) {
  Begin();
  Fire(control_, kRemoteOpenDialog, {Long(stage)});
  const bool handled = control_->state().eventHandled;
  // Comes before the handled test, so the window closes at stage 3 even when the script handled
  // the event.
  if (stage == 3) {
    progress_.reset();
    return Answer();
  }
  // Keeps stage within the three entries of kStages.
  if (handled || stage < 0 || stage > 2) return Answer();
  static const char* const kStages[] = {"Connecting to VOKA/Host server", "Opening HView",
                                        "Downloading data dictionary"};
  const std::string& own = control_->state().rafOpenProgressMessage;
  // The control's own message, if set, replaces the text of all three stages.
  const std::string text = own.empty() ? kStages[stage] : own;
  if (stage == 0) {
    progress_ = std::make_unique<CRemoteOpenProgressDlg>();
    // If the window can't be made the open goes on without it, and the later stages skip SetText.
    if (!progress_->Create()) progress_.reset();
  }
  if (progress_ != nullptr) progress_->SetText(text);
  return Answer();
}

int32_t CDbEventHandler::OnHostError() {
  // Counted before the script runs, so the count already includes this error while the event is
  // handled.
  ++hostErrors_;
  Begin();
  Fire(control_, kHostError, {});
  return Answer();
}

int32_t CDbEventHandler::OnFlushParent() {
  Begin();
  Fire(control_, kFlushParent, {});
  return Answer();
}

int32_t CDbEventHandler::OnCommit() {
  Begin();
  Fire(control_, kCommit, {});
  return Answer();
}

int32_t CDbEventHandler::OnProgress(int32_t hits, int32_t records, const char* status) {
  Begin();
  Fire(control_, kProgress, {Long(hits), Long(records), Text(status)});
  // A handled event keeps the script's answer; otherwise the Escape poll replaces the 1 set by
  // Begin.
  if (!control_->state().eventHandled) Answer() = EscapeTest();
  return Answer();
}

int32_t CDbEventHandler::PasswordDialog(const char* prompt, BSTR* password) {
  CLoginDlg dlg;
  dlg.ConnectToCore(control_->state().progId);
  // A core that asks without a prompt (a local database's password) leaves
  // the dialog its own title rather than none.
  if (prompt != nullptr && prompt[0] != '\0') dlg.title = prompt;
  dlg.prompt = prompt != nullptr ? prompt : "";
  dlg.props.database = control_->state().database;
  dlg.SetHelpParameters(control_->state().helpFile, control_->state().helpContext);
  // The added bits, as CLoginDlg reads them, hide Create RAF (0x1), More (0x2) and the defaults
  // box (0x100000), lock the database (0x4) and the user name (0x10000), save no recent entries
  // (0x400000) and put the prompt in the user name field (0x800000).
  if (dlg.Show(control_->state().loginDialogOptions | 0xD10007)) Replace(password, dlg.fields.password);
  // Set after Cancel too; the password string is then left as it came.
  Answer() = 1;
  SetHandled(1);
  return Answer();
}

int32_t CDbEventHandler::OnConnectPassword(const char* prompt, BSTR* password) {
  Begin();
  Fire(control_, kConnectPassword, {Text(prompt), TextRef(password)});
  if (!control_->state().eventHandled) PasswordDialog(prompt, password);
  return Answer();
}

int32_t CDbEventHandler::OnDBPassword(const char* prompt, BSTR* password) {
  Begin();
  Fire(control_, kDBPassword, {Text(prompt), TextRef(password)});
  if (!control_->state().eventHandled) PasswordDialog(prompt, password);
  return Answer();
}

int32_t CDbEventHandler::OnPrompt(const char* prompt, BSTR* answer, int32_t echo) {
  Begin();
  Fire(control_, kPrompt, {Text(prompt), TextRef(answer), Flag(echo != 0)});
  if (control_->state().eventHandled) return Answer();
  CHostRequestDlg dlg;
  dlg.prompt = prompt != nullptr ? prompt : "";
  // A text already in answer is offered for editing.
  if (answer != nullptr && *answer != nullptr) dlg.answer = Narrow(*answer);
  dlg.echo = echo != 0;
  if (dlg.Run()) {
    Replace(answer, dlg.answer);
    Answer() = 1;
    SetHandled(1);
  }
  // Paints at once whatever part of the progress window the prompt had covered.
  if (progress_ != nullptr && progress_->window() != 0) UpdateWindow(progress_->window());
  return Answer();
}

int32_t CDbEventHandler::OnExtRegPrompt(const char* prompt, BSTR* defaultValue) {
  Begin();
  Fire(control_, kExtRegPrompt, {Text(prompt), TextRef(defaultValue)});
  return Answer();
}

int32_t CDbEventHandler::OnNetworkInfo(int32_t protocol, BSTR* node, BSTR* task, BSTR* user, BSTR* password,
                                       BSTR* extra1, BSTR* extra2) {
  Begin();
  Fire(control_, kNetworkInfo,
       {Long(protocol), TextRef(node), TextRef(task), TextRef(user), TextRef(password), TextRef(extra1),
        TextRef(extra2)});
  if (control_->state().eventHandled) return Answer();
  CLoginDlg dlg;
  dlg.ConnectToCore(control_->state().progId);
  dlg.props.database = control_->state().database;
  dlg.props.protocol = protocol;
  dlg.SetHelpParameters(control_->state().helpFile, control_->state().helpContext);
  dlg.props.host = Narrow(node ? *node : nullptr, 299);
  dlg.props.service = Narrow(task ? *task : nullptr, 299);
  dlg.props.username = Narrow(user ? *user : nullptr, 299);
  dlg.props.address = Narrow(extra1 ? *extra1 : nullptr, 299);
  dlg.props.port = Narrow(extra2 ? *extra2 : nullptr, 299);
  dlg.showAllRemoteInfo = true;
  // The added bits hide Create RAF (0x1), HView (0x200) and the defaults box (0x100000), lock the
  // database (0x4) and the protocol (0x4000), and show the presets for a database the core has no
  // remote data on (0x200000).
  if (dlg.Show(control_->state().loginDialogOptions | 0x304205)) {
    Replace(password, dlg.fields.password);
    Replace(node, dlg.fields.host);
    Replace(task, dlg.fields.service);
    Replace(user, dlg.fields.username);
    Replace(extra1, dlg.fields.address);
    Replace(extra2, dlg.fields.port);
    Answer() = 1;
  }
  SetHandled(1);
  return Answer();
}

int32_t CDbEventHandler::OnExportImport(int32_t record) {
  Begin();
  Fire(control_, kExportImport, {Long(record)});
  return Answer();
}

int32_t CDbEventHandler::OnBusy() {
  Begin();
  Fire(control_, kBusy, {});
  if (!control_->state().eventHandled) Answer() = EscapeTest();
  return Answer();
}

int32_t CDbEventHandler::OnInterrupt() {
  Begin();
  Fire(control_, kInterrupt, {});
  return Answer();
}

// Fires no event, so neither the stored answer nor the handled flag changes.
int32_t CDbEventHandler::OnNoConnection() { return 1; }
