// Stand-ins for what is not built yet: the substituent database with its
// cells and footnotes, and the font choice of the dialogs (to go through
// the core's font dialog). Each answers as the add-in does when there is
// nothing to do or the user cancels: no substituent column exists, no font
// is chosen. The issues that build them replace each by the real function.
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
