// The Form Defaults dialog: five pages over a working copy of the form
// defaults that holds its own copies of the header and footer texts. The
// form defaults in memory change on OK, Save As and Read; Save writes the
// working copy to the current file only.
#include "base/settings/settings_dialogs.h"

#include "base/database/connection_dialogs.h"
#include "base/database/new_database.h"
#include "base/database/object_manager.h"
#include "base/definition/definition_text.h"
#include "base/definition/edit_definition.h"
#include "base/definition/vocabulary.h"
#include "base/print/form_print.h"
#include "base/print/header_footer.h"
#include "base/print/page_layout.h"
#include "base/print/page_view.h"
#include "base/settings/settings_records.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "platform/win_types.h"
#include "base/triggers/base_event_state.h"
#include "base/search/import_export.h"
#include "base/search/sort_dialog.h"
#include "base/database/field_choice.h"
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "base/settings/apply_settings.h"
#include "base/settings/dialog_values.h"
#include "base/settings/pen_tables.h"
#include "base/settings/popup_lists.h"
#include "base/settings/settings_files.h"
#include "base/settings/settings_store.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_window_record.h"
#include "core/controls/dialog_controls.h"
#include "core/controls/spin_fields.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/file_dialogs.h"
#include "core/dialogs/message_boxes.h"
#include "core/dialogs/tab_pages.h"
#include "base/settings/settings_file_format.h"
#include "core/files/text_files.h"
#include "core/files/resource_strings.h"
#include "core/fontdialog/font_dialog.h"
#include "core/framework/framework_messages.h"
#include "core/menus/popup_control_calls.h"
#include "core/printing/printing.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <memory>
#include <string>

namespace {

// Runs a modal tab dialog that edits a private copy of the form defaults and moves it to memory or
// to a file on request. DoFormDefaultsDialog makes the copy, points g_work at it and opens the
// dialog; FillPage shows a page from it, and most commands write to it at once. Typed lengths are
// the exception: ValidatePage reads them when a page is left or before OK and the save buttons.
// The header and footer texts pass through a separate text set that is loaded and stored around
// each visit to their page. Each FormDefaults record owns its texts, so every copy between records
// has to duplicate or hand over those pointers.
constexpr int32_t kPageForm = 0;
constexpr int32_t kPageBorder = 1;
constexpr int32_t kPagePrint = 2;
constexpr int32_t kPageHeaderFooter = 3;
constexpr int32_t kPageChem = 4;
constexpr int32_t kPageCount = 5;
// The Header/Footer page's popups and the framework's Tab key message.
constexpr int32_t kPageFieldPopup = 29184, kPageColorPopup = 16128;
constexpr uint32_t kHeaderFooterTabKey = 1168;
// Indexed by the page numbers above, so the order has to follow them: page 3 uses 4575.
constexpr int32_t kPageTemplates[kPageCount] = {4576, 4577, 4574, 4575, 4571};

constexpr int32_t kSaveButton = 1002;
constexpr int32_t kSaveAsButton = 1003;
constexpr int32_t kReadButton = 1004;
constexpr int32_t kCfgExtension = 47;
constexpr int32_t kDocumentDir = 91;
constexpr int32_t kSaveTitle = 5695;
constexpr int32_t kOriginalFile = 5694;
constexpr int32_t kBadBondLength = 5603;
constexpr int32_t kMinBondLength = 72;  // 0.1 inch

// Form page.
constexpr int32_t kLabelAlign = 14848, kLabelColor = 15104, kLabelFont = 426;
// The popup ids here are multiples of 256, which leaves the low byte for the chosen entry:
// choosing entry 3 of popup 15360 arrives as 15363. A new popup id must keep its low byte zero.
constexpr int32_t kDataAlign = 15360, kDataColor = 15872, kTextFormat = 15616;
constexpr int32_t kDecimals = 10018, kSciNotation = 433, kDataFont = 429;
constexpr int32_t kLineWidth = 17152, kLineColor = 16896, kLineStyle = 17408;
constexpr int32_t kTextColor = 16640, kTextFont = 424;
// Border/Pattern page.
constexpr int32_t kBorderWidth = 20736, kBorderColor = 20480, kBorderStyle = 20992;
constexpr int32_t kFillColor = 17664, kFillPattern = 17920;
// Print page.
constexpr int32_t kFormsAcross = 14336, kFormsDown = 14592, kScaleToFit = 230, kPrintSetup = 243;
// Chem Display page.
constexpr int32_t kStructureDisplay = 13824, kBondLength = 323, kBondUnit = 324, kAtomFont = 333;
constexpr int32_t kQueryHighlight = 16384, kHydrogenLabels = 14080, kAtomNumbers = 13568;

// Ties a check box to what it switches. In the border and chem tables the second number is a
// setting id to be looked up with Slot; in kSideChecks it is a bit of the sides field, so that
// table must not go through ShowChecks or ToggleCheck.
struct CheckRow {
  int32_t control;
  int32_t setting;
};
constexpr CheckRow kBorderChecks[] = {{531, 1109}, {532, 1110}, {533, 1111}, {534, 1112}};
constexpr CheckRow kChemChecks[] = {{331, 1212}, {329, 1210}, {320, 1201}, {332, 1213},
                                    {330, 1211}, {321, 1202}, {327, 1208}, {328, 1209}};
// Border sides: checked = shown; the setting holds the hidden sides.
constexpr CheckRow kSideChecks[] = {{522, 1}, {520, 8}, {523, 4}, {521, 2}};

// The Print page's spins in the order they are checked, with messages.
struct LengthRow {
  int32_t control;
  int32_t setting;
  int32_t message;
};
constexpr LengthRow kPrintLengths[] = {
    {10008, 1501, 5608}, {10009, 1502, 5609}, {10010, 1503, 5610}, {10012, 1504, 5611},
    {10015, 1505, 5612}, {10016, 1506, 5613}, {10014, 1507, 5615}, {10013, 1508, 5614},
};

struct ColorRow {
  int32_t popup;
  int32_t setting;
};
// The query highlight popup also offers colours but stays out of this table: its list starts with
// "None", which moves each colour down by one entry.
constexpr ColorRow kColorPopups[] = {{kLabelColor, 1306}, {kDataColor, 1309}, {kLineColor, 1301},
                                     {kTextColor, 1304},  {kBorderColor, 1106}, {kFillColor, 1104}};

// Lives as long as the program, so lastPage brings the dialog back to the page used last. The
// working copy and the units are set anew at each opening.
struct DialogState {
  FormDefaults work{};
  int32_t lastPage = 0;
  int32_t units = 2;
};

DialogState g_state;
// Set just while DoFormDefaultsDialog runs. The public save and read functions take null as "no
// dialog open" and answer 0.
FormDefaults* g_work = nullptr;

// Gives the address of a working copy field by setting id. Callers dereference it at once, so the
// id has to name a 32-bit integer field that GetFormDefaultPtr knows.
int32_t* Slot(int32_t id) { return static_cast<int32_t*>(GetFormDefaultPtr(g_work, id)); }

void SetTitle(QELWindowRecord* d) {
  std::string title = std::string("Form Defaults - ") + GetCurrentFormDefaultsFileName();
  SetWindowTextA(d->window, title.c_str());
}

template <size_t N>
void ShowChecks(QELWindowRecord* d, const CheckRow (&rows)[N]) {
  for (const CheckRow& r : rows) CheckDlgButton(d->window, r.control, *Slot(r.setting) ? BST_CHECKED : BST_UNCHECKED);
}

// Flips the setting first and then draws the button from it, so the two agree. Any nonzero value
// becomes 0 and 0 becomes 1. False means the control is in no row, which lets the caller report
// the command as not handled.
template <size_t N>
bool ToggleCheck(QELWindowRecord* d, const CheckRow (&rows)[N], int32_t control) {
  for (const CheckRow& r : rows) {
    if (r.control != control) continue;
    int32_t* v = Slot(r.setting);
    *v = *v ? 0 : 1;
    CheckDlgButton(d->window, control, *v ? BST_CHECKED : BST_UNCHECKED);
    return true;
  }
  return false;
}

void ShowColor(QELWindowRecord* d, int32_t popup, int32_t setting) {
  QELPopupSetCurrent(d, popup, GetPenColorID(*static_cast<uint32_t*>(GetFormDefaultPtr(g_work, setting))));
}

// The value -1 stands for "Auto". Should setting the text raise EN_CHANGE, Decimals reads the same
// value back from it, so showing the number does not alter it.
void ShowDecimals(QELWindowRecord* d) {
  if (g_work->decimalPlaces == -1) {
    QELSetDlgItemText2(d, kDecimals, "Auto");
  } else {
    SetSpinLong(d, kDecimals, g_work->decimalPlaces);
  }
}

// Copies the working copy into the controls of one page and changes no setting itself. The
// Header/Footer page has no case here because ShowHeaderFooterPage fills it.
void FillPage(QELWindowRecord* d, int32_t page) {
  switch (page) {
    case kPageForm:
      QELPopupSetCurrent(d, kLabelAlign, PopupEntryOfValue(AlignmentValues(), g_work->labelAlign));
      QELPopupSetCurrent(d, kDataAlign, PopupEntryOfValue(AlignmentValues(), g_work->dataAlign));
      QELPopupSetCurrent(d, kTextFormat, PopupEntryOfValue(TextFormatValues(), g_work->dataFormat));
      ShowColor(d, kLabelColor, 1306);
      ShowColor(d, kDataColor, 1309);
      ShowColor(d, kLineColor, 1301);
      ShowColor(d, kTextColor, 1304);
      ShowDecimals(d);
      CheckDlgButton(d->window, kSciNotation, g_work->sciNotation ? BST_CHECKED : BST_UNCHECKED);
      QELPopupSetCurrent(d, kLineWidth, GetPenWidthID(g_work->lineWidth));
      QELPopupSetCurrent(d, kLineStyle, GetPenStyleID(g_work->lineStyle));
      break;
    case kPageBorder:
      for (const CheckRow& r : kSideChecks) {
        // The bits mark hidden sides, hence the reversed check: sides = 9 (1 + 8) clears boxes 522
        // and 520 and leaves 523 and 521 checked.
        CheckDlgButton(d->window, r.control, (g_work->sides & r.setting) ? BST_UNCHECKED : BST_CHECKED);
      }
      ShowChecks(d, kBorderChecks);
      QELPopupSetCurrent(d, kBorderWidth, GetPenWidthID(g_work->borderWidth));
      QELPopupSetCurrent(d, kBorderStyle, GetPenStyleID(g_work->borderStyle));
      ShowColor(d, kBorderColor, 1106);
      ShowColor(d, kFillColor, 1104);
      QELPopupSetCurrent(d, kFillPattern, PopupEntryOfValue(PatternValues(), g_work->patternStyle));
      break;
    case kPagePrint: {
      // Entry 1 is "auto" and is stored as 0, so the entry is the stored number plus one: 3 forms
      // across selects entry 4, which reads "3".
      QELPopupSetCurrent(d, kFormsAcross, g_work->printHorz + 1);
      QELPopupSetCurrent(d, kFormsDown, g_work->printVert + 1);
      CheckDlgButton(d->window, kScaleToFit, g_work->enlargeToFit ? BST_CHECKED : BST_UNCHECKED);
      // One spin step is half a centimetre or a quarter of an inch, depending on the unit the
      // lengths are shown in.
      double increment = g_state.units == 1 ? 0.5 : 0.25;
      for (const LengthRow& r : kPrintLengths) {
        QELSpinSetIncrementValue(d, r.control, 2, &increment);
        ShowSpinLengthInRulerUnits(d, r.control, 0, *Slot(r.setting), g_state.units);
      }
      break;
    }
    case kPageChem: {
      QELPopupSetCurrent(d, kStructureDisplay, PopupEntryOfValue(StructureDisplayValues(), g_work->bondScale));
      ShowLengthInRulerUnits(d, kBondLength, kBondUnit, g_work->bondLen, g_state.units);
      // With the value 3, "As Drawn", the bond length and atom font cannot be edited. ValidatePage
      // relies on this disabled state to leave the length alone.
      bool scaled = g_work->bondScale != 3;
      QELToggleControl(d, kBondLength, scaled);
      QELToggleControl(d, kAtomFont, scaled);
      ShowChecks(d, kChemChecks);
      // Entry 1 is "None", so a colour sits one below its place in the plain colour list: colour
      // entry 3 is selected as 4.
      QELPopupSetCurrent(d, kQueryHighlight, g_work->showQueryHilite ? GetPenColorID(g_work->queryHilite) + 1 : 1);
      QELPopupSetCurrent(d, kHydrogenLabels, PopupEntryOfValue(HydrogenLabelValues(), g_work->hydrogenLabel));
      QELPopupSetCurrent(d, kAtomNumbers, g_work->atomNumbers + 1);
      break;
    }
    default:
      break;
  }
}

// 1 when the page may be left.
int ValidatePage(QELWindowRecord* d, int32_t page) {
  // Just the Print and Chem Display pages hold lengths that are read here; the other pages pass.
  // The first unreadable field ends the check with its own message, and the rows before it have by
  // then been stored in the working copy.
  if (page == kPagePrint) {
    for (const LengthRow& r : kPrintLengths) {
      int32_t stored = 0;
      if (!ReadSpinLengthInRulerUnits(d, r.control, g_state.units, &stored)) {
        QELErrorWindow(d, r.message, nullptr, nullptr);
        return 0;
      }
      *Slot(r.setting) = stored;
    }
  } else if (page == kPageChem && IsWindowEnabled(GetDlgItem(d->window, kBondLength))) {
    // Reached when the bond length field is enabled; a disabled one is neither checked nor stored.
    // The length must be greater than 72 stored units: 0.11 inch becomes 79 and passes.
    int32_t stored = 0;
    if (!ReadLengthInRulerUnits(d, kBondLength, g_state.units, &stored) || stored <= kMinBondLength) {
      QELErrorWindow(d, kBadBondLength, nullptr, nullptr);
      return 0;
    }
    g_work->bondLen = stored;
  }
  return 1;
}

// Edits one font setting through the font dialog. The record changes just when the dialog answers
// 1, and alignment is passed in but not read back.
void FontDialog(QELWindowRecord* d, int32_t setting, int32_t alignment) {
  FormFont* font = static_cast<FormFont*>(GetFormDefaultPtr(g_work, setting));
  QELFontDlgInfo info{};
  std::snprintf(info.face, sizeof info.face, "%s", font->face);
  info.size = font->size;
  info.style = static_cast<uint32_t>(font->style);
  info.mask = static_cast<uint32_t>(font->styleMask);
  // Drops the low four bits of the stored alignment: 0x110 is passed as 0x11 and 0x240 as 0x24.
  // Fonts without an alignment setting pass 0.
  info.align = static_cast<uint32_t>((alignment >> 4) & 0xFF);
  if (QELSelectFontDialog(d, &info, kQELFontGroupAll) != 1) return;
  // Starting from the old font keeps whatever fields of the record the dialog does not return.
  FormFont chosen = *font;
  // A face longer than the record holds is cut at its size.
  std::memset(chosen.face, 0, sizeof chosen.face);
  // At most size - 1 bytes go over a zeroed array, so the name stays terminated even when it is
  // cut.
  std::memcpy(chosen.face, info.face, strnlen(info.face, sizeof chosen.face - 1));
  chosen.size = info.size;
  chosen.style = static_cast<int32_t>(info.style);
  chosen.styleMask = static_cast<int32_t>(info.mask);
  *font = chosen;
}

// Handles both the steps and the typing in the decimals field. Steps stay between -1 and 20: one
// step down from 0 gives -1, shown as "Auto", and a further one changes nothing.
void Decimals(QELWindowRecord* d, int32_t notification) {
  if (notification == 1541) {
    if (g_work->decimalPlaces < 20) ++g_work->decimalPlaces;
  } else if (notification == 1542) {
    if (g_work->decimalPlaces >= 0) --g_work->decimalPlaces;
  } else if (notification == EN_CHANGE) {
    char text[32] = {};
    QELGetDlgItemText2(d, kDecimals, text, sizeof text);
    if (strcasecmp(text, "Auto") == 0) {
      g_work->decimalPlaces = -1;
    } else {
      // Text that does not begin with a number, an empty field included, reads as 0.
      g_work->decimalPlaces = static_cast<int32_t>(std::strtol(text, nullptr, 10));
    }
    // Leaves without redisplaying the value: rewriting the field on each keystroke would put "0"
    // into it as soon as the user emptied it.
    return;
  } else {
    return;
  }
  ShowDecimals(d);
}

// Splits a choice into popup and entry and stores its value in the working copy: 15107 is entry 3
// of popup 15104, the label colour. Answers 0 for a popup that is not in the colour table or the
// switch.
int PopupChoice(QELWindowRecord* d, int32_t id) {
  int32_t popup = id & 0xFF00;
  int32_t entry = id & 0xFF;
  for (const ColorRow& r : kColorPopups) {
    if (popup == r.popup) {
      // The answer, whether the colour changed, is not needed: the choice counts as handled even
      // when the chooser was cancelled.
      ChoosePenColorFromPopup(d, popup, entry, static_cast<uint32_t*>(GetFormDefaultPtr(g_work, r.setting)));
      return 1;
    }
  }
  QELPopupSetCurrent(d, popup, entry);
  switch (popup) {
    case kLabelAlign:
      g_work->labelAlign = PopupValueOfEntry(AlignmentValues(), entry);
      break;
    case kDataAlign:
      g_work->dataAlign = PopupValueOfEntry(AlignmentValues(), entry);
      break;
    case kTextFormat:
      g_work->dataFormat = PopupValueOfEntry(TextFormatValues(), entry);
      break;
    case kLineWidth:
      g_work->lineWidth = GetPenWidth(entry);
      break;
    case kLineStyle:
      g_work->lineStyle = GetPenStyle(entry);
      break;
    case kBorderWidth:
      g_work->borderWidth = GetPenWidth(entry);
      break;
    case kBorderStyle:
      g_work->borderStyle = GetPenStyle(entry);
      break;
    case kFillPattern:
      g_work->patternStyle = PopupValueOfEntry(PatternValues(), entry);
      break;
    case kFormsAcross:
      g_work->printHorz = entry - 1;
      break;
    case kFormsDown:
      g_work->printVert = entry - 1;
      break;
    case kStructureDisplay: {
      g_work->bondScale = PopupValueOfEntry(StructureDisplayValues(), entry);
      // Repeats the enabling done in FillPage, because a choice does not refill the page.
      bool scaled = g_work->bondScale != 3;
      QELToggleControl(d, kBondLength, scaled);
      QELToggleControl(d, kAtomFont, scaled);
      break;
    }
    case kQueryHighlight:
      if (entry <= 1) {
        g_work->showQueryHilite = 0;
      } else {
        g_work->showQueryHilite = 1;
        // The helper expects plain colour entries, so the "None" entry is taken off first: entry 4
        // is passed as 3. It then selects by that plain numbering, on Cancel as well, and the next
        // line puts the popup back on the shifted entry.
        ChoosePenColorFromPopup(d, popup, entry - 1, &g_work->queryHilite);
        QELPopupSetCurrent(d, popup, GetPenColorID(g_work->queryHilite) + 1);
      }
      break;
    case kHydrogenLabels:
      g_work->hydrogenLabel = PopupValueOfEntry(HydrogenLabelValues(), entry);
      break;
    case kAtomNumbers:
      g_work->atomNumbers = entry - 1;
      break;
    default:
      return 0;
  }
  return 1;
}

// Handles a command on any page but Header/Footer and answers 1 when it was meant for that page.
// Changes go into the working copy at once, which is why check boxes and popups need no reading
// when the page is left.
int PageCommand(QELWindowRecord* d, int32_t page, WPARAM wparam, LPARAM lparam) {
  int32_t id = LOWORD(wparam);
  // Tested before the page because a choice carries popup and entry in its id, not the id of a
  // control.
  if (lparam == kPopupChoiceEvent) return PopupChoice(d, id);
  int32_t notification = HIWORD(wparam);
  switch (page) {
    case kPageForm:
      if (id == kDecimals) {
        Decimals(d, notification);
        return 1;
      }
      if (id == kSciNotation) {
        g_work->sciNotation = !g_work->sciNotation;
        CheckDlgButton(d->window, id, g_work->sciNotation ? BST_CHECKED : BST_UNCHECKED);
        return 1;
      }
      if (id == kLabelFont) FontDialog(d, 1307, g_work->labelAlign);
      if (id == kDataFont) FontDialog(d, 1310, g_work->dataAlign);
      if (id == kTextFont) FontDialog(d, 1305, 0);
      return id == kLabelFont || id == kDataFont || id == kTextFont;
    case kPageBorder:
      for (const CheckRow& r : kSideChecks) {
        if (r.control != id) continue;
        // Flips the hidden bit of that side; the check mark shows the opposite of the bit.
        g_work->sides ^= r.setting;
        CheckDlgButton(d->window, id, (g_work->sides & r.setting) ? BST_UNCHECKED : BST_CHECKED);
        return 1;
      }
      return ToggleCheck(d, kBorderChecks, id) ? 1 : 0;
    case kPagePrint:
      if (id == kScaleToFit) {
        g_work->enlargeToFit = !g_work->enlargeToFit;
        CheckDlgButton(d->window, id, g_work->enlargeToFit ? BST_CHECKED : BST_UNCHECKED);
        return 1;
      }
      if (id == kPrintSetup) {
        // The printer is marked as changed just when page setup reports success. Nothing of it
        // goes into the working copy.
        if (QELPageSetup()) QELSetPrinterIsDirty(1);
        return 1;
      }
      return 0;
    case kPageChem:
      if (id == kAtomFont) {
        FontDialog(d, 1214, 0);
        return 1;
      }
      return ToggleCheck(d, kChemChecks, id) ? 1 : 0;
    default:
      return 0;
  }
}

int32_t CurrentPage(QELWindowRecord* d) { return QELGetCurrentTabPage(d); }

// Asks the tab control for the page instead of taking it as an argument, so what is filled and
// remembered is the page really shown, even if restoring the last one failed.
void SelectPage(QELWindowRecord* d) {
  int32_t page = CurrentPage(d);
  FillPage(d, page);
  g_state.lastPage = page;
  SetTitle(d);
}

// Answers 1 for OK and 0 for Cancel; the main dialog goes on with its own OK only after a 1.
int32_t InformationProc(QELEvent* e) {
  if (e->message == WM_COMMAND) {
    int32_t id = LOWORD(e->wparam);
    if (id == IDOK || id == IDCANCEL) {
      QELEndDialog(e->record, id == IDOK ? 1 : 0);
      return 1;
    }
  }
  return e->message == WM_INITDIALOG ? 1 : 0;
}

// The Header/Footer page edits a text set of its own (the print folder's
// working copy); it is given copies of the working copy's texts when the
// page shows, and they go back when the page is left or the dialog ends.
int32_t PassToHeaderFooterPage(QELEvent* e, uint32_t message) {
  // A changed copy is sent so that the caller's event keeps its own message. This lets OK or a
  // button make the page act as if its tab had been selected or left.
  QELEvent passed = *e;
  passed.message = message;
  return HeaderFooterPageProc(&passed);
}

void ShowHeaderFooterPage(QELEvent* e) {
  // The texts must be in the page's own set before it is told that it was selected; in the other
  // order it would show the previous set.
  LoadHeaderFooterWorkCopy(g_work->headerFooter);
  PassToHeaderFooterPage(e, QELM_TABSELECT);
}

// Finishes the page's edit and gives its texts to the working copy.
void TakeHeaderFooterPage(QELEvent* e) {
  // The edit has to end before the texts are stored, or what was typed last would be missing from
  // the working copy.
  PassToHeaderFooterPage(e, QELM_TABCHANGE);
  StoreHeaderFooterWorkCopy(g_work->headerFooter);
}

bool OnHeaderFooterPage(QELWindowRecord* d) { return CurrentPage(d) == kPageHeaderFooter; }

// Directs messages to the page now shown and runs the buttons common to all pages. The answer to
// QELM_TABCHANGE is special: 1 refuses the change and 0 lets it happen.
int32_t FormDefaultsDialogProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  switch (e->message) {
    case QELM_INITDIALOG:
      QELInitTabs(d, 1, kPageTemplates, 0);
      // Showing the page and marking its tab are two steps; the tab is marked just when the page
      // could be shown. Filling comes after both.
      if (g_state.lastPage != 0 && QELShowTabPage(d, g_state.lastPage)) {
        SendMessageA(GetDlgItem(d->window, kQELTabControl), kQELTabSetCurrent, static_cast<WPARAM>(g_state.lastPage), 0);
      }
      SelectPage(d);
      if (OnHeaderFooterPage(d)) ShowHeaderFooterPage(e);
      return 1;
    case QELM_TABSELECT:
      SelectPage(d);
      if (OnHeaderFooterPage(d)) ShowHeaderFooterPage(e);
      return 0;
    case QELM_TABCHANGE:
      // The page being left is still the current one here, so its texts are taken and its lengths
      // checked before the next page is filled.
      if (OnHeaderFooterPage(d)) TakeHeaderFooterPage(e);
      return ValidatePage(d, CurrentPage(d)) ? 0 : 1;
    case WM_DESTROY:
      QELCleanUpTabs(d);
      return 0;
    case WM_PAINT:
    case QELM_MOUSEDOWN:
    case QELM_DBLCLK:
    case kHeaderFooterTabKey:
      // The Header/Footer page does its own drawing, mouse and Tab key handling; on the other
      // pages these messages are reported as not handled.
      return OnHeaderFooterPage(d) ? HeaderFooterPageProc(e) : 0;
    case WM_COMMAND: {
      int32_t id = LOWORD(e->wparam);
      int32_t page = CurrentPage(d);
      bool texts = page == kPageHeaderFooter;
      // A popup choice has popup and entry in its id, so it goes past the button cases straight to
      // the page.
      if (e->lparam != kPopupChoiceEvent) {
        switch (id) {
          case IDOK:
            // The information dialog has to be confirmed first. If it is not, the main dialog
            // stays open and nothing has been taken from the page.
            if (QELDialogBox(d, kFormDefaultsInfoTemplate, InformationProc) != 1) return 1;
            if (texts) TakeHeaderFooterPage(e);
            if (ValidatePage(d, page)) {
              QELEndDialog(d, 1);
            } else if (texts) {
              ShowHeaderFooterPage(e);
            }
            return 1;
          case IDCANCEL:
            // The page's edit is ended on Cancel as well. Its texts reach the working copy, which
            // is then thrown away.
            if (texts) TakeHeaderFooterPage(e);
            QELEndDialog(d, 0);
            return 1;
          case kSaveButton:
          case kSaveAsButton:
          case kReadButton:
            // The file sees the page's texts; a read file brings its own.
            if (texts) TakeHeaderFooterPage(e);
            // Reading needs no valid page, since the file replaces the values. Saving does, so
            // that lengths typed on this page get into the file; other pages were checked when
            // they were left.
            if (id == kReadButton) {
              ReadFormDefaultsFrom(d, page, nullptr);
            } else if (ValidatePage(d, page)) {
              if (id == kSaveButton) SaveFormDefaults(d);
              else SaveFormDefaultsAs(d, nullptr);
            }
            // Starts the page again after its edit was ended above. After a read this shows the
            // texts that came from the file.
            if (texts) ShowHeaderFooterPage(e);
            return 1;
          default:
            break;
        }
      }
      if (texts) return HeaderFooterPageProc(e);
      return PageCommand(d, page, e->wparam, e->lparam);
    }
    default:
      return 0;
  }
}

// Fills the popup lists before the dialog opens. Entry order must agree with the value tables and
// the offsets used in FillPage and PopupChoice: the fourth structure entry, "Defaults (scaled)",
// stores 1, and the fifth hydrogen entry, "As Drawn", stores -1.
void SetFormDefaultsPopups(PopupLists* lists) {
  lists->Set(kLabelAlign, kAlignmentEntries);
  lists->Set(kDataAlign, kAlignmentEntries);
  lists->Set(kTextFormat, "As Is;Wrapped;Truncated;");
  for (const ColorRow& r : kColorPopups) lists->Set(r.popup, kColorEntries);
  lists->Set(kLineWidth, kWidthEntries);
  lists->Set(kBorderWidth, kWidthEntries);
  lists->Set(kLineStyle, kStyleEntries);
  lists->Set(kBorderStyle, kStyleEntries);
  lists->Set(kFillPattern, kPatternEntries);
  const char* perPage = "auto;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;";
  lists->Set(kFormsAcross, perPage);
  lists->Set(kFormsDown, perPage);
  lists->Set(kStructureDisplay, "As Drawn;As Drawn (scaled);Defaults;Defaults (scaled);");
  lists->Set(kQueryHighlight, (std::string("None;") + kColorEntries).c_str());
  lists->Set(kHydrogenLabels, "Off;All Atoms;Heteroatoms;Hetero/Terminal;As Drawn;");
  lists->Set(kAtomNumbers, "Off;On;");
}

// Replaces the form defaults in memory by the working copy, each with its
// own texts.
void WorkingCopyToFormDefaults() {
  FormDefaults* defaults = GetFormDefaults();
  if (defaults == nullptr) return;
  // The old texts go first, because the assignment below overwrites the pointers to them.
  DeleteHeaderFooterTexts(defaults->headerFooter);
  HeaderFooterEntry texts[kHeaderFooterCount] = {};
  // Duplicates are made before the assignment and put in after it. The assignment alone would
  // leave both records pointing at the same texts, and the clean-up at the end of the dialog would
  // delete those still in use by the form defaults.
  CopyHeaderFooterItems(texts, g_work->headerFooter);
  *defaults = *g_work;
  std::memcpy(defaults->headerFooter, texts, sizeof texts);
}

}  // namespace

int32_t GetLastFormDefaultsPage() { return g_state.lastPage; }
// A number outside 0 to 4 becomes 0, the Form page.
void SetLastFormDefaultsPageForTest(int32_t page) { g_state.lastPage = page >= 0 && page < kPageCount ? page : 0; }

// Writes the working copy to the current file without touching the form defaults in memory. When
// the current name equals the one in the resource text, it asks for another name through Save As,
// so that file is not overwritten here.
int SaveFormDefaults(QELWindowRecord* dialog) {
  if (g_work == nullptr) return 0;
  char original[64] = {};
  QELLoadString(kOriginalFile, original, sizeof original);
  if (std::strcmp(GetCurrentFormDefaultsFileName(), original) == 0) return SaveFormDefaultsAs(dialog, nullptr);
  return WriteFormDefaultsFile(g_work, GetCurrentFormDefaultsFileName(), GetCurrentFormDefaultsFileDir());
}

// With a null name the user is asked, and Cancel changes nothing; a given name is used without
// asking. A null dialog just skips the title.
int SaveFormDefaultsAs(QELWindowRecord* dialog, const char* name) {
  if (g_work == nullptr) return 0;
  char chosen[260] = {};
  if (name == nullptr) {
    if (!QELSaveFile(dialog, 0, kCfgExtension, kDocumentDir, chosen, kSaveTitle, -1, nullptr)) return 0;
  } else {
    std::snprintf(chosen, sizeof chosen, "%s", name);
  }
  SetCurrentFormDefaultsFile(chosen, kDocumentDir);
  int written = WriteFormDefaultsFile(g_work, chosen, kDocumentDir);
  // From here the form defaults in memory hold the new values, so a later Cancel does not take
  // them back.
  WorkingCopyToFormDefaults();
  if (dialog != nullptr) SetTitle(dialog);
  return written;
}

int ReadFormDefaultsFrom(QELWindowRecord* dialog, int32_t page, const char* name) {
  if (g_work == nullptr) return 0;
  char chosen[260] = {};
  if (name == nullptr) {
    if (!QELGetFile(dialog, kCfgExtension, kDocumentDir, chosen, 0, -1, nullptr)) return 0;
  } else {
    std::snprintf(chosen, sizeof chosen, "%s", name);
  }
  // The reader answers a file that does not open with the defaults (right
  // at start-up); here such a file must change nothing.
  FILE* probe = QELOpenAsciiFile(chosen, "r", kExtAllFiles, kDocumentDir);
  if (probe == nullptr) return 0;
  std::fclose(probe);
  // Reads into a separate record, so a file that fails part way leaves the working copy as it was.
  // Texts already read are then deleted with the failed record.
  auto fresh = std::make_unique<FormDefaults>();
  if (!ReadFormDefaultsFile(fresh.get(), chosen, kDocumentDir)) {
    DeleteHeaderFooterTexts(fresh->headerFooter);
    return 0;
  }
  SetCurrentFormDefaultsFile(chosen, kDocumentDir);
  // The working copy's old texts are deleted before their pointers are overwritten. After the
  // assignment the new texts belong to the working copy and must not be deleted through the fresh
  // record.
  DeleteHeaderFooterTexts(g_work->headerFooter);
  *g_work = *fresh;  // the working copy takes the fresh texts
  WorkingCopyToFormDefaults();
  if (dialog != nullptr) {
    // On the Header/Footer page this fills nothing; the dialog procedure reloads the texts after
    // the call.
    FillPage(dialog, page);
    SetTitle(dialog);
  }
  return 1;
}

// Answers 1 when the user confirmed with OK and 0 otherwise, including when there are no form
// defaults to edit. A null current form window is allowed; the ruler units then come from whatever
// ruler state is current, or are inches.
int32_t DoFormDefaultsDialog(QELWindowRecord* window) {
  FormDefaults* defaults = GetFormDefaults();
  if (defaults == nullptr) return 0;
  CloseZoomWindow();
  g_state.work = *defaults;
  // After the assignment these entries still point at texts owned by the form defaults, so they
  // are cleared without deleting and then filled with duplicates.
  std::memset(g_state.work.headerFooter, 0, sizeof g_state.work.headerFooter);
  CopyHeaderFooterItems(g_state.work.headerFooter, defaults->headerFooter);
  g_work = &g_state.work;
  g_state.units = 2;
  QELWindowRecord* formWindow = GetCurFormWindow();
  // Makes the current form window's rulers the current state, so that the lengths appear in the
  // units that window uses.
  FormWindowRecord* record = formWindow != nullptr ? PushFormWindow(formWindow) : nullptr;
  if (record != nullptr) PushRulerState(&record->rulers);
  if (const RulerState* ruler = CurrentRulerState()) g_state.units = ruler->units == 1 ? 1 : 2;
  int32_t result = 0;
  {
    // The block keeps the popup lists alive for the whole run of the dialog and releases them
    // right after it.
    PopupLists lists;
    SetFormDefaultsPopups(&lists);
    SetHeaderFooterPopups(&lists, kPageFieldPopup, kPageColorPopup);
    result = QELDialogBox(window, kFormDefaultsDialogTemplate, FormDefaultsDialogProc);
  }
  // Has to come before the working copy's texts are deleted, because they are duplicated from
  // there.
  if (result == 1) WorkingCopyToFormDefaults();
  if (record != nullptr) {
    // Undone in the reverse order of the pushes above.
    PopRulerState();
    PopFormWindow(record);
  }
  // Runs after OK and Cancel alike. The form defaults have texts of their own, so these belong to
  // the working copy alone.
  DeleteHeaderFooterTexts(g_work->headerFooter);
  g_work = nullptr;
  return result == 1 ? 1 : 0;
}
