// Resource look-up over the directories registered with the module table.
// String tables are stored as Windows stores them (blocks of sixteen counted
// UTF-16 strings); LoadString hands out code page 1252 bytes.
#include "platform/resources.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "platform/byte_order.h"
#include "platform/charset.h"
#include "platform/src/module_table_internal.h"

namespace {

struct ResName {
  bool is_number;
  uint16_t number;
  const char* text;
};

bool ParseResName(LPCSTR p, ResName* out) {
  if (IS_INTRESOURCE(p)) {
    *out = ResName{true, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)), nullptr};
    return true;
  }
  if (p[0] == '#') {
    uint32_t n = 0;
    const char* s = p + 1;
    if (*s == 0) return false;
    for (; *s; ++s) {
      if (*s < '0' || *s > '9') return false;
      n = n * 10 + static_cast<uint32_t>(*s - '0');
      if (n > 0xFFFF) return false;
    }
    *out = ResName{true, static_cast<uint16_t>(n), nullptr};
    return true;
  }
  *out = ResName{false, 0, p};
  return true;
}

bool Matches(const char* text, uint16_t number, const ResName& want) {
  if (want.is_number) return text == nullptr && number == want.number;
  return text != nullptr && strcasecmp(text, want.text) == 0;
}

// The string at index (0..15) of a block, or false when the block is too
// short to hold it.
bool StringInBlock(const VokaResourceEntry& e, unsigned index, std::u16string* out) {
  size_t at = 0;
  for (unsigned i = 0;; ++i) {
    if (at + 2 > e.size) return false;
    size_t len = voka::GetLE16(e.data + at);
    at += 2;
    if (len * 2 > e.size - at) return false;
    if (i == index) {
      out->resize(len);
      for (size_t k = 0; k < len; ++k) (*out)[k] = voka::GetLE16(e.data + at + 2 * k);
      return true;
    }
    at += len * 2;
  }
}

}  // namespace

HRSRC FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD) {
  ResName type, name;
  if (lpType == nullptr || !ParseResName(lpType, &type)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
  }
  if (lpName == nullptr || !ParseResName(lpName, &name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  const VokaResourceEntry* found = nullptr;
  bool type_seen = false;
  bool live = voka::VisitModuleResources(hModule, [&](const VokaResourceEntry& e) {
    if (!Matches(e.type_name, e.type_id, type)) return false;
    type_seen = true;
    if (!Matches(e.name, e.name_id, name)) return false;
    found = &e;
    return true;
  });
  if (!live) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (found == nullptr) {
    SetLastError(type_seen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
  }
  return voka::ResourceHandleOf(found);
}

HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
  return FindResourceExA(hModule, lpType, lpName, 0);
}

HGLOBAL LoadResource(HMODULE, HRSRC hResInfo) {
  const VokaResourceEntry* e = voka::ResourceEntryOf(hResInfo);
  if (e == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return voka::ResourceDataHandleOf(e);
}

LPVOID LockResource(HGLOBAL hResData) {
  const VokaResourceEntry* e = voka::ResourceDataEntryOf(hResData);
  if (e == nullptr) return nullptr;
  // Resource bytes are read-only, as they are in a loaded image.
  return const_cast<unsigned char*>(e->data);
}

DWORD SizeofResource(HMODULE, HRSRC hResInfo) {
  const VokaResourceEntry* e = voka::ResourceEntryOf(hResInfo);
  if (e == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return e->size;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }

int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  if (lpBuffer == nullptr || cchBufferMax <= 0) return 0;
  lpBuffer[0] = 0;
  if (uID > 0xFFFF) return 0;
  uint16_t block = static_cast<uint16_t>(uID / 16 + 1);
  unsigned index = uID % 16;
  std::u16string text;
  // Blocks of the same number may come from several scripts linked into one
  // program; the first that holds a non-empty string of that id answers.
  voka::VisitModuleResources(hInstance, [&](const VokaResourceEntry& e) {
    if (e.type_name != nullptr || e.type_id != 6 || e.name != nullptr || e.name_id != block)
      return false;
    return StringInBlock(e, index, &text) && !text.empty();
  });
  if (text.empty()) return 0;
  std::string bytes = VokaFromUtf16(text, 1252);
  size_t n = bytes.size() < static_cast<size_t>(cchBufferMax - 1)
                 ? bytes.size()
                 : static_cast<size_t>(cchBufferMax - 1);
  std::memcpy(lpBuffer, bytes.data(), n);
  lpBuffer[n] = 0;
  return static_cast<int>(n);
}
