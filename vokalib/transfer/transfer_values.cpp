// Converting values for SDfiles and RDfiles.
#include "vokalib/transfer/transfer_values.h"
#include "vokalib/store/text/store_text.h"

#include "vokalib/ds/ds_import.h"
#include "vokalib/query/value_parse.h"

#include "core/locale/date_time.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/molfile_writer.h"
#include "sketch/molfile/rxnfile.h"
#include "sketch/reactions/reaction_export.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {


// Splits the text into runs of digits and hands day, month and year to QELDatePack, whose zero
// result makes the whole parse fail. Month names and times with a colon fail, since only / - .
// space and tab may separate the numbers.
bool ParseDate(const std::string& text, int32_t order, int32_t* out) {
  std::vector<int32_t> parts;
  std::string digits;
  // Runs one step past the end so that the '\0' stands in as a final separator and the last number
  // is stored too.
  for (size_t k = 0; k <= text.size(); ++k) {
    char c = k < text.size() ? text[k] : '\0';
    if (c >= '0' && c <= '9') {
      // At most eight digits per number, so atoi cannot overflow an int32_t.
      if (digits.size() >= 8) return false;
      digits.push_back(c);
      continue;
    }
    if (!digits.empty()) parts.push_back(std::atoi(digits.c_str()));
    digits.clear();
    if (c != '\0' && c != '/' && c != '-' && c != '.' && c != ' ' && c != '\t') return false;
  }
  int32_t day = 0, month = 0, year = 0;
  // A lone number counts as YYYYMMDD only from 10000101 up: 20200304 gives year 2020, month 3, day
  // 4, whatever the order.
  if (parts.size() == 1 && parts[0] >= 10000101) {
    year = parts[0] / 10000;
    month = parts[0] / 100 % 100;
    day = parts[0] % 100;
  } else if (parts.size() == 3) {
    // Each row tells where day, month and year stand among the three numbers. 03/04/2020 is 4
    // March in order 0 and 3 April in order 1. An order outside 0 to 3 falls back to row 0.
    static const int kPlace[4][3] = {{1, 0, 2}, {0, 1, 2}, {2, 1, 0}, {1, 2, 0}};  // day, month, year
    const int* place = kPlace[order >= 0 && order <= 3 ? order : 0];
    day = parts[static_cast<size_t>(place[0])];
    month = parts[static_cast<size_t>(place[1])];
    year = parts[static_cast<size_t>(place[2])];
  } else {
    return false;
  }
  return QELDatePack(out, day, month, year) != 0;
}

// Takes 15 digits when they read back as the same double, so 0.1 stays "0.1"; otherwise 17 digits,
// which are enough to restore any finite double.
std::string RealText(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  if (std::strtod(buffer, nullptr) != value) std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

// "1,001" as "1001": files written for people group the digits of whole
// numbers. Only groups of exactly three digits after the first count, so
// no decimal comma is read as a group mark.
std::string WithoutDigitGroups(const std::string& text) {
  size_t comma = text.find(',');
  if (comma == std::string::npos || comma == 0) return text;
  std::string digits = text.substr(0, comma);
  // Each step covers a comma and three digits. "1,001" gives "1" and "001", while "1,5" or
  // "1,234.5" breaks the pattern and comes back unchanged. The part before the first comma is not
  // checked here, so a sign passes through to the integer parser.
  for (size_t at = comma; at < text.size(); at += 4) {
    if (text[at] != ',' || at + 4 > text.size()) return text;
    std::string group = text.substr(at + 1, 3);
    if (group.find_first_not_of("0123456789") != std::string::npos) return text;
    digits += group;
  }
  return digits;
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// Fills only the member of out that suits the field type. The type and clear flag are set even
// when the result is not kValueOk, so the caller must check the result before using the value.
TransferValueResult ConvertTransferValue(const FieldDef& def, const std::string& text, int32_t dateOrder,
                                         PendingValue* out) {
  out->type = def.type;
  out->clear = false;
  std::string trimmed = Trimmed(text);
  // Blank text gives kValueEmpty for every field type, before the type is looked at.
  if (trimmed.empty()) return kValueEmpty;
  switch (def.type) {
    case 1: case 2: case 11:
      // Only type 1 has a length limit. It is measured on the untrimmed text, because that is what
      // gets stored, outer blanks included.
      if (def.type == 1 && SystemTextCharacters(text) > def.length) return kValueTooLong;
      out->text = text;
      return kValueOk;
    case 3: {
      int32_t whole = 0;
      if (!ParseIntegerValue(WithoutDigitGroups(trimmed), &whole)) return kValueMismatch;
      out->integer = whole;
      return kValueOk;
    }
    case 4:
      return ParseRealValue(trimmed, &out->real[0]) ? kValueOk : kValueMismatch;
    case 5:
      return ParseRangeValue(trimmed, &out->real[0], &out->real[1]) ? kValueOk : kValueMismatch;
    case 6: {
      int32_t date = 0;
      if (!ParseDate(trimmed, dateOrder, &date)) return kValueMismatch;
      out->integer = date;
      return kValueOk;
    }
    default:
      return kValueMismatch;
  }
}

std::string TransferValueText(const PendingValue& value, int32_t dateOrder) {
  if (value.clear) return std::string();
  switch (value.type) {
    case 3:
      return std::to_string(value.integer);
    case 4:
      return RealText(value.real[0]);
    case 5:
      return RealText(value.real[0]) + " - " + RealText(value.real[1]);
    case 6: {
      int32_t day = 0, month = 0, year = 0;
      QELDateUnpack(static_cast<int32_t>(value.integer), &day, &month, &year);
      // A negative order means the current import setting, asked for at each call.
      int32_t order = dateOrder >= 0 ? dateOrder : DSGetDateFormat();
      int32_t first = 0, second = 0, third = 0;
      // The reverse of the table in ParseDate, so text written in one order reads back with the
      // same order. 4 March 2020 is "03/04/2020" in order 0 and "2020/04/03" in order 3.
      switch (order) {
        case 1: first = day, second = month, third = year; break;
        case 2: first = year, second = month, third = day; break;
        case 3: first = year, second = day, third = month; break;
        default: first = month, second = day, third = year; break;
      }
      bool yearFirst = order == 2 || order == 3;
      char buffer[40];
      std::snprintf(buffer, sizeof buffer, yearFirst ? "%04d/%02d/%02d" : "%02d/%02d/%04d", first, second, third);
      return buffer;
    }
    default:
      return value.text;
  }
}

// Does not look at value.clear, so a cleared value has to be handled before this call.
void BindTransferValue(StoreStatement* statement, int index, const PendingValue& value) {
  switch (value.type) {
    case 3: case 6: statement->BindInt(index, value.integer); break;
    case 4: statement->BindReal(index, value.real[0]); break;
    // A range is stored as one blob holding its two ends, real[0] first.
    case 5: statement->BindBlob(index, value.real, 16); break;
    default: statement->BindText(index, value.text.c_str(), static_cast<int32_t>(value.text.size()));
  }
}

bool ReadTransferStructure(const std::string& text, bool reaction, std::vector<unsigned char>* bytes,
                           bool* unsupported) {
  // fmemopen takes a writable buffer, and the copy must stay alive until the stream is closed.
  std::string copy = text;
  FILE* file = fmemopen(copy.data(), copy.size(), "r");
  if (!file) return false;
  // The missing-feature flags are shared state outside this function. Clearing them first keeps an
  // earlier read from counting against this structure; they must be queried after the read and
  // before the second clear.
  ClearMolfileMissingFeatures();
  Sketch* sketch = reaction ? ReadRxnfileStream(file, 1) : ReadMolfileStream(file, 1);
  std::fclose(file);
  *unsupported = SkMolFileHadMissingFeatures(0xFFFFFFFFu) != 0;
  ClearMolfileMissingFeatures();
  // By now unsupported is already set, so it is valid even when no sketch could be read.
  if (!sketch) return false;
  int32_t size = 0;
  QELGlobalHandle packed = PackSketch(sketch, &size);
  DisposeSketch(sketch);
  if (!packed) return false;
  // The packed bytes are copied out while the handle is locked; after that the handle is unlocked
  // and freed, and the vector owns the data.
  const auto* data = static_cast<const unsigned char*>(QELGlobalLock(packed));
  bytes->assign(data, data + size);
  QELGlobalUnlock(packed);
  qelGlobalFree(packed);
  return !bytes->empty();
}

// The caller owns the returned sketch and releases it with DisposeTransferStructure. No bytes give
// nullptr, which that function accepts.
Sketch* UnpackTransferStructure(const std::vector<unsigned char>& bytes) {
  if (bytes.empty()) return nullptr;
  return UnpackSketchFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void DisposeTransferStructure(Sketch* sketch) {
  if (sketch) DisposeSketch(sketch);
}

bool WriteTransferStructure(const std::vector<unsigned char>& bytes, bool reaction, FILE* file) {
  Sketch* sketch = UnpackTransferStructure(bytes);
  if (!sketch) return false;
  // The writers put the sketch into export order in place; it is our copy.
  int ok = reaction ? WriteReactionFile(file, sketch, 0) : WriteMolfileStream(sketch, file, 1);
  DisposeSketch(sketch);
  return ok != 0;
}

bool WriteEmptyMolfile(FILE* file) {
  // Three header lines, the first and third blank, then a counts line with zero atoms and zero
  // bonds. The blank lines must stay, since molfile readers find the counts on line four. fputs
  // returns a negative value on failure.
  return std::fputs("\n  -VOKA-\n\n  0  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n", file) >= 0;
}
