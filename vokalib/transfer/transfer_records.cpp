// Splitting SDfiles and RDfiles into records. SD: a molfile, then data
// items ("> <NAME> (regno)" and value lines up to a blank line), ended by
// "$$$$". RD: "$RDFILE 1" and "$DATM", then per record "$RFMT" with an
// rxnfile or "$MFMT" with a molfile, then "$DTYPE name" / "$DATUM value"
// pairs; a datum of "$MFMT" is followed by a molfile.
#include "vokalib/transfer/transfer_records.h"

#include <cctype>
#include <cstring>

namespace {

// Longer lines are cut; no valid record line comes near it.
constexpr size_t kMaxLine = 1 << 20;

// compare cuts the range at the end of the text, so a line shorter than the prefix is simply
// unequal.
bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// These words end a datum or a connection table. "$RXN" is not among them, since it belongs to the
// rxnfile text, and neither is any other line with "$", which stays part of the value.
bool IsRdKeyword(const std::string& line) {
  return StartsWith(line, "$RFMT") || StartsWith(line, "$MFMT") || StartsWith(line, "$DTYPE") ||
         StartsWith(line, "$DATUM") || StartsWith(line, "$RDFILE") || StartsWith(line, "$DATM");
}

// Strips blanks and tabs only; line breaks inside a value are kept.
std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The number after a registry keyword ("$RIREG 12"), or "".
std::string RegistryAfter(const std::string& line, const char* keyword) {
  size_t at = line.find(keyword);
  if (at == std::string::npos) return std::string();
  // Takes the first word after the keyword, so "$MFMT $MIREG 11 x" gives "11".
  std::string rest = Trimmed(line.substr(at + std::strlen(keyword)));
  size_t end = rest.find_first_of(" \t");
  return end == std::string::npos ? rest : rest.substr(0, end);
}

// An SD data header: "<NAME>" and an optional "(regno)"; "DTn" when no
// name is in angle brackets.
bool ParseDataHeader(const std::string& line, std::string* name, std::string* registry) {
  // For ">  <AMW>  (5)" the name is "AMW" and the registry number "5". The number is looked for
  // behind the name only, so parentheses inside the angle brackets stay in the name.
  size_t open = line.find('<');
  size_t close = open == std::string::npos ? std::string::npos : line.find('>', open + 1);
  std::string rest;
  if (open != std::string::npos && close != std::string::npos) {
    *name = Trimmed(line.substr(open + 1, close - open - 1));
    rest = line.substr(close + 1);
  } else {
    // The search starts behind the leading ">", and at least one digit must follow: ">  DT12 (7)"
    // gives the name "DT12".
    size_t dt = line.find("DT", 1);
    if (dt == std::string::npos || dt + 2 >= line.size() || !std::isdigit(static_cast<unsigned char>(line[dt + 2])))
      return false;
    size_t end = dt + 2;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
    *name = line.substr(dt, end - dt);
    rest = line.substr(end);
  }
  size_t paren = rest.find('(');
  size_t shut = paren == std::string::npos ? std::string::npos : rest.find(')', paren);
  if (shut != std::string::npos) {
    std::string number = Trimmed(rest.substr(paren + 1, shut - paren - 1));
    // Only a number made of digits is taken. Something like "(A-7)" is passed over and the header
    // stays valid.
    if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) *registry = number;
  }
  return !name->empty();
}

}  // namespace

// True only for a table that states zero atoms and zero bonds. Text that is too short or cannot be
// read counts as not empty.
bool CtTextIsEmpty(const std::string& text) {
  // The counts line is the fourth line of a molfile.
  size_t at = 0;
  for (int k = 0; k < 3; ++k) {
    at = text.find('\n', at);
    if (at == std::string::npos) return false;
    ++at;
  }
  std::string counts = text.substr(at, text.find('\n', at) - at);
  if (counts.find("V3000") != std::string::npos) {
    // A V3000 table has its real counts further down; 14 is the length of the text searched for.
    size_t c = text.find("M  V30 COUNTS ");
    if (c == std::string::npos) return false;
    int atoms = -1, bonds = -1;
    return std::sscanf(text.c_str() + c + 14, "%d %d", &atoms, &bonds) == 2 && atoms == 0 && bonds == 0;
  }
  // The counts are columns three wide and may touch, so they are cut by position: "100104" is 100
  // atoms and 104 bonds.
  if (counts.size() < 6) return false;
  return Trimmed(counts.substr(0, 3)) == "0" && Trimmed(counts.substr(3, 3)) == "0";
}

bool TransferReader::ReadLine(std::string* line) {
  // A line given back by Unread comes first and is counted again, which undoes the step back made
  // there.
  if (haveUnread_) {
    haveUnread_ = false;
    *line = unread_;
    ++lineNumber_;
    return true;
  }
  line->clear();
  int c = 0;
  bool any = false;
  // getc_unlocked takes no lock, so no other thread may use the stream meanwhile.
  while ((c = getc_unlocked(file_)) != EOF) {
    any = true;
    if (c == '\n') break;
    // The rest of an overlong line is read and dropped, so the next call still starts at a new
    // line.
    if (line->size() < kMaxLine) line->push_back(static_cast<char>(c));
  }
  // Tells an empty line from the end of the file; a last line without a newline is still returned.
  if (!any) return false;
  if (!line->empty() && line->back() == '\r') line->pop_back();
  ++lineNumber_;
  return true;
}

// There is room for one line only: it must be read again before another is given back.
void TransferReader::Unread(const std::string& line) {
  unread_ = line;
  haveUnread_ = true;
  --lineNumber_;
}

bool TransferReader::Start(std::string* problem) {
  if (!rdfile_) return true;
  std::string line;
  while (ReadLine(&line) && Trimmed(line).empty()) {
  }
  // At the end of the file ReadLine leaves the line empty, so an empty file is refused here too.
  if (!StartsWith(line, "$RDFILE")) {
    *problem = "The file does not start with $RDFILE; it is not an RDfile.";
    return false;
  }
  // The date line is optional. Any other line is given back, since it may already start the first
  // record.
  if (ReadLine(&line) && !StartsWith(line, "$DATM")) Unread(line);
  return true;
}

// False means that no record is left. A damaged record still returns true, with its problem set,
// so the caller can go on to the next one.
bool TransferReader::Next(TransferRecord* record) {
  *record = TransferRecord();
  return rdfile_ ? NextRd(record) : NextSd(record);
}

bool TransferReader::NextSd(TransferRecord* record) {
  std::string line;
  std::vector<std::string> lines;
  int32_t first = 0;
  bool ended = false;
  // The whole record is collected before it is parsed, so a faulty one cannot shift the start of
  // the next.
  while (ReadLine(&line)) {
    if (lines.empty()) first = lineNumber_;
    if (StartsWith(line, "$$$$")) {
      ended = true;
      break;
    }
    lines.push_back(line);
  }
  // Blank lines behind the last "$$$$" are no record, but a last record that lacks its "$$$$" is.
  if (!ended) {
    bool blank = true;
    for (const std::string& text : lines) blank = blank && Trimmed(text).empty();
    if (blank) return false;
  }
  record->number = ++records_;
  record->line = first ? first : lineNumber_;
  size_t k = 0;
  for (; k < lines.size(); ++k) {
    record->structure += lines[k] + "\n";
    if (StartsWith(lines[k], "M  END")) break;
    // The first three lines are free header text and may begin with ">"; from the fourth on it
    // means that the data items have begun.
    if (k >= 3 && StartsWith(lines[k], ">")) break;
  }
  if (k == lines.size() || !StartsWith(lines[k], "M  END")) {
    record->problem = "the record's connection table has no \"M  END\" line";
    return true;
  }
  for (++k; k < lines.size(); ++k) {
    if (Trimmed(lines[k]).empty()) continue;
    if (!StartsWith(lines[k], ">")) {
      record->problem = "line " + std::to_string(first + static_cast<int32_t>(k)) + " is neither a data header nor a value";
      return true;
    }
    TransferItem item;
    item.line = first + static_cast<int32_t>(k);
    std::string registry;
    if (!ParseDataHeader(lines[k], &item.name, &registry)) {
      record->problem = "the data header on line " + std::to_string(item.line) + " names no data item";
      return true;
    }
    // The first number found in a record's headers holds for the record.
    if (record->registry.empty()) record->registry = registry;
    bool firstLine = true;
    // Only a blank line ends a value, so a value line that begins with ">" is not taken for a
    // header. k is left on the last value line.
    while (k + 1 < lines.size() && !Trimmed(lines[k + 1]).empty()) {
      item.value += (firstLine ? "" : "\n") + lines[++k];
      firstLine = false;
    }
    record->items.push_back(std::move(item));
  }
  return true;
}

std::string TransferReader::ReadCtText(bool molfile, bool* complete) {
  std::string text, line;
  *complete = false;
  while (ReadLine(&line)) {
    if (IsRdKeyword(line)) {
      // The keyword is given back for the caller, which has to act on it.
      Unread(line);
      break;
    }
    text += line + "\n";
    // A molfile ends at its first "M  END". An rxnfile has one in each of its molfiles, so it is
    // read up to the next keyword and checked as a whole afterwards.
    if (molfile && StartsWith(line, "M  END")) {
      *complete = true;
      break;
    }
  }
  if (!molfile) *complete = StartsWith(text, "$RXN") && text.find("M  END") != std::string::npos;
  return text;
}

bool TransferReader::NextRd(TransferRecord* record) {
  std::string line;
  // Skip to the next record start; stray lines between records are not data.
  while (ReadLine(&line)) {
    if (StartsWith(line, "$RFMT") || StartsWith(line, "$MFMT")) break;
    line.clear();
  }
  // An empty line here means the file ended before another record start was found.
  if (line.empty()) return false;
  record->number = ++records_;
  record->line = lineNumber_;
  record->reaction = StartsWith(line, "$RFMT");
  for (const char* keyword : {"$RIREG", "$MIREG", "$REREG", "$MEREG"}) {
    if (record->registry.empty()) record->registry = RegistryAfter(line, keyword);
  }
  bool complete = false;
  record->structure = ReadCtText(!record->reaction, &complete);
  // A blank molfile is accepted as a record without a structure; a blank rxnfile is a problem.
  if (!complete && !(Trimmed(record->structure).empty() && !record->reaction)) {
    record->problem = record->reaction ? "the record's rxnfile is incomplete" : "the record's molfile has no \"M  END\" line";
  }
  TransferItem* item = nullptr;
  while (ReadLine(&line)) {
    if (StartsWith(line, "$RFMT") || StartsWith(line, "$MFMT")) {
      Unread(line);
      break;
    }
    if (StartsWith(line, "$DTYPE")) {
      record->items.push_back(TransferItem());
      // Points into the vector, which may move its elements when it grows, so it is taken anew
      // after each push.
      item = &record->items.back();
      item->name = Trimmed(line.substr(6));
      item->line = lineNumber_;
      continue;
    }
    if (StartsWith(line, "$DATUM")) {
      // Each $DATUM needs its own $DTYPE. One that follows an item already filled is skipped, and
      // the first problem of the record is the one kept.
      if (!item || item->structure || !item->value.empty()) {
        if (record->problem.empty()) record->problem = "a $DATUM on line " + std::to_string(lineNumber_) + " has no $DTYPE";
        continue;
      }
      // Drops the keyword and the one character after it; further leading blanks remain in the
      // value.
      std::string value = line.size() > 7 ? line.substr(7) : std::string();
      if (StartsWith(Trimmed(value), "$MFMT")) {
        item->structure = true;
        item->value = ReadCtText(true, &complete);
        if (!complete && record->problem.empty())
          record->problem = "the structure of " + item->name + " has no \"M  END\" line";
      } else {
        item->value = value;
        // Lines up to the next keyword continue the datum.
        while (ReadLine(&line)) {
          if (IsRdKeyword(line)) {
            Unread(line);
            break;
          }
          item->value += "\n" + line;
        }
      }
      continue;
    }
    // Reading goes on after a stray line, so the items behind it are still collected.
    if (!Trimmed(line).empty() && record->problem.empty())
      record->problem = "line " + std::to_string(lineNumber_) + " is not part of an RDfile record";
  }
  return true;
}
