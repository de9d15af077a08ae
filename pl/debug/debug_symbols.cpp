// Checked reading of symbol records.
#include "pl/debug/debug_symbols.h"

#include "pl/debug/debug_state.h"
#include "platform/byte_order.h"

#include <cstring>

namespace pl {

// Decodes a program's eight-byte symbol records into types that a caller can measure and walk.
// TypeAt reads a letter and its operands and leaves next at the record where a longer description
// goes on; Array, Target and the field methods read on from there. Resolve replaces a type number
// with the named type, while Skip and Size descend recursively through nested descriptions.
// Records are reached through Record, whose null result the methods turn into their own failure
// values.
const uint8_t* SymbolTable::Record(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return p_.symbols.data() + static_cast<size_t>(index) * kSymbolRecordBytes;
}

std::string SymbolTable::Name(uint16_t offset) const {
  const std::vector<uint8_t>& names = p_.symbolNames;
  if (offset >= names.size()) return std::string();
  const char* start = reinterpret_cast<const char*>(names.data()) + offset;
  // The length is bounded by the end of the name table, so a last name without a terminator is
  // still read within it.
  return std::string(start, strnlen(start, names.size() - offset));
}

SymType SymbolTable::TypeAt(int index, int at) const {
  SymType t;
  const uint8_t* r = Record(index);
  t.next = index + 1;
  if (r == nullptr || at < 1 || at > 7) return t;
  t.letter = static_cast<char>(r[at]);
  if (at + 1 <= 7) t.length = r[at + 1];
  if (at + 2 <= 7) t.number = voka::GetLE16(r + at + 1);
  return t;
}

SymType SymbolTable::VariableType(int index) const {
  const uint8_t* r = Record(index);
  // A letter in byte 6 leaves one byte for operands, too few for a two-byte type number. A 'U'
  // record therefore shows the type by its own first byte and keeps the number in bytes 6 and 7.
  if (r != nullptr && r[0] == 'U') {
    SymType t;
    t.letter = 'U';
    t.number = voka::GetLE16(r + 6);
    t.next = index + 1;
    return t;
  }
  return TypeAt(index, 6);
}

int SymbolTable::NamedType(uint16_t number) const {
  // Type numbers start at 1: number 1 is record 0, and number 0 becomes index -1, which Record
  // refuses.
  const uint8_t* r = Record(static_cast<int>(number) - 1);
  return r != nullptr && r[0] == 'T' ? static_cast<int>(number) - 1 : -1;
}

bool SymbolTable::Resolve(SymType* t, std::string* typeName) const {
  for (int depth = 0; t->letter == 'U'; ++depth) {
    int at = NamedType(t->number);
    if (at < 0 || depth >= kMaxTypeDepth) {
      DebMesStr("System Error, type not found");
      return false;
    }
    // Just the first step writes the name, so a chain of named types reports the outermost one.
    if (typeName != nullptr && depth == 0) *typeName = Name(voka::GetLE16(Record(at) + 1));
    *t = TypeAt(at, 4);
  }
  return true;
}

bool SymbolTable::Array(const SymType& t, int* low, int* high, SymType* element) const {
  const uint8_t* r = Record(t.next);
  if (t.letter != 'A' || r == nullptr) return false;
  *low = static_cast<int16_t>(voka::GetLE16(r + 1));
  *high = static_cast<int16_t>(voka::GetLE16(r + 3));
  *element = TypeAt(t.next, 5);
  return true;
}

bool SymbolTable::Target(const SymType& t, SymType* target) const {
  if ((t.letter != 'D' && t.letter != 'P') || Record(t.next) == nullptr) return false;
  *target = TypeAt(t.next, 1);
  return true;
}

int SymbolTable::FirstField(const SymType& t) const {
  const uint8_t* r = Record(t.next);
  return t.letter == 'X' && r != nullptr && r[0] == 'R' ? t.next : -1;
}

int SymbolTable::NextField(int field) const {
  int after = Skip(FieldType(field));
  const uint8_t* r = Record(after);
  return r != nullptr && r[0] == 'R' ? after : -1;
}

int SymbolTable::FieldOffset(int field) const {
  const uint8_t* r = Record(field);
  return r != nullptr ? voka::GetLE16(r + 3) : 0;
}

std::string SymbolTable::FieldName(int field) const {
  const uint8_t* r = Record(field);
  return r != nullptr ? Name(voka::GetLE16(r + 1)) : std::string();
}

int SymbolTable::Skip(const SymType& t, int depth) const {
  if (depth > kMaxTypeDepth) return -1;
  switch (t.letter) {
    case 'A': {
      int low = 0, high = 0;
      SymType e;
      if (!Array(t, &low, &high, &e)) return -1;
      return Skip(e, depth + 1);
    }
    case 'D':
    case 'P': {
      SymType target;
      if (!Target(t, &target)) return -1;
      return Skip(target, depth + 1);
    }
    case 'X': {
      int i = t.next;
      for (;;) {
        const uint8_t* r = Record(i);
        if (r == nullptr) return -1;
        if (r[0] == 'E') return i + 1;
        if (r[0] != 'R') return -1;
        // The nested call takes in an inner record's own 'E', so an 'E' met in this loop closes
        // this record.
        i = Skip(FieldType(i), depth + 1);
        if (i < 0) return -1;
      }
    }
    default: return t.next;
  }
}

int64_t SymbolTable::Size(const SymType& type, int depth) const {
  if (depth > kMaxTypeDepth) return -1;
  SymType t = type;
  switch (t.letter) {
    case 'B':
    case 'C': return 1;
    case 'D':
    case 'F':
    case 'I':
    case 'T': return 4;
    case 'R': return 8;
    case 'S': return t.length == 0 ? 256 : t.length;
    case 'A': {
      int low = 0, high = 0;
      SymType e;
      if (!Array(t, &low, &high, &e)) return -1;
      int64_t each = Size(e, depth + 1);
      if (each < 0) return -1;
      // Bounds may run either way: 1 to 10 and 10 to 1 both give 10 elements, and equal bounds
      // give 1.
      int64_t count = high >= low ? static_cast<int64_t>(high) - low + 1 : static_cast<int64_t>(low) - high + 1;
      // No PL value is larger than the address space of one area.
      return each * count > INT32_MAX ? -1 : each * count;
    }
    case 'X': {
      int64_t size = 0;
      for (int f = FirstField(t); f >= 0; f = NextField(f)) {
        int64_t each = Size(FieldType(f), depth + 1);
        if (each < 0) return -1;
        // The size is the furthest end of a field, not a sum, so overlapping fields aren't counted
        // twice. Fields of 4 bytes at 0, 8 at 4 and 1 at 4 give 12.
        if (FieldOffset(f) + each > size) size = FieldOffset(f) + each;
      }
      return size;
    }
    case 'U': {
      int at = NamedType(t.number);
      if (at < 0) return -1;
      return Size(TypeAt(at, 4), depth + 1);
    }
    case 'P': {
      SymType target;
      if (!Target(t, &target)) return -1;
      return Size(target, depth + 1);
    }
    default: return -1;
  }
}

}  // namespace pl
