/*
 * Turns element records and atom lists into short texts placed by line and column for an info box.
 * ElementInfoTexts picks the case: a prompt for no element or an empty list, two centred lines for
 * a list, otherwise symbol, number, mass and valences. List text passes through SplitAtomListText,
 * whose text pointer moves on from the first line to the second, so each member appears once.
 */
#include "sketch/chem/dialogs/periodic_text.h"

#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_list_text.h"

#include <cstdio>
#include <cstring>

namespace {

// Length can leave a symbol cut in two; Commas stops just after a comma, so that line needs no
// cutting back.
enum class Stop { End, Length, Commas };

// Copies from p while the text lasts, the line has room and the commas
// copied stay within the limit; where it stopped.
Stop CopyLine(const char*& p, std::string* line, int commaLimit) {
  int commas = 0;
  while (*p) {
    if (static_cast<int32_t>(line->size()) >= kAtomListLineLimit) return Stop::Length;
    char c = *p++;
    *line += c;
    // The comma that exceeds the limit is already copied: a limit of 6 gives a line of seven
    // members.
    if (c == ',' && ++commas > commaLimit) return Stop::Commas;
  }
  return Stop::End;
}

// A line cut in the middle of a symbol goes back to just after its last
// comma; the text pointer follows.
void CutBackToComma(std::string* line, const char*& p) {
  if (line->empty() || line->back() == ',' || line->back() == ']') return;
  size_t comma = line->rfind(',');
  if (comma == std::string::npos) return;
  // Steps back by as many characters as the line loses: with "N,B" cut from "N,Br", p returns one
  // place and the next line starts with "Br".
  p -= line->size() - (comma + 1);
  line->resize(comma + 1);
}

}  // namespace

std::string FormatElementValences(const ElementRec& e) {
  if (e.valences[0] == 0) return "any";
  if (e.valences[0] == 15) return "0";
  std::string t = std::to_string(e.valences[0]);
  // The first zero byte ends the valences: 2, 4, 0 gives "2, 4".
  for (int k = 1; k < 4 && e.valences[k]; ++k) t += ", " + std::to_string(e.valences[k]);
  return t;
}

void SplitAtomListText(const char* text, std::string* line1, std::string* line2) {
  line1->clear();
  line2->clear();
  if (!text) return;
  const char* p = text;
  Stop s = CopyLine(p, line1, text[0] == '[' ? 8 : 6);
  if (s == Stop::End) return;
  if (s == Stop::Length) CutBackToComma(line1, p);
  s = CopyLine(p, line2, 5);
  if (s == Stop::End) return;
  if (s == Stop::Length) CutBackToComma(line2, p);
  *line2 += "...]";
}

std::vector<ElementInfoText> ElementInfoTexts(int32_t code, const SkAtom* listAtom, const ElementRec* table,
                                              int32_t columns) {
  std::vector<ElementInfoText> out;
  bool list = code == kElemList || code == kElemNotList;
  if (code == 0 || (list && (!listAtom || SkGetAtomRecListCount(listAtom) == 0))) {
    out.push_back({2, 2, "Point to element"});
    return out;
  }
  if (list) {
    char text[61] = {};
    FormatAtomList(listAtom, text, 60);
    std::string l1, l2;
    SplitAtomListText(text, &l1, &l2);
    int32_t line = 2;
    for (const std::string* l : {&l1, &l2}) {
      // Centred: 10 characters in 20 columns start at column 7.
      if (!l->empty()) out.push_back({line, (columns - static_cast<int32_t>(l->size())) / 2 + 2, *l});
      ++line;
    }
    return out;
  }
  if (!table || code < 0 || code >= kElementTableEntries) return out;
  const ElementRec& e = table[code];
  std::string number = std::to_string(code > 103 ? 1 : code);
  // The symbol may fill its array without a terminator, so its length is bounded.
  out.push_back({1, 1, std::string(e.symbol, strnlen(e.symbol, sizeof e.symbol))});
  out.push_back({1, columns - static_cast<int32_t>(number.size()), number});
  if (e.mass > 0.01) {
    char mass[32];
    std::snprintf(mass, sizeof mass, "Mass: %6.4f", e.mass);
    out.push_back({2, 1, mass});
  }
  out.push_back({3, 1, "Val:"});
  out.push_back({3, 6, FormatElementValences(e)});
  return out;
}
