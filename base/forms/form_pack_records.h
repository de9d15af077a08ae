// The packer's process-wide state, the framing of property records in both
// renderings and the value encodings the property handlers share. One pack
// or unpack runs at a time; a group's nested form is read and written
// recursively with the same state.
#pragma once

#include "core/memory/global_handle.h"
#include "core/styledtext/edit_text.h"
#include "platform/win_types.h"

#include <cstdint>

struct FieldDisplay;
struct FormRecord;
struct FormObject;

// Codes the loops treat themselves.
constexpr int32_t kFormCodeVersion = 1;
constexpr int32_t kFormCodeTotobjs = 2;
constexpr int32_t kFormCodeObj = 4;
constexpr int32_t kFormCodeBegform = 56;
constexpr int32_t kFormCodeEndform = 57;
// What ReadFormRecordCode answers for an unknown symbol and at the end.
constexpr int32_t kFormCodeUnknown = -1;
constexpr int32_t kFormCodeAtEnd = -3;

// A group inside this many groups is not read: deeper nesting only comes
// from damaged input and would exhaust the stack.
constexpr int32_t kFormMaxNesting = 64;
// A table holds at most this many columns; a count beyond it is damaged
// input.
constexpr int32_t kFormMaxColumns = 1024;
// A serialised styled text is counted by a 16-bit word.
constexpr int32_t kFormMaxTextBytes = 65535;

struct FormPackState {
  bool packing = false;
  int32_t version = 3;       // of the form being read
  int32_t curObj = -1;       // -1 before the first "$Obj:"
  int32_t curCol = 0;
  bool columnsRead = false;  // the current table has had its column count
  bool nested = false;       // a group's contents are being written
  bool explicitSave = false;
  bool formatError = false;  // abort flags
  bool memoryError = false;
  bool writeFailed = false;
  bool versionShown = false; // message 5119 shown in this operation
  int32_t depth = 0;         // groups being read inside groups
  uint32_t textFlags = 0;    // flag word of texts read from the symbolic rendering
  bool endformRead = false;  // the outermost form's "$Endform:" was read
  bool strayWord = false;    // a form file held a word where a record's symbol belongs
  int32_t declaredObjects = -1;  // "$Totobjs:" of the form being read
  bool countMismatch = false;    // a form held other than the objects it declared
};

FormPackState& FormPack();
// Clears the state for a new top-level operation; the explicit-save flag
// stays as the caller set it.
void ResetFormPack(bool packing);
bool FormPackAborted();
// Shows a message of the pack format (5119 once per operation).
void ShowFormPackMessage(int32_t id);

// Records. Writing: closes the open record and starts one with the code
// (binary: code byte and a length placeholder; symbolic: a line break and
// the code's symbol, one more line break before "$Obj:").
int BeginFormRecord(int32_t code);
// Closes the last record of the stream.
int EndFormRecords();
// Reading: the next record's code; kFormCodeUnknown for a symbol the table
// lacks, kFormCodeAtEnd when the input is exhausted.
int32_t ReadFormRecordCode();
// Skips what is left of the record just read (binary: by its length;
// symbolic: to the end of its line).
void SkipFormRecord();
// Records a failed write (a primitive's error or a range error).
int FormPackWrote(int ok);

// Values.
int PackFormFlag(int32_t v);
int32_t UnpackFormFlag();
int PackFormColor(COLORREF c);
COLORREF UnpackFormColor();
int PackFormStyleToken(int32_t style);
int32_t UnpackFormStyleToken();
// Strings are cut on reading to the field's limit (binary: one less).
int PackFormString(const char* text);
void UnpackFormString(char* buffer, int32_t limit);
int PackFormFont(const char* face, int32_t size, int32_t style);
// face holds 33 bytes; the name read passes through the font-name
// translation.
void UnpackFormFont(char* face, int32_t* size, int32_t* style);
// A styled text: binary, a word byte count and the serialised text;
// symbolic, the flag byte, the alignment as a hex word and RTF. The writer
// emits nothing for a null text; the caller has begun the record.
int PackFormText(EditTextHandle text);
// Whether a text would be written at all (binary: a positive size).
bool FormTextWritable(EditTextHandle text);
// Reads a text laid out in box; 0 when the record held none. A count of 0
// in the binary rendering gives 0.
EditTextHandle UnpackFormText(const RECT* box);
// The six floating boxes of a reaction field.
int PackFloatBlock(QELGlobalHandle block);
// Reads six entries into out (which may be null: they are read and
// dropped).
void UnpackFloatBlock(FieldDisplay* out);
