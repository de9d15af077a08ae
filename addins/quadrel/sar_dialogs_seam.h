// Stand-ins for what the add-in's dialogs provide (the Define dialog and
// its pages, the Preferences, Add Rgroups and Enter Value dialogs; the file
// boxes are real: app_file_boxes.h), for the substituent database with its cells and footnotes, and
// for the query modification of R-group searches. Each answers as the
// add-in does when the user cancels or when there is nothing to do: no
// dialog is shown, no substituent column exists, a query stays unchanged.
// The issue that builds those Parts replaces each by the real function.
#pragma once

#include "addins/quadrel/app_file_boxes.h"

#include "platform/fonts.h"
#include "platform/win_types.h"

#include <cstdint>
#include <string>

namespace quadrel {

class CQuadrelApp;
class CTableDefinition;
class CFieldTree;

// The font choice of the dialogs (screen fonts): the font in and out, the
// size chosen in tenths of a point; false when cancelled.
bool ChooseScreenFont(HWND owner, LOGFONTA* font, int32_t* tenthsOfPoint);

// The substituent database: 1 when the definition's path is usable (an
// empty path is: no substituent columns).
int32_t CheckSubstituentDatabase(CQuadrelApp& app, const std::string& path, int32_t flag,
                                 HWND window);
// The substituent footnotes collected during an export.
int32_t SubstituentFootnoteCount();
// Applies the substituent database's rule for generated abbreviations.
void ApplyGeneratedAbbreviationRule(CQuadrelApp& app, int32_t footnote);
// Footnote n's abbreviation and structure (laid out with the given
// settings); false when there is no such footnote.
bool GetSubstituentFootnote(int32_t n, std::string* abbreviation, int32_t* sketch,
                            const char* face, int32_t size, int32_t style, double bondLength,
                            int32_t hydrogenLabels, bool noChiral);

}  // namespace quadrel
