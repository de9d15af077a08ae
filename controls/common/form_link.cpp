// The form link's dispatch: the operation is chosen by its id and argument
// count, and the arguments are checked before it runs.
#include "controls/common/form_link.h"

namespace {

// Kinds of argument an operation takes.
enum Kind : char { kLong = 'l', kFlag = 'f', kLongOut = 'o', kPath = 'p', kVariantOut = 'v' };

// The length of kinds is also the argument count that the operation requires.
struct Operation {
  DISPID id;
  const char* kinds;  // one letter per argument, first argument first
};

// A new entry also needs its own case in Invoke: an id without one lands in the default branch and
// runs as Operation13.
const Operation kOperations[] = {
    {1, "llfl"}, {2, "llo"}, {3, "f"}, {4, "l"}, {5, "o"}, {7, "l"}, {8, "f"},
    {14, "llflp"}, {9, "lv"}, {10, "ol"}, {11, "o"}, {12, "l"}, {13, "l"},
};

// Output pointers must not be null, since the operations write through them. A path may carry a
// null array, but an existing one must have a single dimension.
bool Fits(const VARIANT& v, char kind) {
  switch (kind) {
    case kLong: return v.vt == VT_I4 || v.vt == VT_I2;
    case kFlag: return v.vt == VT_BOOL || v.vt == VT_I2 || v.vt == VT_I4;
    case kLongOut: return v.vt == (VT_I4 | VT_BYREF) && v.plVal != nullptr;
    case kPath: return v.vt == (VT_ARRAY | VT_I4) && (v.parray == nullptr || v.parray->cDims == 1);
    case kVariantOut: return v.vt == (VT_VARIANT | VT_BYREF) && v.pvarVal != nullptr;
    default: return false;
  }
}

// A VT_I2 argument defines only its 16 bits, so reading lVal there would pick up stray upper bits.
int32_t LongOf(const VARIANT& v) { return v.vt == VT_I2 ? v.iVal : v.lVal; }
// A flag is the value's 16 bits, sign-extended.
int32_t FlagOf(const VARIANT& v) { return v.vt == VT_I4 ? static_cast<int16_t>(v.lVal) : v.iVal; }

}  // namespace

HRESULT CFormLink::QueryInterface(REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

// The count starts at 0, so the creator must take a reference before the first Invoke; otherwise
// the AddRef and Release pair in there would delete the link.
ULONG CFormLink::AddRef() { return ++refs_; }

ULONG CFormLink::Release() {
  // The count is kept in a local because refs_ is gone after the delete.
  ULONG n = --refs_;
  if (n == 0) delete this;
  return n;
}

HRESULT CFormLink::GetTypeInfoCount(UINT* count) {
  if (count != nullptr) *count = 0;
  return S_OK;
}

HRESULT CFormLink::GetTypeInfo(UINT, LCID, ITypeInfo** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT CFormLink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return S_OK; }

// rgvarg[0] is the first argument here, unlike the usual automation order, which stores arguments
// last to first. The returned code is also kept in result_ for LastResult, and every call resets
// it.
HRESULT CFormLink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                          UINT* argErr) {
  result_ = S_OK;
  UINT count = params != nullptr ? params->cArgs : 0;
  const Operation* op = nullptr;
  for (const Operation& o : kOperations) {
    UINT n = 0;
    while (o.kinds[n] != '\0') ++n;
    // Id and count must both match: id 2 with three arguments finds "llo", while id 2 with two
    // arguments ends as DISP_E_MEMBERNOTFOUND.
    if (o.id == id && n == count) op = &o;
  }
  if (op == nullptr) {
    result_ = DISP_E_MEMBERNOTFOUND;
    return result_;
  }
  if (count > 0 && params->rgvarg == nullptr) {
    result_ = DISP_E_TYPEMISMATCH;
    return result_;
  }
  const VARIANT* a = count > 0 ? params->rgvarg : nullptr;
  // All arguments are checked before the switch, so the casts and pointer reads below can rely on
  // the tags. argErr receives the position counted from the first argument.
  for (UINT i = 0; i < count; ++i) {
    if (!Fits(a[i], op->kinds[i])) {
      if (argErr != nullptr) *argErr = i;
      result_ = DISP_E_TYPEMISMATCH;
      return result_;
    }
  }
  // Keeps the link alive while an operation runs: a box it reaches may be
  // asked to let go of it.
  AddRef();
  switch (id) {
    case 1: DataFill(LongOf(a[0]), LongOf(a[1]), FlagOf(a[2]), LongOf(a[3])); break;
    case 2: {
      std::string text = GetDisplayString(LongOf(a[0]), LongOf(a[1]), reinterpret_cast<int32_t*>(a[2].plVal));
      // The caller must pass an initialised result, because VariantClear frees whatever the old
      // tag says it holds.
      if (result != nullptr) {
        // Tagged, so whoever receives it frees it.
        VariantClear(result);
        result->vt = VT_BSTR;
        result->bstrVal = VokaSysAllocStringA(text.c_str());
      }
      break;
    }
    case 3: SetDataOrQuery(FlagOf(a[0])); break;
    case 4: SetDBID(LongOf(a[0])); break;
    case 5: GetDBID(reinterpret_cast<int32_t*>(a[0].plVal)); break;
    case 7: RefreshBox(LongOf(a[0])); break;
    case 8: ClearData(FlagOf(a[0])); break;
    case 14:
      // The operation gets the caller's own variant, not a copy, so the array in it still belongs
      // to the caller.
      DataSync(LongOf(a[0]), LongOf(a[1]), FlagOf(a[2]), LongOf(a[3]), const_cast<VARIANT*>(&a[4]));
      break;
    // Only ids 9 to 13 arrive here, since the table has turned away every other id without a case.
    default: {
      int32_t value = 0;
      if (id == 9) value = Operation9(LongOf(a[0]), a[1].pvarVal);
      else if (id == 10) value = Operation10(reinterpret_cast<int32_t*>(a[0].plVal), LongOf(a[1]));
      else if (id == 11) value = Operation11(reinterpret_cast<int32_t*>(a[0].plVal));
      else if (id == 12) value = Operation12(LongOf(a[0]));
      else value = Operation13(LongOf(a[0]));
      if (result != nullptr) {
        VariantClear(result);
        result->vt = VT_I4;
        result->lVal = value;
      }
      break;
    }
  }
  // Read before Release, which may delete this object if the operation dropped the last outside
  // reference.
  HRESULT hr = result_;
  Release();
  return hr;
}

void CFormLink::DataFill(int32_t, int32_t, int32_t, int32_t) {}
std::string CFormLink::GetDisplayString(int32_t, int32_t, int32_t*) { return std::string(); }
void CFormLink::SetDataOrQuery(int32_t) {}
void CFormLink::SetDBID(int32_t) {}
void CFormLink::ClearData(int32_t) {}
void CFormLink::RefreshBox(int32_t) {}
void CFormLink::DataSync(int32_t, int32_t, int32_t, int32_t, VARIANT*) {}
// The caller's variable stays as it was, so LinkGetDBID on a base link succeeds and hands back the
// value it was given.
void CFormLink::GetDBID(int32_t*) {}
int32_t CFormLink::Operation9(int32_t, VARIANT*) { return 0; }
int32_t CFormLink::Operation10(int32_t*, int32_t) { return 0; }
int32_t CFormLink::Operation11(int32_t*) { return 0; }
int32_t CFormLink::Operation12(int32_t) { return 0; }
int32_t CFormLink::Operation13(int32_t) { return 0; }
