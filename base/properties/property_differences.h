// Editing one form object or several at once: a working copy, and a bit
// for each property in which the selected objects differ. A property whose
// bit is set is undecided: it shows as such and is not written back, so
// each object keeps its own value until the user decides it.
#pragma once

#include <cstdint>

struct FieldDisplay;
struct QELFontDlgInfo;

// Label and data bits, shared by boxes and table columns.
enum : uint32_t {
  kDiffLabelColor = 0x2,
  kDiffLabelAlign = 0x4,
  kDiffDataAlign = 0x10,
  kDiffTextFormat = 0x20,
  kDiffDataColor = 0x40,
  kDiffDataFace = 0x80,
  kDiffDataSize = 0x100,
  kDiffDataStyle = 0x200,
  kDiffFillColor = 0x400,
  kDiffFillPattern = 0x800,
  kDiffField = 0x8000,
  kDiffFieldType = 0x10000,
  kDiffDecimals = 0x20000,
  kDiffScientific = 0x40000,
  kDiffDefaultKind = 0x80000,
  kDiffFunction = 0x100000,
  kDiffLabelFace = 0x2000000,
  kDiffLabelSize = 0x4000000,
  kDiffLabelStyle = 0x8000000,
};

// The field types present in a selection.
enum : uint32_t {
  kKindInteger = 0x1,
  kKindReal = 0x2,
  kKindRange = 0x4,
  kKindStructure = 0x8,
  kKindReaction = 0x10,
  kKindSketch = 0x20,
};
void AddFieldKind(int32_t type, uint32_t* kinds);
void RemoveFieldKind(int32_t type, uint32_t* kinds);

// Sets the bit of every property in which the object's display differs
// from the working one.
void CompareFieldDisplay(const FieldDisplay* object, const FieldDisplay* work, uint32_t* bits);
// Writes the decided properties of the working display into the object's;
// the format string is made again in every case; the default text only
// when asked.
void ApplyFieldDisplay(FieldDisplay* object, const FieldDisplay* work, const uint32_t* bits, int withDefaultText);

// The field's name, or "(no field)" for a field below 0; the same with the
// field's path.
void GetFieldNameText(int32_t field, char* buffer, int32_t size);
void GetFieldPathText(int32_t field, char* buffer, int32_t size);

// The font dialog's record for the data font of a display (undecided parts
// blank: empty face, size -1, mask 0) and the alignment word turned into
// the dialog's alignment; and what a confirmed dialog gives back: each part
// set is stored and decided. The alignment is not stored.
void FillDataFontInfo(const FieldDisplay* display, uint32_t bits, QELFontDlgInfo* info);
void TakeDataFontInfo(FieldDisplay* display, const QELFontDlgInfo* info, uint32_t* bits);
// 0x220 (middle, centre) gives 0x22: vertical bits to the high nibble,
// horizontal to the low one.
uint32_t AlignmentToFontDialog(int32_t alignment);

// A typed decimal places value: "Auto" is -1, else the integer value; 1
// when it lies in -1 to 20.
int ParseDecimalPlaces(const char* text, int32_t* value);
