// The box's dispatch interface: every property and method by dispatch id.
#include "controls/common/control_module.h"
#include "controls/qelbox/box_control.h"

#include "controls/qelbox/box_form_link.h"
#include "controls/qelbox/box_ids.h"
#include "platform/font_object.h"
#include "platform/typelib.h"
#include "platform/windows.h"

#include <cstring>
#include <strings.h>

namespace {

// Serves late-bound callers of the box from one table: GetIDsOfNames turns a name into a dispatch
// id, and Invoke finds that id again to choose CallMethod, GetProperty or PutProperty. Invoke
// checks argument counts and converts a put value to the kind in the table first, so the setters
// can read the VARIANT's members directly. Getters and setters work mainly on state_, and setters
// also pass changes on to the value holders, the client or the window. A setter case that ends in
// break marks the box modified; one that returns early leaves modified_ alone.
enum Kind { kText, kLong, kFlag, kDispatch, kVariant, kShort, kDouble, kMethod };

struct Property {
  DISPID id;
  const char* name;
  // Decides the VARIANT type a put is converted to, and sends kMethod rows to CallMethod. Reads do
  // not consult it: GetProperty sets the result's type itself, so the two must be kept in step.
  Kind kind;
  // Checked by Invoke, before the value is converted; PutProperty does not look at it.
  bool readOnly;
  // Checked by GetProperty alone, so it refuses reads in design mode but not writes.
  bool runTimeOnly;
};

// A new property needs a row here and a case in GetProperty, plus one in PutProperty if it can be
// written; without the case the call ends in DISP_E_MEMBERNOTFOUND. A new method needs its branch
// in CallMethod, whose default returns S_OK for an id it does not know. Ids must be unique, as the
// search stops at the first match.
const Property kProperties[] = {
    {1, "FieldName", kText, false, false},
    {2, "FieldType", kLong, false, true},
    {3, "ScaleType", kLong, false, false},
    {4, "Query", kVariant, false, false},
    {5, "DataOrQuery", kFlag, false, false},
    {6, "CursorIndex", kLong, false, true},
    {7, "CursorContext", kLong, true, true},
    {8, "QueryHighlight", kFlag, false, false},
    {9, "QueryHighlightColor", kLong, false, false},
    {10, "Hydrogens", kLong, false, false},
    {11, "AtomNumbers", kLong, false, false},
    {12, "RxnCenter", kLong, false, false},
    {13, "TotRecords", kLong, true, true},
    {14, "MoleculeFont", kDispatch, false, false},
    {15, "TextFont", kDispatch, false, false},
    {16, "Alignment", kLong, false, false},
    {17, "TextWrap", kFlag, false, false},
    {18, "CopyOK", kFlag, true, true},
    {19, "PasteOK", kFlag, true, true},
    {20, "StdBondLength", kDouble, false, false},
    {21, "EventReturnValue", kLong, false, true},
    {22, "EventHandled", kFlag, false, true},
    {23, "Data", kVariant, false, false},
    {24, "FormLink", kDispatch, true, true},
    {25, "EnableDataEdit", kFlag, false, false},
    {26, "QueryOperator", kText, false, false},
    {27, "Name", kText, false, false},
    {28, "SameRecordName", kText, false, false},
    {29, "NextRecordName", kText, false, false},
    {30, "ParentOfName", kText, false, false},
    {31, "AutoPaste", kFlag, false, false},
    {32, "EnableQueryEdit", kFlag, false, false},
    {33, "DBControlName", kText, false, false},
    {34, "Debug", kLong, false, false},
    {35, "EnableDrag", kFlag, false, false},
    {36, "Digits", kLong, false, false},
    {37, "ScientificNotation", kFlag, false, false},
    {38, "Data2", kVariant, false, false},
    {39, "Query2", kVariant, false, false},
    {40, "DisplayString", kText, true, true},
    {41, "DisplayStructure", kDispatch, true, false},
    {42, "SwapMenus", kFlag, false, false},
    {43, "ScrollBarWidth", kShort, false, false},
    {44, "AllowScrollBars", kFlag, false, false},
    {45, "VB3StyleEvents", kFlag, false, false},
    {46, "NavigationButtons", kLong, false, false},
    {47, "Formula", kText, true, false},
    {48, "MolWt", kDouble, true, false},
    {49, "FieldNumber", kLong, false, false},
    {50, "OrientStructureToQuery", kFlag, false, false},
    {51, "PackedCT", kVariant, false, false},
    {52, "ApplicationName", kText, false, false},
    {53, "OleAutomationProgID", kText, false, false},
    {54, "DeferExternalLinking", kFlag, false, false},
    {-501, "BackColor", kLong, false, false},
    {-504, "BorderStyle", kShort, false, false},
    {-513, "ForeColor", kLong, false, false},
    {-515, "hWnd", kLong, true, false},
    {-550, "Refresh", kMethod, false, false},
    {55, "Paste", kMethod, false, false},
    {56, "Copy", kMethod, false, false},
    {57, "Cut", kMethod, false, false},
    {58, "Layout", kMethod, false, false},
    {59, "StartDragDrop", kMethod, false, false},
    {60, "EditData", kMethod, false, false},
    {61, "CancelEditData", kMethod, false, false},
    {62, "Fetch", kMethod, false, false},
    {63, "Clear", kMethod, false, false},
    {-552, "AboutBox", kMethod, false, false},
};

// Returns null for an id outside the table. Invoke turns that into an error; GetProperty uses the
// row without a test, so its id must be one from the table.
const Property* Find(DISPID id) {
  for (const Property& p : kProperties)
    if (p.id == id) return &p;
  return nullptr;
}

// Reads bstrVal without looking at vt, so the value must already be VT_BSTR. Invoke's conversion
// sees to that for kText rows.
std::string TextOf(const VARIANT& v) { return CVOKADispatch::ToNarrowText(v.bstrVal); }

// Property-set errors of the control framework.
constexpr HRESULT kSetNotSupported = static_cast<HRESULT>(0x800A017Fu);
constexpr HRESULT kInvalidPropertyValue = static_cast<HRESULT>(0x800A017Cu);

// The display options' ranges: a value outside is refused and the old one
// kept, so a script learns of its mistake instead of a box that draws with
// a value it cannot use.
constexpr int32_t kMaxDigits = 20;  // what a value holder can show
constexpr int32_t kMaxAlignment = 2;  // left, centre, right
constexpr int16_t kMaxBorderStyle = 1;  // none, fixed single
constexpr HRESULT kGetNotSupported = static_cast<HRESULT>(0x800A018Au);

}  // namespace

// One means type information is available through GetTypeInfo; zero would tell callers there is
// none.
HRESULT CVOKACtrl::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 1;
  return S_OK;
}

// Callers bound through the type library send its ids straight to Invoke and skip GetIDsOfNames,
// so the ids in kProperties must agree with the library's.
HRESULT CVOKACtrl::GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) {
  return voka_controls::RegisteredDispatchTypeInfo(qelbox::kBoxTypeLibId, qelbox::kVersionMajor, qelbox::kVersionMinor, qelbox::kBoxDispatchIid, index,
                                                   lcid, out);
}

HRESULT CVOKACtrl::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
  // Arguments are taken by position only: a parameter name is unknown.
  for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  std::string name = voka_controls::OleNameToAnsi(names[0]);
  // The match ignores case, so "fetch" and "Fetch" both give 62. With one parameter name added,
  // count is 2: ids[0] is still 62, ids[1] is DISPID_UNKNOWN, and the call returns
  // DISP_E_UNKNOWNNAME because not every name was resolved.
  for (const Property& p : kProperties)
    if (strcasecmp(p.name, name.c_str()) == 0) {
      ids[0] = p.id;
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  ids[0] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

// Get is tested before put, and a method only needs its flag to be among those set. A caller that
// sends DISPATCH_METHOD and DISPATCH_PROPERTYGET together, as some script hosts do, therefore
// reaches either a method or a property read, whichever the table says the id is.
HRESULT CVOKACtrl::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                          UINT* argErr) {
  const Property* p = Find(id);
  if (p == nullptr) return DISP_E_MEMBERNOTFOUND;
  if (p->kind == kMethod) {
    if ((flags & DISPATCH_METHOD) == 0) return DISP_E_MEMBERNOTFOUND;
    return CallMethod(id, params, result);
  }
  if ((flags & DISPATCH_PROPERTYGET) != 0) {
    if (params != nullptr && params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
    if (result == nullptr) return E_INVALIDARG;
    // Initialised, not cleared, because an output VARIANT may hold garbage on entry. It also lets
    // a getter with nothing to give return S_OK and leave VT_EMPTY, as FormLink does without a
    // link.
    VariantInit(result);
    return GetProperty(id, result);
  }
  if ((flags & DISPATCH_PROPERTYPUT) != 0) {
    if (params == nullptr || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    if (p->readOnly) return kSetNotSupported;
    VARIANT value;
    VariantInit(&value);
    // The last branch covers kLong. A script that puts the string "12" into Digits thus reaches
    // PutProperty as a VT_I4 of 12, and text that is no number fails the conversion.
    VARTYPE want = p->kind == kText     ? VT_BSTR
                   : p->kind == kFlag   ? VT_BOOL
                   : p->kind == kShort  ? VT_I2
                   : p->kind == kDouble ? VT_R8
                                        : VT_I4;
    // Variant and object values are copied in the type the caller sent, so their setters must test
    // vt themselves, as the font case does.
    HRESULT hr = p->kind == kVariant || p->kind == kDispatch ? VariantCopy(&value, &params->rgvarg[0])
                                     : VariantChangeType(&value, &params->rgvarg[0], 0, want);
    if (FAILED(hr)) {
      // An index into rgvarg, where the single put value sits at 0.
      if (argErr != nullptr) *argErr = 0;
      return DISP_E_TYPEMISMATCH;
    }
    hr = PutProperty(id, value);
    // PutProperty only borrows the value; the string or reference held by this copy is given up
    // here whether the setter succeeded or not.
    VariantClear(&value);
    return hr;
  }
  return DISP_E_MEMBERNOTFOUND;
}

// The methods; arguments are checked before they are read.
HRESULT CVOKACtrl::CallMethod(DISPID id, DISPPARAMS* params, VARIANT* result) {
  const UINT count = params != nullptr ? params->cArgs : 0;
  // EditData (60) and Fetch (62) take exactly one argument, the other methods none. A null params
  // counts as no arguments, so rgvarg is read only when it holds an entry.
  const UINT wanted = id == 60 || id == 62 ? 1 : 0;
  if (count != wanted) return DISP_E_BADPARAMCOUNT;
  int32_t argument = 0;
  if (wanted == 1) {
    VARIANT v;
    VariantInit(&v);
    // The result is a plain VT_I4 that owns nothing, so v needs no clearing. A boolean True
    // arrives as -1, which the test against zero for Fetch still takes as true.
    if (FAILED(VariantChangeType(&v, &params->rgvarg[0], 0, VT_I4))) return DISP_E_TYPEMISMATCH;
    argument = v.lVal;
  }
  BOOL answer = FALSE;
  bool answers = true;
  switch (id) {
    case 55: answer = Paste(); break;
    case 56: answer = Copy(); break;
    case 57: answer = Cut(); break;
    case 60: answer = EditData(argument); break;
    case 63: answer = ClearMethod(); break;
    // These methods give the caller no value: result is left untouched, and the drop effect that
    // StartDragDrop returns is not passed on.
    default:
      answers = false;
      if (id == 58) Layout();
      else if (id == 61) CancelEditData();
      else if (id == 62) Fetch(argument != 0);
      else if (id == -550) Redraw();
      else if (id == -552) ShowAboutBox();
      else if (id == 59) StartDragDrop();
      break;
  }
  if (answers && result != nullptr) {
    VariantInit(result);
    result->vt = VT_BOOL;
    result->boolVal = answer ? VARIANT_TRUE : VARIANT_FALSE;
  }
  return S_OK;
}

// The count at the box's level, with the box's record path restored; -1
// when the database is not known.
int32_t CVOKACtrl::TotalRecords() {
  // The order of the tests matters: PushDb runs only with a client and a positive database id, and
  // a failed push returns without a PopDb. Past this line each path must pop once.
  if (client_ == nullptr || state_.dbId <= 0 || !client_->PushDb(state_.dbId)) return -1;
  path_.RestoreCursors(client_.get());
  // The context is set after the cursors are restored and before the count is read, since
  // GetCursorMaxIndex takes no argument and answers for the client's current state.
  client_->SetCursorContext(state_.cursorContext);
  int32_t count = client_->GetCursorMaxIndex();
  client_->PopDb();
  return count;
}

// The small lambdas below each set the type and the value together and return S_OK, so a case can
// return their result directly. Strings are allocated anew and belong to the caller, who frees
// them by clearing the VARIANT.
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
  auto real = [&](double d) {
    r->vt = VT_R8;
    r->dblVal = d;
    return S_OK;
  };
  auto shortValue = [&](int16_t n) {
    r->vt = VT_I2;
    r->iVal = n;
    return S_OK;
  };
  // A box without a site counts as running, so run-time-only properties can be read there. In
  // design mode a read of FieldType, for example, gives kGetNotSupported.
  const bool userMode = site_ == nullptr || site_->UserMode();
  const Property* p = Find(id);
  if (p->runTimeOnly && !userMode) return kGetNotSupported;
  switch (id) {
    case 1: return text(state_.fieldName);
    case 2: return number(state_.fieldType);
    case 3: return number(state_.scaleType);
    case 4: query_.GetValue(r); return S_OK;
    case 5: return flag(state_.dataOrQuery);
    case 8: return flag(state_.queryHighlight);
    case 9: return number(state_.highlightColor);
    case 10: return number(state_.hydrogens);
    case 11: return number(state_.atomNumbers);
    case 12: return number(state_.rxnCenter);
    case 14:
    case 15: {
      IDispatch* font = FontObject(id == 14);
      // The returned VARIANT carries a reference of its own, which the caller releases when
      // clearing it.
      font->AddRef();
      r->vt = VT_DISPATCH;
      r->pdispVal = font;
      return S_OK;
    }
    case 16: return number(state_.alignment);
    case 17: return flag(state_.textWrap);
    case 18: return flag(CanCopy());
    case 19: return flag(CanPaste());
    case 20: return real(state_.stdBondLength);
    case 25: return flag(state_.enableDataEdit);
    case 26: return text(state_.queryOperator);
    case 31: return flag(state_.autoPaste);
    case 32: return flag(state_.enableQueryEdit);
    case 35: return flag(state_.enableDrag);
    case 36: return number(state_.digits);
    case 37: return flag(state_.scientific);
    case 38: data_.GetSecondValue(r); return S_OK;
    case 39: query_.GetSecondValue(r); return S_OK;
    case 41: return S_OK;  // always nothing
    case 42: return flag(state_.swapMenus);
    case 43: return shortValue(state_.scrollBarWidth);
    case 44: return flag(state_.allowScrollBars);
    case 45: return flag(state_.vb3StyleEvents);
    case 46: return number(state_.navigationButtons);
    case 47:
    case 48: {
      const int32_t sketch = CurrentHolder().GetSketch();
      // Needs a field of type 9, a sketch and a client. If one is missing, Formula reads as empty
      // text and MolWt as 0.0 instead of failing.
      const bool molecule = state_.fieldType == 9 && sketch != 0 && client_ != nullptr;
      if (id == 47) return text(molecule ? client_->GetMolFormula(sketch) : std::string());
      return real(molecule ? client_->GetMolWeight(sketch) : 0.0);
    }
    case 49: return number(state_.fieldNumber);
    case 50: return flag(state_.orientToQuery);
    case 51: GetPackedCT(r); return S_OK;
    case 52: return text(state_.applicationName);
    case -501: return number(state_.backColor);
    case -504: return shortValue(state_.borderStyle);
    case -513: return number(state_.foreColor);
    case -515: return number(static_cast<int32_t>(hwnd_));
    case 6: return number(state_.cursorIndex);
    case 7: return number(state_.cursorContext);
    case 13: return number(TotalRecords());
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
      // Reading the name can change state: a name from the container replaces the stored one and
      // sharedName_ is derived again from it. A blank one leaves both as they were.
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
      // The client's current server wins over the stored id and overwrites it; the stored one is
      // returned only when there is no client.
      if (client_ != nullptr) state_.progId = client_->GetServer();
      return text(state_.progId);
    case 54: return flag(state_.deferExternalLinking);
    default: return DISP_E_MEMBERNOTFOUND;
  }
}

HRESULT CVOKACtrl::PutProperty(DISPID id, const VARIANT& v) {
  const bool userMode = site_ == nullptr || site_->UserMode();
  // Run-time-only limits reads; a write in design mode goes through (or is
  // ignored by its own rule).
  switch (id) {
    case 1: {
      // At design time the form's database is not opened for a check.
      const std::string name = TextOf(v);
      if (userMode && !FieldExists(name)) return kInvalidPropertyValue;
      SetFieldName(name);
      break;
    }
    case 2:
      // The type can be set by hand only while no field is named, and only from 1 to 15. Other
      // writes are ignored with S_OK.
      if (state_.fieldName.empty() && v.lVal >= 1 && v.lVal <= 15) state_.fieldType = v.lVal;
      return S_OK;
    case 3:
      // Out of range here is ignored with S_OK, unlike Alignment, Digits and BorderStyle, which
      // answer DISP_E_OVERFLOW. In each case the old value stays.
      if (v.lVal < 0 || v.lVal > 3) return S_OK;
      state_.scaleType = v.lVal;
      break;
    case 4: SetQueryValue(v); return S_OK;
    case 8: state_.queryHighlight = v.boolVal != 0; break;
    case 9: {
      // A system colour (high byte 0x80) is translated before the core
      // gets its red, green and blue.
      uint32_t colour = static_cast<uint32_t>(v.lVal);
      // For 0x8000000F the low byte, 15, is the index given to GetSysColor. A plain 0x00C08040
      // goes on as it is and splits into red 64, green 128 and blue 192, as red is the lowest
      // byte.
      if ((colour & 0xFF000000u) == 0x80000000u) colour = GetSysColor(static_cast<int>(colour & 0xFF));
      if (client_ != nullptr)
        client_->SetSSSMarkColor(static_cast<int32_t>(colour & 0xFF), static_cast<int32_t>((colour >> 8) & 0xFF),
                                 static_cast<int32_t>((colour >> 16) & 0xFF));
      // The value is stored untranslated, so a read gives back the system colour as it was
      // written.
      state_.highlightColor = v.lVal;
      break;
    }
    case 10:
    case 11:
    case 12: {
      // AtomNumbers accepts 0 to 2, Hydrogens and RxnCenter 0 to 3: a 3 is ignored for the first
      // and stored for the others.
      const int32_t top = id == 11 ? 2 : 3;
      if (v.lVal < 0 || v.lVal > top) return S_OK;
      (id == 10 ? state_.hydrogens : id == 11 ? state_.atomNumbers : state_.rxnCenter) = v.lVal;
      break;
    }
    case 14:
    case 15: {
      VokaFontDesc font;
      // The description is filled in a local first, so a value that is no font leaves the current
      // font in place.
      if (v.vt != VT_DISPATCH || !VokaFontFromDispatch(v.pdispVal, &font)) return DISP_E_TYPEMISMATCH;
      (id == 14 ? state_.moleculeFont : state_.textFont) = font;
      FontChanged(id == 14);
      break;
    }
    case 16:
      if (v.lVal < 0 || v.lVal > kMaxAlignment) return DISP_E_OVERFLOW;
      state_.alignment = v.lVal;
      // Both holders get the alignment, not just the one shown, so a later switch between data and
      // query keeps it.
      data_.SetAlignment(v.lVal);
      query_.SetAlignment(v.lVal);
      break;
    case 17: state_.textWrap = v.boolVal != 0; break;
    case 20: state_.stdBondLength = v.dblVal; break;
    case 25: state_.enableDataEdit = v.boolVal != 0; break;
    case 26: state_.queryOperator = TextOf(v); break;
    case 31: state_.autoPaste = v.boolVal != 0; break;
    case 32: state_.enableQueryEdit = v.boolVal != 0; break;
    case 35: state_.enableDrag = v.boolVal != 0; break;
    case 36:
      if (v.lVal < 0 || v.lVal > kMaxDigits) return DISP_E_OVERFLOW;
      state_.digits = v.lVal;
      break;
    case 37: state_.scientific = v.boolVal != 0; break;
    case 38:
      // A second data value is taken only for field type 5; for others the write is ignored. The
      // view is reset only if the data side is showing, and Query2 below does the same for the
      // query side.
      if (state_.fieldType != 5) return S_OK;
      data_.SetSecondValue(&v);
      if (state_.dataOrQuery) ResetView();
      break;
    case 39:
      query_.SetSecondValue(&v);
      if (!state_.dataOrQuery) ResetView();
      break;
    case 42: state_.swapMenus = v.boolVal != 0; break;
    case 43:
      // The width can be changed in design mode only. A running box ignores the write, and an
      // equal value returns before the box is marked modified.
      if (userMode || v.iVal == state_.scrollBarWidth) return S_OK;
      state_.scrollBarWidth = v.iVal;
      break;
    case 44:
      // An unchanged setting leaves early and so avoids a new layout.
      if ((v.boolVal != 0) == state_.allowScrollBars) return S_OK;
      state_.allowScrollBars = v.boolVal != 0;
      bars_.SetAllowed(state_.allowScrollBars);
      ResetLayout();
      break;
    case 45:
      voka_controls::ClientTraceLine("BOX:  SetVBStyleEvents(%ld)\n", static_cast<long>(v.boolVal != 0));
      state_.vb3StyleEvents = v.boolVal != 0;
      return S_OK;
    case 46: SetNavigationButtons(v.lVal); break;
    case 49:
      // A successful EnsureDatabase leaves the database pushed, so PopDb must follow whether the
      // number is valid or not. The name is copied out before the pop and applied after it; an
      // invalid number keeps the current field.
      if (client_ != nullptr && EnsureDatabase()) {
        std::string name = client_->IsFieldValid(v.lVal) ? client_->GetShortFieldPathName(v.lVal) : std::string();
        client_->PopDb();
        if (!name.empty()) SetFieldName(name);
      }
      break;
    case 50: state_.orientToQuery = v.boolVal != 0; break;
    case 51: PutPackedCT(v); return S_OK;
    case 52: state_.applicationName = TextOf(v); return S_OK;
    case -501:
      state_.backColor = v.lVal;
      OnBackColorChanged();
      break;
    case -504:
      if (v.iVal < 0 || v.iVal > kMaxBorderStyle) return DISP_E_OVERFLOW;
      state_.borderStyle = v.iVal;
      OnBorderStyleChanged();
      break;
    case -513:
      state_.foreColor = v.lVal;
      InvalidateControl();
      break;
    case 5: SetDataOrQueryFlag(v.boolVal != 0 ? 1 : 0); break;
    case 6: MoveTo(v.lVal); return S_OK;
    case 23: SetDataValue(v); return S_OK;
    case 21:
      state_.eventReturnValue = v.lVal;
      // Giving a return value also counts as handling the event, so a handler need not set
      // EventHandled as well.
      state_.eventHandled = true;
      return S_OK;
    case 22: state_.eventHandled = v.boolVal != 0; return S_OK;
    case 27: SetName(TextOf(v)); break;
    case 28: SetSameRecordName(TextOf(v)); break;
    case 29: SetNextRecordName(TextOf(v)); break;
    case 30: SetParentOfName(TextOf(v)); break;
    case 33: {
      // At design time the control named may not be placed yet.
      const std::string name = TextOf(v);
      if (userMode && !DatabaseControlExists(name)) return kInvalidPropertyValue;
      SetDBControlName(name);
      break;
    }
    case 34:
      if (client_ != nullptr) client_->SetOLDebugAudit(v.lVal);
      state_.debug = v.lVal;
      voka_controls::SetClientTrace(v.lVal);
      break;
    case 53: {
      std::string progId = TextOf(v);
      if (progId.empty()) return S_OK;
      // Stored before the branch because Connect takes no argument through which it could receive
      // the new id. With a client present, the id goes to SetServer instead. An empty id never
      // gets this far.
      state_.progId = progId;
      if (client_ == nullptr) Connect();
      else client_->SetServer(progId.c_str(), 0);
      return S_OK;
    }
    case 54:
      // Called before the assignment, so it runs while the old deferral setting still holds.
      LinkBeforeUse();
      state_.deferExternalLinking = v.boolVal != 0;
      break;
    default: return DISP_E_MEMBERNOTFOUND;
  }
  modified_ = true;
  return S_OK;
}
