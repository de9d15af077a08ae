// Reading the settings file and the form-defaults file. Both are outside
// input: every value is read through the bounded text primitives, symbols
// the tables do not know are skipped word by word, and a file that ends
// anywhere leaves the settings read so far and the defaults of the rest.
#include "base/settings/settings_file_format.h"
#include "base/settings/settings_files.h"
#include "base/settings/settings_strings.h"
#include "base/settings/settings_tables.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/directories.h"
#include "core/files/text_files.h"
#include "core/styledtext/edit_text_rtf.h"
#include "sketch/file/pack_primitives.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kWordMax = 60;
constexpr int32_t kFaceMax = 31;
constexpr uint32_t kHeaderFooterLayout = 0x8400;

// Whether the last number came from the file (a missing one keeps the
// value in the record).
bool Read() { return GetPackTextStatus() == 1; }

// One value of the id's kind, read into value (an int32_t, uint32_t,
// double or FormFont); false when the file held no such value.
bool ReadPlainValue(SettingKind kind, void* value) {
  switch (kind) {
    case kSettingKindByte: {
      int32_t v = UnpackByte();
      std::memcpy(value, &v, sizeof v);
      return Read();
    }
    case kSettingKindWord: {
      int32_t v = UnpackWord();
      std::memcpy(value, &v, sizeof v);
      return Read();
    }
    case kSettingKindFloat: {
      double v = UnpackFloat();
      std::memcpy(value, &v, sizeof v);
      return Read();
    }
    case kSettingKindColor: {
      uint32_t v = UnpackColor();
      std::memcpy(value, &v, sizeof v);
      return Read();
    }
    case kSettingKindFont: {
      FormFont font{};
      UnpackStringTrunc(font.face, kFaceMax);
      if (GetPackTextStatus() < 0) return false;
      font.size = UnpackWord();
      if (!Read()) return false;
      font.style = UnpackWord();
      if (!Read()) return false;
      font.styleMask = kFormFontAllStyles;
      std::memcpy(value, &font, sizeof font);
      return true;
    }
    default:
      return false;
  }
}

// The rest of the line the text's colour and alignment stand on.
void SkipRestOfLine(FILE* file) {
  int c = std::fgetc(file);
  while (c != EOF && c != '\r' && c != '\n') c = std::fgetc(file);
  if (c == '\r') {
    int next = std::fgetc(file);
    if (next != '\n' && next != EOF) std::ungetc(next, file);
  }
}

// A header or footer: colour, alignment word, and the text in RTF from the
// next line on.
void ReadHeaderFooter(FormDefaults* record, int32_t id, FILE* file) {
  uint32_t color = UnpackColor();
  if (!Read()) return;
  int32_t align = UnpackWord();
  if (!Read()) return;
  SkipRestOfLine(file);
  HeaderFooterEntry entry{QELEditTextReadRtf(file, nullptr), color};
  if (entry.text == 0) return;
  QELEditTextSetFlags(entry.text, kHeaderFooterLayout);
  QELEditTextSetAlign(entry.text, static_cast<uint32_t>(align));
  SetFormDefault(record, id, &entry);
  if (entry.text != 0) QELEditTextDelete(entry.text);
}

// The symbol and value lines after the first lines, in any order, until
// the end entry or the end of the file.
template <typename Store>
void ReadEntries(FILE* file, const SettingsSymbolTable& table, Store store) {
  UnpackAsciiFileInit(file);
  while (!UnpackAtEnd()) {
    int32_t id = UnpackNumberOrSymbol(1, table.data());
    if (id <= 0 || UnpackAtEnd()) break;
    store(id);
  }
  PackAsciiFileInit(nullptr);
}

// Only the ids of the record's own table take values: a number written
// where a symbol belongs reads as an unknown word.
bool InTable(const SettingsSymbolTable& table, int32_t id) {
  for (int32_t row = 0; row < table.count(); ++row)
    if (table.IdAt(row) == id) return true;
  return false;
}

void ReadSymbolicSettings(ProgramSettings* record, FILE* file) {
  SettingsSymbolTable table(kTableProgramSymbols, kProgramSymbolRows);
  if (!table.ok()) return;
  ReadEntries(file, table, [&](int32_t id) {
    if (!InTable(table, id)) return;
    SettingKind kind = GetSettingKind(id);
    if (kind == kSettingKindNone) return;
    alignas(double) unsigned char value[sizeof(double)];
    if (ReadPlainValue(kind, value)) SetProgramSetting(record, id, value);
  });
}

// Each of the four lines applies only where it stands.
void ReadLegacySettings(ProgramSettings* record, FILE* file) {
  static const struct {
    const char* pattern;
    int32_t id;
  } kLines[] = {{"ctfiletoclipboard %d", kSetCTFileToClipboard},
                {"basedrawlinktype %d", kSetAutoTransToDraw},
                {"basedrawautozoom %d", kSetAutoZoomToDraw},
                {"basebuttonreverse %d", kSetButtonReverse}};
  char line[kSettingsLineMax + 1];
  if (!ReadSettingsLine(file, line, sizeof line)) return;
  for (const auto& l : kLines) {
    if (!ReadSettingsLine(file, line, sizeof line)) return;
    int value = 0;
    if (std::sscanf(line, l.pattern, &value) == 1) {
      int32_t v = value;
      SetProgramSetting(record, l.id, &v);
    }
  }
}

}  // namespace

int ReadSettingsLine(FILE* file, char* buffer, int32_t size) {
  if (file == nullptr || buffer == nullptr || size < 1) return 0;
  int c = std::fgetc(file);
  if (c == EOF) {
    buffer[0] = 0;
    return 0;
  }
  int32_t n = 0;
  while (c != EOF && c != '\r' && c != '\n') {
    if (n < size - 1) buffer[n++] = static_cast<char>(c);
    c = std::fgetc(file);
  }
  buffer[n] = 0;
  if (c != EOF) {
    int next = std::fgetc(file);
    if (next != EOF && !((c == '\n' && next == '\r') || (c == '\r' && next == '\n'))) std::ungetc(next, file);
  }
  return 1;
}

int ReadSettingsFile(ProgramSettings* record, const char* name, int32_t dirCode) {
  SetDefaultProgramSettings(record);
  if (record == nullptr || name == nullptr) return 0;
  FILE* file = QELOpenAsciiFile(name, "r", kExtAllFiles, dirCode);
  if (file == nullptr) return 0;
  char line[kSettingsLineMax + 1];
  int result = 0;
  if (ReadSettingsLine(file, line, sizeof line)) {
    if (std::strcmp(line, kSettingsFileTag) == 0) {
      if (ReadSettingsLine(file, line, sizeof line) && line[0] != 0) QELSetDirStr(line, kDirHelp);
      ReadSymbolicSettings(record, file);
      result = 1;
    } else if (std::strcmp(line, kLegacySettingsFileTag) == 0) {
      ReadLegacySettings(record, file);
      result = 1;
    }
  }
  std::fclose(file);
  return result;
}

int ReadFormDefaultsFile(FormDefaults* record, const char* name, int32_t dirCode) {
  SetDefaultFormDefaults(record);
  if (record == nullptr || name == nullptr) return 0;
  FILE* file = QELOpenAsciiFile(name, "r", kExtAllFiles, dirCode);
  if (file == nullptr) return 1;
  char line[kSettingsLineMax + 1];
  if (!ReadSettingsLine(file, line, sizeof line) || std::strcmp(line, kFormDefaultsFileTag) != 0) {
    std::fclose(file);
    QELErrorWindow(nullptr, kMsgWrongSettingsFile, nullptr, nullptr);
    return 0;
  }
  SettingsSymbolTable table(kTableFormSymbols, kFormSymbolRows);
  if (table.ok()) {
    ReadEntries(file, table, [&](int32_t id) {
      if (!InTable(table, id)) return;
      SettingKind kind = GetSettingKind(id);
      if (kind == kSettingKindText) {
        ReadHeaderFooter(record, id, file);
      } else if (kind != kSettingKindNone) {
        alignas(double) unsigned char value[sizeof(FormFont)];
        if (ReadPlainValue(kind, value)) SetFormDefault(record, id, value);
      }
    });
  }
  std::fclose(file);
  return 1;
}
