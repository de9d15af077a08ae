// Values between file text and the store: a data item's text read into a
// field's type (dates in the import's date order), a stored value written
// back as text, and structures between ctfile text and packed sketch
// bytes. Internal to vokalib.
#pragma once

#include "vokalib/store/database.h"

#include <cstdio>
#include <string>
#include <vector>

struct Sketch;

enum TransferValueResult { kValueOk, kValueEmpty, kValueTooLong, kValueMismatch };

// dateOrder: 0 M-D-Y, 1 D-M-Y, 2 Y-M-D, 3 Y-D-M (a packed 8-digit
// YYYYMMDD is read in any order).
TransferValueResult ConvertTransferValue(const FieldDef& def, const std::string& text, int32_t dateOrder,
                                         PendingValue* out);
// The value as a file holds it; dates in the order given (-1: the
// import's date order).
std::string TransferValueText(const PendingValue& value, int32_t dateOrder = -1);
void BindTransferValue(StoreStatement* statement, int index, const PendingValue& value);

// Molfile or rxnfile text into packed sketch bytes; unsupported is set when
// the reader met features it could not keep.
bool ReadTransferStructure(const std::string& text, bool reaction, std::vector<unsigned char>* bytes,
                           bool* unsupported);
Sketch* UnpackTransferStructure(const std::vector<unsigned char>& bytes);
void DisposeTransferStructure(Sketch* sketch);
// A stored structure as a molfile or rxnfile; false when it cannot be.
bool WriteTransferStructure(const std::vector<unsigned char>& bytes, bool reaction, FILE* file);
// An empty molfile (a record without structure).
bool WriteEmptyMolfile(FILE* file);
