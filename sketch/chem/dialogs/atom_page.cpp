/*
 * Runs the Atom and Query Atom pages, which edit one shared atom record, g.work, together with a
 * mask of the attributes that hold a usable value. CollectPageAtomAttrs merges the selected atoms
 * into the record when the Atom page starts, the fill functions show it when a tab is selected,
 * and the command handlers write each choice back and set its mask bit. The mask lives in
 * g.pageMask while a page is up and passes between pages through g.work.attrMask. On OK,
 * ApplyAtomPages copies the record to the selected atoms. Texts the code writes into fields raise
 * change notices of their own, which are told apart from the user's by g_filling and g_written.
 */
#include "sketch/chem/dialogs/atom_page.h"

#include "core/controls/combo_boxes.h"
#include "core/controls/spin_fields.h"
#include "core/dialogs/message_boxes.h"
#include "core/framework/framework_messages.h"
#include "core/menus/popup_control_calls.h"
#include "sketch/chem/dialogs/bracket_preview.h"
#include "sketch/chem/dialogs/dialog_helpers.h"
#include "sketch/chem/dialogs/periodic_table.h"
#include "sketch/tools/preview_frame.h"
#include "sketch/chem/dialogs/rgroup_dialogs.h"
#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/atom_list_text.h"
#include "sketch/chem/records/atom_label_editor.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/atom_template.h"
#include "sketch/model/obj_factory.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/view/atom_label_drawing.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/window_data_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/undo.h"
#include "sketch/tools/default_atom.h"
#include "sketch/view/window_stack.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// The popup ids have a zero low byte because a popup command carries its item number there: item 3
// of kRadicalPopup, 23552, arrives as 23555.
enum : int32_t {
  kIsotopeField = 21248,
  kChargeField = 20992,
  kRadicalPopup = 23552,
  kValenceField = 21504,
  kSymbolCombo = 20736,
  kHydrogenPopup = 21760,
  kNumberEdit = 1514,
  kNumberPosPopup = 22016,
  kValueEdit = 1505,
  kQuerySymbolCombo = 27392,
  kSubstPopup = 23808,
  kRingBondPopup = 24064,
  kRxnStereoPopup = 24832,
  kH0Box = 1540,
  kUnsatBox = 1542,
  kExactChangeBox = 1547,
  kPreviewFrame = 1512,
};
constexpr uint32_t kComboEdited = 5;
// Entry of "Periodic Table..." in a freshly loaded list; it becomes 18 once ShowSymbolEntry has
// put a symbol at 17.
constexpr int32_t kPeriodicAt = 17;
constexpr LPARAM kPopupCommand = 1192;
constexpr uint32_t kChosen = 9;
constexpr uint32_t kEditChanged = 0x300;
constexpr uint32_t kSpinChanged = 768;
// Indexed by list entry minus one, so entry 1 gives 6 and entry 4 gives 7. The order must match
// the loaded list.
constexpr int32_t kSymbolCodes[16] = {6, 274, 1, 7, 8, 9, 15, 16, 17, 35, 259, 258, 257, 270, 271, 275};
// Popup entry k stores element k - 1 of these two tables, and CountEntry searches them the other
// way, so a value must not occur twice.
constexpr int32_t kSubstCounts[9] = {0, -1, 1, 2, 3, 4, 5, 6, -2};
constexpr int32_t kRingBondCounts[6] = {0, -1, 2, 3, 4, -2};
// A list code, not an element to store: OnSymbolChoice splits it into kElemCarbon plus
// kAtomShowCarbon, and WorkingCode joins the two again.
constexpr int32_t kCarbonShown = 274;

// The Query Atom page's check boxes: control, atom flag, mask bit.
struct QueryBox {
  int32_t id;
  uint32_t flag, mask;
};
constexpr QueryBox kQueryBoxes[3] = {
    {kH0Box, kAtomH0, kAttrH0}, {kUnsatBox, kAtomUnsat, kAttrUnsat}, {kExactChangeBox, kAtomExactChange, kAttrExactChange}};

AtomPageState g{};
// True while SetText writes, because an edit control notifies its parent before the write returns.
bool g_filling = false;
// True while g.savedInvRetMarks holds a setting still to be put back. OK and Cancel reach both
// pages and a tab change may come earlier, so the first restore clears it and the later ones do
// nothing.
bool g_invRetSaved = false;
// The text the page last wrote into each spin field: the field's change
// notice for it may arrive after the write and is not the user's.
std::map<int32_t, std::string> g_written;

Sketch* ActiveSketch() { return GetWindowSketch(GetSketchWindow()); }

// Judges by the first letter alone, so a partly typed "Off" already counts.
bool Off(const char* t) { return t[0] == 'o' || t[0] == 'O' || t[0] == 'f' || t[0] == 'F'; }

// The text is recorded before the write, so that a notice arriving later can be compared with it
// in OnAtomPageCommand.
void SetText(QELWindowRecord* d, int32_t id, const std::string& t) {
  g_written[id] = t;
  g_filling = true;
  SetDlgItemTextA(d->window, id, t.c_str());
  g_filling = false;
}

// Reads at most 63 characters; longer text is cut.
std::string Text(QELWindowRecord* d, int32_t id) {
  char t[64] = {};
  GetDlgItemTextA(d->window, id, t, sizeof t);
  return t;
}

// Disabling also blanks the fields, while enabling leaves their text alone. Callers that want
// values shown must write them afterwards.
void EnableSpins(QELWindowRecord* d, bool on) {
  for (int32_t id : {kIsotopeField, kRadicalPopup, kChargeField, kValenceField}) {
    if (!on) SetText(d, id, "");
    EnableDlgControl(d, id, on);
  }
}

// The list and R-group codes are tested first because the last branch takes whatever positive code
// remains as an atomic number. Zero and the -1 of a mixed selection give an empty text.
std::string SymbolText(const SkAtom& a) {
  char t[64] = {};
  if (a.element == kElemList || a.element == kElemNotList)
    FormatAtomList(&a, t, sizeof t);
  else if (a.element == kElemRGroup)
    FormatRGroupList(&a, t, sizeof t);
  else if (a.element > 0)
    AtomicNumberToSymbol(a.element, t);
  return t;
}

// Zero for mixed elements makes the isotope field hold the mass difference itself instead of a
// mass.
int32_t Nominal() { return g.mixedElements ? 0 : GetElementNominalMass(g.work.element > 0 ? g.work.element : 0); }

// The limits come first, since setting them also yields the nominal mass the text is built from.
void RenewIsotope(QELWindowRecord* d) {
  int32_t f = SetIsotopeLimits(d, g.work.element, &g.isoMin, &g.isoMax);
  SetText(d, kIsotopeField, FormatIsotopeText(g.work.msdif, f, g.mixedElements));
}

// A symbol put into the list: it takes entry 17 and "Periodic Table..."
// moves to 18, where the loaded list holds an empty entry.
void ShowSymbolEntry(QELWindowRecord* d, int32_t combo, const std::string& text, int32_t code) {
  if (text.empty()) return;
  g.entry17Text = text;
  g.entry17Code = code;
  g.periodicEntry = kPeriodicAt + 1;
  QELComboBoxReplaceItem(d, combo, kPeriodicAt, text.c_str());
  QELComboBoxReplaceItem(d, combo, kPeriodicAt + 1, "Periodic Table...");
}

// Loading discards the replaced entries, so the remembered symbol is put back at 17. The empty
// string added at the end supplies the entry that "Periodic Table..." moves into. Both pages share
// the remembered symbol, so one chosen on either shows up in the other's list.
void LoadSymbolList(QELWindowRecord* d, int32_t combo) {
  QELComboBoxClearList(d, combo);
  QELComboBoxLoadList(d, combo, combo);
  QELComboBoxAddString(d, combo, "");
  if (g.periodicEntry == kPeriodicAt + 1) {
    QELComboBoxReplaceItem(d, combo, kPeriodicAt, g.entry17Text.c_str());
    QELComboBoxReplaceItem(d, combo, kPeriodicAt + 1, "Periodic Table...");
  }
}

// The symbol a page shows: the alias when the aliases agree, else the
// list, R-group or element symbol when the elements agree, else nothing.
std::string ShownSymbol(bool* alias) {
  *alias = false;
  char t[64] = {};
  if ((g.pageMask & kAttrAlias) && SkGetAtomRecAlias(&g.work, t, sizeof t) == 1) {
    *alias = true;
    return t;
  }
  // A negative element is the mark of a mixed selection, so its bit is withdrawn before the symbol
  // is formed.
  if ((g.pageMask & kAttrElement) && g.work.element < 0) g.pageMask &= ~kAttrElement;
  return (g.pageMask & kAttrElement) ? SymbolText(g.work) : std::string();
}

int32_t WorkingCode() {
  if (g.work.element == kElemCarbon && (g.work.flags & kAtomShowCarbon)) return kCarbonShown;
  return g.work.element;
}

// An attribute without its mask bit is shown blank, which tells the user that the selected atoms
// differ in it.
void FillAtomPage(QELWindowRecord* d) {
  bool alias = false;
  std::string symbol = ShownSymbol(&alias);
  const SkAtom& a = g.work;
  uint32_t m = g.pageMask;
  if (!alias && !symbol.empty()) ShowSymbolEntry(d, kSymbolCombo, symbol, WorkingCode());
  QELComboBoxSetText(d, kSymbolCombo, symbol.c_str());
  // This must precede the field writes below, because disabling the spins blanks them. With
  // neither an alias nor an agreed element their state is left as it was.
  if (alias || (m & kAttrElement)) EnableSpins(d, !alias);
  if (m & kAttrElement) {
    EnableDlgControl(d, kIsotopeField, true);
    int32_t f = SetIsotopeLimits(d, a.element, &g.isoMin, &g.isoMax);
    SetText(d, kIsotopeField, (m & kAttrMassDiff) ? FormatIsotopeText(a.msdif, f, g.mixedElements) : "");
  } else {
    SetText(d, kIsotopeField, "");
    EnableDlgControl(d, kIsotopeField, false);
  }
  char t[32];
  std::snprintf(t, sizeof t, "%d", a.chg);
  SetText(d, kChargeField, (m & kAttrCharge) ? t : "");
  // Popup entries count from 1, so radical value 0 is entry 1; OnAtomPageCommand subtracts the 1
  // again.
  if (m & kAttrRadical) QELPopupSetCurrent(d, kRadicalPopup, a.rad + 1);
  SetText(d, kValenceField, (m & kAttrValence) ? FormatValenceText(a.valence) : "");
  std::snprintf(t, sizeof t, "%d", a.number);
  SetText(d, kNumberEdit, (m & kAttrNumber) ? t : "");
  char value[80] = {};
  // The value text sits behind a global memory handle and can be read only between lock and
  // unlock. It is copied out first, cut to 79 characters.
  if (a.value)
    if (char* p = static_cast<char*>(QELGlobalLock(a.value))) {
      std::snprintf(value, sizeof value, "%s", p);
      QELGlobalUnlock(a.value);
    }
  SetText(d, kValueEdit, value);
  // Entry 1 means the number is hidden, and position p is entry p + 2, so position 0 is entry 2.
  if ((m & kAttrNumberPos) && (m & kAttrShowNumber))
    QELPopupSetCurrent(d, kNumberPosPopup,
                       (a.flags & kAtomShowNumber) ? SkAtomField(a.displayInfo, kAtomShiftNumberPos, 0xF) + 2 : 1);
  // Agreement 0 means no atom shows hydrogens, 1 that all do, and 2 that they differ. Differing
  // atoms, or differing positions, select entry 0.
  if (g.hydrogenAgreement == 0)
    QELPopupSetCurrent(d, kHydrogenPopup, 1);
  else if (g.hydrogenAgreement == 1 && (m & kAttrHPosAgree))
    QELPopupSetCurrent(d, kHydrogenPopup, SkAtomField(a.flags, kAtomShiftHPos, 0xF) + 2);
  else
    QELPopupSetCurrent(d, kHydrogenPopup, 0);
}

// A choice in a symbol list: the element code of the entry, running the
// periodic table for "Periodic Table...", "List..." and "Not List..." and
// the R-group dialog for "Rgroup...". A dialog's answer is shown in entry
// 17 and selected; a cancelled dialog answers the working element
// unchanged (0 while the elements are mixed).
int32_t ChooseSymbolEntry(QELWindowRecord* d, int32_t entry, int32_t combo) {
  int32_t c = 0;
  // This test comes first because the periodic entry may itself be 17. Once it has moved to 18,
  // entry 17 answers the remembered code without a dialog. The table opens on the working element,
  // or on carbon when there is none.
  if (entry == g.periodicEntry)
    c = WorkingCode() > 0 ? WorkingCode() : kElemCarbon;
  else if (entry == kPeriodicAt && g.periodicEntry == kPeriodicAt + 1)
    return g.entry17Code;
  else
    c = SymbolEntryElement(entry);
  if (c <= 0) return 0;
  bool periodic = entry == g.periodicEntry;
  int32_t answer = c;
  if (periodic) {
    // The dialog is given a plain element, so the code for a shown carbon is turned into carbon
    // first.
    answer = RunPeriodicTableDialog(d, &g.work, c == kCarbonShown ? kElemCarbon : c);
  } else if (c == kElemList || c == kElemNotList) {
    answer = RunPeriodicTableDialog(d, &g.work, c);
  } else if (c == kElemRGroup) {
    answer = RunRGroupAtomDialog(d, &g.work) > 0 ? kElemRGroup : 0;
  } else {
    return c;
  }
  if (answer <= 0) return g.work.element < 0 ? 0 : WorkingCode();
  // The copy takes the new code just to form the entry's text; g.work.element itself is changed by
  // OnSymbolChoice.
  SkAtom shown = g.work;
  shown.element = answer;
  ShowSymbolEntry(d, combo, SymbolText(shown), answer);
  QELComboBoxSetCurrent(d, combo, kPeriodicAt);
  return answer;
}

// Past the first choice or typed symbol the selection no longer counts as
// mixed: its mass difference starts from nothing.
void EndMixedElements() {
  // The mask must already hold the new choice: without an element or alias bit the selection still
  // counts as mixed.
  if (!g.mixedElements || !(g.pageMask & (kAttrElement | kAttrAlias))) return;
  g.work.msdif = 0;
  g.mixedElements = false;
}

// Stores a list choice in the working record. An answer below 1 means nothing usable was chosen,
// and the Atom page then withdraws the element so that OK leaves the atoms' elements alone.
void OnSymbolChoice(QELWindowRecord* d, int32_t entry, bool query) {
  int32_t combo = query ? kQuerySymbolCombo : kSymbolCombo;
  int32_t c = ChooseSymbolEntry(d, entry, combo);
  if (c < 1) {
    if (!query) g.pageMask &= ~kAttrElement;
    return;
  }
  if (c == kCarbonShown) {
    g.work.element = kElemCarbon;
    g.work.flags |= kAtomShowCarbon;
  } else {
    g.work.element = c;
    // Plain carbon must drop the flag, or WorkingCode would report it as the shown carbon. Other
    // elements may keep it, since WorkingCode looks at it for carbon alone.
    if (c == kElemCarbon) g.work.flags &= ~kAtomShowCarbon;
  }
  // The alias belonged to the old label and the mass difference to the old element, so neither may
  // carry over.
  SkClearAtomAlias(&g.work);
  g.work.msdif = 0;
  g.mixedElements = false;
  // OnSymbolEdited falls back to this element when later typed text is not a symbol.
  g.savedElement = g.work.element;
  g.pageMask |= kAttrElement;
  if (!query) {
    EnableSpins(d, true);
    RenewIsotope(d);
  }
}

// Text typed into a symbol box: a symbol sets the element, anything else
// becomes the alias, and an empty box forgets both (on the Query Atom page
// only the element).
void OnSymbolEdited(QELWindowRecord* d, bool query) {
  int32_t combo = query ? kQuerySymbolCombo : kSymbolCombo;
  std::string t = Text(d, combo);
  // An answer of 1 or more means the text was recognised as a symbol; anything lower leaves it to
  // be treated as an alias or as an empty box.
  int32_t answer = ParseAtomSymbol(t.c_str(), &g.work);
  if (answer < 1) {
    if (t.empty()) {
      g.pageMask &= ~kAttrElement;
      if (!query) {
        g.pageMask &= ~kAttrAlias;
        SkClearAtomAlias(&g.work);
      }
    } else {
      char current[64] = {};
      SkGetAtomRecAlias(&g.work, current, sizeof current);
      // Text equal to the present alias changes nothing, so the mask is not touched for it.
      if (t != current) {
        SkSetAtomRecAlias(&g.work, t.c_str());
        // The Query Atom page sets the element bit as well; ApplyAtomPages removes it again while
        // an alias is present, so the alias wins.
        g.pageMask |= query ? (kAttrAlias | kAttrElement) : kAttrAlias;
      }
    }
  } else {
    g.pageMask |= kAttrElement;
  }
  if (!query) {
    if (answer < 1) {
      EnableSpins(d, false);
      // An alias keeps the last chosen element beneath it, whatever was typed in between.
      g.work.element = g.savedElement;
    } else {
      SkClearAtomAlias(&g.work);
      RenewIsotope(d);
      EnableSpins(d, true);
    }
  } else if (answer >= 1) {
    SkClearAtomAlias(&g.work);
  }
  // Comes last because EndMixedElements tests the mask bits set above.
  EndMixedElements();
}

// Hands the typed or spun text to StepIsotope and stores its answer. An empty shown text means the
// field already reads correctly. The stepping state must survive between notices, so it is kept in
// g.
void OnIsotope(QELWindowRecord* d) {
  std::string t = Text(d, kIsotopeField);
  IsotopeStep s = StepIsotope(t.c_str(), Nominal(), g.isoMin, g.isoMax, g.work.msdif, g.stepping);
  g.work.msdif = static_cast<int8_t>(s.msdif);
  g.stepping = s.stepping;
  if (!s.shown.empty()) SetText(d, kIsotopeField, s.shown);
  g.pageMask |= kAttrMassDiff;
}

// Stored 0 means no valence is set, so a real valence of zero is stored as 15. FormatValenceText
// turns both back into text.
void OnValence(QELWindowRecord* d) {
  std::string t = Text(d, kValenceField);
  if (Off(t.c_str())) {
    SetText(d, kValenceField, "Off");
    g.work.valence = 0;
  } else if (!t.empty()) {
    int v = std::atoi(t.c_str());
    if (v >= 0) {
      g.work.flags |= kAtomShowValence;
      // The first step up from "Off" arrives as 1 but has to stop at zero: the field is rewritten
      // to "0" and 15 is stored. The next step arrives as 1 with 15 stored, and is kept as 1.
      if (v == 1 && g.work.valence == 0) {
        SetText(d, kValenceField, "0");
        v = 15;
      }
      g.work.valence = static_cast<uint8_t>(v == 0 || v > 15 ? 15 : v);
    } else {
      g.work.valence = static_cast<uint8_t>(v);
    }
  }
  g.pageMask |= kAttrValence;
}

// Answers true when the command was taken as an edit; PageProc then marks the pages changed,
// stores the mask and redraws the preview.
bool OnAtomPageCommand(QELWindowRecord* d, uint32_t id, uint32_t code, LPARAM lparam) {
  SkAtom& a = g.work;
  // Popup commands are known by lparam, with the control in the high byte of the id and the item
  // in the low one. They are handled before the g_filling test and need no comparison of texts.
  if (lparam == kPopupCommand) {
    int32_t item = static_cast<int32_t>(id & 0xFFu);
    switch (id & 0xFF00u) {
      case kRadicalPopup:
        a.rad = static_cast<uint8_t>(item - 1);
        g.pageMask |= kAttrRadical;
        return true;
      case kHydrogenPopup:
        // Item 1 hides the hydrogens; item 2 and up set both show bits and store position item -
        // 2, the reverse of the fill.
        SkAtomSetField(&a.flags, kAtomShiftHShow, 3, item <= 1 ? 0 : 3);
        SkAtomSetField(&a.flags, kAtomShiftHPos, 0xF, item <= 1 ? 0 : static_cast<uint32_t>(item - 2));
        g.pageMask |= kAttrHPosAgree | kAttrHydrogens;
        return true;
      case kNumberPosPopup:
        if (item <= 1) {
          a.flags &= ~kAtomShowNumber;
        } else {
          a.flags |= kAtomShowNumber;
          SkAtomSetField(&a.displayInfo, kAtomShiftNumberPos, 0xF, item == 2 ? 0 : static_cast<uint32_t>(item - 2));
        }
        g.pageMask |= kAttrNumberPos | kAttrShowNumber;
        return true;
      default:
        return false;
    }
  }
  if (g_filling) return false;
  if (code == kSpinChanged) {
    // A spin notice whose text equals the last one written comes from SetText and is dropped. The
    // record is erased either way, so each write excuses one notice at most, and a user who later
    // returns to the same value is heard.
    auto w = g_written.find(static_cast<int32_t>(id));
    bool own = w != g_written.end() && w->second == Text(d, static_cast<int32_t>(id));
    if (w != g_written.end()) g_written.erase(w);
    if (own) return false;
  }
  switch (id) {
    case kSymbolCombo:
      if (code == kComboEdited) {
        OnSymbolEdited(d, false);
        return true;
      }
      if (code != kChosen) return false;
      OnSymbolChoice(d, QELComboBoxGetCurrent(d, kSymbolCombo), false);
      // A successful choice has already ended the mixed state, so this matters after a cancelled
      // one, when an alias bit may still be set.
      EndMixedElements();
      return true;
    case kIsotopeField:
      if (code != kSpinChanged) return false;
      OnIsotope(d);
      return true;
    case kChargeField:
      if (code != kSpinChanged) return false;
      // "Off" or an empty field gives 0 here, because atoi stops at the first character that is no
      // number.
      a.chg = static_cast<int8_t>(std::atoi(Text(d, kChargeField).c_str()));
      g.pageMask |= kAttrCharge;
      return true;
    case kValenceField:
      if (code != kSpinChanged) return false;
      OnValence(d);
      return true;
    case kNumberEdit:
      if (code != kEditChanged) return false;
      ValidateAtomNumber(d);
      return true;
    case kValueEdit: {
      if (code != kEditChanged) return false;
      std::string v = Text(d, kValueEdit);
      SkSetAtomRecValueText(&a, v.empty() ? nullptr : v.c_str());
      g.pageMask |= kAttrValueText;
      return true;
    }
    default:
      return false;
  }
}

bool OnQueryPageCommand(QELWindowRecord* d, uint32_t id, uint32_t code, LPARAM lparam) {
  SkAtom& a = g.work;
  if (lparam == kPopupCommand) {
    int32_t item = static_cast<int32_t>(id & 0xFFu);
    switch (id & 0xFF00u) {
      case kRxnStereoPopup:
        // Item 0 would become -1 and fill both bits of the field, so it is refused.
        if (item < 1) return false;
        SkAtomSetField(&a.flags, kAtomShiftRxnStereo, 3, static_cast<uint32_t>(item - 1));
        g.pageMask |= kAttrRxnStereo;
        return true;
      case kSubstPopup:
        // Keeps the index inside the table; item 3 stores kSubstCounts[2], which is 1.
        if (item < 1 || item > 9) return false;
        a.substcount = static_cast<int8_t>(kSubstCounts[item - 1]);
        g.pageMask |= kAttrSubstCount;
        return true;
      case kRingBondPopup:
        if (item < 1 || item > 6) return false;
        a.rbcount = static_cast<int8_t>(kRingBondCounts[item - 1]);
        g.pageMask |= kAttrRingBonds;
        return true;
      default:
        return false;
    }
  }
  for (const QueryBox& b : kQueryBoxes) {
    if (static_cast<int32_t>(id) != b.id || code != BN_CLICKED) continue;
    bool on = IsDlgButtonChecked(d->window, b.id) != BST_CHECKED;  // indeterminate becomes checked
    // The page sets the new state itself from the one read above, so the boxes must not toggle on
    // their own.
    CheckDlgButton(d->window, b.id, on ? BST_CHECKED : BST_UNCHECKED);
    a.flags = on ? (a.flags | b.flag) : (a.flags & ~b.flag);
    g.pageMask |= b.mask;
    return true;
  }
  if (id == kQuerySymbolCombo && code == kComboEdited && !g_filling) {
    OnSymbolEdited(d, true);
    return true;
  }
  if (id == kQuerySymbolCombo && code == kChosen && !g_filling) {
    OnSymbolChoice(d, QELComboBoxGetCurrent(d, kQuerySymbolCombo), true);
    return true;
  }
  return false;
}

// The popup entry (1-based) holding a value of a query count table.
int32_t CountEntry(const int32_t* table, int32_t n, int32_t value) {
  // Value 3 stands fifth in kSubstCounts and gives entry 5. A value outside the table gives 0, the
  // same entry used for atoms that disagree.
  for (int32_t k = 0; k < n; ++k)
    if (table[k] == value) return k + 1;
  return 0;
}

// Uses the same record and symbol rules as FillAtomPage. Attributes that differ show as
// indeterminate boxes or popup entry 0, so they stay distinct from a flag that is off.
void FillQueryAtomPage(QELWindowRecord* d) {
  bool alias = false;
  std::string symbol = ShownSymbol(&alias);
  uint32_t m = g.pageMask;
  if (!alias && !symbol.empty()) ShowSymbolEntry(d, kQuerySymbolCombo, symbol, WorkingCode());
  QELComboBoxSetText(d, kQuerySymbolCombo, symbol.c_str());
  for (const QueryBox& b : kQueryBoxes)
    CheckDlgButton(d->window, b.id,
                   !(m & b.mask) ? BST_INDETERMINATE : (g.work.flags & b.flag) ? BST_CHECKED : BST_UNCHECKED);
  QELPopupSetCurrent(d, kSubstPopup, (m & kAttrSubstCount) ? CountEntry(kSubstCounts, 9, g.work.substcount) : 0);
  QELPopupSetCurrent(d, kRingBondPopup, (m & kAttrRingBonds) ? CountEntry(kRingBondCounts, 6, g.work.rbcount) : 0);
  QELPopupSetCurrent(d, kRxnStereoPopup,
                     (m & kAttrRxnStereo) ? static_cast<int32_t>(SkAtomField(g.work.flags, kAtomShiftRxnStereo, 3)) + 1 : 0);
}

// The Query Atom page shows inversion and retention marks while it is up.
void RestoreInvRetMarks() {
  if (!g_invRetSaved) return;
  SetWindowShowInvRetMarks(g.savedInvRetMarks);
  g_invRetSaved = false;
}

// Charge and valence within their limits when their fields are enabled.
int CheckAtomPageLimits(QELWindowRecord* d) {
  // Disabled, empty and "Off" fields pass unchecked. A charge of 16 brings up the message with -15
  // and 15, puts the focus on the field and returns 0, which PageProc passes on as its answer to
  // the tab change.
  struct Limit {
    int32_t id, low, high;
  } limits[2] = {{kChargeField, -15, 15}, {kValenceField, -1, 15}};
  for (const Limit& l : limits) {
    HWND h = GetDlgItem(d->window, l.id);
    if (!h || !IsWindowEnabled(h)) continue;
    std::string t = Text(d, l.id);
    if (t.empty() || Off(t.c_str())) continue;
    int v = std::atoi(t.c_str());
    if (v >= l.low && v <= l.high) continue;
    char lo[16], hi[16];
    std::snprintf(lo, sizeof lo, "%d", l.low);
    std::snprintf(hi, sizeof hi, "%d", l.high);
    QELErrorWindow(d, 1015, lo, hi);
    SetFocus(h);
    return 0;
  }
  return 1;
}

// Serves both pages; own is the symbol list that tells whether this page's controls exist in the
// window. Tab and command messages that arrive without it are answered without touching any
// control.
int32_t PageProc(QELEvent* ev, bool query) {
  if (!ev || !ev->record) return 0;
  QELWindowRecord* d = ev->record;
  int32_t own = query ? kQuerySymbolCombo : kSymbolCombo;
  switch (ev->message) {
    case QELM_INITDIALOG:
      if (!query) {
        g.periodicEntry = kPeriodicAt;
        // The Atom page alone collects the selection, and the Query Atom page works on the same
        // record, so the Atom page has to be initialised before either is filled.
        CollectPageAtomAttrs();
      } else {
        g.savedInvRetMarks = GetWindowShowInvRetMarks();
        g_invRetSaved = true;
      }
      return 0;
    case QELM_TABSELECT:
      if (!GetDlgItem(d->window, own)) return 1;
      // Picks up the mask the other page left at its tab change.
      g.pageMask = g.work.attrMask;
      LoadSymbolList(d, own);
      if (query) {
        SetWindowShowInvRetMarks(1);
        FillQueryAtomPage(d);
      } else {
        FillAtomPage(d);
      }
      g.changed = false;
      DrawPreviewWhenFramePaints(d, kPreviewFrame, [](QELWindowRecord* page) { DrawAtomPreview(nullptr, page); });
      return 1;
    case QELM_TABCHANGE:
      if (!GetDlgItem(d->window, own)) return 1;
      if (query) {
        // An emptied symbol box means the user wants no element applied.
        if ((g.pageMask & kAttrElement) && Text(d, own).empty()) g.pageMask &= ~kAttrElement;
        g.work.attrMask = g.pageMask;
        RestoreInvRetMarks();
        return 1;
      }
      // Returning 0 refuses the change of tab. The focus goes to the number field with its whole
      // text selected, ready for retyping.
      if (g.numberInvalid) {
        QELErrorWindow(d, kMsgAtomNumber, nullptr, nullptr);
        if (HWND h = GetDlgItem(d->window, kNumberEdit)) {
          SetFocus(h);
          SendMessageA(h, EM_SETSEL, 0, -1);
        }
        return 0;
      }
      g.work.attrMask = g.pageMask;
      return CheckAtomPageLimits(d);
    case WM_COMMAND: {
      uint32_t id = LOWORD(ev->wparam), code = HIWORD(ev->wparam);
      if (id == IDOK && ev->lparam == 0) {
        RestoreInvRetMarks();
        // Both pages see OK: the first applies.
        if (g.changed) {
          ApplyAtomPages(1);
          g.changed = false;
          HideReactionLabels();
          // With elements that still differ there is no single symbol to remember as the last
          // label.
          if (g.work.attrMask & kAttrElement) {
            std::string label = SymbolText(g.work);
            if (!label.empty()) SetLastLabelText(label.c_str());
          }
        }
        return 0;
      }
      if (id == IDCANCEL && ev->lparam == 0) {
        RestoreInvRetMarks();
        return 0;
      }
      if (!GetDlgItem(d->window, own)) return 0;
      bool handled = query ? OnQueryPageCommand(d, id, code, ev->lparam) : OnAtomPageCommand(d, id, code, ev->lparam);
      if (handled) {
        g.changed = true;
        // Kept in step after each command, because OK may come without a tab change and
        // ApplyAtomPages reads this mask.
        g.work.attrMask = g.pageMask;
        DrawAtomPreview(nullptr, d);
      }
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace

// Turns the field's number into a mass difference, the text to show (empty to leave the field
// alone) and the next stepping state. Difference 0 means "Off" and -19 the nominal mass stated
// outright. With nominal mass 12, stepping up from "Off" arrives as 13 but shows 12 and stores
// -19; the next 13 stores 1. Stepping down again gives 12 with -19, then "Off".
IsotopeStep StepIsotope(const char* text, int32_t f, int32_t mn, int32_t mx, int32_t prev, bool stepping) {
  const char* t = text ? text : "";
  if (!t[0]) return {0, "", stepping};
  if (Off(t)) return {0, "Off", stepping};
  char* end = nullptr;
  long e = std::strtol(t, &end, 10);
  std::string nominal = std::to_string(f);
  // Outside the limits the stored difference is clamped and the text left as it is: 30 with
  // nominal mass 12 and maximum 24 stores 12.
  if (e > mx) return {mx - f, "", stepping};
  if (e < mn) return {mn - f, "", stepping};
  // Reached from one above, the nominal mass is kept as a stop of its own. From any other
  // difference it turns into "Off".
  if (e == f) return prev == 1 ? IsotopeStep{-19, nominal, true} : IsotopeStep{0, "Off", stepping};
  if (e > f) {
    // Once stepped down onto the nominal mass, a higher number is still
    // stored as its difference from it.
    if (e == f + 1 && prev == 0 && !stepping) return {-19, nominal, false};
    return {static_cast<int32_t>(e) - f, "", false};
  }
  // The step below the stated nominal mass is "Off", whatever lower number the field holds.
  if (prev == -19) return {0, "Off", false};
  // From "Off", a number two below the nominal mass counts as one below: with 12, a 10 stores -1.
  // The corrected number is written back only while stepping.
  long m = e == f - 2 && prev == 0 ? f - 1 : e;
  return {static_cast<int32_t>(m) - f, stepping ? std::to_string(m) : std::string(), false};
}

// The reverse of StepIsotope: with nominal mass 12, difference 1 reads "13", -19 reads "12" and 0
// reads "Off". For mixed elements the bare difference is shown.
std::string FormatIsotopeText(int32_t msdif, int32_t f, bool mixed) {
  if (mixed) return std::to_string(msdif);
  if (msdif == -19) return std::to_string(f);
  if (msdif == 0) return "Off";
  return std::to_string(f + msdif);
}

std::string FormatValenceText(int32_t v) {
  if (v == 0) return "Off";
  if (v == 15) return "0";
  return std::to_string(v);
}

// Returns the nominal mass, or 0 when the limits are differences rather than masses. A nominal
// mass of 35 gives 17 to 47, while 12 gives 1 to 24, because the lower limit stops at 1. A null
// window computes the limits without touching the field.
int32_t SetIsotopeLimits(QELWindowRecord* d, int32_t element, int32_t* mn, int32_t* mx) {
  int32_t f = 0, lo, hi;
  if (g.mixedElements) {
    lo = -4;
    hi = 4;
  } else if (element < 0 || element > 256) {
    lo = -18;
    hi = 12;
  } else {
    f = GetElementNominalMass(element);
    lo = f - 18 > 0 ? f - 18 : 1;
    hi = f + 12;
  }
  if (mn) *mn = lo;
  if (mx) *mx = hi;
  if (d) {
    QELSpinSetMinValue(d, kIsotopeField, 1, &lo);
    QELSpinSetMaxValue(d, kIsotopeField, 1, &hi);
  }
  return f;
}

int ValidateAtomNumber(QELWindowRecord* d) {
  std::string t = Text(d, kNumberEdit);
  bool digits = !t.empty();
  for (char c : t) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  // Digits alone are accepted, so a sign or a space is invalid. Fewer than seven of them keep the
  // conversion far from overflow; longer text becomes -1 and fails the range test.
  long n = digits && t.size() < 7 ? std::strtol(t.c_str(), nullptr, 10) : -1;
  g.numberInvalid = !t.empty() && (n < 0 || n > kMaxAtomNumber);
  if (t.empty()) {
    // An empty field is valid and means the number is not to be applied.
    g.pageMask &= ~(kAttrNumber | kAttrShowValue);
    g.work.number = 0;
  } else {
    // An invalid entry leaves the last good number in the record, while g.numberInvalid stops the
    // tab change.
    if (!g.numberInvalid) g.work.number = static_cast<int32_t>(n);
    g.pageMask |= kAttrNumber | kAttrShowValue;
  }
  return g.numberInvalid ? 0 : 1;
}

AtomPageState* GetAtomPageState() { return &g; }
SkAtom* GetAtomPageRecord() { return &g.work; }

// Covers the fixed entries 1 to 16. Entries 17 and 18 depend on the page state and are resolved in
// ChooseSymbolEntry.
int32_t SymbolEntryElement(int32_t entry) { return entry >= 1 && entry <= 16 ? kSymbolCodes[entry - 1] : 0; }

void CollectPageAtomAttrs() {
  bool first = true;
  g.hydrogenAgreement = 0;
  ForSelectedOfType(ActiveSketch(), kObjAtom, [&](Sketch* s, int32_t i) {
    if (IsObjExcluded(s, i)) return;
    const SkAtom* atom = SkAtomItem(s, i);
    int shows = ShowsImplicitHydrogens(atom) ? 1 : 0;
    if (first) {
      // Whatever the record still owns from an earlier run must be released before it is
      // overwritten. The first atom then seeds the record and the later ones are merged into it.
      FreeAtomResources(&g.work);
      g.work = SkAtom{};
      SkInitAtomTemplate(s, i, &g.work);
      g.hydrogenAgreement = shows;
      first = false;
      return;
    }
    SkMergeAtomTemplate(s, i, &g.work);
    // Once set to 2 the disagreement stays, whatever the remaining atoms show.
    if (g.hydrogenAgreement != 2 && shows != g.hydrogenAgreement) g.hydrogenAgreement = 2;
  });
  g.pageMask = g.work.attrMask;
  g.savedElement = g.work.element;
  // The flag first still being true means no atom was visited, which is not a mixed selection.
  g.mixedElements = !(g.work.attrMask & kAttrElement) && !first;
  // ShownSymbol, SymbolText and SetIsotopeLimits read this -1 as having no common element.
  if (g.mixedElements) g.work.element = -1;
  g.numberInvalid = false;
  g.stepping = false;
  g.changed = false;
}

int ApplyAtomPages(int changed) {
  Sketch* s = ActiveSketch();
  if (!s || !changed) return 1;
  // New atoms take the same settings from here on; this copy uses the mask as the pages left it,
  // before the changes below.
  SkCopyAtomAttrs(GetDefaultAtom(), &g.work);
  SkAtom copy{};
  copy = g.work;
  uint32_t m = copy.attrMask;
  // A present alias takes the place of the element. An element without any alias sets the alias
  // bit too, so that an old alias does not stay on top of the new symbol. Both changes are made in
  // the copy, leaving the mask in g.work as it was.
  if ((m & kAttrElement) && (m & kAttrAlias) && copy.alias)
    copy.attrMask &= ~kAttrElement;
  else if ((m & kAttrElement) && !(m & kAttrAlias) && !copy.alias)
    copy.attrMask |= kAttrAlias;
  ForSelectedOfType(s, kObjAtom, [&](Sketch* level, int32_t i) {
    if (IsObjExcluded(level, i)) return;
    SkCopyAtomAttrs(SkAtomItem(level, i), &copy);
    MarkObjChanged(level, i);
  });
  // One refresh after the loop serves all changed atoms.
  RefreshSketch(s);
  return 1;
}

int32_t AtomPageProc(QELEvent* ev) { return PageProc(ev, false); }
int32_t QueryAtomPageProc(QELEvent* ev) { return PageProc(ev, true); }

// Works on its own template rather than the pages' record, and frees it on both ways out, even
// when collecting failed.
void RGroupAtomCommand(Sketch* s) {
  SkAtom t{};
  if (!CollectSelectedAtomAttrs(s, &t)) {
    FreeAtomResources(&t);
    return;
  }
  if (RunRGroupAtomDialog(GetSketchWindow(), &t) > 0) {
    // The snapshot has to precede the change, and taking it after the dialog means a cancelled one
    // leaves no undo step.
    SaveUndoSnapshot();
    ApplyAtomAttrsToSelection(s, &t);
  }
  FreeAtomResources(&t);
}

// Draws the working record as a single atom in a temporary sketch, so the real sketch is not
// touched. The pages pass a null style, which leaves the pen colour alone.
void DrawAtomPreview(const StylePagePen* style, QELWindowRecord* page) {
  if (!page || !GetDlgItem(page->window, kPreviewFrame)) return;
  Sketch* p = NewSketch(2);
  if (!p) return;
  int32_t i = AddAtomObj(p, SkPoint{0, 0});
  if (SkAtom* a = i >= 0 ? SkAtomItem(p, i) : nullptr) {
    SkAtom t = g.work;
    // The alias bit is removed from this copy because the alias is transferred separately below,
    // and only when the mask holds it.
    t.attrMask = g.pageMask & ~kAttrAlias;
    SkCopyAtomAttrs(a, &t);
    if ((g.pageMask & kAttrAlias) && g.work.alias) SkCopyAtomAlias(&g.work, a);
    // Its bonds decide whether a carbon shows its label, as on the atoms.
    a->bondCount = g.work.bondCount;
    a->orderSum = g.work.orderSum;
    if (style && style->colourChosen) a->hdr.penColor = style->colour;
    // The atom's bounds must be current before those of the sketch are computed from them, and
    // both before drawing.
    UpdateAtomBounds(p, i);
    CalcSketchBounds(p);
    DrawPreviewSketch(page, kPreviewFrame, p);
  }
  // Reached also when no atom could be added, so the temporary sketch is released either way.
  DisposeSketch(p);
}
