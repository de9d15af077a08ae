// The load log of an import: "<input>.log", one line per event, each
// message the program's string base + 1..10 (the base the status callback
// gives for code 18), or the layer's own text when the program has none.
// Internal to vokalib.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

enum ImportLogMessage : int32_t {
  kLogDuplicateIdSkipped = 1,
  kLogDuplicateStructureSkipped = 2,
  kLogValueTooLong = 3,
  kLogTypeMismatch = 4,
  kLogNoField = 5,
  kLogStructureUnreadable = 6,
  kLogRecordDamaged = 7,
  kLogRecordNotStored = 8,
  kLogImportStopped = 9,
  kLogUnsupportedFeatures = 10,
};

class ImportLog {
 public:
  ImportLog() = default;
  ImportLog(const ImportLog&) = delete;
  ImportLog& operator=(const ImportLog&) = delete;
  ~ImportLog();
  // Creates the log beside the input; false when it cannot be written.
  bool Open(const std::string& inputPath, int32_t stringBase);
  // One line: "Record n (line l): message: detail".
  void Add(ImportLogMessage message, int32_t record, int32_t line, const std::string& detail);
  void Note(const std::string& text);
  const std::string& Path() const { return path_; }
  int32_t Count() const { return count_; }

 private:
  FILE* file_ = nullptr;
  std::string path_;
  int32_t base_ = 5450;
  int32_t count_ = 0;
};

// The text of a message (the program's string when it has one).
std::string ImportLogText(int32_t base, ImportLogMessage message);
