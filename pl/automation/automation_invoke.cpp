// One automation call: the VARIANT arguments become the PL argument record
// of eight slots, the built-in runs through XILCallbackFunction, and its
// result and by-reference texts go back into VARIANTs.
//
// Every text crosses as at most kTextLimit bytes, and each buffer a
// built-in may write into is larger than any text it writes, so an
// argument never runs past its buffer. A call that would need more than the
// record's eight slots, or that passes a value where a reference is
// declared, is refused before anything runs.
#include "pl/automation/automation_objects.h"
#include "pl/automation/automation_state.h"

#include "pl/core/pl_types.h"
#include "platform/debug_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace automation {
namespace {

// Built-ins write their string results with up to 4095 bytes; the buffers
// they may write into are that large, and what comes back is cut.
constexpr size_t kWriteBuffer = 4096;
// The capacity a by-reference text announces to the built-in, terminator
// included.
constexpr int32_t kRefTextCapacity = 254;

struct Param {
  VARTYPE type = VT_EMPTY;
  VARIANT converted{};
  void* reference = nullptr;
  std::unique_ptr<char[]> text;
  int32_t capacity = kRefTextCapacity;
};

std::unique_ptr<char[]> NarrowCopy(BSTR text) {
  std::unique_ptr<char[]> copy(new char[kWriteBuffer]());
  VokaBstrToAnsi(text, copy.get(), kTextLimit + 1);
  return copy;
}

BSTR TextToBstr(const char* text) {
  size_t n = strnlen(text, kTextLimit);
  return VokaSysAllocStringLenA(text, static_cast<UINT>(n));
}

int SlotsOf(VARTYPE vt) { return vt == (VT_BYREF | VT_BSTR) ? 2 : 1; }

bool Dumping() { return (State().traceFlags & kTraceDumps) != 0; }

void Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Line(const char* format, ...) {
  char text[400];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  OutputDebugStringA(text);
}

void TraceText(const char* prefix, const char* text) {
  OutputDebugStringA(prefix);
  OutputDebugStringA(text);
  OutputDebugStringA("\n");
}

// One line per argument; with referencesOnly, the by-reference ones alone.
// Passwords are written as "***".
void TraceParams(DISPID id, const std::vector<Param>& params, bool referencesOnly) {
  for (size_t i = 0; i < params.size(); ++i) {
    const Param& p = params[i];
    if (IsPasswordArgument(id, static_cast<int>(i)) && (p.type == VT_BSTR || p.type == (VT_BYREF | VT_BSTR))) {
      if (!referencesOnly || p.type != VT_BSTR) TraceText(p.type == VT_BSTR ? "S_: " : "VS: ", "***");
      continue;
    }
    switch (p.type) {
      case VT_I2: if (!referencesOnly) Line("C_: %ld\n", static_cast<long>(p.converted.iVal)); break;
      case VT_I4: if (!referencesOnly) Line("I_: %ld\n", static_cast<long>(p.converted.lVal)); break;
      case VT_R8: if (!referencesOnly) Line("R_: %lf\n", p.converted.dblVal); break;
      case VT_BSTR: if (!referencesOnly) TraceText("S_: ", p.text.get()); break;
      case VT_BOOL: if (!referencesOnly) Line("B_: %ld\n", static_cast<long>(p.converted.boolVal)); break;
      case VT_BYREF | VT_I2: Line("VC: %ld\n", static_cast<long>(*static_cast<SHORT*>(p.reference))); break;
      case VT_BYREF | VT_I4: Line("VI: %ld\n", static_cast<long>(*static_cast<LONG*>(p.reference))); break;
      case VT_BYREF | VT_R8: Line("VR: %lf\n", *static_cast<double*>(p.reference)); break;
      case VT_BYREF | VT_BSTR: TraceText("VS: ", p.text.get()); break;
      case VT_BYREF | VT_BOOL:
        Line("VB: %ld\n", static_cast<long>(*static_cast<VARIANT_BOOL*>(p.reference)));
        break;
      default: break;
    }
  }
}

void TraceAutomationArgs(DISPID id, const AutomationMember& m, const std::vector<Param>& params) {
  std::string name;
  for (TypeLibEntry& e : State().typeLibs) {
    BSTR b = nullptr;
    UINT n = 0;
    if (SUCCEEDED(e.info->GetNames(id, &b, 1, &n)) && n == 1) {
      char text[kTextLimit + 1];
      VokaBstrToAnsi(b, text, sizeof text);
      SysFreeString(b);
      name = text;
      break;
    }
  }
  Line("%ld %s %ld %ld\n", static_cast<long>(id), name.c_str(), static_cast<long>(m.paramCount),
       static_cast<long>(m.returnType));
  TraceParams(id, params, false);
}

void TraceAutomationResult(DISPID id, VARTYPE type, const VARIANT& result, const char* text, int32_t flag,
                           const std::vector<Param>& params) {
  switch (type) {
    case VT_I2: Line("RC: %ld\n", static_cast<long>(result.iVal)); break;
    case VT_I4: Line("RI: %ld\n", static_cast<long>(result.lVal)); break;
    case VT_R8: Line("RR: %lf\n", result.dblVal); break;
    case VT_BSTR: TraceText("RS: ", text); break;
    case VT_BOOL: Line("RB: %d\n", static_cast<int>(flag & 0xff)); break;
    default: break;
  }
  TraceParams(id, params, true);
}

// The type a by-reference argument must carry for a declared type.
bool ReferenceFits(VARTYPE declared, VARTYPE given) {
  if ((given & VT_BYREF) == 0) return false;
  if ((declared & VT_BYREF) != 0) return declared == given;
  return true;  // the negative-DISPID form takes whatever reference it is given
}

bool Supported(VARTYPE vt) {
  switch (vt) {
    case VT_I2: case VT_I4: case VT_R8: case VT_BOOL: case VT_BSTR: case VT_DISPATCH: case VT_PTR:
    case VT_BYREF | VT_I2: case VT_BYREF | VT_I4: case VT_BYREF | VT_R8: case VT_BYREF | VT_BOOL:
    case VT_BYREF | VT_BSTR:
      return true;
    default: return false;
  }
}

}  // namespace

HRESULT AutomationInvoke(IDispatch* object, DISPID id, REFIID, LCID, WORD, DISPPARAMS* dp,
                         VARIANT* result, EXCEPINFO*, UINT* argErr) {
  if (dp == nullptr || (dp->cArgs > 0 && dp->rgvarg == nullptr)) return E_INVALIDARG;
  AutomationMember member;
  if (!LookupAutomationMember(id, &member)) return DISP_E_MEMBERNOTFOUND;
  if (dp->cNamedArgs > 0) return DISP_E_NONAMEDARGS;
  int32_t count = id < 0 ? static_cast<int32_t>(dp->cArgs) : member.paramCount;
  if (static_cast<int32_t>(dp->cArgs) != count || count > kMaxMemberParams) return DISP_E_BADPARAMCOUNT;
  VARIANT local;
  VariantInit(&local);
  if (result == nullptr) result = &local;

  // Types first: the slots a call needs are known before anything converts.
  std::vector<Param> params(static_cast<size_t>(count));
  int slots = 0;
  for (int32_t j = 0; j < count; ++j) {
    const VARIANT& arg = dp->rgvarg[count - j - 1];
    VARTYPE type = id < 0 ? arg.vt : member.paramTypes[j];
    if ((type & VT_BYREF) != 0 || ((arg.vt & VT_BYREF) != 0 && id < 0)) {
      if (!ReferenceFits(type, arg.vt) || arg.byref == nullptr) {
        if (argErr != nullptr) *argErr = static_cast<UINT>(count - j - 1);
        return DISP_E_TYPEMISMATCH;
      }
      type = arg.vt;
    }
    if (!Supported(type)) {
      if (argErr != nullptr) *argErr = static_cast<UINT>(count - j - 1);
      return DISP_E_BADVARTYPE;
    }
    params[static_cast<size_t>(j)].type = type;
    slots += SlotsOf(type);
  }
  if (slots > kMaxArgumentSlots) return DISP_E_BADPARAMCOUNT;

  XILArgs record{};
  int slot = 0;
  auto clearConverted = [&params] {
    for (Param& p : params) VariantClear(&p.converted);
  };
  for (int32_t j = 0; j < count; ++j) {
    Param& p = params[static_cast<size_t>(j)];
    const VARIANT& arg = dp->rgvarg[count - j - 1];
    if (p.type == VT_PTR) {
      record.args[slot++] = arg.byref;
      continue;
    }
    if ((p.type & VT_BYREF) != 0) {
      p.reference = arg.byref;
      if (p.type == (VT_BYREF | VT_BSTR)) {
        p.text = NarrowCopy(*static_cast<BSTR*>(p.reference));
        record.args[slot++] = &p.capacity;
        record.args[slot++] = p.text.get();
      } else {
        record.args[slot++] = p.reference;
      }
      continue;
    }
    HRESULT hr = DispGetParam(dp, static_cast<UINT>(j), p.type, &p.converted, argErr);
    if (FAILED(hr)) {
      clearConverted();
      return hr;
    }
    switch (p.type) {
      case VT_BSTR:
        p.text = NarrowCopy(p.converted.bstrVal);
        record.args[slot++] = p.text.get();
        break;
      case VT_DISPATCH: record.args[slot++] = p.converted.pdispVal; break;
      default: record.args[slot++] = &p.converted.lVal; break;
    }
  }

  VARTYPE returnType = id < 0 ? result->vt : member.returnType;
  std::unique_ptr<char[]> resultText;
  int32_t flag = 0;
  void* pointer = nullptr;
  switch (returnType) {
    case VT_I2: case VT_I4: case VT_R8: case VT_DISPATCH:
      VariantClear(result);
      result->vt = returnType;
      record.result = &result->lVal;
      break;
    case VT_BSTR:
      resultText.reset(new char[kWriteBuffer]());
      record.result = resultText.get();
      break;
    case VT_BOOL: record.result = &flag; break;
    case VT_PTR: record.result = &pointer; break;
    default: break;
  }

  if (Dumping()) TraceAutomationArgs(id, member, params);
  AutomationState& st = State();
  CAutomationDispatch* outer = st.invoked;
  ++st.nesting;
  st.invoked = static_cast<CAutomationDispatch*>(object);
  int32_t number = id > 20000 ? 20000 - id : id;
  XILCallbackFunction(&record, static_cast<int16_t>(static_cast<uint16_t>(number)));
  st.invoked = outer;
  --st.nesting;
  if (resultText != nullptr) resultText[kTextLimit - 1] = '\0';
  for (Param& p : params)
    if (p.text != nullptr) p.text[kTextLimit] = '\0';
  if (Dumping()) TraceAutomationResult(id, returnType, *result, resultText.get(), flag, params);

  switch (returnType) {
    case VT_PTR:
      VariantClear(result);
      result->vt = VT_PTR;
      // A built-in may also hand its pointer back as the result slot itself.
      result->byref = record.result != &pointer ? record.result : pointer;
      break;
    case VT_BOOL:
      VariantClear(result);
      result->vt = VT_BOOL;
      result->boolVal = (flag & 0xff) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_BSTR:
      VariantClear(result);
      result->vt = VT_BSTR;
      result->bstrVal = TextToBstr(resultText.get());
      break;
    default: break;
  }
  for (Param& p : params) {
    if (p.type != (VT_BYREF | VT_BSTR)) continue;
    BSTR* target = static_cast<BSTR*>(p.reference);
    SysFreeString(*target);
    *target = TextToBstr(p.text.get());
  }
  clearConverted();
  if (result == &local) VariantClear(&local);
  return S_OK;
}

}  // namespace automation

namespace automation {

bool IsPasswordArgument(DISPID id, int index) {
  switch (id) {
    case 8182: return index == 0 || index == 4;  // OpenDbWithFullInfo: name and password, password
    case 8090: return index == 4;                // SetRemoteDbConnection
    case 8083: return index == 1;                // DbCreateBegin
    default: return false;
  }
}

}  // namespace automation
