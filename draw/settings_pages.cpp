// The page services of the Settings dialog: fill, store and check by tab
// position, the change test over all pages, and the Font, Sequence and
// Bracket pages reached through their owners' routines.
#include "draw/settings_pages.h"

#include "core/fontdialog/font_dialog.h"
#include "core/framework/framework_messages.h"
#include "draw/sequence_settings.h"
#include "sketch/residues/sequence_layout.h"
#include "sketch/residues/sequence_pages.h"
#include "draw/settings_dialog.h"
#include "sketch/chem/dialogs/bracket_preview.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/dialog_values.h"
#include "sketch/view/display_units.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cstring>

namespace {

// Switches on the tab position pass filling, storing, checking and commands of a settings dialog
// to each page's own routines. The pages meet in the settings working copy: filling reads it,
// storing writes it, and the font test here compares it with the program settings. Font and
// bracket values also live in records of their own and are translated both ways here. FontChanged
// should run before ApplyFontPage, because it reduces the style mask to the styles that changed.
constexpr int32_t kTemplates[kSettingsPageCount] = {2038, 2039, 2040, 2042, 2043, 2041, 2044, 2045, 2085};

// The record starts zeroed and at most size - 1 characters are copied, so the face name stays
// terminated. Both alignments share one word, which StoreFontPage splits again.
QELFontDlgInfo FontInfo(const DrawFontSection& f) {
  QELFontDlgInfo info{};
  std::strncpy(info.face, f.font.faceName, sizeof info.face - 1);
  info.style = static_cast<uint32_t>(f.font.fontStyle);
  info.mask = static_cast<uint32_t>(f.font.fontStyleMask);
  info.align = static_cast<uint32_t>(f.alignHor | f.alignVer);
  info.size = f.font.fontSize;
  return info;
}

void InitFontPage(QELWindowRecord* d) {
  SettingsWorkingCopy* w = GetSettingsWorkingCopy();
  QELFontDlgInfo info = FontInfo(w->font);
  QELSetFontDlgValues(&info, kQELFontGroupAll);
  // The colour shown comes from the line section; StoreFontPage does not take it back.
  QELSetFontDlgColor(w->line.lineColour);
  // The values must be set before this event, which has the font page show them.
  QELEvent select{d, QELM_TABSELECT, 0, 0};
  QELFontDlgProc(&select);
}

void StoreFontPage(QELWindowRecord* d) {
  // The fields are taken into the font dialog's values first; reading the values without this
  // would miss the latest edits.
  QELEvent take{d, kQELFontDlgTakeFields, 0, 0};
  QELFontDlgProc(&take);
  QELFontDlgInfo info{};
  GetFontDlgValues(&info);
  DrawFontSection& f = GetSettingsWorkingCopy()->font;
  std::strncpy(f.font.faceName, info.face, sizeof f.font.faceName - 1);
  // strncpy leaves no terminator when the name fills the buffer.
  f.font.faceName[sizeof f.font.faceName - 1] = '\0';
  // A size of zero or less keeps the previous one.
  if (info.size > 0) f.font.fontSize = info.size;
  f.font.fontStyle = static_cast<int32_t>(info.style);
  f.font.fontStyleMask = static_cast<int32_t>(info.mask);
  // The low three bits are the horizontal alignment and bits 4 to 6 the vertical: 0x21 splits into
  // 1 and 0x20.
  f.alignHor = static_cast<int32_t>(info.align & 7u);
  f.alignVer = static_cast<int32_t>(info.align & 0x70u);
}

// The bracket page keeps its own record; the working copy is handed over
// when it shows and taken back when it is left.
void InitBracketPage(QELWindowRecord* d) {
  const DrawBracketSection& b = GetSettingsWorkingCopy()->bracket;
  BracketSettings* page = GetSettingsBracketPageRecord();
  page->bracketHeight = b.height.value;
  page->heightUnits = b.height.unit;
  page->bracketWidth = b.width;
  page->autoStarAtoms = b.autoStar;
  QELEvent select{d, QELM_TABSELECT, 0, 0};
  SettingsBracketPageProc(&select);
}

void StoreBracketPage(QELWindowRecord* d) {
  BracketSettings* page = GetSettingsBracketPageRecord();
  // The controls go into the page's record first, and the working copy is then set from that
  // record.
  ReadSettingsBracketPage(d, page);
  UnitLength height{page->bracketHeight, page->heightUnits};
  SetBracketWorkingCopy(&height, page->bracketWidth, page->autoStarAtoms);
}

// Reads the controls directly and changes neither the page's record nor the working copy. Height
// is checked before width, and a failure there ends the check.
int ValidateBracketPage(QELWindowRecord* d) {
  constexpr int32_t kHeightField = 1730, kWidthField = 1731;
  int32_t unit = GetSettingsBracketPageRecord()->heightUnits;
  double height = 0, width = 0;
  ReadDlgItemDimension(d, kHeightField, &height);
  // The invalid marker is not converted, since scaling would turn it into an ordinary number.
  if (height != kInvalidReal) height = UnitsToVirtual(height, unit);
  ReadDlgItemDimension(d, kWidthField, &width);
  QELGlobalHandle table = GetSettingsLimitsTable();
  if (CheckValueAgainstLimits(table, &height, unit, 1104, 19)) return 1;
  return CheckValueAgainstLimits(table, &width, -1, 1105, 20);
}

}  // namespace

// Checks the working copy, not the controls, so the page must be stored first. It stops at the
// first value refused. The unit is -1 for the two values that carry none.
int ValidateSequencePage(QELGlobalHandle table) {
  const DrawSequenceSection& s = GetSettingsWorkingCopy()->sequence;
  if (CheckValueAgainstLimits(table, &s.lineLength, -1, 1173, 14)) return 1;
  if (CheckValueAgainstLimits(table, &s.blockSize, -1, 1174, 15)) return 1;
  if (CheckValueAgainstLimits(table, &s.residueSpace.value, s.residueSpace.unit, 1175, 16)) return 1;
  // Message numbers do not follow the row order: row 17 uses 1177 and row 18 uses 1176.
  if (CheckValueAgainstLimits(table, &s.blockSpace.value, s.blockSpace.unit, 1177, 17)) return 1;
  return CheckValueAgainstLimits(table, &s.lineSpace.value, s.lineSpace.unit, 1176, 18);
}

int32_t SettingsPageTemplate(int32_t page) {
  // The table is indexed by tab position, so its order matters: page 5 gives 2041. A position
  // outside it gives 0.
  return page >= 0 && page < kSettingsPageCount ? kTemplates[page] : 0;
}

void InitSettingsPage(QELWindowRecord* d, int32_t page) {
  switch (page) {
    case kSettingsPageChemical: InitChemicalDrawingPage(d); break;
    case kSettingsPageLineFill: InitLineFillPage(d); break;
    case kSettingsPageFont: InitFontPage(d); break;
    case kSettingsPage3D: InitThreeDPage(d); break;
    case kSettingsPageGeneral: InitGeneralPage(d); break;
    case kSettingsPageRulerGrid: InitRulerGridPage(d); break;
    case kSettingsPageChecks: InitChemInspectorPage(d); break;
    case kSettingsPageSequence: InitSequencePage(d); break;
    case kSettingsPageBracket: InitBracketPage(d); break;
    default: break;
  }
  // Runs for every position, even one that no case above handles.
  SetDrawSettingsDialogTitle(d);
}

void StoreSettingsPage(QELWindowRecord* d, int32_t page) {
  switch (page) {
    case kSettingsPageChemical: StoreChemicalDrawingPage(d); break;
    case kSettingsPageLineFill: StoreLineFillPage(d); break;
    case kSettingsPageFont: StoreFontPage(d); break;
    case kSettingsPage3D: StoreThreeDPage(d); break;
    case kSettingsPageSequence: StoreSequencePage(d); break;
    case kSettingsPageBracket: StoreBracketPage(d); break;
    default: break;  // the other pages keep the working copy up to date
  }
}

int ValidateSettingsPage(QELWindowRecord* d, int32_t page) {
  switch (page) {
    case kSettingsPageChemical: return ValidateChemicalDrawingPage(d);
    case kSettingsPageLineFill: return ValidateLineFillPage(d);
    case kSettingsPageFont: {
      QELEvent change{d, QELM_TABCHANGE, 0, 0};
      // The font routine answers 1 when it accepts the change, while this check answers 1 for a
      // refusal, so the result is turned round.
      return QELFontDlgProc(&change) == 1 ? 0 : 1;
    }
    case kSettingsPage3D: return ValidateThreeDPage(d);
    case kSettingsPageRulerGrid: return ValidateRulerGridPage(d);
    case kSettingsPageSequence:
      // The limits are checked on what the page shows now.
      StoreSequencePage(d);
      return ValidateSequencePage(GetSettingsLimitsTable());
    case kSettingsPageBracket: return ValidateBracketPage(d);
    default: return 0;
  }
}

// The font page has no case, so its commands are answered with 0.
int SettingsPageCommand(QELWindowRecord* d, int32_t page, WPARAM wparam, LPARAM lparam) {
  switch (page) {
    case kSettingsPageChemical: return ChemicalDrawingPageProc(d, wparam, lparam);
    case kSettingsPageLineFill: return LineFillPageProc(d, wparam, lparam);
    case kSettingsPage3D: return ThreeDPageProc(d, wparam, lparam);
    case kSettingsPageGeneral: return GeneralPageProc(d, wparam, lparam);
    case kSettingsPageRulerGrid: return RulerGridPageProc(d, wparam, lparam);
    case kSettingsPageChecks: return ChemInspectorPageProc(d, wparam, lparam);
    case kSettingsPageBracket: {
      QELEvent e{d, WM_COMMAND, wparam, lparam};
      SettingsBracketPageProc(&e);
      // Bracket commands count as handled whatever the page's routine answers.
      return 1;
    }
    case kSettingsPageSequence: {
      QELEvent e{d, WM_COMMAND, wparam, lparam};
      return SequencePageEvent(&e);
    }
    default: return 0;
  }
}

void FreeSettingsPreviews(int32_t page) {
  if (page == kSettingsPageLineFill) FreePreviewSketch();
  if (page == kSettingsPageBracket) FreeBracketPreviews();
}

// Compares the working font with the program settings. The mask itself is not compared, and it
// stays untouched when nothing differs.
int FontChanged() {
  DrawFontSection& w = GetSettingsWorkingCopy()->font;
  const DrawFontSection& r = GetDrawProgramSettings()->font;
  bool differs = std::strcmp(w.font.faceName, r.font.faceName) != 0 || w.font.fontSize != r.font.fontSize ||
                 w.font.fontStyle != r.font.fontStyle || w.alignHor != r.alignHor || w.alignVer != r.alignVer;
  if (!differs) return 0;
  // Only the styles that were changed go onto existing text.
  w.font.fontStyleMask = w.font.fontStyle ^ r.font.fontStyle;
  return 1;
}

int ApplyFontPage() {
  DrawFontSection& w = GetSettingsWorkingCopy()->font;
  // A copy takes the joined alignment, so the working copy keeps its two separate fields.
  FontSpec font = w.font;
  font.fontAlign = w.alignHor | w.alignVer;
  SetDefaultFontSpec(&font);
  return 0;
}

int SettingsAffectSketch() {
  // Every test runs: FontChanged also settles the working style mask.
  int std = StdLengthChanged(), chem = ChemicalDrawingChanged(), line = LineFillChanged(), font = FontChanged();
  return std || chem || line || font || IsSequenceFormatEdited() ? 1 : 0;
}

// Answers 0 without a Yes or without window data. With window data it answers 1 even if there is
// no sketch to lay out.
int ApplySequenceLayout(int answer) {
  if (answer != 1) return 0;
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr) return 0;
  if (d->sketch != nullptr) ApplySequenceFormat(d->sketch, 0, WorkingSequenceFormat());
  UnlockSketchWindowData();
  return 1;
}
