// Writing the settings file and the form-defaults file. The text is made
// in memory and replaces the file in one step, so a failed save leaves the
// file as it was.
#include "base/settings/settings_file_format.h"
#include "base/settings/settings_files.h"
#include "base/settings/settings_store.h"
#include "base/settings/settings_strings.h"
#include "base/settings/settings_tables.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/directories.h"
#include "core/files/file_names.h"
#include "core/files/resource_strings.h"
#include "core/files/text_files.h"
#include "core/styledtext/edit_text_rtf.h"
#include "platform/atomic_file.h"
#include "platform/platform.h"
#include "sketch/file/pack_primitives.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The path a name stands for: in the directory of the code unless it has
// a directory of its own, with ".cfg" when it has no extension.
std::string PathOf(const char* name, int32_t dirCode) {
  char path[kQELLongPath + 8] = {};
  qelMakeFilePathN(name, path, dirCode, kQELLongPath);
  std::string p = path;
  if (!QELHasExtension(p.c_str())) p += QELGetExtString(kExtConfigFile) + 1;
  return p;
}

// A text file made in memory.
class MemoryText {
 public:
  MemoryText() { file_ = open_memstream(&data_, &size_); }
  ~MemoryText() {
    if (file_ != nullptr) std::fclose(file_);
    std::free(data_);
  }
  MemoryText(const MemoryText&) = delete;
  MemoryText& operator=(const MemoryText&) = delete;
  FILE* file() const { return file_; }
  // The text, or false when a write failed.
  bool Finish(std::string* text) {
    if (file_ == nullptr) return false;
    bool ok = std::ferror(file_) == 0;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (ok) text->assign(data_ != nullptr ? data_ : "", size_);
    return ok;
  }

 private:
  FILE* file_ = nullptr;
  char* data_ = nullptr;
  size_t size_ = 0;
};

void WritePlainValue(SettingKind kind, const void* slot) {
  switch (kind) {
    case kSettingKindByte:
      PackByte(*static_cast<const int32_t*>(slot));
      break;
    case kSettingKindWord:
      PackWord(*static_cast<const int32_t*>(slot));
      break;
    case kSettingKindFloat:
      PackFloat(*static_cast<const double*>(slot));
      break;
    case kSettingKindColor:
      PackColor(*static_cast<const uint32_t*>(slot));
      break;
    case kSettingKindFont: {
      const auto* font = static_cast<const FormFont*>(slot);
      char face[sizeof font->face + 1] = {};
      std::memcpy(face, font->face, sizeof font->face);
      PackString(face);
      PackWord(font->size);
      PackWord(font->style);
      break;
    }
    default:
      break;
  }
}

// Every row of the table, each on a line of its own after a line end:
// sections and the end row alone, settings with their values. A setting
// the writer leaves out answers false from value.
template <typename Value>
void WriteEntries(FILE* file, const SettingsSymbolTable& table, Value value) {
  PackAsciiFileInit(file);
  for (int32_t row = 0; row < table.count(); ++row) {
    int32_t id = table.IdAt(row);
    if (!value(id, false)) continue;
    PackCR();
    PackNumberOrSymbol(id, 1, table.data());
    value(id, true);
  }
  PackAsciiFileInit(nullptr);
}

int Save(const char* name, int32_t dirCode, const std::string& text, bool made) {
  std::string path = PathOf(name, dirCode);
  if (made && voka::WriteFileAtomically(VokaHostPath(path.c_str()), text)) return 1;
  QELErrorWindow(nullptr, kMsgSaveFailed, name, nullptr);
  return 0;
}

}  // namespace

int WriteSettingsFile(ProgramSettings* record, const char* name, int32_t dirCode) {
  if (record == nullptr || name == nullptr) return 0;
  SettingsSymbolTable table(kTableProgramSymbols, kProgramSymbolRows);
  if (!table.ok()) return 0;
  MemoryText out;
  if (out.file() == nullptr) return Save(name, dirCode, "", false);
  char help[kQELLongPath + 1] = {};
  QELGetDirStr(help, kDirHelp);
  QELPutLine(out.file(), kSettingsFileTag);
  QELPutLine(out.file(), help);
  WriteEntries(out.file(), table, [&](int32_t id, bool write) {
    if (write) {
      if (const void* slot = GetProgramSettingPtr(record, id)) WritePlainValue(GetSettingKind(id), slot);
    }
    return true;
  });
  std::string text;
  bool made = out.Finish(&text);
  return Save(name, dirCode, text, made);
}

int WriteFormDefaultsFile(FormDefaults* record, const char* name, int32_t dirCode) {
  if (record == nullptr || name == nullptr) return 0;
  SettingsSymbolTable table(kTableFormSymbols, kFormSymbolRows);
  if (!table.ok()) return 0;
  MemoryText out;
  if (out.file() == nullptr) return Save(name, dirCode, "", false);
  QELPutLine(out.file(), kFormDefaultsFileTag);
  WriteEntries(out.file(), table, [&](int32_t id, bool write) {
    SettingKind kind = GetSettingKind(id);
    void* slot = GetFormDefaultPtr(record, id);
    if (kind != kSettingKindText) {
      if (write && slot != nullptr) WritePlainValue(kind, slot);
      return true;
    }
    // An empty header or footer is left out: reading keeps its default.
    const auto* entry = static_cast<const HeaderFooterEntry*>(slot);
    if (entry->text == 0) return false;
    if (write) {
      PackColor(entry->color);
      PackWord(static_cast<int32_t>(QELEditTextGetAlign(entry->text)));
      QELEditTextWriteRtf(entry->text, out.file());
    }
    return true;
  });
  std::string text;
  bool made = out.Finish(&text);
  return Save(name, dirCode, text, made);
}

int RewriteSettingsFile() {
  char name[kSettingsLineMax + 1] = {};
  if (QELLoadString(kStrSettingsFile, name, sizeof name) <= 0) return 0;
  int32_t dir = FindSettingsFileDir(name);
  SetCurrentSettingsFile(name, dir);
  // The help directory just chosen stays over the one the file names.
  char help[kQELLongPath + 1] = {};
  QELGetDirStr(help, kDirHelp);
  ProgramSettings scratch{};
  ReadSettingsFile(&scratch, name, dir);
  if (help[0] != 0) QELSetDirStr(help, kDirHelp);
  return WriteSettingsFile(&scratch, name, dir);
}
