// Writing the load log. Lines go out as they happen, so a log of an import
// that was killed still says how far it got.
#include "vokalib/transfer/import_log.h"

#include "core/files/resource_strings.h"

namespace {

// Writes import events to a log beside the input, taking each message from the program's strings
// or else from this table. The table is indexed by ImportLogMessage, so its order must follow that
// enum; the empty entry 0 stands for no message. Until Open succeeds, Add only counts and Note
// does nothing.
const char* const kOwnTexts[] = {
    "",
    "Data for duplicate ID skipped",
    "Data for duplicate structure skipped",
    "Value too long for its field, not loaded",
    "Value does not suit the field's type, not loaded",
    "No field takes this data item, not loaded",
    "Structure could not be read",
    "Record damaged, not loaded",
    "Record could not be stored",
    "Import stopped, records after the last saved batch were not stored",
    "Structure had Mod-S features",
};

}  // namespace

std::string ImportLogText(int32_t base, ImportLogMessage message) {
  char buffer[256] = "";
  // With base 5450, kLogTypeMismatch asks for string 5454; if that yields nothing, kOwnTexts[4] is
  // used.
  if (base > 0 && QELLoadString(base + message, buffer, sizeof buffer) > 0) return buffer;
  return kOwnTexts[message];
}

ImportLog::~ImportLog() {
  if (file_) std::fclose(file_);
}

bool ImportLog::Open(const std::string& inputPath, int32_t stringBase) {
  base_ = stringBase;
  path_ = inputPath + ".log";
  // Mode "w" empties a log left by an earlier import of the same input.
  file_ = std::fopen(path_.c_str(), "w");
  return file_ != nullptr;
}

void ImportLog::Add(ImportLogMessage message, int32_t record, int32_t line, const std::string& detail) {
  ++count_;
  if (!file_) return;
  std::fprintf(file_, "Record %d (line %d): %s%s%s\n", record, line, ImportLogText(base_, message).c_str(),
               detail.empty() ? "" : ": ", detail.c_str());
  std::fflush(file_);
}

// Unlike Add, leaves Count unchanged.
void ImportLog::Note(const std::string& text) {
  if (!file_) return;
  std::fprintf(file_, "%s\n", text.c_str());
  std::fflush(file_);
}
