// Data boxes in the data modes: how a value enters a box (from the record,
// from typing, from the clipboard or from PL), how it is laid out and drawn
// (word wrap with soft-break marks, formulas, structures scaled into the
// box), and how a typed value is checked and written into the current
// record, bracketed by the box's trigger events.
#pragma once

#include "base/forms/box_record.h"
#include "core/memory/global_handle.h"
#include "core/stables/string_table.h"
#include "platform/win_types.h"

#include <cstdint>

struct FormObject;
struct FormRecord;

// The byte that marks a soft line break put in by word wrap.
constexpr char kSoftBreak = '\x01';
// Layout never places a line below this coordinate.
constexpr int32_t kLayoutLimit = 32767;
// String 5783.
constexpr const char kUnableToDisplaySketch[] = "Unable to display sketch!\n Possibly low on memory. ";

// Removes every soft-break mark in place; how many were removed.
int32_t StripMarkChars(char* text);
// Where a box places its data: the inner rectangle, less the band of a
// label at its top when the data would cover the label there (a structure
// fills its frame, so it always keeps below such a label). placed is the
// data rectangle as the inner rectangle would place it, or null for a
// structure that is still to be fitted.
void GetBoxDataFrame(FormObject* object, const RECT* placed, RECT* frame);
// Every CR and LF becomes a blank, in place.
void ReplaceLineBreaks(char* text);

// Text layout in the block's data font (selected by the caller or here).
// Marks soft breaks into the text so that no line is wider than the
// rectangle (text format 1 only); the handle may be reallocated.
void WrapTextToWidth(const RECT* rect, FieldDisplay* display, QELGlobalHandle* text);
// Draws (draw set) the lines of a text from (x, y), aligned in the
// rectangle's width, or measures them into `rect` as (0, 0, widest, total).
void LayoutTextLines(const char* text, int32_t x, int32_t y, FieldDisplay* display, RECT* rect, int draw,
                     int formula);
// One line of a chemical formula: digits after element symbols lowered.
void DrawFormulaLine(int32_t x, int32_t y, const char* text);
// 1 when the character, after the previous one, is written as a subscript.
int IsFormulaChar(char c, char previous);
// Draws a text aligned in the frame in the block's data font and colour.
void DrawAlignedText(FieldDisplay* display, const RECT* frame, QELGlobalHandle text);

// Placing content in a frame by alignment bits (0x20 centre, 0x40 right,
// 0x200 middle, 0x400 bottom); the result is clipped to the frame.
// Where a box shows the data of a set (display, in the box) and the data's
// own rectangle (for a structure, the drawn sketch's); 0 when the set is
// empty.
int32_t GetBoxDataRects(FormObject* object, int32_t set, RECT* display, RECT* data);
void AlignRectInRect(RECT* out, int32_t alignment, const RECT* frame, const RECT* content);
void AlignTextInRect(QELGlobalHandle text, int32_t alignment, const RECT* rect, int32_t inset, RECT* out);
void AlignFieldNameInRect(const FieldDisplay* display, const RECT* rect, int32_t inset, RECT* out);

// What a binary field's box shows: "Binary data, Size = n bytes" for text
// format 1, else nothing (0).
QELGlobalHandle MakeBinaryDataText(const FieldDisplay* display, int32_t value);

// Display preparation, measuring and drawing of one entry.
void PrepareDataForDisplay(const RECT* rect, FieldDisplay* display, QELGlobalHandle floats, int32_t hilite,
                           DataEntry* entry, QELGlobalHandle query, int32_t expand, int32_t set);
void MeasureDataContent(RECT* out, FieldDisplay* display, const DataEntry* entry, QELSTable cache);
void DrawDataEntry(FieldDisplay* display, const RECT* frame, const RECT* dataRect, const DataEntry* entry,
                   QELSTable cache);
// The structure display options of a box or column handed to the drawing.
void ApplyStructureDisplayOptions(const StructureDisplayOptions& options);

// Query sketches of a box or cell while they sit in the query data set.
void RegisterQuerySketch(const FieldDisplay* display, QELGlobalHandle sketch);
void ReleaseQuerySketch(const FieldDisplay* display, QELGlobalHandle sketch);

// A box's data sets on screen.
int32_t SetBoxData(FormObject* box, int32_t set, QELGlobalHandle data, int32_t value);
void RefreshBoxData(FormObject* box, int32_t set);
void RedrawFormObjData(FormObject* object, int32_t set);
int GetBoxDataEntry(FormObject* box, int32_t set, DataEntry* out);

// Entry.
int IsDataChanged(const FieldDisplay* display, QELGlobalHandle shown, QELGlobalHandle typed);
int32_t StoreBoxData(FormObject* box, int32_t set, QELGlobalHandle data);
int32_t BeginBoxEntry(FormObject* box, int32_t set);
int StoreFormObjFieldValue(FormRecord* form, int32_t set, int32_t field, int32_t ask);
int EnsureParentUpdatable(FormRecord* form, int32_t set, int32_t field, int32_t ask);
void StoreDefaultData(FormObject* object, int32_t context);
