// The converter's element table and the lookups on it.
#pragma once

#include <cstdint>

struct AtomRec;

struct ElementRow {
  char symbol[4];
  uint16_t number;
  int16_t valence;
  int16_t signed_valence;
  double mass;
  uint16_t radius;  // covalent radius, picometres
};

constexpr uint16_t kCodeH = 0x8001;
constexpr uint16_t kCodeC = 0x8006;
constexpr uint16_t kCodeN = 0x8007;
constexpr uint16_t kCodeO = 0x8008;
constexpr uint16_t kCodeS = 0x8010;
constexpr uint16_t kCodeD = 0x8068;
constexpr uint16_t kCodeT = 0x8069;
constexpr uint16_t kCodeR = 0x80C9;
constexpr uint16_t kCodeX = 0x80CB;

// Rows in table order, ended by a row of zeros.
const ElementRow* QvxElementTableForTest();

int QvxAtomText(int16_t slot, int32_t n, char* out);  // out holds 20 characters
uint16_t QvxElementCode(const char* text);
// 1 when `text` is exactly the symbol of an element after radium, which the
// table does not hold: such an atom is kept by its symbol (code 0).
int QvxIsHeavyElementSymbol(const char* text);
// The element code of a symbol: the table's code, or for an element after
// radium its two letters (bit 15 clear); 0 for a symbol of no element.
uint16_t QvxSymbolCode(const char* text);
int QvxElementSymbol(const AtomRec* atom, char* out);  // out holds 4 characters
int QvxElementValence(const AtomRec* atom);
int QvxElementSignedValence(const AtomRec* atom);
int QvxElementRadius(const AtomRec* atom);
int QvxElementMassNumber(const AtomRec* atom);
uint16_t QvxPcmTypeToElement(int16_t type);
