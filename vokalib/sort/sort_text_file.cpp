// Sort files: a first line "VOKA-SORT 1", then tab-separated lines
//   name <tab> NAME
//   description <tab> TEXT
//   sort <tab> LEVEL PATH <tab> FIELD PATH <tab> ascending|descending
// Blank lines are skipped. A line that is not one of these is reported with
// its number and left out; the good lines are kept.
#include "vokalib/ds/session_state.h"
#include "vokalib/sort/sort_object.h"
#include "vokalib/sort/srt_layer.h"

#include <fstream>
#include <sstream>
#include <strings.h>

namespace {

constexpr const char* kMagic = "VOKA-SORT 1";
constexpr size_t kMaxLine = 1200;
constexpr size_t kMaxKeys = 1000;

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t cut = line.find('\t', start);
    parts.push_back(line.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) return parts;
    start = cut + 1;
  }
}

// Tabs and line ends would split a line; a blank stands for them.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

// Reads sort file text; the bad lines' numbers go into *bad.
bool ParseSortText(const std::string& text, SortContents* out, std::vector<int>* bad, std::string* why) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || (line.size() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line) != kMagic) {
    *why = "The file is no sort file.";
    return false;
  }
  for (int number = 2; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    std::vector<std::string> parts = SplitTabs(line);
    bool ok = line.size() <= kMaxLine && line.find('\0') == std::string::npos;
    if (ok && parts[0] == "name" && parts.size() == 2 && parts[1].size() <= 12) {
      out->name = parts[1];
    } else if (ok && parts[0] == "description" && parts.size() == 2 && parts[1].size() <= 40) {
      out->description = parts[1];
    } else if (ok && parts[0] == "sort" && parts.size() == 4 && parts[1].size() <= kSortPathMax &&
               !parts[2].empty() && parts[2].size() <= kSortPathMax &&
               (parts[3] == "ascending" || parts[3] == "descending") && out->keys.size() < kMaxKeys) {
      out->keys.push_back(SortKey{parts[1], parts[2], parts[3] == "ascending"});
    } else {
      bad->push_back(number);
    }
  }
  return true;
}

QELGlobalHandle SrtReadAsciiFile(const char* path) {
  std::ifstream in(path ? path : "", std::ios::binary);
  if (!in) {
    SetDSError(kDSErrFile, 9, std::string("The sort file ") + (path ? path : "") + " cannot be read.");
    return 0;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  SortContents contents;
  std::vector<int> bad;
  std::string why;
  if (!ParseSortText(text, &contents, &bad, &why)) {
    SetDSError(kDSErrFile, 10, why);
    return 0;
  }
  QELGlobalHandle sort = MakeSortObject(contents);
  if (sort && !bad.empty()) {
    std::string lines;
    for (int number : bad) lines += (lines.empty() ? "" : ", ") + std::to_string(number);
    SetDSError(kDSErrFile, 11, "Lines of the sort file that are no sort instructions were left out: " + lines + ".");
  }
  return sort;
}

int32_t SrtWriteAsciiFile(QELGlobalHandle sort, const char* path) {
  SortContents contents;
  if (!path || !ReadSortObject(sort, &contents)) return 0;
  std::string text = std::string(kMagic) + "\n";
  if (!contents.name.empty()) text += "name\t" + OneLine(contents.name) + "\n";
  if (!contents.description.empty()) text += "description\t" + OneLine(contents.description) + "\n";
  for (const SortKey& key : contents.keys)
    text += "sort\t" + OneLine(key.each) + "\t" + OneLine(key.by) + "\t" + (key.ascending ? "ascending" : "descending") + "\n";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    SetDSError(kDSErrFile, 12, std::string("The sort file ") + path + " cannot be written.");
    return 0;
  }
  return 1;
}
