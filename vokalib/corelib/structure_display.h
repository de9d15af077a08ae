// The structure drawing services the database program calls for the
// structures in its boxes and table cells: the display options of the box
// being drawn, scaling a structure into a box, drawing it with its origin
// where the box places it, and the checks a structure passes before it is
// stored. They sit on the sketch library's painting and scaling.
#pragma once

#include "core/memory/global_handle.h"
#include "platform/win_types.h"

#include <cstdint>

// The options of the box whose structure is scaled or drawn next; they
// stay until the next call. Bond scale: 1 default bond length fitted into
// the box, 2 default bond length, 3 as drawn, 4 as drawn fitted.
void SetStructureDisplayOptions(int32_t bondScale, int32_t bondLength, int32_t hydrogenLabels, int32_t atomNumbers,
                                const char* face, int32_t size, int32_t style);
void SetSequenceShowFields(int32_t residueBrackets, int32_t leavingGroups, int32_t sequenceBonds,
                           int32_t crosslinkBonds);
// Room kept free around a scaled structure (floating reaction labels).
void SetDisplayBorder(int32_t border);
int32_t GetDisplayBorder();
// Scales the sketch for a box of that rectangle by the current options and
// gives its atoms the options' hydrogen and atom-number labels; 1 when the
// sketch was changed.
int ScaleSketch(QELGlobalHandle sketch, const RECT* rect);
// Draws the sketch into the current drawing target at its own coordinates.
void DrawSketch(QELGlobalHandle sketch);
// The bounds of everything drawn; 0 (and an empty rectangle) for an empty
// or missing sketch.
int GetSketchBoundingBox(QELGlobalHandle sketch, RECT* out);
// Bounds and layout brought up to date after the sketch was read.
void ReadySketch(QELGlobalHandle sketch);
// Every contracted abbreviation and residue is shown expanded.
void ExpandAllAbbrevsFromHandle(QELGlobalHandle sketch);
// The colour a structure is drawn in until the next call.
void SetSketchPenColor(QELGlobalHandle sketch, COLORREF color);
// 1 for a missing sketch or one without atoms.
int NoStructureExists(QELGlobalHandle sketch);
// 1 when the packed sketch is larger than a record may hold.
constexpr int32_t kMaxStoredSketchBytes = 8 * 1024 * 1024;
int SketchTooBig(QELGlobalHandle sketch);
// 1 when the sketch suits a field of that type (9 molecule: no reaction;
// 10 reaction: a reaction); flag 1 reports nothing further.
int CheckMolForChemistry(int32_t flag, int32_t type, QELGlobalHandle sketch);
// The core's default text style back to the program's default text face
// at 10 points, plain: laying out a reaction's floating texts or reading a
// form's styled texts leaves the style of the last text behind.
constexpr int32_t kDefaultMetricsSize = 100;
void SetDefaultFontMetrics();
// Steps the label size of every structure drawn up (1) or down (0)
// through a table of sizes: each entry is the points added to the atom
// labels, the first usually 0 (the structures' own fonts). 1 when the size
// changed, 0 at either end of the table.
int32_t MolFontUpOrDown(const int16_t* steps, int32_t count, int32_t up);
int32_t GetMolFontPoints();
