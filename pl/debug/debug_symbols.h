// Reading a program's symbol records: variables, named types, record
// fields and the descriptions that follow them. Every index, name offset,
// type number and bound is checked against the hunks, and chains of types
// stop at a depth limit, so damaged records give a message, never a fault.
#pragma once

#include "pl/core/program_table.h"

#include <cstdint>
#include <string>

namespace pl {

inline constexpr int kSymbolRecordBytes = 8;
// How deep types may nest (arrays of records of pointers ...).
inline constexpr int kMaxTypeDepth = 16;

// A type as a record holds it: its letter, the string length or type
// number that follows the letter, and where its further description
// begins (the record after the one holding the letter).
struct SymType {
  char letter = 0;
  uint8_t length = 0;   // string length ('S'; 0 means 256)
  uint16_t number = 0;  // type number ('U')
  int next = 0;
};

class SymbolTable {
 public:
  explicit SymbolTable(const PLProgram& p) : p_(p) {}
  int Count() const { return static_cast<int>(p_.symbols.size() / kSymbolRecordBytes); }
  // The record at an index, or null outside the hunk.
  const uint8_t* Record(int index) const;
  // A zero-terminated name of the name hunk ("" when the offset is outside).
  std::string Name(uint16_t offset) const;
  // The type whose letter is at byte `at` of record `index`.
  SymType TypeAt(int index, int at) const;
  // The type of a 'V' or 'U' variable record.
  SymType VariableType(int index) const;
  // The 'T' record named by a type number, or -1.
  int NamedType(uint16_t number) const;
  // Follows 'U' to its named type; false (message written) when the number
  // names no type or the chain is too deep.
  bool Resolve(SymType* t, std::string* typeName) const;
  // Bytes of a value of the type; -1 when its description is damaged.
  int64_t Size(const SymType& t, int depth = 0) const;
  // The record after the type's whole description; -1 when damaged.
  int Skip(const SymType& t, int depth = 0) const;
  // Array bounds and element of an 'A' type.
  bool Array(const SymType& t, int* low, int* high, SymType* element) const;
  // The target of a 'D' or 'P' type.
  bool Target(const SymType& t, SymType* target) const;
  // The first field record of an 'X' type and the next one after a field
  // (-1 at the closing 'E' or when damaged).
  int FirstField(const SymType& t) const;
  int NextField(int field) const;
  SymType FieldType(int field) const { return TypeAt(field, 5); }
  int FieldOffset(int field) const;
  std::string FieldName(int field) const;

 private:
  const PLProgram& p_;
};

}  // namespace pl
