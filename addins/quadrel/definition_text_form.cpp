// The text form of ".sar" definition files: written as version 3 with CR LF
// line ends, read in versions 1 to 3. Each item is one line "keyword: value"
// in a fixed order; the reader checks every keyword and stops at the first
// line that does not fit.
#include "addins/quadrel/table_definition.h"

#include "addins/quadrel/quadrel_app.h"
#include "platform/files.h"
#include "platform/profile.h"

#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quadrel {

namespace {

// Each writer appends one item as a CR LF line, which the LineReader method of the same name reads
// back.
void Int(std::string& out, const char* key, int32_t value) {
  char line[300];
  std::snprintf(line, sizeof line, "%s: %" PRId32 "\r\n", key, value);
  out += line;
}
void Word(std::string& out, const char* key, uint16_t value) {
  char line[300];
  std::snprintf(line, sizeof line, "%s: %hu\r\n", key, value);
  out += line;
}
void Bool(std::string& out, const char* key, bool value) {
  char line[300];
  std::snprintf(line, sizeof line, "%s: %d\r\n", key, value ? 1 : 0);
  out += line;
}
// Quotes inside the value are not escaped. The reader strips just one quote at each end, so a"b is
// written as "a"b" and comes back whole, and spaces next to the quotes survive too.
void Text(std::string& out, const char* key, const std::string& value) {
  out += key;
  out += ": \"";
  out += value;
  out += "\"\r\n";
}
// Inches as 1/720 inch, truncated toward zero. A length read from a damaged
// archive may lie outside the integers: it is written as the nearest one,
// a length that is not a number as 0.
int32_t Twips(double inches) {
  // A length of 0.25 inch becomes 180, and the reader's division by 720.0 gives 0.25 again.
  const double twips = inches * 720.0;
  // Every ordered comparison with a NaN is false, so it would pass both range tests and reach the
  // cast, whose result is then undefined.
  if (std::isnan(twips)) return 0;
  // Converting a double outside the range of int32_t is undefined, so both limits are handled
  // before the cast.
  if (twips >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (twips <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(twips);
}

// The line readers: each takes the next line (at most 255 characters) and
// checks its keyword.
class LineReader {
 public:
  LineReader(const std::string& bytes, CQuadrelApp& app) : bytes_(bytes), app_(app) {}

  // A keyword without a colon is a failure here, unlike in Word and Text. Text after the colon
  // that is no number reads as 0, as strtol gives it.
  bool Int(const char* key, int32_t* value) {
    std::string rest;
    Line line = Next(key, &rest);
    if (line != Line::kValue) return Fail();
    *value = static_cast<int32_t>(std::strtol(rest.c_str(), nullptr, 10));
    return true;
  }
  // A keyword without a colon succeeds and leaves *value untouched, so the caller's earlier value
  // stands.
  bool Word(const char* key, uint16_t* value) {
    std::string rest;
    Line line = Next(key, &rest);
    if (line == Line::kKeywordOnly) return true;
    if (line != Line::kValue) return Fail();
    *value = static_cast<uint16_t>(std::strtoul(rest.c_str(), nullptr, 10));
    return true;
  }
  // A number other than 0 counts as true, so "2" reads as true although the writer emits 0 or 1.
  bool Bool(const char* key, bool* value) {
    std::string rest;
    Line line = Next(key, &rest);
    if (line == Line::kKeywordOnly || line == Line::kNoColon) return false;
    if (line != Line::kValue) return Fail();
    *value = std::strtol(rest.c_str(), nullptr, 10) != 0;
    return true;
  }
  // The value is cleared first, so a keyword without a colon succeeds with an empty string, and a
  // failed read leaves it empty as well.
  bool Text(const char* key, std::string* value) {
    value->clear();
    std::string rest;
    Line line = Next(key, &rest);
    if (line == Line::kKeywordOnly) return true;
    if (line != Line::kValue) return Fail();
    size_t at = 0;
    while (at < rest.size() && std::isspace(static_cast<unsigned char>(rest[at]))) ++at;
    rest.erase(0, at);
    // Trailing space is removed only from a quoted value, so that the closing quote becomes the
    // last character and can be dropped. A missing closing quote is accepted; an unquoted value
    // keeps its trailing space.
    if (!rest.empty() && rest[0] == '"') {
      rest.erase(0, 1);
      while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
      if (!rest.empty() && rest.back() == '"') rest.pop_back();
    }
    if (rest.size() > 255) rest.resize(255);
    *value = rest;
    return true;
  }
  // A line that is read and not looked at.
  bool Skip(const char* key) {
    // Going through Int means the line must still carry the expected keyword and a colon; only its
    // number is dropped.
    int32_t ignored = 0;
    return Int(key, &ignored);
  }

 private:
  // kValue is the expected keyword with a colon, kKeywordOnly the keyword without one, kNoColon a
  // line with neither, kOther a colon after some other keyword, and kEnd no bytes left. Each
  // reader decides for itself which of these it tolerates.
  enum class Line { kValue, kKeywordOnly, kNoColon, kOther, kEnd };

  // The line is consumed whether or not its keyword fits, so a caller cannot try a second keyword
  // on it. That is why ReadTextDefinition picks the expected items by version beforehand. *rest is
  // set only when kValue is returned.
  Line Next(const char* key, std::string* rest) {
    if (at_ >= bytes_.size()) return Line::kEnd;
    size_t end = bytes_.find('\n', at_);
    if (end == std::string::npos) end = bytes_.size();
    std::string line = bytes_.substr(at_, end - at_);
    // A last line without a line feed moves at_ to the end of the bytes, so the following call
    // returns kEnd.
    at_ = end < bytes_.size() ? end + 1 : end;
    // at_ already points past the whole line, so the tail of an overlong line is dropped and not
    // taken for the next item.
    if (line.size() > 255) line.resize(255);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    size_t start = 0;
    while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start]))) ++start;
    line.erase(0, start);
    size_t keyLength = std::strlen(key);
    // This is a prefix test: "$labels" would also match a "$labels_fontsize" line, and the fixed
    // order of the items is what keeps them apart.
    bool keyed = line.compare(0, keyLength, key) == 0;
    size_t colon = line.find(':');
    if (colon == std::string::npos) return keyed ? Line::kKeywordOnly : Line::kNoColon;
    // The keyword before the colon must begin with the expected one.
    if (colon < keyLength || !keyed) return Line::kOther;
    *rest = line.substr(colon + 1);
    return Line::kValue;
  }
  // Returns false so that a reader can report the bad line and fail in one statement.
  bool Fail() {
    app_.ReportError(kCategoryDefinition, 8013, false, 1);
    return false;
  }

  // Held by reference, so the string must outlive the reader; ReadTextDefinition keeps its local
  // copy for that.
  const std::string& bytes_;
  CQuadrelApp& app_;
  size_t at_ = 0;
};

}  // namespace

// The order of these lines is the file format: ReadTextDefinition asks for the same keywords in
// the same order, taking its version 3 branches. An item added, moved or removed here needs the
// matching change there, and a new version number if older files are still to be read.
std::string CTableDefinition::TextForm() const {
  std::string out;
  Text(out, "$QuadrelDef", "");
  Text(out, "$source", "WINDOWS");
  Int(out, "$version", 3);
  Word(out, "$orient", orientation);
  Bool(out, "$labels", writeLabels);
  Int(out, "$labels_fontsize", labelFontSize);
  Word(out, "$labels_fontstyle", labelFontStyle);
  Text(out, "$labels_font", labelFontFace);
  Word(out, "$startrow", startRow);
  Word(out, "$startcol", startColumn);
  Bool(out, "$writequery", writeQuery);
  Word(out, "$rowformat", rowFormat);
  Int(out, "$rowheight", rowHeight);
  Int(out, "$colwidth", columnWidth);
  Bool(out, "$displayhierarchy", displayHierarchy);
  Bool(out, "$displaycollabels", displayColumnsByLabel);
  // The link is written as a path only; the reader sets rgroupLinkField to -1 for such files.
  Text(out, "$rg_link", rgroupLinkPath);
  Bool(out, "$rg_prompt", promptMissingValues);
  Bool(out, "$rg_train", addNewSubstituents);
  Bool(out, "$rg_footnotes", writeFootnotes);
  Word(out, "$rg_abbrev", ifNoAbbreviation);
  Word(out, "$rg_includemappings", includeMappings);
  Text(out, "$rg_substdb", substituentDatabase);
  Int(out, "$substfootnote_fontsize", footnoteFontSize);
  Word(out, "$substfootnote_fontstyle", footnoteFontStyle);
  Text(out, "$substfootnote_font", footnoteFontFace);
  Int(out, "$substfootnote_stdbond", Twips(footnoteBondLength));
  Word(out, "$substfootnote_format", footnoteHydrogenLabels);
  Int(out, "$rgroupcore_fontsize", coreFontSize);
  Word(out, "$rgroupcore_fontstyle", coreFontStyle);
  Text(out, "$rgroupcore_font", coreFontFace);
  Int(out, "$rgroupcore_stdbond", Twips(coreBondLength));
  Word(out, "$rgroupcore_format", coreHydrogenLabels);
  Int(out, "$totcols", ColumnCount());
  for (int32_t key = 0; key < ColumnCount(); ++key) {
    const CColumn* c = Column(key);
    if (c == nullptr) continue;
    Int(out, "$col_no", key);
    Text(out, "$col_name", c->name);
    Int(out, "$col_field", c->field);
    Text(out, "$col_label", c->label);
    Int(out, "$col_width", c->width);
    Int(out, "$col_height", c->height);
    Word(out, "$col_format", c->numberFormat);
    Word(out, "$col_hlabels", c->hydrogenLabels);
    Word(out, "$col_halign", c->horizontalAlign);
    Word(out, "$col_valign", c->verticalAlign);
    Bool(out, "$col_wrap", c->wrap);
    Bool(out, "$col_nochiral", c->noChiral);
    Bool(out, "$col_repeat", c->repeat);
    Word(out, "$col_range", c->rangeFormat);
    Int(out, "$col_fontsize", c->fontSize);
    Word(out, "$col_fontstyle", c->fontStyle);
    Text(out, "$col_font", c->fontFace);
    Int(out, "$col_stdbond", Twips(c->stdBondLength));
  }
  return out;
}

int32_t CTableDefinition::SaveDefinition(const char* path) const {
  // Binary mode keeps the CR LF pairs as they were built; text mode on Windows would turn each
  // line feed into another CR LF.
  FILE* f = VokaFileOpen(path, "wb");
  if (f == nullptr) return 0;
  std::string bytes = TextForm();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return 1;
}

// Items are stored as they are read, so a failure returns 0 with the earlier ones already changed.
// Columns are added to those already present, which is why LoadDefinition resets the definition
// and clears the columns first.
int32_t CTableDefinition::ReadTextDefinition(const std::string& input) {
  // A file whose first line is empty begins with a line feed.
  std::string bytes = !input.empty() && input[0] == '\n' ? input.substr(1) : input;
  LineReader r(bytes, app_);
  std::string text;
  int32_t version = 0;
  if (!r.Text("$QuadrelDef", &text) || !r.Text("$source", &text) || !r.Int("$version", &version))
    return 0;
  // Each Text call overwrites text, which holds the $source value at this point; the test has to
  // come before "$start" reuses the variable.
  bool mac = text.compare(0, 3, "MAC") == 0;
  if (!r.Word("$orient", &orientation) || !r.Bool("$labels", &writeLabels)) return 0;
  // Files of versions 1 and 2 have no label font items, so those fields keep the values they had
  // before the read.
  if (version >= 3) {
    if (!r.Int("$labels_fontsize", &labelFontSize) ||
        !r.Word("$labels_fontstyle", &labelFontStyle) || !r.Text("$labels_font", &labelFontFace))
      return 0;
  }
  // Version 2 files whose source begins with MAC already have separate row and column items.
  // Version 1 and other version 2 files have one "$start" line, which is read past, and the start
  // cell becomes 0, 0.
  if (version >= 3 || (version == 2 && mac)) {
    if (!r.Word("$startrow", &startRow) || !r.Word("$startcol", &startColumn)) return 0;
  } else {
    if (!r.Text("$start", &text)) return 0;
    startRow = 0;
    startColumn = 0;
  }
  if (!r.Bool("$writequery", &writeQuery)) return 0;
  if (!r.Word(version == 1 ? "$maxrowheight" : "$rowformat", &rowFormat)) return 0;
  if (!r.Int("$rowheight", &rowHeight)) return 0;
  if (version >= 2 && !r.Int("$colwidth", &columnWidth)) return 0;
  if (!r.Bool("$displayhierarchy", &displayHierarchy)) return 0;
  if (version >= 2 && !r.Bool("$displaycollabels", &displayColumnsByLabel)) return 0;
  // Version 1 names the link by field number, later versions by path. The other member is reset so
  // that only one of the two identifies the link.
  if (version == 1) {
    if (!r.Int("$rg_link", &rgroupLinkField)) return 0;
    rgroupLinkPath.clear();
  } else {
    if (!r.Text("$rg_link", &rgroupLinkPath)) return 0;
    rgroupLinkField = -1;
  }
  if (!r.Bool("$rg_prompt", &promptMissingValues) || !r.Bool("$rg_train", &addNewSubstituents) ||
      !r.Bool("$rg_footnotes", &writeFootnotes) || !r.Word("$rg_abbrev", &ifNoAbbreviation))
    return 0;
  if (version >= 2 && !r.Word("$rg_includemappings", &includeMappings)) return 0;
  if (version == 1 && (!r.Skip("$rg_unmapped") || !r.Skip("$rg_target"))) return 0;
  if (!r.Text("$rg_substdb", &substituentDatabase)) return 0;
  if (version >= 2) {
    int32_t bond = 0;
    if (!r.Int("$substfootnote_fontsize", &footnoteFontSize) ||
        !r.Word("$substfootnote_fontstyle", &footnoteFontStyle) ||
        !r.Text("$substfootnote_font", &footnoteFontFace) ||
        !r.Int("$substfootnote_stdbond", &bond))
      return 0;
    // The divisor is a double so that the fraction is kept: 144 gives 0.2 inch, where integer
    // division would give 0.
    footnoteBondLength = bond / 720.0;
    if (!r.Word("$substfootnote_format", &footnoteHydrogenLabels) ||
        !r.Int("$rgroupcore_fontsize", &coreFontSize) ||
        !r.Word("$rgroupcore_fontstyle", &coreFontStyle) ||
        !r.Text("$rgroupcore_font", &coreFontFace) || !r.Int("$rgroupcore_stdbond", &bond))
      return 0;
    coreBondLength = bond / 720.0;
    if (!r.Word("$rgroupcore_format", &coreHydrogenLabels)) return 0;
  }
  // A count of zero or below reads no columns and still succeeds.
  int32_t count = 0;
  if (!r.Int("$totcols", &count)) return 0;
  if (version == 1 && !r.Skip("$totfields")) return 0;
  std::string profile = app_.ProfileName();
  for (int32_t i = 0; i < count; ++i) {
    // Starting from NewColumn gives a value to the items that version 1 lacks, the hydrogen labels
    // and the chiral flag.
    CColumn c = NewColumn(profile.c_str());
    int32_t key = 0;
    if (!r.Int("$col_no", &key) || !r.Text("$col_name", &c.name) || !r.Int("$col_field", &c.field) ||
        !r.Text("$col_label", &c.label) || !r.Int("$col_width", &c.width) ||
        !r.Int("$col_height", &c.height) || !r.Word("$col_format", &c.numberFormat))
      return 0;
    if (version >= 2 && !r.Word("$col_hlabels", &c.hydrogenLabels)) return 0;
    if (!r.Word("$col_halign", &c.horizontalAlign) || !r.Word("$col_valign", &c.verticalAlign) ||
        !r.Bool("$col_wrap", &c.wrap))
      return 0;
    if (version >= 2 && !r.Bool("$col_nochiral", &c.noChiral)) return 0;
    if (!r.Bool("$col_repeat", &c.repeat) || !r.Word("$col_range", &c.rangeFormat) ||
        !r.Int("$col_fontsize", &c.fontSize) || !r.Word("$col_fontstyle", &c.fontStyle) ||
        !r.Text("$col_font", &c.fontFace))
      return 0;
    // Version 1 writes the bond length as text in inches, not as a count of 1/720 inch, and
    // numbers its columns from 1: "$col_no: 1" becomes key 0 here, before the range check.
    if (version == 1) {
      std::string inches;
      if (!r.Text("$col_stdbond", &inches)) return 0;
      c.stdBondLength = std::strtod(inches.c_str(), nullptr);
      --key;
    } else {
      int32_t bond = 0;
      if (!r.Int("$col_stdbond", &bond)) return 0;
      c.stdBondLength = bond / 720.0;
    }
    // Keys outside the 16-bit range or past the announced count would
    // leave gaps in the columns: the file is not one of ours.
    if (key < 0 || key >= count || key > 0xFFFF) {
      app_.ReportError(kCategoryDefinition, 8013, false, 1);
      return 0;
    }
    // The check above limits the key to 0 through 65535, so the cast loses nothing.
    AddColumn(static_cast<uint16_t>(key), c);
  }
  // Whatever follows the last announced column is not looked at.
  return 1;
}

}  // namespace quadrel
