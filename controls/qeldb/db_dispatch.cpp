// The database control's dispatch interface: its properties and methods by
// DISPID.
#include "controls/common/control_module.h"
#include "controls/qeldb/db_control.h"

#include "controls/common/link_calls.h"
#include "controls/qeldb/db_dialogs.h"
#include "controls/qeldb/db_ids.h"
#include "platform/typelib.h"

#include <strings.h>

namespace {

// Lets late-bound callers find members by name and then read, write or call them by number.
// GetIDsOfNames turns a name into an id from kMembers; Invoke sorts the id into method or
// property, converts a written value to the property's type, and hands over to CallMethod,
// GetProperty or PutProperty. These work on state_, which holds the property values, and on
// client_, the link to the core, which may be null. The table, the id ranges in Invoke, the switch
// cases and IsString and IsFlag have to agree with one another.
struct Member {
  DISPID id;
  const char* name;
};

// A new entry also needs a place in the id ranges of Invoke and a case in the matching switch. The
// order is free, as the lookup walks the whole table.
const Member kMembers[] = {
    {1, "Database"},        {2, "DBID"},           {3, "DataOrQuery"},        {4, "QueryString"},
    {5, "Filter"},          {6, "ShowHostErrors"}, {7, "EnableServerEvents"}, {8, "ObjLib"},
    {9, "DataControlName"}, {10, "EventReturnValue"}, {11, "EventHandled"},   {12, "RunningAsServer"},
    {13, "OLEErrorCode"},   {14, "Debug"},         {15, "Name"},              {16, "RecordsBefore"},
    {17, "RecordsAfter"},   {18, "LoginDialogOptions"}, {19, "RAFOpenProgressMessage"},
    {20, "OleAutomationProgID"}, {21, "DeferExternalLinking"}, {22, "BuildQuery"}, {23, "Search"},
    {24, "Interrupt"},      {25, "ReadList"},      {26, "WriteList"},         {27, "CheckQuery"},
    {28, "ReadMolFile"},    {29, "ReadRxnFile"},   {30, "StartCache"},        {31, "StopCache"},
    {32, "SetHelpParameters"}, {33, "ShowLoginDialog"}, {-552, "AboutBox"},
};

// The answer to a write on ids 8, 12 and 13, which can only be read.
constexpr HRESULT kSetNotSupported = static_cast<HRESULT>(0x800A017Fu);

// Reads bstrVal without looking at vt, so the variant must already have been converted to VT_BSTR,
// as Arg and Invoke do.
std::string TextOf(const VARIANT& v) { return CVOKADispatch::ToNarrowText(v.bstrVal); }

// Overwrites r without clearing it, so r must hold nothing yet. The new BSTR passes to whoever
// receives the variant.
void SetText(VARIANT* r, const std::string& s) {
  r->vt = VT_BSTR;
  r->bstrVal = VokaSysAllocStringA(s.c_str());
}
void SetLong(VARIANT* r, int32_t n) {
  r->vt = VT_I4;
  r->lVal = n;
}
void SetFlag(VARIANT* r, bool b) {
  r->vt = VT_BOOL;
  r->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
}

// The argument at position i (declaration order) converted to vt.
bool Arg(DISPPARAMS* p, UINT i, VARTYPE vt, VARIANT* out) {
  // DispGetParam counts from the first declared argument, although rgvarg holds them last first. A
  // VT_BSTR result is a new string that the caller has to clear.
  VariantInit(out);
  return SUCCEEDED(DispGetParam(p, i, vt, out, nullptr));
}

// An id in neither of these two lists has its written value converted to VT_I4, so a new text or
// flag property must be entered here.
bool IsString(DISPID id) { return id == 1 || id == 4 || id == 9 || id == 15 || id == 19 || id == 20; }
bool IsFlag(DISPID id) { return id == 3 || id == 5 || id == 6 || id == 7 || id == 11 || id == 21; }

}  // namespace

HRESULT CDbctl32Ctrl::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT CDbctl32Ctrl::GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) {
  return voka_controls::RegisteredDispatchTypeInfo(qeldb::kDbTypeLibId, qeldb::kVersionMajor, qeldb::kVersionMinor, qeldb::kDbDispatchIid, index,
                                                   lcid, out);
}

HRESULT CDbctl32Ctrl::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  // With a count of 0 there would be no names[0] to read below.
  if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
  // Arguments are taken by position only: a parameter name is unknown.
  for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  std::string name = voka_controls::OleNameToAnsi(names[0]);
  for (const Member& m : kMembers)
    if (strcasecmp(m.name, name.c_str()) == 0) {
      // The member's id is filled in even if parameter names make the call fail: "search" with one
      // parameter name gives the ids 23 and DISPID_UNKNOWN, and DISP_E_UNKNOWNNAME.
      ids[0] = m.id;
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  ids[0] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

// Failures are reported by the HRESULT alone; the exception record and the index of the bad
// argument are not filled in.
HRESULT CDbctl32Ctrl::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                             UINT*) {
  if ((id >= 22 && id <= 33) || id == -552) {
    // A method is called, never read or written as a property.
    if ((flags & DISPATCH_METHOD) == 0) return DISP_E_MEMBERNOTFOUND;
    return CallMethod(id, params, result);
  }
  // The methods and -552 are dealt with above, so what fails here is 0, other negative ids and ids
  // from 34 up.
  if (id < 1 || id > 21) return DISP_E_MEMBERNOTFOUND;
  // Tested before the write flag, and regardless of DISPATCH_METHOD, so a script call that sets
  // both the method and the get flag still reads the property.
  if ((flags & DISPATCH_PROPERTYGET) != 0) {
    if (result == nullptr) return E_INVALIDARG;
    VariantInit(result);
    return GetProperty(id, result);
  }
  if ((flags & DISPATCH_PROPERTYPUT) != 0) {
    if (params == nullptr || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    VARIANT v;
    // Picks the type that PutProperty will read: id 4 gives VT_BSTR, id 5 VT_BOOL and id 18 VT_I4.
    VARTYPE vt = IsString(id) ? VT_BSTR : IsFlag(id) ? VT_BOOL : VT_I4;
    // Refused before the conversion, so that writing an object to ObjLib is answered as not
    // supported and not as a type mismatch.
    if (id == 8 || id == 12 || id == 13) return kSetNotSupported;
    // The value is the only argument, named DISPID_PROPERTYPUT or not.
    VariantInit(&v);
    // Converts into a local copy; the caller's argument stays as it is, and PutProperty can rely
    // on the type.
    if (FAILED(VariantChangeType(&v, &params->rgvarg[0], 0, vt))) return DISP_E_TYPEMISMATCH;
    HRESULT hr = PutProperty(id, v);
    // PutProperty only borrows the value, so it is cleared here whether the write succeeded or
    // not.
    VariantClear(&v);
    return hr;
  }
  return DISP_E_MEMBERNOTFOUND;
}

// Expects r to be empty, as Invoke leaves it. Not every read is passive: id 2 may open the
// database, 15 may rename the control and 20 refreshes the stored server id.
HRESULT CDbctl32Ctrl::GetProperty(DISPID id, VARIANT* r) {
  State& s = state_;
  switch (id) {
    case 1: SetText(r, s.database); break;
    case 2:
      CloseRemoteOpenProgress();
      // The open comes before dbId is read, so the caller gets the id it may have set. After a
      // failed open the stored id is returned as it stands.
      if (EnsureDatabaseOpen() && client_ != nullptr) client_->PopDb();
      SetLong(r, s.dbId);
      break;
    case 3: SetFlag(r, s.dataOrQuery); break;
    case 4: SetText(r, s.queryString); break;
    case 5: SetFlag(r, s.filter); break;
    case 6: SetFlag(r, s.showHostErrors); break;
    case 7: SetFlag(r, s.enableServerEvents); break;
    case 8:
      // An object reference even without a core object, so that a script
      // can test it against Nothing.
      r->vt = VT_DISPATCH;
      r->pdispVal = nullptr;
      if (client_ != nullptr && client_->Server() != nullptr) {
        // The reference in the result belongs to the caller, who will release it, so it is counted
        // here.
        client_->Server()->AddRef();
        r->pdispVal = client_->Server();
      }
      break;
    case 9: SetText(r, s.dataControlName); break;
    case 10: SetLong(r, s.eventReturnValue); break;
    case 11: SetFlag(r, s.eventHandled); break;
    case 12: SetFlag(r, client_ != nullptr && client_->RunningAsOLServer() != 0); break;
    // Without a core there is no last result, and -1 is returned.
    case 13: SetLong(r, client_ != nullptr ? client_->GetLastResult() : -1); break;
    case 14: SetLong(r, s.debug); break;
    case 15: {
      std::string ambient = AmbientName();
      if (!ambient.empty()) {
        // Made from the old name, so it must come before s.name is replaced by the container's
        // name.
        s.registeredName = MakeSharedName(ContainerIdentity(), s.name.c_str());
        s.name = ambient;
      }
      SetText(r, s.name);
      break;
    }
    case 16:
    case 17: SetLong(r, 0); break;  // read as 0; the stored values are kept
    case 18: SetLong(r, s.loginDialogOptions); break;
    case 19: SetText(r, s.rafOpenProgressMessage); break;
    case 20:
      // With a core its own answer replaces the stored id; without one the stored id is returned.
      if (client_ != nullptr) s.progId = client_->GetServer();
      SetText(r, s.progId);
      break;
    case 21: SetFlag(r, s.deferExternalLinking); break;
    default: return DISP_E_MEMBERNOTFOUND;
  }
  return S_OK;
}

// v already has the type chosen in Invoke, so each case reads its union member directly. Without a
// core the new value is just kept in state_.
HRESULT CDbctl32Ctrl::PutProperty(DISPID id, const VARIANT& v) {
  State& s = state_;
  switch (id) {
    case 1: SetDatabase(TextOf(v)); break;
    case 2: SetDBID(v.lVal); break;
    case 3:
      voka_controls::ClientTraceLine("DBCTL32:  SetDataOrQuery\n");
      s.dataOrQuery = v.boolVal != 0;
      LinkDataOrQuery(FirstBox(), s.dataOrQuery ? 1 : 0);
      modified_ = true;
      break;
    case 4: s.queryString = TextOf(v); break;
    case 5:
      s.filter = v.boolVal != 0;
      if (client_ != nullptr) client_->SetFilter(s.filter ? 1 : 0, 0);
      modified_ = true;
      break;
    case 6:
      s.showHostErrors = v.boolVal != 0;
      if (client_ != nullptr) client_->SetHostErrorDialogsPref(s.showHostErrors ? 1 : 0);
      modified_ = true;
      break;
    case 7:
      s.enableServerEvents = v.boolVal != 0;
      if (client_ != nullptr) client_->EnableServerEvents(s.enableServerEvents ? 1 : 0);
      modified_ = true;
      break;
    case 9: SetDataControlName(TextOf(v)); break;
    case 10:
      s.eventReturnValue = v.lVal;
      // Giving an answer counts as handling the event. A script that sets EventReturnValue to 0 in
      // its Busy event thereby keeps CDbEventHandler from replacing the 0 with its Escape poll.
      s.eventHandled = true;
      break;
    case 11: s.eventHandled = v.boolVal != 0; break;
    case 14:
      if (client_ != nullptr) client_->SetOLDebugAudit(v.lVal);
      // Bit 0x4 also switches the control's own trace: 5 turns it on, 3 turns it off. The core
      // gets the whole value.
      voka_controls::SetClientTrace((v.lVal & 0x4) != 0 ? 1 : 0);
      s.debug = v.lVal;
      break;
    case 15: SetName(TextOf(v)); break;
    case 16:
    case 17: break;  // ignored
    case 18: s.loginDialogOptions = v.lVal; break;
    case 19: s.rafOpenProgressMessage = TextOf(v); break;
    case 20: {
      std::string progId = TextOf(v);
      // An empty id is ignored and the previous one stays in use.
      if (progId.empty()) break;
      s.progId = progId;
      // Must come before SetServer, as client_ may still be null at this point.
      Connect();
      client_->SetServer(progId.c_str(), 0);
      break;
    }
    case 21:
      // Runs while the old setting is still stored; the new one takes effect after it.
      LinkBeforeUse();
      s.deferExternalLinking = v.boolVal != 0;
      modified_ = true;
      break;
    default: return DISP_E_MEMBERNOTFOUND;
  }
  return S_OK;
}

HRESULT CDbctl32Ctrl::CallMethod(DISPID id, DISPPARAMS* p, VARIANT* r) {
  VARIANT scratch;
  VariantInit(&scratch);
  // A caller may pass no result, so the cases below write to a local one and need no null test.
  if (r == nullptr) r = &scratch;
  VariantInit(r);
  UINT count = p != nullptr ? p->cArgs : 0;
  switch (id) {
    case 22: SetLong(r, BuildQuery()); break;
    case 23: SetFlag(r, Search()); break;
    case 24:
      if (client_ != nullptr) client_->SetInterruptedFlag();
      break;
    case 25:
    case 26: {
      VARIANT file, binary;
      if (count != 2 || !Arg(p, 0, VT_BSTR, &file) || !Arg(p, 1, VT_BOOL, &binary)) return DISP_E_TYPEMISMATCH;
      // Copied to a narrow string so that the BSTR can be freed before the file is read or
      // written.
      std::string name = TextOf(file);
      VariantClear(&file);
      bool b = binary.boolVal != 0;
      SetFlag(r, id == 25 ? ReadList(name.c_str(), b) : WriteList(name.c_str(), b));
      break;
    }
    case 27: SetLong(r, CheckQuery()); break;
    case 28: {
      // fileName, molName by reference, molComments by reference (the
      // arguments arrive last first).
      VARIANT file;
      if (count != 3 || !Arg(p, 0, VT_BSTR, &file)) return DISP_E_TYPEMISMATCH;
      // With three arguments the one at position i lies at rgvarg[2 - i], so molName is at 1 and
      // molComments at 0.
      VARIANT& name = p->rgvarg[1];
      VARIANT& comments = p->rgvarg[0];
      // These two are not converted, because the texts must go into the caller's own BSTR
      // variables.
      if (name.vt != (VT_BSTR | VT_BYREF) || name.pbstrVal == nullptr || comments.vt != (VT_BSTR | VT_BYREF) ||
          comments.pbstrVal == nullptr) {
        VariantClear(&file);
        return DISP_E_TYPEMISMATCH;
      }
      std::string path = TextOf(file);
      VariantClear(&file);
      int32_t sketch = client_ != nullptr ? client_->ReadSingleMolFile(path.c_str()) : 0;
      if (sketch != 0) {
        // The old strings are freed and replaced only after a successful read; when the read gives
        // 0 the caller's variables keep their contents.
        SysFreeString(*name.pbstrVal);
        *name.pbstrVal = VokaSysAllocStringA(client_->GetMolName().c_str());
        SysFreeString(*comments.pbstrVal);
        *comments.pbstrVal = VokaSysAllocStringA(client_->GetMolComments().c_str());
      }
      SetLong(r, sketch);
      break;
    }
    case 29: {
      VARIANT file;
      if (count != 1 || !Arg(p, 0, VT_BSTR, &file)) return DISP_E_TYPEMISMATCH;
      std::string name = TextOf(file);
      VariantClear(&file);
      SetLong(r, client_ != nullptr ? client_->ReadSingleRxnFile(name.c_str()) : 0);
      break;
    }
    case 30:
    case 31: SetLong(r, 0); break;  // no cache thread
    case 32: {
      VARIANT file, context;
      if (count != 2 || !Arg(p, 0, VT_BSTR, &file) || !Arg(p, 1, VT_I4, &context)) return DISP_E_TYPEMISMATCH;
      state_.helpFile = TextOf(file);
      state_.helpContext = context.lVal;
      VariantClear(&file);
      break;
    }
    case 33: ShowLoginDialog(); break;
    case -552: CDbAboutDlg::Run(); break;
    default: return DISP_E_MEMBERNOTFOUND;
  }
  VariantClear(&scratch);
  return S_OK;
}
