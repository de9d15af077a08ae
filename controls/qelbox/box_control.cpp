// The form box's life: construction with the reset values, the connection
// to the database core, and destruction.
#include "controls/qelbox/box_control.h"

#include "controls/common/link_calls.h"
#include "controls/qelbox/box_form_link.h"
#include "controls/qelbox/box_ids.h"
#include "controls/qelbox/box_property_pages.h"
#include "platform/dialogs.h"
#include "platform/menus.h"

#include "controls/qelbox/qelbox_module.h"

#include <atomic>
#include <cstdio>

using voka_controls::ClientTraceLine;
using voka_controls::SetClientTrace;

namespace {

constexpr char kConnectFailed[] = "Unable to make connection with the VOKA/Base OLE automation server";
// Style bits of the core's default molecule font, and its size in tenths of
// a point.
constexpr int32_t kDefaultMolFontSize = 120;

// Raised in the constructor and lowered in the destructor, so it counts boxes in existence,
// connected or not.
std::atomic<int> g_liveBoxes{0};

}  // namespace

namespace qelbox {
int LiveBoxCount() { return g_liveBoxes; }
}  // namespace qelbox

// Leaves the box unconnected, with client_ null until Connect runs. The reference count starts at
// 0, so the creator must take a reference before anything releases one.
CVOKACtrl::CVOKACtrl() : object_(this, qelbox::kBoxEventsIid) {
  ++g_liveBoxes;
  voka_controls::SetClientTracePrefix("BOX");
  voka_controls::ClientTraceLine("BOX:  Constructor\n");
  OnResetState();
}

// Tears down in dependency order: windows and edits first, then references to linked boxes, and
// the database client last.
CVOKACtrl::~CVOKACtrl() {
  --g_liveBoxes;
  voka_controls::ClientTraceLine("BOX:  Destructor\n");
  qelbox::ForgetPropertyPagesBox(this);
  ReleaseFontObjects();
  CancelStructureEdit();
  if (inPlaceMenu_ != 0) DestroyMenu(inPlaceMenu_);
  DestroyControlWindow();
  DropLink(&sameLink_);
  DropLink(&nextLink_);
  DropLink(&parentLink_);
  if (client_ != nullptr) {
    // The holders were given the raw client pointer, so their values are cleared while the client
    // still exists.
    query_.ClearValues();
    data_.ClearValues();
    query2_.ClearValues();
    // The link is null when connecting failed, although client_ is set. ForgetBox comes before
    // Release because others may still hold references to the link.
    if (link_ != nullptr) {
      link_->ForgetBox();
      link_->Release();
      link_ = nullptr;
    }
    if (!sharedName_.empty()) client_->DeleteOCXPointer(sharedName_.c_str());
    client_->ReleaseServer();
    client_.reset();
  }
}

// Replaces the whole state, so members not named here fall back to the initializers in State, such
// as 2 for digits.
void CVOKACtrl::OnResetState() {
  // The stored defaults first, then the table of reset values, which wins
  // where both name a member.
  State fresh;
  fresh.scaleType = 0;
  fresh.queryHighlight = false;
  // The server name is the one setting that survives a reset, so a later Connect still uses it.
  fresh.progId = state_.progId;
  state_ = fresh;
  state_.fieldType = -1;
  state_.fieldNumber = -1;
  state_.scaleType = 1;
  state_.dataOrQuery = true;
  state_.currentHolder = 1;
  state_.queryHighlight = true;
  state_.dbId = -1;
  state_.stdBondLength = 0.3;
  state_.applicationName = kBoxTypeName();
  state_.debug = 0;
  // The system's scroll bar width replaces the fixed 17 from State.
  state_.scrollBarWidth = static_cast<int16_t>(GetSystemMetrics(SM_CXVSCROLL));
  // Every box that is created or reset switches the module's trace off.
  SetClientTrace(0);
  SetName("");
}

const char* CVOKACtrl::kBoxTypeName() { return qelbox::kBoxTypeName; }

// Creates the client and, on success, hands it to the three holders and makes the form link. On
// failure the client object stays but link_ remains null and the holders get no client, so a
// non-null client_ doesn't prove a connection.
void CVOKACtrl::Connect() {
  client_ = std::make_unique<CVOKADispatch>();
  if (!state_.progId.empty()) {
    client_->SetServer(state_.progId.c_str(), 0);
    // Stores the name as the client reports it after SetServer, which may differ from the one
    // passed in.
    state_.progId = client_->GetServer();
  }
  if (client_->ConnectToServer() == 1) {
    client_->SetUnits(3);
    query_.SetClient(client_.get());
    data_.SetClient(client_.get());
    query2_.SetClient(client_.get());
    link_ = new CBoxFormLink(this);
    // This is the box's own reference, given back in the destructor.
    link_->AddRef();
    // 120 tenths of a point makes the default 12 point Arial.
    client_->OLSetDefaultMolFont("Arial", kDefaultMolFontSize, 0);
    client_->SetFontOverride(1);
  } else {
    MessageBoxA(0, kConnectFailed, kBoxTypeName(), MB_OK);
  }
}

// Answers IUnknown with the same pointer as IDispatch, as COM identity requires.
HRESULT CVOKACtrl::QueryInterface(REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, qelbox::kBoxDispatchIid)) {
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  if (IsEqualIID(riid, IID_IPerPropertyBrowsing)) {
    *out = static_cast<IPerPropertyBrowsing*>(&browsing_);
    // The browsing object is a member of the box, so the reference is taken on the box to keep
    // both alive.
    AddRef();
    return S_OK;
  }
  if (IsEqualIID(riid, IID_IDropSource)) {
    *out = static_cast<IDropSource*>(&dropSource_);
    AddRef();
    return S_OK;
  }
  if (IsEqualIID(riid, IID_IDropTarget)) {
    *out = static_cast<IDropTarget*>(&dropTarget_);
    AddRef();
    return S_OK;
  }
  // The embedded object's partners count on their own (they never keep
  // the box alive).
  if (IsEqualIID(riid, IID_IAdviseSink)) {
    *out = static_cast<IAdviseSink*>(&adviseSink_);
    adviseSink_.AddRef();
    return S_OK;
  }
  if (IsEqualIID(riid, IID_IOleClientSite)) {
    *out = static_cast<IOleClientSite*>(&embedSite_);
    embedSite_.AddRef();
    return S_OK;
  }
  // Interfaces not handled above are left to the control object; the out pointer is nulled only
  // when it refuses too.
  if (object_.QueryControlInterface(riid, out)) return S_OK;
  *out = nullptr;
  return E_NOINTERFACE;
}

const CLSID& CVOKACtrl::OwnerClassId() { return qelbox::kBoxClsid; }
uint32_t CVOKACtrl::OwnerPropVersion() { return qelbox::kBoxVersion; }
DWORD CVOKACtrl::OwnerMiscStatus() { return qelbox::kBoxMiscStatus; }

ULONG CVOKACtrl::AddRef() { return ++refs_; }

// The destructor is private, so this is how a box ends. The count is copied first because refs_ no
// longer exists after the delete.
ULONG CVOKACtrl::Release() {
  ULONG n = --refs_;
  if (n == 0) delete this;
  return n;
}
