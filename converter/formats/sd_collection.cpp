// SD collection file.
#include "converter/formats/sd_collection.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

#include "converter/formats/conversion_driver.h"
#include "converter/formats/molfile.h"
#include "converter/formats/out_file.h"
#include "converter/formats/output_guard.h"
#include "converter/store/config.h"
#include "converter/store/file_utils.h"
#include "converter/store/messages.h"

namespace {
// The collection's file, open and locked for the whole batch: every record
// is appended through it, without reopening the file per record.
int g_collection_lock = -1;
std::string g_collection_name;
// The output a record loop appends to, held open between its records.
int g_append_fd = -1;
std::string g_append_name;
}  // namespace

void FyCloseAppends() {
  if (g_append_fd >= 0) close(g_append_fd);
  g_append_fd = -1;
  g_append_name.clear();
}

void FyEndCollection() {
  if (g_collection_lock >= 0) close(g_collection_lock);
  g_collection_lock = -1;
  g_collection_name.clear();
}

int FyStartCollection(const std::string& name) {
  FyEndCollection();
  FyState().collection = name;
  bool keep = false;
  if (!(FyConfigGetInt("OVERWRITE") & 1) && FILE_exists(name.c_str())) {
    // Nobody may be there to answer: the box's default keeps the file.
    keep = !FyAskDefaultNo("Overwrite %s?", name.c_str());
  }
  // Records of two runs must never interleave: the file is held locked
  // for the whole batch, and one that another run holds is left alone.
  int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    char text[4200];
    std::snprintf(text, sizeof text, "The SD file %s is in use by another conversion.",
                  name.c_str());
    FyState().status = text;
    return -1;
  }
  g_collection_lock = fd;
  if (fd >= 0) g_collection_name = name;
  if (keep) {
    FyState().status = "File not overwritten.";
    FyLogNote("        %s kept: not overwritten; the records are appended.", name.c_str());
    // From here on the batch writes to it: no further question.
    FyNoteWritten(name);
    return 0;
  }
  if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
  FyNoteWritten(name);
  return 1;
}

bool FyHoldsAppend(const std::string& name) { return g_append_fd >= 0 && name == g_append_name; }

int FyAppendRecord(const std::string& record) { return FyAppendTo(FyState().collection, record); }

int FyAppendTo(const std::string& name, const std::string& record) {
  if (g_collection_lock >= 0 && name == g_collection_name) {
    return fyfmt::AppendWhole(g_collection_lock, record) ? 1 : 0;
  }
  if (g_append_fd < 0 || name != g_append_name) {
    FyCloseAppends();
    g_append_fd = open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (g_append_fd < 0) {
      fyfmt::NoteWriteError();
      return 0;
    }
    g_append_name = name;
  }
  return fyfmt::AppendWhole(g_append_fd, record) ? 1 : 0;
}

SDRecordResult FyWriteSDRecord(const std::string& output_name) {
  // A single conversion names no collection: the record then goes to its
  // own output name, appended there.
  if (FyState().collection.empty()) {
    fyfmt::OutFile start;
    if (!start.Open(output_name.c_str(), false) || start.Close() != 0) return kSDAppendFailed;
    FyState().collection = output_name;
  }
  // The record is built in memory and appended with one write: no
  // temporary file per record.
  std::string record;
  const std::string& title = FyState().title_name.empty() ? output_name : FyState().title_name;
  if (QvxMolfileText(1, title.c_str(), &record) != 0) return kSDTempFailed;
  record += "$$$$\n";
  return FyAppendRecord(record) ? kSDRecordWritten : kSDAppendFailed;
}
