// The login dialog's own dispatch interface: the presets and answers as
// plain properties, the database id, the core object and the dialog's
// operations, by dispatch id in table order from 1.
#include "controls/qeldb/login_dialog.h"

#include <strings.h>

namespace {

// Exposes the login dialog to Automation clients through numbered members. GetIDsOfNames turns a
// name into an id, and Invoke sorts that id into a property read, a property write or a method
// call, handing it to Get, Put or Call. Put and the reads of the text and Protocol properties work
// on the dialog's props, not on its fields. Invoke converts a written value before Put sees it,
// whereas Call converts its own arguments.
struct Member {
  DISPID id;
  const char* name;
};

// These numbers are repeated as literals in Invoke, TextProperty, Get, Put and Call, so
// renumbering or inserting a member means changing all of them. The table itself serves only the
// name lookup.
const Member kMembers[] = {
    {1, "Database"},          {2, "Hview"},          {3, "Service"},
    {4, "Host"},              {5, "Protocol"},       {6, "Address"},
    {7, "Port"},              {8, "Username"},       {9, "Password"},
    {10, "DBID"},             {11, "ObjLib"},        {12, "DialogTitle"},
    {13, "ShowAllRemoteInfo"}, {14, "SaveAsDefaults"}, {15, "Show"},
    {16, "AddItemToList"},    {17, "SetListDisplayOption"}, {18, "SetHelpParameters"},
    {19, "ClearDBID"},        {20, "ClearPreferences"},
};

// Splits the id range: 1 to 14 are properties, 15 to 20 are methods.
constexpr DISPID kFirstMethod = 15;
// The class library's error for a write to a read-only property.
constexpr HRESULT kSetNotSupported = static_cast<HRESULT>(0x800A017Fu);

std::string TextOf(const VARIANT& v) { return CVOKADispatch::ToNarrowText(v.bstrVal); }

bool IsFlag(DISPID id) { return id == 13 || id == 14; }
bool IsLong(DISPID id) { return id == 5 || id == 10; }

// The argument at position i (declaration order) converted to vt.
bool Arg(DISPPARAMS* p, UINT i, VARTYPE vt, VARIANT* out) {
  // Makes the variant empty first, so that the caller can clear it even when the conversion fails.
  VariantInit(out);
  // DispGetParam hides the reversed argument order of DISPPARAMS: for AddItemToList(2, "x") the
  // list number sits in rgvarg[1], yet it is position 0 here.
  return SUCCEEDED(DispGetParam(p, i, vt, out, nullptr));
}

void SetFlag(VARIANT* r, bool b) {
  // An Automation boolean is -1 or 0, so the C++ bool must be mapped and not just assigned.
  r->vt = VT_BOOL;
  r->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
}

}  // namespace

HRESULT CLoginDlg::Automation::QueryInterface(REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (!IsEqualIID(riid, IID_IDispatch) && !IsEqualIID(riid, IID_IUnknown)) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  *out = static_cast<IDispatch*>(this);
  // The count never frees the object, because it is a member of the dialog; Release stops at 1. A
  // client's pointer is therefore valid only while the dialog exists.
  AddRef();
  return S_OK;
}

HRESULT CLoginDlg::Automation::GetTypeInfoCount(UINT* count) {
  if (count != nullptr) *count = 0;  // no type library entry
  return S_OK;
}

HRESULT CLoginDlg::Automation::GetTypeInfo(UINT, LCID, ITypeInfo** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT CLoginDlg::Automation::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
  const std::string name = voka_controls::OleNameToAnsi(names[0]);
  for (const Member& m : kMembers)
    if (strcasecmp(m.name, name.c_str()) == 0) {
      ids[0] = m.id;
      return S_OK;
    }
  ids[0] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

HRESULT CLoginDlg::Automation::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                      EXCEPINFO*, UINT*) {
  // Ids outside the table are refused here, including the DISPID_UNKNOWN that a failed name lookup
  // yields.
  if (id < 1 || id > 20) return DISP_E_MEMBERNOTFOUND;
  if (id >= kFirstMethod) {
    if ((flags & DISPATCH_METHOD) == 0) return DISP_E_MEMBERNOTFOUND;
    VARIANT scratch;
    VariantInit(&scratch);
    // Call writes its result without a null check, so a caller that wants no result gets the
    // scratch variant, which is cleared afterwards.
    HRESULT hr = Call(id, params, result != nullptr ? result : &scratch);
    VariantClear(&scratch);
    return hr;
  }
  // Reading is tested before writing. Some clients send METHOD and PROPERTYGET together (flags 3):
  // with id 5 that reads Protocol, with id 15 the method branch above has already taken it.
  if ((flags & DISPATCH_PROPERTYGET) != 0) {
    if (result == nullptr) return E_INVALIDARG;
    VariantInit(result);
    return Get(id, result);
  }
  if ((flags & DISPATCH_PROPERTYPUT) != 0) {
    // DBID and ObjLib can only be read; this is refused before the arguments are looked at.
    if (id == 10 || id == 11) return kSetNotSupported;
    if (params == nullptr || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    VARIANT v;
    VariantInit(&v);
    // The target type follows from the id: 13 gives VT_BOOL, 5 gives VT_I4, 1 gives VT_BSTR. Put
    // relies on it when it picks the union member to read.
    const VARTYPE vt = IsFlag(id) ? VT_BOOL : IsLong(id) ? VT_I4 : VT_BSTR;
    if (FAILED(VariantChangeType(&v, &params->rgvarg[0], 0, vt))) return DISP_E_TYPEMISMATCH;
    HRESULT hr = Put(id, v);
    // Put has copied any text into a std::string by now, so the converted BSTR can be freed.
    VariantClear(&v);
    return hr;
  }
  return DISP_E_MEMBERNOTFOUND;
}

namespace {

// The text property of id 1-4 and 6-9.
std::string* TextProperty(CLoginDlg::Texts& t, DISPID id) {
  switch (id) {
    case 1: return &t.database;
    case 2: return &t.hview;
    case 3: return &t.service;
    case 4: return &t.host;
    case 6: return &t.address;
    case 7: return &t.port;
    case 8: return &t.username;
    case 9: return &t.password;
    // Null tells Get and Put that the id is not a text property, and they go on to their own
    // switch.
    default: return nullptr;
  }
}

}  // namespace

HRESULT CLoginDlg::Automation::Get(DISPID id, VARIANT* r) {
  if (std::string* text = TextProperty(dlg_->props, id)) {
    r->vt = VT_BSTR;
    r->bstrVal = VokaSysAllocStringA(text->c_str());
    return S_OK;
  }
  switch (id) {
    case 5:
      r->vt = VT_I4;
      r->lVal = dlg_->props.protocol;
      return S_OK;
    case 10:
      r->vt = VT_I4;
      r->lVal = dlg_->DBID();
      return S_OK;
    case 11: {
      CVOKADispatch* client = dlg_->client();
      if (client != nullptr && client->Server() != nullptr) {
        // The result variant owns a reference that the client releases, so one is added first.
        // Without a client or server the result stays empty and the read still succeeds.
        client->Server()->AddRef();
        r->vt = VT_DISPATCH;
        r->pdispVal = client->Server();
      }
      return S_OK;
    }
    case 12:
      r->vt = VT_BSTR;
      r->bstrVal = VokaSysAllocStringA(dlg_->title.c_str());
      return S_OK;
    case 13: SetFlag(r, dlg_->showAllRemoteInfo); return S_OK;
    case 14: SetFlag(r, dlg_->saveAsDefaults); return S_OK;
    default: return DISP_E_MEMBERNOTFOUND;
  }
}

HRESULT CLoginDlg::Automation::Put(DISPID id, const VARIANT& v) {
  if (std::string* text = TextProperty(dlg_->props, id)) {
    *text = TextOf(v);
    return S_OK;
  }
  switch (id) {
    case 5: dlg_->props.protocol = v.lVal; return S_OK;
    case 12: dlg_->title = TextOf(v); return S_OK;
    case 13: dlg_->showAllRemoteInfo = v.boolVal != 0; return S_OK;
    case 14: dlg_->saveAsDefaults = v.boolVal != 0; return S_OK;
    default: return DISP_E_MEMBERNOTFOUND;
  }
}

HRESULT CLoginDlg::Automation::Call(DISPID id, DISPPARAMS* p, VARIANT* r) {
  const UINT count = p != nullptr ? p->cArgs : 0;
  // Methods 15 and 20 take one argument, 19 takes none, and 16 to 18 take two. The count must
  // match exactly; there are no optional arguments.
  const UINT wanted = id == 15 || id == 20 ? 1 : id == 19 ? 0 : 2;
  if (count != wanted) return DISP_E_BADPARAMCOUNT;
  VARIANT a, b;
  VariantInit(&a);
  VariantInit(&b);
  HRESULT hr = S_OK;
  switch (id) {
    case 15:
      if (!Arg(p, 0, VT_I4, &a)) return DISP_E_TYPEMISMATCH;
      SetFlag(r, dlg_->Show(a.lVal));
      break;
    case 16:
      if (!Arg(p, 0, VT_I4, &a) || !Arg(p, 1, VT_BSTR, &b)) hr = DISP_E_TYPEMISMATCH;
      else SetFlag(r, dlg_->AddItemToList(a.lVal, TextOf(b)));
      break;
    case 17:
      if (!Arg(p, 0, VT_I4, &a) || !Arg(p, 1, VT_I4, &b)) hr = DISP_E_TYPEMISMATCH;
      else SetFlag(r, dlg_->SetListDisplayOption(a.lVal, b.lVal));
      break;
    case 18:
      if (!Arg(p, 0, VT_BSTR, &a) || !Arg(p, 1, VT_I4, &b)) hr = DISP_E_TYPEMISMATCH;
      else dlg_->SetHelpParameters(TextOf(a), b.lVal);
      break;
    case 19: dlg_->ClearDBID(); break;
    case 20:
      if (!Arg(p, 0, VT_BSTR, &a)) return DISP_E_TYPEMISMATCH;
      SetFlag(r, dlg_->ClearPreferences(TextOf(a)));
      break;
    default: hr = DISP_E_MEMBERNOTFOUND; break;
  }
  // Frees the BSTRs that Arg may have allocated during conversion; the dialog was given
  // std::string copies.
  VariantClear(&a);
  VariantClear(&b);
  return hr;
}
