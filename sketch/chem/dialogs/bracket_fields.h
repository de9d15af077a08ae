// What the Create Brackets dialog and the Bracket page share: the type and
// repeat pattern lists (with the flip choices of a ladder), the label field
// that shows the SRU label, component order or repeat count by type, and
// the checks of bracket attributes before they are applied.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/chem/dialogs/sgroup_attributes.h"

#include <cstdint>

// Messages of the checks.
constexpr int32_t kMsgBadNumber = 1015;       // "%Fs" to "%Fs"
constexpr int32_t kMsgBadBracketLength = 1104;
constexpr int32_t kMsgBadBracketWidth = 1105;
constexpr int32_t kMsgBadSruLabel = 1228;

void FillBracketTypeList(QELWindowRecord* dialog, int32_t list);
// The three standard choices, or for a ladder the five flip choices.
void FillRepeatPatternList(QELWindowRecord* dialog, int32_t list, const BracketAttributes* record);
void SelectRepeatPattern(QELWindowRecord* dialog, int32_t list, const BracketAttributes* record);
// Flip choices 1-5 of a ladder to and from connectivity and correspondence.
void PatternFromFlipChoice(BracketAttributes* record, int32_t choice);
int32_t FlipChoiceFromPattern(const BracketAttributes* record);

void ShowBracketLabelField(QELWindowRecord* dialog, const BracketAttributes* record, int32_t field, int32_t caption);

// The message a label field's text earns for the type, 0 when it is valid
// (pure: the checks below show it). For type 3 the text is the stored
// label.
int32_t BracketLabelProblem(int32_t type, const char* text);
// Up to 9 characters: digits only, the first 1-9, at most 32767; empty
// counts for type 13 and types without a number, not for type 16.
int IsValidBracketNumberText(const char* text, int32_t type);
int IsValidBracketNumber(QELWindowRecord* dialog, int32_t field, int32_t type);
// 1 when invalid, after its message (the field's text is then selected).
int ValidateBracketLabelField(QELWindowRecord* dialog, const BracketAttributes* record, int32_t field);
// Height (row 16), width (row 17) and label under their set flags, each
// with its message; 1 when all pass.
int ValidateBracketAttributes(QELWindowRecord* dialog, const BracketAttributes* record, int32_t field);

int IsLadderSgroup(Sketch* sketch, int32_t sgroup);
// Stores or clears the head/tail correspondence of a ladder; 1 when stored.
int StoreSgroupCorrespondence(Sketch* sketch, int32_t sgroup, const BracketAttributes* record);
