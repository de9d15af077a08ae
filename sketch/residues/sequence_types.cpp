/*
 * Keeps the list of sequence types in one shared g_list, together with the current index and the
 * residue list flag. The list is decoded from resource records or handed in by a caller, and
 * ApplySequenceType then passes one entry's map, code length and delimiter on to the residue map
 * and the show fields. Lookups by class read a type's class from its map file on first need and
 * store it in the entry. Editing calls change the live list directly and leave the current index
 * to their caller.
 */
#include "sketch/residues/sequence_types.h"

#include "core/files/resource_data.h"
#include "platform/byte_order.h"
#include "platform/resources.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_menu.h"

#include <cstring>

using voka::GetLE32;

namespace {

struct TypeList {
  std::vector<SequenceType> types;
  int32_t current = 0;
  int32_t residueList = 0;
};

TypeList g_list;

// Copies a fixed field, ending the name inside it and dropping the blanks
// that pad it.
void CopyField(char* dst, const uint8_t* src, size_t field, size_t chars) {
  // Both limits hold, and dst needs chars + 1 bytes for the NUL. A field of "Protein" followed by
  // blanks gives "Protein"; a field of blanks alone gives an empty name.
  size_t n = 0;
  while (n < field && n < chars && src[n]) ++n;
  std::memcpy(dst, src, n);
  while (n > 0 && dst[n - 1] == ' ') --n;
  dst[n] = 0;
}

// A length outside 0 to 5 becomes 0, which means delimited codes.
int32_t CheckedCodeLength(int32_t n) { return n >= 0 && n <= 5 ? n : 0; }

}  // namespace

int32_t DecodeSequenceTypeRecords(const uint8_t* data, size_t size, std::vector<SequenceType>* out) {
  out->clear();
  // A cut-off record at the end is ignored: 300 bytes hold two records of 135, and the last 30 are
  // not read.
  for (size_t at = 0; data && at + kSequenceTypeRecordBytes <= size; at += kSequenceTypeRecordBytes) {
    const uint8_t* r = data + at;
    SequenceType t{};
    CopyField(t.name, r, 41, kSequenceTypeNameChars);
    CopyField(t.mapFile, r + 41, 66, kSequenceTypeMapChars);
    t.codeLength = CheckedCodeLength(static_cast<int32_t>(GetLE32(r + 107)));
    t.delimiter = static_cast<int32_t>(GetLE32(r + 111));
    t.klass = static_cast<int32_t>(GetLE32(r + 131));
    out->push_back(t);
  }
  return static_cast<int32_t>(out->size());
}

int InitSequenceTypes() {
  std::vector<SequenceType> types;
  if (HGLOBAL res = QELLoadUserData(kBuiltInSequenceTypes)) {
    const void* p = QELLockResource(res);
    // The size bounds the decoding. If the resource information cannot be found it stays 0 and no
    // record is read.
    HRSRC info = FindResourceA(0, MAKEINTRESOURCE(kBuiltInSequenceTypes), RT_RCDATA);
    size_t size = info ? SizeofResource(0, info) : 0;
    if (p) DecodeSequenceTypeRecords(static_cast<const uint8_t*>(p), size, &types);
    QELUnlockResource(res);
    QELFreeResource(res);
  }
  // The list is replaced even when nothing was loaded, so it can be empty after this.
  g_list.types = types;
  g_list.current = 0;
  g_list.residueList = 0;
  LoadSequenceShowFields();
  RebuildSequenceMenu();
  return 1;
}

void SetSequenceTypes(const SequenceType* types, int32_t count, int32_t current, int32_t residueList) {
  if (!types || count <= 0) return;
  g_list.types.assign(types, types + count);
  g_list.current = current >= 0 && current < count ? current : 0;
  g_list.residueList = residueList;
  RebuildSequenceMenu();
}

std::vector<SequenceType> GetSequenceTypes(int32_t* current, int32_t* residueList) {
  if (current) *current = g_list.current;
  if (residueList) *residueList = g_list.residueList;
  return g_list.types;
}

int32_t GetCurrentSequenceType() { return g_list.current; }

// Leaves the current index alone; SelectSequenceTypeOfClass sets it after this succeeds.
int ApplySequenceType(int32_t i) {
  if (i < 0 || i >= static_cast<int32_t>(g_list.types.size())) return 0;
  const SequenceType& t = g_list.types[static_cast<size_t>(i)];
  SetCurrentResidueMap(t.mapFile, t.codeLength, t.delimiter);
  SetSequenceShowField(kSeqDelimiter, t.delimiter);
  return 1;
}

int GetMapFileOfClass(int32_t klass, char* path) {
  if (klass <= 0 || !path) return 0;
  for (SequenceType& t : g_list.types) {
    // The class is kept in the entry, so the map file is not read again once it has given a
    // nonzero class.
    if (t.klass == 0) t.klass = ReadResidueClassOfMap(t.mapFile);
    if (t.klass == klass) {
      std::memcpy(path, t.mapFile, std::strlen(t.mapFile) + 1);
      return 1;
    }
  }
  return 0;
}

// With types of one class and code lengths 3 and 1, asking for 1 picks the second, while asking
// for 5 falls back to the first.
int SelectSequenceTypeOfClass(int32_t klass, int32_t codeLength) {
  if (klass <= 0) return 0;
  int32_t fallback = -1;
  for (size_t i = 0; i < g_list.types.size(); ++i) {
    SequenceType& t = g_list.types[i];
    if (t.klass == 0) t.klass = ReadResidueClassOfMap(t.mapFile);
    if (t.klass != klass) continue;
    if (t.codeLength == codeLength) {
      fallback = static_cast<int32_t>(i);
      break;
    }
    if (fallback < 0) fallback = static_cast<int32_t>(i);
  }
  if (fallback < 0 || !ApplySequenceType(fallback)) return 0;
  g_list.current = fallback;
  return 1;
}

int32_t GetSequenceTypeCount() { return static_cast<int32_t>(g_list.types.size()); }

// The pointer goes into the vector, so inserting, removing or replacing types makes it invalid.
SequenceType* GetSequenceTypeAt(int32_t i) {
  return i >= 0 && i < GetSequenceTypeCount() ? &g_list.types[static_cast<size_t>(i)] : nullptr;
}

// In a list of three, after = 2 appends at index 3. An empty list accepts only -1.
int32_t InsertSequenceType(int32_t after, const SequenceType& type) {
  if (after < -1 || after >= GetSequenceTypeCount()) return -1;
  g_list.types.insert(g_list.types.begin() + (after + 1), type);
  return after + 1;
}

int RemoveSequenceType(int32_t i) {
  if (!GetSequenceTypeAt(i)) return 0;
  g_list.types.erase(g_list.types.begin() + i);
  return 1;
}

// The index is stored unchecked; ApplySequenceType answers 0 if it is out of range.
void SetCurrentSequenceTypeIndex(int32_t i) { g_list.current = i; }

int32_t GetResidueListFlag() { return g_list.residueList; }

void SetResidueListFlag(int32_t on) { g_list.residueList = on ? 1 : 0; }

// Unlike SetSequenceTypes this neither corrects the index nor rebuilds the menu.
void RestoreSequenceTypes(const std::vector<SequenceType>& types, int32_t current, int32_t residueList) {
  g_list.types = types;
  g_list.current = current;
  g_list.residueList = residueList;
}

void FreeSequenceTypes() {
  g_list = TypeList();
  CloseCurrentResidueMap();
}

