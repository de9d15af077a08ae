// The core's callbacks decoded into the owner's handler operations.
#include "controls/common/server_event_sink.h"

#include "controls/common/vokadispatch.h"
#include "platform/windows.h"

#include <cstdio>

using voka_controls::ClientTraceLine;

// Turns callbacks from the core into operations on the owner's handler and carries two things
// back: the answer, written through the long reference in the last array element, and the handled
// flag, returned as the Invoke result. Invoke checks the shape of the call with FormOf, picks the
// operation by the event code in element 0, and reads the flag only after the handler has run. The
// default operations here open no window. SetEventHandler creates and registers the sink once and
// later only swaps its handler; ReleaseEventSink drops the client's reference.
int32_t CServerEventHandler::OnRemoteOpenDialog(int32_t) {
  SetHandled(0);
  return 1;
}
int32_t CServerEventHandler::OnHostError() {
  SetHandled(0);
  return 1;
}
int32_t CServerEventHandler::OnFlushParent() {
  SetHandled(0);
  return 1;
}
int32_t CServerEventHandler::OnCommit() {
  SetHandled(0);
  return 1;
}
int32_t CServerEventHandler::OnProgress(int32_t, int32_t, const char*) { return EscapeTest(); }
// Leaves the BSTR as it came, so a derived handler that has a password must both fill it and set
// the handled flag.
int32_t CServerEventHandler::OnConnectPassword(const char*, BSTR*) {
  SetHandled(0);
  return 1;
}
int32_t CServerEventHandler::OnDBPassword(const char*, BSTR*) {
  SetHandled(0);
  return 1;
}
int32_t CServerEventHandler::OnPrompt(const char*, BSTR*, int32_t) {
  SetHandled(0);
  return 1;
}
int32_t CServerEventHandler::OnExtRegPrompt(const char*, BSTR*) {
  SetHandled(0);
  return 1;
}
int32_t CServerEventHandler::OnNetworkInfo(int32_t, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*) {
  SetHandled(1);
  return 1;
}
int32_t CServerEventHandler::OnExportImport(int32_t) {
  SetHandled(1);
  return 1;
}
int32_t CServerEventHandler::OnBusy() { return EscapeTest(); }
int32_t CServerEventHandler::OnInterrupt() {
  SetHandled(1);
  return 1;
}
int32_t CServerEventHandler::OnNoConnection() {
  SetHandled(1);
  return 1;
}

int32_t CServerEventHandler::EscapeTest() {
  SetHandled(1);
  // Both bits of the key state count: the high bit for a key that is down now, the low bit for a
  // press since the last look. Testing the high bit alone would miss a short tap between two
  // events.
  if (GetAsyncKeyState(VK_ESCAPE) != 0) {
    ClientTraceLine("Escape key pressed!\n");
    return 0;
  }
  return 1;
}

CServerEventSink::~CServerEventSink() { ClientTraceLine("%s:  Callback Destructor\n", voka_controls::ClientTracePrefix()); }

HRESULT CServerEventSink::QueryInterface(REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch)) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  *out = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

ULONG CServerEventSink::AddRef() { return ++refs_; }

ULONG CServerEventSink::Release() {
  // The count is copied first because refs_ no longer exists once the object has deleted itself.
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT CServerEventSink::GetTypeInfoCount(UINT* count) {
  if (count != nullptr) *count = 0;
  return S_OK;
}

HRESULT CServerEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

// The core calls by number; names are never looked up.
HRESULT CServerEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return S_OK; }

int32_t CServerEventSink::ReportProgress(int32_t current, int32_t total, const char* status) {
  int32_t answer = handler_->OnProgress(current, total, status);
  // OnInterrupt is asked only after a 0. With the default handler and Escape pressed, OnProgress
  // gives 0, OnInterrupt gives 1, and the 0 stands; an OnInterrupt that gives 0 turns the answer
  // back into 1.
  if (answer == 0 && handler_->OnInterrupt() == 0) answer = 1;
  return answer;
}

namespace {

// The two call forms of the core. Everything is checked before it is read:
// the arguments come from outside the module.
enum Form { kNone, kShort, kLong };

bool IsLongRef(const VARIANT& v) { return v.vt == (VT_I4 | VT_BYREF) && v.plVal != nullptr; }
bool IsTextRef(const VARIANT& v) { return v.vt == (VT_BSTR | VT_BYREF) && v.pbstrVal != nullptr; }

Form FormOf(const DISPPARAMS* p) {
  if (p == nullptr || p->rgvarg == nullptr) return kNone;
  const VARIANT* a = p->rgvarg;
  // Short form: the event code, two long values, and the reference that takes the answer.
  if (p->cArgs == 4 && a[0].vt == VT_I4 && a[1].vt == VT_I4 && a[2].vt == VT_I4 && IsLongRef(a[3])) return kShort;
  // Long form: the event code, six text references in elements 1 to 6, and the answer reference in
  // element 7.
  if (p->cArgs == 8 && a[0].vt == VT_I4 && IsLongRef(a[7])) {
    for (int i = 1; i <= 6; ++i)
      if (!IsTextRef(a[i])) return kNone;
    return kLong;
  }
  return kNone;
}

}  // namespace

HRESULT CServerEventSink::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                 UINT*) {
  // The result is false before anything else, so a call without a handler
  // reports the event unhandled rather than whatever the core left there.
  if (result != nullptr) {
    VariantInit(result);
    result->vt = VT_BOOL;
    result->boolVal = VARIANT_FALSE;
  }
  if (handler_ == nullptr) {
    ClientTraceLine("Callback Invoked with NULL event handler\n");
    return S_OK;
  }
  CServerEventHandler* h = handler_;
  // Clears the flag left by the previous event, so an unknown code or a call in the wrong form is
  // reported as unhandled.
  h->SetHandled(0);

  const Form form = FormOf(params);
  const VARIANT* a = form == kNone ? nullptr : params->rgvarg;
  const int32_t code = a != nullptr ? a[0].lVal : 0;
  bool answered = false;
  int32_t answer = 0;
  char text[256] = {};
  // Element 0 stays null so that s[i] and a[i] carry the same index.
  BSTR* s[7] = {};
  if (form == kLong) {
    CVOKADispatch::ToNarrowString(*a[1].pbstrVal, text, sizeof text);
    for (int i = 1; i <= 6; ++i) s[i] = a[i].pbstrVal;
  }
  auto shortEvent = [&](const char* trace) {
    // A known code that arrives in the other form is dropped here: no trace, no handler call, and
    // no answer written.
    if (form != kShort) return false;
    if (trace != nullptr) ClientTraceLine("%s", trace);
    answered = true;
    return true;
  };
  auto longEvent = [&](const char* trace) {
    if (form != kLong) return false;
    ClientTraceLine("%s", trace);
    answered = true;
    return true;
  };
  switch (code) {
    case 1: case 2: case 3:
      if (shortEvent("Event:  RemoteOpenDialog\n")) answer = h->OnRemoteOpenDialog(a[1].lVal);
      break;
    case 4: case 5:
      if (shortEvent(nullptr)) {
        h->SetHandled(1);
        answer = 1;
      }
      break;
    case 6: case 34:
      if (shortEvent("Event:  ExportImport\n")) {
        // Set before the call, so the handler can still take the flag back; the progress, busy and
        // no-connection cases set it afterwards and override the handler.
        h->SetHandled(1);
        answer = h->OnExportImport(a[1].lVal);
      }
      break;
    case 10:
      if (longEvent("Event:  ConnectPassword\n")) answer = h->OnConnectPassword(text, s[2]);
      break;
    case 11:
      if (longEvent("Event:  DBPassword\n")) answer = h->OnDBPassword(text, s[2]);
      break;
    case 12:
      if (longEvent("Event:  Prompt(echo)\n")) answer = h->OnPrompt(text, s[2], 1);
      break;
    case 15:
      if (shortEvent("Event:  NoConnection\n")) {
        answer = h->OnNoConnection();
        h->SetHandled(1);
      }
      break;
    case 16:
      if (longEvent("VOKA Event:  Progress\n")) {
        answer = ReportProgress(-1, 1, text);
        h->SetHandled(1);
      }
      break;
    case 17:
      if (shortEvent("Event:  HostError\n")) answer = h->OnHostError();
      break;
    case 19:
      // Element 7 serves both ways: the protocol is read from it for the handler, and the answer
      // overwrites it after the switch.
      if (longEvent("Event:  NetworkInfo\n"))
        answer = h->OnNetworkInfo(*a[7].plVal, s[1], s[2], s[3], s[4], s[5], s[6]);
      break;
    case 21:
      if (longEvent("Event:  Prompt(no echo)\n")) answer = h->OnPrompt(text, s[2], 0);
      break;
    case 35:
      if (shortEvent("Event:  Progress\n")) {
        char status[64];
        // Values 5 and 200 give "5 of 200". Two 32-bit values of 11 characters each need 27 bytes
        // with the terminator, so 64 is enough.
        snprintf(status, sizeof status, "%ld of %ld", static_cast<long>(a[1].lVal), static_cast<long>(a[2].lVal));
        answer = ReportProgress(a[1].lVal, a[2].lVal, status);
        h->SetHandled(1);
      }
      break;
    case 41:
      if (shortEvent("Event:  FlushParent\n")) answer = h->OnFlushParent();
      break;
    case 42:
      if (shortEvent("Event:  Commit\n")) answer = h->OnCommit();
      break;
    case 47:
      if (longEvent("Event:  ExtRegPrompt\n")) answer = h->OnExtRegPrompt(text, s[2]);
      break;
    case 998:
      if (shortEvent("Event:  Busy\n")) {
        answer = h->OnBusy();
        h->SetHandled(1);
      }
      break;
    case 999:
      if (shortEvent("Event:  Interrupt\n")) {
        h->SetHandled(0);
        answer = h->OnInterrupt();
      }
      break;
    default: break;
  }
  // answered is set only when the form matched, so FormOf has already checked this reference for
  // type and null.
  if (answered) *a[form == kShort ? 3 : 7].plVal = answer;
  if (result != nullptr) result->boolVal = static_cast<VARIANT_BOOL>(h->GetHandled() & 0xFFFF);
  return S_OK;
}

void CVOKADispatch::SetEventHandler(CServerEventHandler* handler) {
  if (m_pEventSink != nullptr) {
    // The core keeps the callback object it was given; only the handler behind it changes, and a
    // null handler makes Invoke report events as unhandled.
    m_pEventSink->SetHandler(handler);
    return;
  }
  m_pEventSink = new CServerEventSink(handler);
  // Taken before registering: the count starts at 0, so an AddRef and Release pair inside the
  // registration would otherwise delete the sink.
  m_pEventSink->AddRef();  // the client's
  SetIDispatchCallback(m_pEventSink);
}

void CVOKADispatch::ReleaseEventSink() {
  if (m_pEventSink == nullptr) return;
  // Traced before Release, which may delete the sink. The count includes the client's own
  // reference, so 1 means that no one else holds it.
  ClientTraceLine("%s: CVOKADispatch Destructor.  ref on callback: %ld\n", voka_controls::ClientTracePrefix(),
                  static_cast<long>(m_pEventSink->RefCount()));
  m_pEventSink->Release();
  m_pEventSink = nullptr;
}
