/*
 * Puts the values of a bracket record into dialog controls and checks the label, height and width
 * before they are used. List positions count from 1, while the record keeps connectivity from 0
 * and, for a ladder, a pair of connectivity and correspondence, so the list helpers convert both
 * ways. The rules for label text touch no window; the dialog checks fetch the text, ask those
 * rules and then report a failure. The last two functions work on the sketch: one recognizes a
 * ladder, the other stores or clears its correspondence bonds.
 */
#include "sketch/chem/dialogs/bracket_fields.h"

#include "core/controls/combo_boxes.h"
#include "core/controls/edit_selection.h"
#include "core/dialogs/message_boxes.h"
#include "sketch/chem/dialogs/dialog_helpers.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/view/dialog_values.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kBracketPageLabel = 1810;
constexpr int32_t kHeightRow = 16;
constexpr int32_t kWidthRow = 17;

// The position is the value: connectivity 0, 1 or 2 picks the entry, so the order must not change.
const char* const kStandardPatterns[3] = {"head-to-tail", "head-to-head (hh)", "either/unknown (eu)"};
const char* const kFlipPatterns[5] = {"head-to-tail, no flip", "head-to-tail, flip", "head-to-head, no flip (hh)",
                                      "head-to-head, flip (hh)", "either/unknown (eu)"};
struct FlipChoice {
  int32_t connectivity;
  int32_t correspondence;
};
// Runs in step with kFlipPatterns, entry for entry. Choice 4, "head-to-head, flip (hh)", is index
// 3 and gives connectivity 1, correspondence 2. The last entry has correspondence 0, which
// StoreSgroupCorrespondence takes as a request to clear.
const FlipChoice kFlips[5] = {{0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 0}};

HWND Item(QELWindowRecord* d, int32_t id) { return d ? GetDlgItem(d->window, id) : 0; }
void SetText(QELWindowRecord* d, int32_t id, const char* text) {
  if (d) SetDlgItemTextA(d->window, id, text);
}
// Up to 9 characters of the field.
void FieldText(QELWindowRecord* d, int32_t id, char out[10]) {
  out[0] = 0;
  if (d) GetDlgItemTextA(d->window, id, out, 10);
}
void ShowProblem(QELWindowRecord* d, int32_t field, int32_t message) {
  // Only this message has places for two strings, the lower and upper bound.
  if (message == kMsgBadNumber)
    QELErrorWindow(d, message, "1", "32767");
  else
    QELErrorWindow(d, message, nullptr, nullptr);
  if (Item(d, field)) QELSetDlgItemTextSelectRange(d, field, 0, -1);
}

}  // namespace

void FillBracketTypeList(QELWindowRecord* d, int32_t list) {
  QELComboBoxClearList(d, list);
  for (int32_t k = 0; k < BracketTypeCount(); ++k) QELComboBoxAddString(d, list, BracketTypeName(k));
}

// The record's ladder field must be settled before this call, because it decides both which list
// is loaded and how the selection is worked out.
void FillRepeatPatternList(QELWindowRecord* d, int32_t list, const BracketAttributes* r) {
  if (!r) return;
  QELComboBoxClearList(d, list);
  if (r->ladder == 1)
    for (const char* t : kFlipPatterns) QELComboBoxAddString(d, list, t);
  else
    for (const char* t : kStandardPatterns) QELComboBoxAddString(d, list, t);
  SelectRepeatPattern(d, list, r);
}

void SelectRepeatPattern(QELWindowRecord* d, int32_t list, const BracketAttributes* r) {
  if (r) QELComboBoxSetCurrent(d, list, r->ladder == 1 ? FlipChoiceFromPattern(r) : r->connectivity + 1);
}

void PatternFromFlipChoice(BracketAttributes* r, int32_t choice) {
  if (!r || choice < 1 || choice > 5) return;
  r->connectivity = kFlips[choice - 1].connectivity;
  r->correspondence = kFlips[choice - 1].correspondence;
}

// The reverse of kFlips: {1, 2} gives 4 again. A correspondence other than 2 counts as no flip, so
// a ladder with connectivity 0 and correspondence 0 shows choice 1.
int32_t FlipChoiceFromPattern(const BracketAttributes* r) {
  if (r->connectivity == 0) return r->correspondence == 2 ? 2 : 1;
  if (r->connectivity == 1) return r->correspondence == 2 ? 4 : 3;
  return 5;
}

void ShowBracketLabelField(QELWindowRecord* d, const BracketAttributes* r, int32_t f, int32_t c) {
  if (!r) return;
  // One cleared flag among the three is enough, whichever value the type shows.
  bool mixed = !(GetBracketSetFlag(r, kBracketFlagLabel) == 1 && GetBracketSetFlag(r, kBracketFlagOrder) == 1 &&
                 GetBracketSetFlag(r, kBracketFlagCount) == 1);
  char text[16] = {};
  const char* caption = "SRU label:";
  switch (r->sgroupType) {
    case 3:
      text[0] = r->sruLabel[0];
      break;
    case 13:
      if (r->componentOrder == 0)
        std::snprintf(text, sizeof text, "none");
      else
        std::snprintf(text, sizeof text, "%d", r->componentOrder);
      caption = "Order:";
      break;
    case 16:
      std::snprintf(text, sizeof text, "%d", r->repeatCount);
      caption = "Repeat count:";
      break;
    default:
      // These types have no value to edit, so the field is emptied and greyed together with its
      // caption.
      SetText(d, f, "");
      EnableDlgControl(d, f, false);
      SetText(d, c, caption);
      EnableDlgControl(d, c, false);
      return;
  }
  EnableDlgControl(d, f, true);
  EnableDlgControl(d, c, true);
  SetText(d, c, caption);
  if (!mixed) SetText(d, f, text);
  // Only the Bracket page blanks a mixed value; another dialog's field keeps the text it had. If
  // the types differ too, no single meaning fits the field, so it is disabled under the plain
  // caption.
  if (f == kBracketPageLabel && mixed) {
    SetText(d, f, "");
    if (GetBracketSetFlag(r, kBracketFlagType) != 1) {
      SetText(d, c, "SRU label:");
      EnableDlgControl(d, c, false);
      EnableDlgControl(d, f, false);
    }
  }
}

int IsValidBracketNumberText(const char* text, int32_t type) {
  char t[10] = {};
  std::snprintf(t, sizeof t, "%s", text ? text : "");
  if (!t[0]) return type != 16;
  // Refuses 0 and leading zeros such as "007" as well as signs and blanks.
  if (t[0] < '1' || t[0] > '9') return 0;
  for (const char* p = t; *p; ++p)
    if (*p < '0' || *p > '9') return 0;
  // At most nine digits survive the copy, so the value fits a long before it is compared.
  return std::atol(t) <= 32767;
}

int IsValidBracketNumber(QELWindowRecord* d, int32_t field, int32_t type) {
  char t[10];
  FieldText(d, field, t);
  return IsValidBracketNumberText(t, type);
}

int32_t BracketLabelProblem(int32_t type, const char* text) {
  const char* t = text ? text : "";
  if (type == 3) {
    unsigned char ch = static_cast<unsigned char>(t[0]);
    if (t[0] && t[1]) return kMsgBadSruLabel;
    // The unsigned char matters: the ctype calls are undefined for negative values, which a plain
    // char above 127 can have.
    if (!ch || std::isdigit(ch) || std::isspace(ch) || ch == 127) return kMsgBadSruLabel;
    return 0;
  }
  if (type == 13) {
    // Leading blanks and letter case are forgiven here only: "  None" becomes "none" and passes,
    // and " 12" passes as 12, while type 16 rejects " 12" at its first character.
    char s[10] = {};
    std::snprintf(s, sizeof s, "%s", t);
    const char* p = s;
    while (*p == ' ') ++p;
    char low[10] = {};
    for (int32_t i = 0; p[i] && i < 9; ++i) low[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(p[i])));
    if (!low[0] || std::strcmp(low, "none") == 0 || IsValidBracketNumberText(low, 13)) return 0;
    return kMsgBadNumber;
  }
  if (type == 16) return IsValidBracketNumberText(t, 16) ? 0 : kMsgBadNumber;
  return 0;
}

int ValidateBracketLabelField(QELWindowRecord* d, const BracketAttributes* r, int32_t field) {
  if (!r) return 0;
  char t[10];
  // The numeric types are checked on the field's own text, because the record may hold only what
  // atoi made of it: "12x" is stored as 12 but must still fail.
  if (r->sgroupType == 3)
    std::snprintf(t, sizeof t, "%s", r->sruLabel);
  else
    FieldText(d, field, t);
  int32_t m = BracketLabelProblem(r->sgroupType, t);
  if (!m) return 0;
  ShowProblem(d, field, m);
  return 1;
}

// The result runs opposite to the helpers, which return nonzero for a failure. A failed check does
// not stop the later ones, so several messages can follow one another.
int ValidateBracketAttributes(QELWindowRecord* d, const BracketAttributes* r, int32_t field) {
  if (!r) return 0;
  int ok = 1;
  if (GetBracketSetFlag(r, kBracketFlagHeight) == 1 &&
      CheckValueAgainstLimits(GetDlgUnitsTable(), &r->bracketHeight, r->heightUnits, kMsgBadBracketLength, kHeightRow))
    ok = 0;
  if (GetBracketSetFlag(r, kBracketFlagWidth) == 1 &&
      CheckValueAgainstLimits(GetDlgUnitsTable(), &r->bracketWidth, -1, kMsgBadBracketWidth, kWidthRow))
    ok = 0;
  if (GetBracketSetFlag(r, kBracketFlagLabel) == 1 && ValidateBracketLabelField(d, r, field)) ok = 0;
  return ok;
}

int IsLadderSgroup(Sketch* s, int32_t g) {
  return SkSgroupItem(s, g) && SkGetSgroupBracketCount(s, g) == 2 && SkGetSgroupXBondCount(s, g) == 4 ? 1 : 0;
}

// Both ways of failing clear the stored bonds, so an S-group never keeps a correspondence that
// belongs to an earlier pattern.
int StoreSgroupCorrespondence(Sketch* s, int32_t g, const BracketAttributes* r) {
  if (!r || !SkSgroupItem(s, g)) return 0;
  if (r->correspondence == 0) {
    SkClearSgroupCorrespondence(s, g);
    return 0;
  }
  int32_t p = -1, q = -1, u = -1, v = -1;
  if (!SkGetSgroupCorrespondenceBonds(s, g, r->correspondence, r->connectivity, &p, &q, &u, &v)) {
    SkClearSgroupCorrespondence(s, g);
    return 0;
  }
  SkSetSgroupCorrespondence(s, g, p, q, u, v);
  return 1;
}
