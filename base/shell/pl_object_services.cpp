// The database program's side of the host services that describe its
// objects and write PL sketches as files.
#include "base/shell/pl_object_services.h"

#include "core/locale/date_time.h"
#include "core/memory/global_handle.h"
#include "pl/core/host_services.h"
#include "pl/host/object_handles.h"
#include "platform/files.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_writer.h"
#include "sketch/reactions/reaction_export.h"
#include "vokalib/ds/ds_objects.h"

#include <cstdio>
#include <string>

namespace {

std::string TakeText(QELGlobalHandle text) {
  if (!text) return std::string();
  std::string out = static_cast<const char*>(QELGlobalLock(text));
  QELGlobalUnlock(text);
  qelGlobalFree(text);
  return out;
}

bool DescribeObject(int32_t object, std::string* date, std::string* time, char* description, int32_t size) {
  int32_t day = 0, clock = 0;
  if (object < 0 || !DSGetObjDesc(object, &day, &clock, description, size)) return false;
  *date = TakeText(QELDateString(day));
  *time = TakeText(QELTimeString(clock));
  return true;
}

// The writers put a sketch into export order in place: they get a copy,
// so the PL sketch stays as the program holds it.
bool WriteCopy(int32_t sketchId, bool (*write)(Sketch*, const char*), const char* name) {
  Sketch* s = pl::PLLockSketch(sketchId);
  if (s == nullptr) return false;
  Sketch* copy = DuplicateSketch(s);
  UnlockSketch(s);
  if (copy == nullptr) return false;
  bool ok = write(copy, name);
  DisposeSketch(copy);
  return ok;
}

bool MolfileOf(Sketch* s, const char* name) {
  FILE* file = VokaFileOpen(name, "w");
  if (file == nullptr) return false;
  bool ok = WriteMolfileStream(s, file, 1) != 0;
  if (std::fclose(file) != 0) ok = false;
  return ok;
}

bool RxnfileOf(Sketch* s, const char* name) { return WriteRxnFileByName(s, name, 0) != 0; }

bool WriteMolfile(const char* name, int32_t sketchId) { return WriteCopy(sketchId, MolfileOf, name); }
bool WriteRxnfile(const char* name, int32_t sketchId) { return WriteCopy(sketchId, RxnfileOf, name); }

}  // namespace

void InstallBasePLObjectServices() {
  static const pl::PLApplicationObjectServices kServices{DescribeObject, WriteMolfile, WriteRxnfile};
  pl::PLSetApplicationObjectServices(&kServices);
}
