// The molfile writer: a sketch as a molfile through the current line
// target. A structure beyond the V2000 columns goes out with the V3000
// body where that is allowed, and is refused where it is not: a V2000
// table with 1,000 or more atoms or bonds would overflow its count columns
// and is never written.
#pragma once

#include "sketch/molfile/lost_features.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

// Prepares the sketch (brackets when asked, no nesting, export order; it is
// changed in place) and writes it; 1 when every line was written.
int WriteMolfileStream(Sketch* sketch, FILE* file, int prepare);
// A copy of a molecule group's table ready to write: nesting dissolved,
// atoms and bonds first; null when it cannot be made.
Sketch* FlatTableCopy(Sketch* sketch, int32_t group);
// An R-group query as an RG-file, anything else as a molfile.
int WriteCtfileRecord(Sketch* sketch, FILE* file, int allowV3000);
int WriteMolfileRecord(Sketch* sketch, FILE* file, int allowV3000);
// 1 when the structure does not fit the V2000 columns.
int NeedsExtendedCtab(Sketch* sketch);
// 1 when the V2000 form carries the structure whole, a list of up to 16
// members in its atom-list line: what a part that is never written extended
// (an rxnfile component) must satisfy.
int FitsShortForm(Sketch* sketch);
// Whether the last reaction write (an rxnfile, or a reaction kept in one
// molfile, which has its component lines only in the short form) was
// refused because a reactant or product does not fit the short form,
// rather than failing to write: callers say why. The writers set it.
int ReactionWriteRefused();
void NoteReactionWriteRefused(int refused);
int WriteMolfileHeader(Sketch* sketch, FILE* file);
// From the counts line to "M  END"; 0 (nothing written) for a table that
// does not fit V2000.
int WriteCtabV2000(Sketch* sketch, FILE* file);
// The program line of a molfile header without its dimension code:
// "  -VOKA-  " and the date and time `at` as MMDDYYHHmm.
void FormatMolfileProgramLine(char* out, int32_t size, const std::tm& at);
// While on, the V2000 writer puts out the R-logic lines.
void SetRLogicOutput(int on);

