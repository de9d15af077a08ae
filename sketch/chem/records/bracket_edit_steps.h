// The bracket tool's steps on a bracket edit: start and end it, two
// brackets around a rectangle, one along a line, one across a clicked
// bond, turning a bracket, taking a group in or out, committing the edit
// into its S-group, and the highlight of the pending S-group. Also the
// document hook that re-derives S-groups from their brackets.
#pragma once

#include "sketch/chem/records/bracket_edit.h"

#include <cstdint>

// The bracket half of the attributes a commit needs: the S-group type.
struct CommitAttributes {
  int32_t sgroupType;
};

BracketEdit* StartBracketEdit(Sketch* sketch, int32_t sgroup);
void EndBracketEdit(BracketEdit* edit);
// Result codes of bracket_edit.h.
int32_t AddBracketPairFromRect(BracketEdit* edit, const SkRect& rect);
int32_t AddEditBondBracket(BracketEdit* edit, Sketch* sketch, int32_t bond);
int32_t SetEditBracketFromLine(BracketEdit* edit, SkPoint from, SkPoint to);
// 1 when turned, 0 when the turn was refused.
int TurnEditBracket(BracketEdit* edit, int32_t i);
int ToggleEditGroup(BracketEdit* edit, Sketch* sketch, int32_t container);
// Writes the edit into its S-group (or the partner S-group), rebuilding
// its members from the enclosed region, and ends the edit. 1 on success.
int CommitBracketEdit(BracketEdit* edit, CommitAttributes* attributes, Sketch** outSketch, int32_t* outSgroup,
                      int32_t* error);
void HighlightBracketEdit(BracketEdit* edit);
void LayoutAndHighlightEdit(BracketEdit* edit);
// Re-derives the active document's S-groups from their brackets while the
// window's bracket update flag is set and updates are not held back.
void UpdateDocumentBrackets(uint32_t filter);
// Held back by the program while a procedure-language program runs as a
// menu drops with the Create Brackets dialog open: the pending bracket
// edit must not be re-derived under it.
void SetBracketUpdateSuppressed(int on);
int BracketUpdateSuppressed();
void MoveGroupToRoot(Sketch* sketch, int32_t group);
void RotateBracketQuarter(SkRect* bracket);
SkPoint RotatePointQuarter(SkPoint p, SkPoint centre);
