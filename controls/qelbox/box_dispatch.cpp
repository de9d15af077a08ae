// The box's dispatch interface: the properties of the binding, the names
// and the connection. The presentation properties (fonts, colours, display
// options and the methods) join this table with the presentation work.
#include "controls/qelbox/box_control.h"

#include "controls/qelbox/box_form_link.h"

#include <cstring>
#include <strings.h>

namespace {

enum Kind { kText, kLong, kFlag, kDispatch, kVariant };

struct Property {
  DISPID id;
  const char* name;
  Kind kind;
  bool readOnly;
  bool runTimeOnly;
};

const Property kProperties[] = {
    {1, "FieldName", kText, false, false},
    {5, "DataOrQuery", kFlag, false, false},
    {6, "CursorIndex", kLong, false, true},
    {7, "CursorContext", kLong, true, true},
    {13, "TotRecords", kLong, true, true},
    {21, "EventReturnValue", kLong, false, true},
    {22, "EventHandled", kFlag, false, true},
    {23, "Data", kVariant, false, false},
    {24, "FormLink", kDispatch, true, true},
    {27, "Name", kText, false, false},
    {28, "SameRecordName", kText, false, false},
    {29, "NextRecordName", kText, false, false},
    {30, "ParentOfName", kText, false, false},
    {33, "DBControlName", kText, false, false},
    {34, "Debug", kLong, false, false},
    {40, "DisplayString", kText, true, true},
    {53, "OleAutomationProgID", kText, false, false},
    {54, "DeferExternalLinking", kFlag, false, false},
};

const Property* Find(DISPID id) {
  for (const Property& p : kProperties)
    if (p.id == id) return &p;
  return nullptr;
}

std::string TextOf(const VARIANT& v) {
  char buffer[1024];
  CVOKADispatch::ToNarrowString(v.bstrVal, buffer, sizeof buffer);
  return buffer;
}

// Property-set errors of the control framework.
constexpr HRESULT kSetNotSupported = static_cast<HRESULT>(0x800A017Fu);
constexpr HRESULT kGetNotSupported = static_cast<HRESULT>(0x800A018Au);

}  // namespace

HRESULT CVOKACtrl::GetTypeInfoCount(UINT* count) {
  if (count != nullptr) *count = 0;
  return S_OK;
}

HRESULT CVOKACtrl::GetTypeInfo(UINT, LCID, ITypeInfo** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT CVOKACtrl::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
  std::string name = voka_controls::OleNameToAnsi(names[0]);
  for (const Property& p : kProperties)
    if (strcasecmp(p.name, name.c_str()) == 0) {
      ids[0] = p.id;
      return S_OK;
    }
  ids[0] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

HRESULT CVOKACtrl::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                          UINT* argErr) {
  const Property* p = Find(id);
  if (p == nullptr) return DISP_E_MEMBERNOTFOUND;
  if ((flags & DISPATCH_PROPERTYGET) != 0) {
    if (params != nullptr && params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
    if (result == nullptr) return E_INVALIDARG;
    VariantInit(result);
    return GetProperty(id, result);
  }
  if ((flags & DISPATCH_PROPERTYPUT) != 0) {
    if (params == nullptr || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    if (p->readOnly) return kSetNotSupported;
    VARIANT value;
    VariantInit(&value);
    VARTYPE want = p->kind == kText ? VT_BSTR : p->kind == kFlag ? VT_BOOL : VT_I4;
    HRESULT hr = p->kind == kVariant ? VariantCopy(&value, &params->rgvarg[0])
                                     : VariantChangeType(&value, &params->rgvarg[0], 0, want);
    if (FAILED(hr)) {
      if (argErr != nullptr) *argErr = 0;
      return DISP_E_TYPEMISMATCH;
    }
    hr = PutProperty(id, value);
    VariantClear(&value);
    return hr;
  }
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT CVOKACtrl::GetProperty(DISPID id, VARIANT* r) {
  auto text = [&](const std::string& s) {
    r->vt = VT_BSTR;
    r->bstrVal = VokaSysAllocStringA(s.c_str());
    return S_OK;
  };
  auto number = [&](int32_t n) {
    r->vt = VT_I4;
    r->lVal = n;
    return S_OK;
  };
  auto flag = [&](bool b) {
    r->vt = VT_BOOL;
    r->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  };
  const bool userMode = site_ == nullptr || site_->UserMode();
  const Property* p = Find(id);
  if (p->runTimeOnly && !userMode) return kGetNotSupported;
  switch (id) {
    case 1: return text(state_.fieldName);
    case 5: return flag(state_.dataOrQuery);
    case 6: return number(state_.cursorIndex);
    case 7: return number(state_.cursorContext);
    case 13: {
      // The count at the box's level, with the box's record path restored.
      if (client_ == nullptr || state_.dbId <= 0 || !client_->PushDb(state_.dbId)) return number(-1);
      path_.RestoreCursors(client_.get());
      client_->SetCursorContext(state_.cursorContext);
      int32_t count = client_->GetCursorMaxIndex();
      client_->PopDb();
      return number(count);
    }
    case 21: return number(state_.eventReturnValue);
    case 23: data_.GetValue(r); return S_OK;
    case 22: return flag(state_.eventHandled);
    case 24:
      voka_controls::ClientTraceLine("BOX:  GetFormLink\n");
      if (link_ == nullptr) return S_OK;
      link_->AddRef();
      r->vt = VT_DISPATCH;
      r->pdispVal = link_;
      return S_OK;
    case 27: {
      std::string ambient = site_ != nullptr ? site_->DisplayName() : std::string();
      if (!ambient.empty()) {
        state_.name = ambient;
        sharedName_ = SharedName(ambient);
      }
      return text(state_.name);
    }
    case 28: return text(state_.sameRecordName);
    case 29: return text(state_.nextRecordName);
    case 30: return text(state_.parentOfName);
    case 33: return text(state_.dbControlName);
    case 34: return number(state_.debug);
    case 40: return text(DisplayString());
    case 53:
      if (client_ != nullptr) state_.progId = client_->GetServer();
      return text(state_.progId);
    case 54: return flag(state_.deferExternalLinking);
    default: return DISP_E_MEMBERNOTFOUND;
  }
}

HRESULT CVOKACtrl::PutProperty(DISPID id, const VARIANT& v) {
  const Property* p = Find(id);
  const bool userMode = site_ == nullptr || site_->UserMode();
  if (p->runTimeOnly && !userMode) return kSetNotSupported;
  switch (id) {
    case 1: {
      std::string name = TextOf(v);
      if (name == state_.fieldName) return S_OK;
      state_.fieldName = name;
      state_.fieldNumber = -1;
      state_.fieldType = -1;
      break;
    }
    case 5:
      state_.dataOrQuery = v.boolVal != 0;
      state_.currentHolder = state_.dataOrQuery ? 1 : 0;
      break;
    case 6: MoveTo(v.lVal); return S_OK;
    case 23: {
      // Structures, highlighting and the DataChanged event come with the
      // presentation work; a plain value is kept in the field's type.
      if (state_.fieldNumber < 0 && EnsureDatabase()) client_->PopDb();
      if (CValueHolder::IsStructureType(state_.fieldType)) return S_OK;
      data_.SetDigits(state_.digits, state_.scientific);
      if (v.vt == VT_EMPTY) {
        data_.ClearValues();
      } else {
        VARIANT converted;
        VariantInit(&converted);
        if (SUCCEEDED(VariantChangeType(&converted, &v, 0, CValueHolder::ValueType(state_.fieldType))))
          data_.SetValues(state_.fieldType, &converted, nullptr);
        VariantClear(&converted);
      }
      return S_OK;
    }
    case 21:
      state_.eventReturnValue = v.lVal;
      state_.eventHandled = true;
      return S_OK;
    case 22: state_.eventHandled = v.boolVal != 0; return S_OK;
    case 27: SetName(TextOf(v)); break;
    case 28: SetSameRecordName(TextOf(v)); break;
    case 29: SetNextRecordName(TextOf(v)); break;
    case 30: SetParentOfName(TextOf(v)); break;
    case 33: SetDBControlName(TextOf(v)); break;
    case 34:
      if (client_ != nullptr) client_->SetOLDebugAudit(v.lVal);
      state_.debug = v.lVal;
      voka_controls::SetClientTrace(v.lVal);
      break;
    case 53: {
      std::string progId = TextOf(v);
      if (progId.empty()) return S_OK;
      state_.progId = progId;
      if (client_ == nullptr) Connect();
      else client_->SetServer(progId.c_str(), 0);
      return S_OK;
    }
    case 54:
      LinkBeforeUse();
      state_.deferExternalLinking = v.boolVal != 0;
      break;
    default: return DISP_E_MEMBERNOTFOUND;
  }
  modified_ = true;
  return S_OK;
}
