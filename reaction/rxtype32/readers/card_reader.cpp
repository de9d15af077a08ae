// Card-image routines: items, header, ranges and the two code lookups.
#include "reaction/rxtype32/readers/card_reader.h"

#include "reaction/rxtype32/diagnostic_log.h"
#include "reaction/rxtype32/element_table.h"
#include "reaction/rxtype32/work_areas.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace rxtype {

namespace {

// Takes apart 80-column card images and stores their fields. Items go into one shared card record,
// while header and range cards fill the current reaction record, setting up the work areas first
// when there is none. The item parser keeps its state between calls, so the cards of one item list
// must be passed in order, the first with continuation 0. The two code lookups at the end use none
// of this state.
constexpr int kCardWidth = 80;

// Parser state that outlives a call, so that a name or value cut off by the end of a card goes on
// with the next one. `collected` also counts characters that no longer fit; the buffers are one
// longer than the text kept and so stay NUL-terminated.
struct ItemState {
  int16_t count = 0;
  bool inName = false;
  bool inValue = false;
  int collected = 0;
  char name[41] = {};
  char value[21] = {};
};

ItemState& items() {
  static ItemState st;
  return st;
}

// Columns first..last (1-based) of an 80-column card, stopping at a NUL.
std::string columns(const char* card, int first, int last) {
  std::string out;
  for (int c = first; c <= last && c <= kCardWidth; ++c) {
    if (card[c - 1] == '\0') break;
    out += card[c - 1];
  }
  return out;
}

// The rest of the field is filled with NUL, which removes any older, longer text. A source that
// fills the whole field leaves no terminating NUL.
void copyField(char* dst, size_t size, const std::string& src) {
  std::memset(dst, 0, size);
  std::memcpy(dst, src.data(), std::min(size, src.size()));
}

// A number at card[pos]: optional sign, digits, ',' or '.'; returns the
// text collected ("" when none).
std::string numberAt(const char* card, int& pos, int end) {
  // A decimal comma becomes a point so that strtod can read it: "+1,5" is collected as "+1.5". On
  // return `pos` stands on the first character not taken.
  std::string text;
  if (pos < end && (card[pos] == '+' || card[pos] == '-')) text += card[pos++];
  while (pos < end && (std::isdigit(static_cast<unsigned char>(card[pos])) || card[pos] == ',' ||
                       card[pos] == '.'))
    text += card[pos] == ',' ? '.' : card[pos], ++pos;
  return text;
}

}  // namespace

RxCardRecord& cardRecord() {
  static RxCardRecord* record = new RxCardRecord();
  return *record;
}

int32_t clearCardRecord() {
  // Clearing by bytes works because the record holds nothing but character arrays and integers; a
  // member with a constructor would rule it out.
  std::memset(&cardRecord(), 0, sizeof(RxCardRecord));
  return 0;
}

// `position` is the index of the character handed out last, so it is advanced before reading. The
// caller's card is overwritten only after the next one has passed all checks: 80 characters, a
// line feed directly behind them, and blanks in columns 1 to 4. Reading then goes on at column 5.
int nextCardChar(FILE* f, char* card, int& position) {
  if (position + 1 < kCardWidth) return static_cast<unsigned char>(card[++position]);
  char next[kCardWidth];
  size_t got = std::fread(next, 1, kCardWidth, f);
  if (got == 0) return -1;
  if (got < kCardWidth || std::fgetc(f) != '\n') {
    logHook(diagnosticLog());
    return -1;
  }
  if (std::strncmp(next, "    ", 4) != 0) return -1;
  std::memcpy(card, next, kCardWidth);
  position = 4;
  return static_cast<unsigned char>(card[4]);
}

// Works as a small state machine: outside an item, in a name, in a value. "TEMP 25;YIELD 80;" from
// column 5 on gives TEMP with 25 and YIELD with 80. `item` receives the number of the latest item
// started and is left alone when the card starts none.
int32_t readCardItems(int16_t& item, const char* card, int continuation) {
  ItemState& st = items();
  RxCardRecord& rec = cardRecord();
  // Only the parser state starts anew here; items stored earlier stay in the record until they are
  // overwritten or clearCardRecord is called.
  if (continuation == 0) st = ItemState();
  auto storeName = [&] { copyField(rec.itemName[st.count - 1], 41, st.name); };
  auto storeValue = [&] { copyField(rec.itemValue[st.count - 1], 21, st.value); };
  int col = 4;  // column 5
  while (col < kCardWidth && card[col] != '\0') {
    char c = card[col];
    if (!st.inName && !st.inValue) {
      if (c == ' ') {
        ++col;
        continue;
      }
      // Items beyond the 24th are logged and the rest of the card is skipped; the count is set
      // back so that it never points outside the arrays.
      if (++st.count > kCardItems) {
        st.count = kCardItems;
        logHook(diagnosticLog());
        return 0;
      }
      item = st.count;
      st.inName = true;
      st.collected = 0;
      std::memset(st.name, 0, sizeof st.name);
      std::memset(st.value, 0, sizeof st.value);
    }
    if (st.inName) {
      if (c == ' ' || c == ',' || c == ';') {
        storeName();
        st.inName = false;
        st.inValue = true;
        st.collected = 0;
        while (col < kCardWidth && card[col] == ' ') ++col;
        continue;
      }
      if (st.collected < 40) st.name[st.collected] = c;
      ++st.collected;
      ++col;
      continue;
    }
    // Only a semicolon ends a value, so a value may contain blanks.
    if (c == ';') {
      storeValue();
      st.inValue = false;
      ++col;
      continue;
    }
    if (st.collected < 20) st.value[st.collected] = c;
    ++st.collected;
    ++col;
  }
  // An item still open at the end of the card is stored as far as it goes. If a continuation card
  // follows, the longer text replaces it in the same slot.
  if (st.inName) storeName();
  if (st.inValue) storeValue();
  return 0;
}

int32_t readCardHeader(const char* card) {
  if (!current().rxn) {
    setupWorkAreas();
    useWorkAreas();
  }
  RxReactionRecord* r = current().rxn;
  r->rxnno = std::atoi(columns(card, 5, 12).c_str());
  int year = std::atoi(columns(card, 14, 15).c_str());
  // Both forms yield nine characters. For a year outside 80 to 88 column 16 is left out:
  // "91X1234567" becomes "911234567". A non-numeric year reads as 0 and takes this form too.
  std::string id = (year < 80 || year > 88) ? columns(card, 14, 15) + columns(card, 17, 23)
                                            : columns(card, 14, 22);
  copyField(r->rxntext9, sizeof r->rxntext9, id);
  // Unlike columns(), this does not stop at a NUL, so the card buffer must reach at least to
  // column 34.
  auto mark = [&](int col) { return card[col - 1]; };
  r->rxnmarks[0] = mark(24);
  r->rxnmarks[1] = mark(25);
  r->rxnmarks[2] = mark(26);
  r->rxnmarks[4] = mark(27);
  r->rxnmarks[3] = mark(28);
  r->rxnmarks2[0] = mark(33);
  r->rxnmarks2[1] = mark(34);
  copyField(r->rxntext6, sizeof r->rxntext6, columns(card, 35, 40));
  std::string text30 = columns(card, 42, 71);
  copyField(r->rxntext30, sizeof r->rxntext30, text30);
  // With a blank or missing first character rxnno2 keeps its former value.
  if (!text30.empty() && text30[0] != ' ') r->rxnno2 = std::atoi(text30.c_str());
  return 0;
}

int32_t readCardRange(const char* card) {
  int end = 4;
  while (end < kCardWidth && card[end] != '\0') ++end;
  int pos = 4;
  while (pos < end && (card[pos] == ' ' || card[pos] == '>' || card[pos] == '<' || card[pos] == '='))
    ++pos;
  std::string first = numberAt(card, pos, end);
  if (first.empty()) {
    logHook(diagnosticLog());
    return 0;
  }
  // The record is set up only once a first number has been found, so a card without one changes
  // nothing.
  if (!current().rxn) {
    setupWorkAreas();
    useWorkAreas();
  }
  RxReactionRecord* r = current().rxn;
  double low = std::strtod(first.c_str(), nullptr);
  double high = low;
  // Steps over the one character that separates the numbers, so the hyphen in "10-20" is not taken
  // for a sign.
  ++pos;
  while (pos < end && card[pos] == ' ') ++pos;
  std::string second = numberAt(card, pos, end);
  if (!second.empty()) {
    high = std::strtod(second.c_str(), nullptr);
    char a[64], b[64];
    std::snprintf(a, sizeof a, "%.2f", low);
    std::snprintf(b, sizeof b, "%.2f", high);
    size_t la = std::strlen(a), lb = std::strlen(b);
    // A shorter second number is an abbreviation that takes its leading digits from the first. For
    // "120-35" the texts are "120.00" and "35.00"; laying the second over the end of the first
    // gives "135.00", so the range is 120 to 135.
    if (lb < la) {
      std::memcpy(a + (la - lb), b, lb);
      high = std::strtod(a, nullptr);
    }
  }
  r->rxnvalues[0] = static_cast<float>(low);
  r->rxnvalues[1] = static_cast<float>(high);
  return 0;
}

// Turns a code into a table entry and the entry into an atomic number. Code 79 gives entry 1, "F",
// and code 130 gives entry 41, "Co". Entries with '#' carry the number itself, so "#105" returns
// 105 without elementNumber. Empty entries and codes outside the table return 0.
int16_t cardElement(int32_t code) {
  static const char* const kEntries[112] = {
      "",   "F",  "O",  "Cl", "Br", "I",  "At", "S",  "He", "Ne", "Ar", "Kr", "Xe", "Rn",
      "Se", "Te", "N",  "P",  "As", "Sb", "H",  "C",  "Po", "Bi", "Si", "B",  "Ge", "Sn",
      "Pb", "Al", "Ga", "In", "Tl", "Zn", "Cd", "Hg", "#105", "Cu", "Ag", "Au", "Ni", "Co",
      "Fe", "Pd", "Rh", "Ru", "Pt", "Ir", "Os", "Mn", "Tc", "Re", "Cr", "Mo", "W",  "V",
      "Nb", "Ta", "Ti", "Zr", "Hf", "#104", "Sc", "Y", "Lu", "Yb", "Tm", "Er", "Ho", "Dy",
      "Tb", "Gd", "Eu", "Sm", "Pm", "Nd", "Pr", "Ce", "La", "Lr", "No", "Md", "Fm", "Es",
      "Cf", "Bk", "Cm", "Am", "Pu", "Np", "U",  "Pa", "Th", "Ac", "Be", "Mg", "Ca", "Sr",
      "Ba", "Ra", "Li", "Na", "K",  "Rb", "Cs", "Fr", "#106", "#107", "#108", "#109", "", ""};
  int entry = -1;
  if (code >= 78 && code <= 110)
    entry = code - 78;
  else if (code >= 111 && code <= 200)
    entry = code - 89;
  if (entry < 0 || entry >= 112) return 0;
  const char* symbol = kEntries[entry];
  if (symbol[0] == '\0') return 0;
  if (symbol[0] == '#') return static_cast<int16_t>(std::atoi(symbol + 1));
  return elementNumber(symbol);
}

// Translates EBCDIC to ASCII. The capital letters lie in three separate runs, hence the three
// ranges: 0xD3 is 'J' + 2, which is 'L'. Codes not covered, lower-case letters among them, return
// 0.
int cardChar(int32_t code) {
  if (code == 0x40) return ' ';
  if (code >= 0xC1 && code <= 0xC9) return 'A' + (code - 0xC1);
  if (code >= 0xD1 && code <= 0xD9) return 'J' + (code - 0xD1);
  if (code >= 0xE2 && code <= 0xE9) return 'S' + (code - 0xE2);
  if (code >= 0xF0 && code <= 0xF9) return '0' + (code - 0xF0);
  switch (code) {
    case 0x7C: return '@';
    case 0x4B: return '.';
    case 0x4C: return '<';
    case 0x4D: return '(';
    case 0x4E: return '+';
    case 0x50: return '&';
    case 0x5C: return '*';
    case 0x5D: return ')';
    case 0x5E: return ';';
    case 0x60: return '-';
    case 0x61: return '/';
    case 0x6B: return ',';
    case 0x6C: return '%';
    case 0x6D: return '_';
    case 0x6E: return '>';
    case 0x6F: return '?';
    case 0x7A: return ':';
    case 0x7B: return '#';
    case 0x7D: return '\'';
    case 0x7E: return '=';
    default: return 0;
  }
}

int32_t cardIdle() { return 0; }

}  // namespace rxtype
