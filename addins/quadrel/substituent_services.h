// The substituent database as the add-in uses it: its database calls go to
// the application's host calls, and the engine reads the footnote table
// from it.
#pragma once

#include "platform/win_types.h"

#include <cstdint>
#include <string>

namespace quadrel {

class CQuadrelApp;

// Opens and checks the substituent database of the path (flag 1 lets the
// user find a missing file); 1 when the path is usable (an empty path is:
// no substituent columns). The path becomes the file opened, or empty.
int32_t CheckSubstituentDatabase(CQuadrelApp& app, std::string& path, int32_t flag, HWND window);
// Whether new substituents can be written into the open substituent
// database itself (a local file that is not write-protected and takes a
// trial record); the answer for a path is remembered.
bool IsSubstituentDbWritable(CQuadrelApp& app);
// The substituent footnotes collected during an export.
int32_t SubstituentFootnoteCount();
// Applies the rule for generated abbreviations to footnote n's record
// (only for an abbreviation this export generated).
void ApplyGeneratedAbbreviationRule(CQuadrelApp& app, int32_t footnote);
// Footnote n's abbreviation and structure (laid out with the given
// settings; 0 when it has none); false when there is no such footnote.
bool GetSubstituentFootnote(int32_t n, std::string* abbreviation, int32_t* sketch, const char* face,
                            int32_t size, int32_t style, double bondLength, int32_t hydrogenLabels,
                            bool noChiral);
// The application object is going away: the substituent database forgets
// it and its databases.
void DetachSubstituentHost(CQuadrelApp& app);

}  // namespace quadrel
