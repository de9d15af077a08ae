// GUIDs and their registry text, the well-known interface ids and the OLE
// session count.
#include "platform/com.h"

#include <cctype>
#include <cstdio>
#include <cstring>

const IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_IUnknown = {0x00000000, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDispatch = {0x00020400, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IClassFactory = {0x00000001, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_ITypeInfo = {0x00020401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_ITypeLib = {0x00020402, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_ITypeComp = {0x00020403, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

int g_oleDepth = 0;

bool Hex(const char* text, int digits, uint32_t* out) {
  uint32_t v = 0;
  for (int i = 0; i < digits; ++i) {
    char c = text[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  *out = v;
  return true;
}

}  // namespace

int StringFromGUID2A(REFGUID g, char* out, int size) {
  char text[40];
  snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1,
           g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
           g.Data4[5], g.Data4[6], g.Data4[7]);
  if (out == nullptr || size < 39) return 0;
  memcpy(out, text, 39);
  return 39;
}

HRESULT CLSIDFromStringA(const char* text, CLSID* out) {
  if (text == nullptr || out == nullptr) return E_INVALIDARG;
  bool braces = text[0] == '{';
  const char* p = braces ? text + 1 : text;
  if (strlen(p) < 36 || p[8] != '-' || p[13] != '-' || p[18] != '-' || p[23] != '-')
    return E_INVALIDARG;
  if (braces ? (p[36] != '}' || p[37] != '\0') : p[36] != '\0') return E_INVALIDARG;
  CLSID g{};
  uint32_t v = 0;
  if (!Hex(p, 8, &g.Data1)) return E_INVALIDARG;
  if (!Hex(p + 9, 4, &v)) return E_INVALIDARG;
  g.Data2 = static_cast<uint16_t>(v);
  if (!Hex(p + 14, 4, &v)) return E_INVALIDARG;
  g.Data3 = static_cast<uint16_t>(v);
  static const int kAt[8] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (int i = 0; i < 8; ++i) {
    if (!Hex(p + kAt[i], 2, &v)) return E_INVALIDARG;
    g.Data4[i] = static_cast<uint8_t>(v);
  }
  *out = g;
  return S_OK;
}

DWORD OleBuildVersion() { return (23u << 16) | 4u; }

HRESULT OleInitialize(void*) {
  ++g_oleDepth;
  return g_oleDepth == 1 ? S_OK : S_FALSE;
}

void OleUninitialize() {
  if (g_oleDepth > 0) --g_oleDepth;
}

int VokaOleSessionDepth() { return g_oleDepth; }

LCID GetUserDefaultLCID() { return 0x0409; }
