// The database control's life: construction and reset, the connection to
// the core, its names and the persisted property set.
#include "controls/qeldb/db_control.h"

#include "controls/qeldb/db_events.h"
#include "controls/qeldb/login_dialog.h"

#include "controls/common/link_calls.h"
#include "controls/qeldb/db_form_link.h"
#include "controls/qeldb/db_ids.h"
#include "controls/qeldb/db_property_page.h"
#include "controls/qeldb/qeldb_module.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/gdi.h"

#include <atomic>
#include <cstdio>
#include <vector>

namespace {

// Keeps the database control tied to its container and to the core's automation object from
// construction to destruction. Loading the property set drives the start: DoPropExchange fills the
// state, Connect creates the client, event handler and form link, and SetName then registers the
// link with the core under a shared name. With deferred linking, that last step waits for the
// first drawing or database use. The members share state_, where registeredName records what must
// be withdrawn from the core and a dbId of 1 or more means an open database. The destructor undoes
// these steps while the client still exists.
constexpr char kConnectFailed[] = "Unable to make connection with the VOKA/Base OLE automation server.";
std::atomic<int> g_liveControls{0};

}  // namespace

namespace qeldb {
int LiveControlCount() { return g_liveControls; }
}  // namespace qeldb

// The count of references starts at 0, so the creator must call AddRef. The reset here runs
// without a site or client, so its SetName call registers nothing.
CDbctl32Ctrl::CDbctl32Ctrl() : object_(this, qeldb::kDbEventsIid) {
  ++g_liveControls;
  voka_controls::SetClientTracePrefix("DBCTL32");
  voka_controls::ClientTraceLine("DBCTL32: Constructor\n");
  OnResetState();
}

CDbctl32Ctrl::~CDbctl32Ctrl() {
  --g_liveControls;
  voka_controls::ClientTraceLine("DBCTL32: Destructor\n");
  if (client_ == nullptr) return;
  // Only an id of 1 or more names an open database.
  if (state_.dbId >= 1) {
    // The event goes out before the close, so the container is told while the database id is still
    // open.
    FireEvent(10);
    client_->CloseDb(state_.dbId);
  }
  // The name is withdrawn before the link is released, so that the core no longer offers a pointer
  // the control has given up.
  if (!state_.registeredName.empty()) client_->DeleteOCXPointer(state_.registeredName.c_str());
  if (link_ != nullptr) {
    // Others may still hold references to the link, so it is detached from the control first and
    // does not have to die with this Release.
    link_->ForgetControl();
    link_->Release();
    link_ = nullptr;
  }
  client_->ReleaseServer();
  client_.reset();
  // The client was given a raw pointer to this handler, so the handler goes after the client.
  handler_.reset();
}

void CDbctl32Ctrl::OnDraw(HDC dc, const RECT& bounds) {
  FillRect(dc, &bounds, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Alignment 0 makes the coordinates the top left corner of the text, whatever the container had
  // set on its device context.
  SetTextAlign(dc, 0);
  TextOutA(dc, bounds.left, bounds.top, state_.database.c_str(), static_cast<int>(state_.database.size()));
  LinkBeforeUse();
}

HRESULT CDbctl32Ctrl::OwnerDoVerb(LONG verb, HWND parent, const RECT*) {
  // The properties verb comes as the standard verb or as the second verb
  // of the control's list. The control has no window to activate, so the
  // other verbs are the container's to answer (it draws the control).
  constexpr LONG kVerbProperties = -7, kListedProperties = 1;
  if (verb != kVerbProperties && verb != kListedProperties) return E_NOTIMPL;
  OnProperties(parent);
  // The verb counts as done even when the page was cancelled; OnProperties' result is dropped.
  return S_OK;
}

bool CDbctl32Ctrl::OnProperties(HWND owner) {
  // Takes up the container's current display name before the page shows it, since SetName prefers
  // that name to the stored one.
  SetName(state_.name);
  if (!qeldb::ShowDbProperties(this, owner)) return false;
  // The container may have renamed the control meanwhile.
  OnAmbientPropertyChange(-702);
  return true;
}

const CLSID& CDbctl32Ctrl::OwnerClassId() { return qeldb::kDbClsid; }
uint32_t CDbctl32Ctrl::OwnerPropVersion() { return qeldb::kDbVersion; }
DWORD CDbctl32Ctrl::OwnerMiscStatus() { return qeldb::kDbMiscStatus; }

void CDbctl32Ctrl::OnResetState() {
  state_.database.clear();
  // Goes through SetName so that a name registered earlier is withdrawn; the next line then
  // empties the name even if the container supplied one.
  SetName("");
  state_.name.clear();
  state_.dataControlSharedName.clear();
  state_.dataControlName.clear();
  state_.queryString.clear();
  state_.dataOrQuery = true;
  state_.dbId = -1;
  state_.showHostErrors = false;
  state_.enableServerEvents = true;
  state_.eventHandled = false;
  state_.eventReturnValue = 0;
  state_.filter = true;
  state_.debug = 0;
  state_.loginDialogOptions = 0;
  state_.rafOpenProgressMessage.clear();
  voka_controls::SetClientTrace(0);
}

void CDbctl32Ctrl::Connect() {
  // The client stays set after a failed connection, so later calls return here without another
  // attempt or message. In that state handler_ and link_ are null, which other members must check
  // for.
  if (client_ != nullptr) return;
  client_ = std::make_unique<CVOKADispatch>();
  client_->SetServer(state_.progId.c_str(), 0);
  if (client_->ConnectToServer() > 0) {
    handler_ = std::make_unique<CDbEventHandler>(this);
    client_->SetEventHandler(handler_.get());
    link_ = new CDbFormLink(this);
    link_->AddRef();
  } else {
    MessageBoxA(0, kConnectFailed, qeldb::kDbTypeName, MB_OK);
  }
}

void CDbctl32Ctrl::SetName(const std::string& name) {
  // Uses registeredName, not name: a load may already have replaced name, while the core still
  // knows the control under the old registration.
  if (!state_.registeredName.empty() && client_ != nullptr) client_->DeleteOCXPointer(state_.registeredName.c_str());
  state_.registeredName.clear();
  voka_controls::ClientTraceLine("DBCTL32:  SetName: %s\n", name.c_str());
  std::string ambient = AmbientName();
  // A display name from the container wins over the argument, which counts only when the container
  // gives none.
  state_.name = ambient.empty() ? name : ambient;
  if (!state_.name.empty()) {
    state_.registeredName = MakeSharedName(ContainerIdentity(), state_.name.c_str());
    // Before Connect has made the link, only the shared name is worked out; loading therefore
    // connects first and calls SetName afterwards.
    if (client_ != nullptr && link_ != nullptr) client_->SetOCXNameAndPointer(state_.registeredName.c_str(), link_);
  }
  modified_ = true;
}

void CDbctl32Ctrl::SetDataControlName(const std::string& name) {
  state_.dataControlName = name;
  // Built the same way as in SetName, from container identity and name, so the first box can be
  // looked up in the core under its own registered name.
  state_.dataControlSharedName = name.empty() ? std::string() : MakeSharedName(ContainerIdentity(), name.c_str());
  modified_ = true;
}

void CDbctl32Ctrl::LinkAfterLoad() {
  // Handles the undeferred case, and LinkBeforeUse the deferred one. With deferExternalLinking
  // true, a load returns here with linkingPending still set, and the first OnDraw or
  // EnsureDatabaseOpen does the linking; the cleared flag makes it happen once per load.
  if (!state_.linkingPending || state_.deferExternalLinking) return;
  state_.linkingPending = false;
  SetName(state_.name);
  SetDataControlName(state_.dataControlName);
}

void CDbctl32Ctrl::LinkBeforeUse() {
  if (!state_.linkingPending || !state_.deferExternalLinking) return;
  state_.linkingPending = false;
  SetName(state_.name);
  SetDataControlName(state_.dataControlName);
}

void CDbctl32Ctrl::OnAmbientPropertyChange(DISPID id) {
  voka_controls::ClientTraceLine("DBCTL32:  OnAmbientPropertyChange <%ld>\n", static_cast<long>(id));
  if (id != -702) return;
  std::string ambient = AmbientName();
  // An empty display name is ignored, so the control keeps the name it has.
  if (!ambient.empty()) SetName(ambient);
}

bool CDbctl32Ctrl::DoPropExchange(CPropExchange* px) {
  if (px == nullptr) return false;
  // Works on a copy, so saving does not alter the state. When loading, members that are not
  // exchanged, such as dbId and registeredName, survive the assignment below because the copy
  // started with them.
  State v = state_;
  bool ok = px->ok();
  // A stored set that lacks one of these leaves the member unchanged.
  ok = ok && px->String("Database", &v.database, state_.database);
  ok = ok && px->Bool("DataOrQuery", &v.dataOrQuery, state_.dataOrQuery);
  ok = ok && px->Bool("Filter", &v.filter, state_.filter);
  ok = ok && px->Bool("ShowHostErrors", &v.showHostErrors, state_.showHostErrors);
  ok = ok && px->Bool("EnableServerEvents", &v.enableServerEvents, state_.enableServerEvents);
  ok = ok && px->String("DataControlName", &v.dataControlName, state_.dataControlName);
  ok = ok && px->String("Name", &v.name, state_.name);
  // Errors of the two guarded steps are ignored; the members keep their values.
  if (ok) {
    int32_t before = v.recordsBefore, after = v.recordsAfter;
    // The two counts are taken as a pair: if either exchange fails, both keep their old values.
    if (px->Long("RecordsBefore", &before, 20) && px->Long("RecordsAfter", &after, 20)) {
      v.recordsBefore = before;
      v.recordsAfter = after;
    }
    bool defer = v.deferExternalLinking;
    if (px->Bool("DeferExternalLinking", &defer, false)) v.deferExternalLinking = defer;
  }
  if (!px->IsLoading()) return true;
  state_ = v;
  Connect();
  voka_controls::ClientTraceLine("DBCTL32:  PropExchange\n");
  // Set only after the connection attempt, because linking needs the form link that Connect
  // creates.
  state_.linkingPending = true;
  LinkAfterLoad();
  if (client_ != nullptr) client_->EnableServerEvents(state_.enableServerEvents ? 1 : 0);
  return ok;
}

HRESULT CDbctl32Ctrl::QueryInterface(REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, qeldb::kDbDispatchIid)) {
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  if (object_.QueryControlInterface(riid, out)) return S_OK;
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CDbctl32Ctrl::AddRef() { return ++refs_; }

ULONG CDbctl32Ctrl::Release() {
  // The count is kept in a local because refs_ is gone once the object deletes itself.
  ULONG n = --refs_;
  if (n == 0) delete this;
  return n;
}

void CDbctl32Ctrl::CloseRemoteOpenProgress() {
  if (handler_ != nullptr && handler_->progress() != nullptr) handler_->OnRemoteOpenDialog(3);
}

void CDbctl32Ctrl::ShowLoginDialog() {
  CLoginDlg dlg;
  dlg.ConnectToCore(state_.progId);
  dlg.SetHelpParameters(state_.helpFile, state_.helpContext);
  dlg.showAllRemoteInfo = true;
  if (dlg.Show(state_.loginDialogOptions)) {
    // The dialog's entries are used only while no database is open.
    if (state_.dbId < 1 && client_ != nullptr) {
      client_->AllowCursorChanges(0);
      const CLoginDlg::Texts& f = dlg.props;
      // Taken before the open, so that ReportCoreFailure can tell whether the core sent a
      // HostError itself during the call and does not send a second one.
      const int errors = HostErrorCount();
      state_.dbId = client_->OpenDbWithFullInfo(f.database.c_str(), f.protocol, f.host.c_str(), f.username.c_str(),
                                                f.password.c_str(), f.service.c_str(), f.address.c_str(),
                                                f.port.c_str());
      CloseRemoteOpenProgress();
      // The chosen database did not open: the container hears it, as for
      // an open on first use.
      if (state_.dbId < 1) ReportCoreFailure(errors);
    }
    // If the open above failed and state_.database is named, this call tries that database
    // instead.
    if (EnsureDatabaseOpen() && client_ != nullptr && client_->PushDb(state_.dbId)) client_->PopDb();
  }
}
