// Connecting to the core's automation object, the module's DISPID cache and
// the one routine through which every wrapper calls the core.
#include "controls/common/vokadispatch.h"

#include "controls/common/ole1_server_library.h"

#include "platform/call_lock.h"
#include "platform/com_activation.h"
#include "platform/debug_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace voka_controls {
namespace {

// Module-wide state: every client of this module shares it (the controls
// are separate modules, each with a copy of its own).
struct ModuleState {
  // Entries are numbered from 1. Index 0 stays unused, so a wrapper's slot holding 0 means that
  // its name has not been cached yet.
  DISPID cache[kDispIdCacheSize] = {};
  // The highest index filled, which is also the number of cached ids.
  int used = 0;
  int32_t trace = 0;
  std::string prefix = "BOX";
};

// The state is allocated on first use and not deleted, so code that runs during static destruction
// can still reach it.
ModuleState& State() {
  static ModuleState* state = new ModuleState;
  return *state;
}

// Slots handed to wrappers are remembered so that a test can forget them.
std::vector<int*>& Slots() {
  static std::vector<int*>* slots = new std::vector<int*>;
  return *slots;
}

}  // namespace

void SetClientTrace(int32_t flag) { State().trace = flag; }
int32_t ClientTraceForTest() { return State().trace; }
void SetClientTracePrefix(const char* prefix) { State().prefix = prefix != nullptr ? prefix : ""; }
const char* ClientTracePrefix() { return State().prefix.c_str(); }

void ClientTraceLine(const char* format, ...) {
  if (State().trace == 0) return;
  char line[1024];
  va_list ap;
  va_start(ap, format);
  vsnprintf(line, sizeof line, format, ap);
  va_end(ap);
  OutputDebugStringA(line);
}

// The slots must be zeroed along with the cache. A slot left at 3, say, would read the emptied
// entry 3 and later the id of whichever method filled it next. The trace prefix is kept.
void ResetClientModuleForTest() {
  for (int* slot : Slots()) *slot = 0;
  Slots().clear();
  ModuleState& s = State();
  std::fill(std::begin(s.cache), std::end(s.cache), 0);
  s.used = 0;
  s.trace = 0;
}

int ClientCachedDispIdCountForTest() { return State().used; }

std::string OleNameToAnsi(LPCOLESTR name) {
  std::string out;
  for (const OLECHAR* p = name; p != nullptr && *p != 0 && out.size() < 256; ++p)
    out.push_back(*p < 0x80 ? static_cast<char>(*p) : '?');
  return out;
}

}  // namespace voka_controls

using namespace voka_controls;

namespace {

BSTR WideName(const char* name) { return VokaSysAllocStringA(name); }

// Whether the server knows a name (the level probe: the DISPID is not kept).
bool ServerKnows(IDispatch* server, const char* name) {
  BSTR wide = WideName(name);
  LPOLESTR names[1] = {wide};
  DISPID id = 0;
  HRESULT hr = server->GetIDsOfNames(IID_NULL, names, 1, kSystemDefaultLcid, &id);
  SysFreeString(wide);
  return SUCCEEDED(hr);
}

}  // namespace

CVOKADispatch::CVOKADispatch() : m_progID("vokabase32"), m_clsCtx(CLSCTX_INPROC_SERVER) {}

CVOKADispatch::~CVOKADispatch() {
  // The handler belongs to the owner; the client drops only its sink.
  ReleaseEventSink();
}

// A null or empty ProgID leaves both settings as they were, and a context of 0 or less selects an
// in-process server. The values are read at the next ConnectToServer; an existing connection is
// not touched.
void CVOKADispatch::SetServer(const char* progId, int32_t context) {
  if (progId == nullptr || progId[0] == '\0') return;
  m_progID = progId;
  m_clsCtx = context > 0 ? static_cast<uint32_t>(context) : CLSCTX_INPROC_SERVER;
}

int32_t CVOKADispatch::ConnectToServer() {
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgIDA(m_progID.c_str(), &clsid);
  if (FAILED(hr)) {
    m_hResult = hr;
    ClientTraceLine("OLE connection failed in CLSIDFromProgID: %lx\n", static_cast<unsigned long>(static_cast<uint32_t>(hr)));
    return -1;
  }
  IDispatch* server = nullptr;
  hr = CoCreateInstance(clsid, nullptr, m_clsCtx, IID_IDispatch, reinterpret_cast<void**>(&server));
  if (FAILED(hr) || server == nullptr) {
    // A success code that came without an object is recorded as E_NOINTERFACE, so GetLastResult
    // reports a failure together with the -2.
    m_hResult = FAILED(hr) ? hr : E_NOINTERFACE;
    ClientTraceLine("OLE connection failed in CoCreateInstance: %lx\n", static_cast<unsigned long>(static_cast<uint32_t>(m_hResult)));
    return -2;
  }
  // The former object is released only once the new one exists, so a failed reconnect leaves the
  // earlier connection and its level in place.
  if (m_pDispatch != nullptr) m_pDispatch->Release();
  m_pDispatch = server;
  // The probes run from the newest level down and the first name the server knows decides. Levels
  // 1 and 2 both satisfy IsServerLevel2.
  if (ServerKnows(server, "GetRemoteDbServiceInfo")) {
    m_serverLevel = 2;
    ClientTraceLine("Connected to 2.1 server\n");
  } else if (ServerKnows(server, "GetVOKAVersion")) {
    m_serverLevel = 1;
    ClientTraceLine("Connected to 2.0 server\n");
  } else {
    m_serverLevel = 0;
    ClientTraceLine("Connected to 1.2 server\n");
  }
  RunOle1ServerLibraryStep();
  return 1;
}

// Gives 1 even when nothing was connected. The server level keeps its last value, so IsConnected
// is the test for a usable server.
int32_t CVOKADispatch::ReleaseServer() {
  if (m_pDispatch != nullptr) {
    m_pDispatch->Release();
    // The pointer is cleared too, so a client kept after release calls
    // nothing rather than a released object.
    m_pDispatch = nullptr;
  }
  return 1;
}

// A filled slot answers from the cache without asking the server, whichever client filled it. For
// example, the first name looked up with DISPID 12 is stored in cache[1] and its slot becomes 1;
// the next call with that slot returns 12 directly.
DISPID CVOKADispatch::GetServerDispID(int* slot, const char* name) {
  ModuleState& s = State();
  if (slot != nullptr && *slot > 0 && *slot < kDispIdCacheSize) return s.cache[*slot];
  if (m_pDispatch != nullptr) {
    BSTR wide = WideName(name);
    LPOLESTR names[1] = {wide};
    DISPID id = 0;
    HRESULT hr = m_pDispatch->GetIDsOfNames(IID_NULL, names, 1, kSystemDefaultLcid, &id);
    SysFreeString(wide);
    if (SUCCEEDED(hr)) {
      // Only positive ids are cached, as InvokeServerMethod refuses the others. The last usable
      // index is 699: once it is taken, ids are still returned, but each call for an uncached name
      // asks the server again.
      if (id > 0 && slot != nullptr && s.used + 1 < kDispIdCacheSize) {
        s.cache[++s.used] = id;
        *slot = s.used;
        Slots().push_back(slot);
      }
      return id;
    }
    // A method the core does not know makes no call; the failure stays
    // readable (the database control's OLEErrorCode) instead of passing
    // for an empty answer.
    m_hResult = hr;
  }
  ClientTraceLine("Translation of %s failed\n", name);
  return 0;
}

// A negative length makes room for the text and one more character, so "abc" gives a string of
// length 4; otherwise the result has exactly the given length. The caller frees it with
// SysFreeString.
BSTR CVOKADispatch::ToWideString(const char* text, int length) {
  if (text == nullptr) text = "";
  UINT chars = length < 0 ? static_cast<UINT>(strlen(text) + 1) : static_cast<UINT>(length);
  BSTR out = SysAllocStringLen(nullptr, chars);
  if (out == nullptr) return nullptr;
  BSTR converted = VokaSysAllocStringA(text);
  UINT n = SysStringLen(converted);
  // Text longer than the requested length is cut here, which keeps the copy inside the new string.
  if (n > chars) n = chars;
  if (n > 0) memcpy(out, converted, n * sizeof(OLECHAR));
  SysFreeString(converted);
  return out;
}

// The buffer is terminated before the conversion, so a null text yields an empty string. Without a
// buffer or a positive size nothing is written.
char* CVOKADispatch::ToNarrowString(BSTR text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return buffer;
  buffer[0] = '\0';
  if (text != nullptr) VokaBstrToAnsi(text, buffer, static_cast<UINT>(size));
  return buffer;
}

std::string CVOKADispatch::ToNarrowText(BSTR text) {
  if (text == nullptr) return std::string();
  // Room for the longest narrow form of every character.
  std::vector<char> buffer(static_cast<size_t>(SysStringLen(text)) * 4 + 1, '\0');
  VokaBstrToAnsi(text, buffer.data(), static_cast<UINT>(buffer.size()));
  return buffer.data();
}

// Gives 1 and sets *out on success; on 0, *out is left alone.
int32_t CVOKADispatch::VariantToLong(const VARIANT* v, int32_t* out, bool allowReals) {
  if (v == nullptr || out == nullptr) return 0;
  switch (v->vt) {
    case VT_I4: *out = v->lVal; return 1;
    case VT_I2: *out = v->iVal; return 1;
    case VT_I4 | VT_BYREF:
      if (v->plVal == nullptr) return 0;
      *out = *v->plVal;
      return 1;
    case VT_I2 | VT_BYREF:
      if (v->piVal == nullptr) return 0;
      *out = *v->piVal;
      return 1;
    default: break;
  }
  double d = 0;
  // Passing false keeps the two conversions from calling each other without end on a type neither
  // knows, such as VT_BSTR.
  if (allowReals && VariantToDouble(v, &d, false)) {
    // The fraction is dropped, so the bounds lie one beyond the 32-bit limits: 2147483647.9 passes
    // and becomes 2147483647, while 2147483648.0 is refused. The negated form also refuses a NaN,
    // for which both comparisons are false.
    if (!(d > -2147483649.0 && d < 2147483648.0)) return 0;  // no value of 32 bits
    *out = static_cast<int32_t>(d);
    return 1;
  }
  // The last test stops a VARIANT that refers to itself from recursing for ever.
  if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal != nullptr && v->pvarVal != v)
    return VariantToLong(v->pvarVal, out, true);
  return 0;
}

int32_t CVOKADispatch::VariantToDouble(const VARIANT* v, double* out, bool allowIntegers) {
  if (v == nullptr || out == nullptr) return 0;
  switch (v->vt) {
    case VT_R8: *out = v->dblVal; return 1;
    case VT_R4: *out = v->fltVal; return 1;
    case VT_R8 | VT_BYREF:
      if (v->pdblVal == nullptr) return 0;
      *out = *v->pdblVal;
      return 1;
    case VT_R4 | VT_BYREF:
      if (v->byref == nullptr) return 0;
      *out = *static_cast<const float*>(v->byref);
      return 1;
    default: break;
  }
  int32_t n = 0;
  if (allowIntegers && VariantToLong(v, &n, false)) {
    *out = n;
    return 1;
  }
  if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal != nullptr && v->pvarVal != v)
    return VariantToDouble(v->pvarVal, out, true);
  return 0;
}

namespace {

// A VT_I4 is cut to its low 16 bits and sign-extended, so 65535 becomes -1, the same value as a
// true VT_BOOL. Types not listed give 0.
int32_t Widen16(const VARIANT& r) {
  switch (r.vt) {
    case VT_BOOL: return r.boolVal;
    case VT_I2: return r.iVal;
    case VT_I4: return static_cast<int16_t>(r.lVal);
    default: return 0;
  }
}

// Unlike Widen16, this keeps all 32 bits of a VT_I4, so 65535 stays 65535.
int32_t Long32(const VARIANT& r) {
  switch (r.vt) {
    case VT_I4: return r.lVal;
    case VT_I2: return r.iVal;
    case VT_BOOL: return r.boolVal;
    default: return 0;
  }
}

}  // namespace

// Clears the result, builds one VARIANT per type code, calls Invoke under the call lock, converts
// the answer, then copies text buffers back and frees what it allocated. The type string must hold
// a code for each argument counted, and each variable argument must have the C type its code
// implies, because nothing checks them.
int32_t CVOKADispatch::InvokeServerMethod(DISPID id, int resultCode, void* result, int count, const char* types, ...) {
  // The empty result first: whatever happens below, the caller reads a
  // defined value.
  switch (resultCode) {
    case kResBool:
    case kResShort:
    case kResLong:
      // All three integer codes write a full int32_t, so the caller's variable must be that wide
      // even for a boolean or a short.
      if (result != nullptr) *static_cast<int32_t*>(result) = 0;
      break;
    case kResDouble:
      if (result != nullptr) *static_cast<double*>(result) = 0.0;
      break;
    case kResString:
      if (result != nullptr) static_cast<std::string*>(result)->clear();
      break;
    case kResDispatch:
    case kResPointer:
      if (result != nullptr) *static_cast<void**>(result) = nullptr;
      break;
    default: break;
  }
  // GetServerDispID gives 0 for an unknown name. Returning before m_hResult is reset keeps the
  // lookup's error readable.
  if (id <= 0) return 0;
  if (count < 0) count = 0;
  // Arguments beyond the eighth are not sent.
  if (count > kMaxCallArguments) count = kMaxCallArguments;
  m_inCall = 1;
  m_hResult = S_OK;

  VARIANT args[kMaxCallArguments];
  BSTR refStrings[kMaxCallArguments] = {};
  char* refBuffers[kMaxCallArguments] = {};
  va_list ap;
  va_start(ap, types);
  for (int i = 0; i < count; ++i) {
    // IDispatch expects the arguments last to first: with a count of 3, argument 0 goes to
    // args[2]. refStrings and refBuffers keep the caller's order and are indexed by i.
    VARIANT& v = args[count - 1 - i];
    VariantInit(&v);
    uint8_t code = types != nullptr ? static_cast<uint8_t>(types[i]) : 0;
    switch (code) {
      case kArgBool:
        v.vt = VT_BOOL;
        // Types smaller than int are promoted when passed through "...", so an int must be read
        // here. The low 16 bits are kept, and -1 stays -1.
        v.boolVal = static_cast<VARIANT_BOOL>(va_arg(ap, int) & 0xFFFF);
        break;
      case kArgShort:
        v.vt = VT_I2;
        v.iVal = static_cast<SHORT>(va_arg(ap, int) & 0xFFFF);
        break;
      case kArgLong:
        v.vt = VT_I4;
        v.lVal = va_arg(ap, int32_t);
        break;
      case kArgDouble:
        v.vt = VT_R8;
        v.dblVal = va_arg(ap, double);
        break;
      case kArgString:
        v.vt = VT_BSTR;
        v.bstrVal = ToWideString(va_arg(ap, const char*), -1);
        break;
      case kArgBoolRef:
        v.vt = VT_BOOL | VT_BYREF;
        // By-reference arguments carry the caller's own pointer, so the server writes straight
        // into the caller's variable, which must have the width of the type: 16 bits here.
        v.pboolVal = va_arg(ap, VARIANT_BOOL*);
        break;
      case kArgShortRef:
        v.vt = VT_I2 | VT_BYREF;
        v.piVal = va_arg(ap, SHORT*);
        break;
      case kArgLongRef:
        v.vt = VT_I4 | VT_BYREF;
        v.plVal = va_arg(ap, LONG*);
        break;
      case kArgDoubleRef:
        v.vt = VT_R8 | VT_BYREF;
        v.pdblVal = va_arg(ap, double*);
        break;
      case kArgStringRef: {
        char* buffer = va_arg(ap, char*);
        refBuffers[i] = buffer;
        // The buffer's text goes out in a string of 256 characters; at most
        // 255 bytes of it, so an unterminated buffer is never overread.
        char text[kTextBufferSize] = {};
        if (buffer != nullptr) strncpy(text, buffer, kTextBufferSize - 1);
        refStrings[i] = ToWideString(text, kTextBufferSize);
        v.vt = VT_BSTR | VT_BYREF;
        // The server gets the address of the array element, so if it replaces the string, the
        // copy-back below reads and frees the new one.
        v.pbstrVal = &refStrings[i];
        break;
      }
      case kArgDispatch:
        v.vt = VT_DISPATCH;
        v.pdispVal = va_arg(ap, IDispatch*);
        break;
      case kArgPointer:
        v.vt = VT_PTR;
        v.byref = va_arg(ap, void*);
        break;
      default: break;  // an empty argument; no variable argument is taken
    }
  }
  va_end(ap);

  VARIANT out;
  VariantInit(&out);
  DISPPARAMS params{count > 0 ? args : nullptr, nullptr, static_cast<UINT>(count), 0};
  bool ok = false;
  if (m_pDispatch != nullptr) {
    VokaCallLockEnter();
    // No EXCEPINFO is requested, so the HRESULT is all that is kept of an error raised by the
    // server.
    m_hResult = m_pDispatch->Invoke(id, IID_NULL, kSystemDefaultLcid, DISPATCH_METHOD, &params, &out, nullptr, nullptr);
    VokaCallLockLeave();
    ok = SUCCEEDED(m_hResult);
  }
  // An answer of an unexpected type leaves the cleared result or gives 0; the call still counts as
  // successful.
  if (ok && result != nullptr && out.vt != VT_EMPTY) {
    switch (resultCode) {
      case kResBool:
      case kResShort: *static_cast<int32_t*>(result) = Widen16(out); break;
      case kResLong: *static_cast<int32_t*>(result) = Long32(out); break;
      // Only real types are accepted, so an integer answer leaves 0.0.
      case kResDouble:
        if (out.vt == VT_R8) *static_cast<double*>(result) = out.dblVal;
        else if (out.vt == VT_R4) *static_cast<double*>(result) = out.fltVal;
        break;
      case kResString:
        if (out.vt == VT_BSTR && out.bstrVal != nullptr) {
          // The text has to be copied out here, because VariantClear(&out) frees the string below.
          std::vector<char> text(SysStringLen(out.bstrVal) * 2 + 1);
          VokaBstrToAnsi(out.bstrVal, text.data(), static_cast<UINT>(text.size()));
          *static_cast<std::string*>(result) = text.data();
        }
        break;
      case kResDispatch:
        // No reference of its own: the core's table keeps one.
        if (out.vt == VT_DISPATCH) *static_cast<IDispatch**>(result) = out.pdispVal;
        break;
      case kResPointer:
        if (out.vt == VT_PTR) *static_cast<void**>(result) = out.byref;
        break;
      default: break;
    }
  }
  // This runs after a failed call too, since the strings were allocated before it.
  for (int i = 0; i < count; ++i) {
    if (refBuffers[i] != nullptr) {
      // Up to 256 bytes with the terminator are written back, so a caller's buffer must be that
      // large whatever text it held.
      ToNarrowString(refStrings[i], refBuffers[i], kTextBufferSize);
      SysFreeString(refStrings[i]);
    } else if (refStrings[i] != nullptr) {
      SysFreeString(refStrings[i]);
    }
    VARIANT& v = args[count - 1 - i];
    // By-reference VARIANTs own nothing: they point at the caller's variables or at the strings
    // just freed. Clearing the others frees strings such as those made for kArgString.
    if ((v.vt & VT_BYREF) == 0) VariantClear(&v);
  }
  VariantClear(&out);
  m_inCall = 0;
  return ok ? 1 : 0;
}
