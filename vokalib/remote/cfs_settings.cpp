// Structure-orientation settings of three-dimensional searches. No server
// here searches in three dimensions, so searches of that kind are never
// available (DSIsCFSok 0); the settings are still kept per database so the
// program's settings pages show what the user chose.
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/session_state.h"

#include <map>
#include <string>

namespace {

struct CfsSettings {
  std::map<std::string, int32_t> orientation;  // by database file
  int32_t all = 0;
};

CfsSettings& Settings() {
  static CfsSettings settings;
  return settings;
}

std::string CurrentPath() {
  Session* session = CurrentSession();
  return session ? session->file->path : std::string();
}

}  // namespace

void DSSetCFSAvailability(int32_t) {}

int32_t DSIsCFSok() { return 0; }

int32_t DSGetCFSOrient() {
  auto it = Settings().orientation.find(CurrentPath());
  return it == Settings().orientation.end() ? Settings().all : it->second;
}

void DSSaveCFSOrient(int32_t orientation) {
  std::string path = CurrentPath();
  if (!path.empty()) Settings().orientation[path] = orientation;
}

void DSSaveCFSOrientAll(int32_t orientation) {
  Settings().all = orientation;
  Settings().orientation.clear();
}

int32_t DSSendCFSObjOrientation(int32_t orientation) {
  DSSaveCFSOrient(orientation);
  return 1;
}

int32_t DSSendCFSAllDB(int32_t orientation) {
  DSSaveCFSOrientAll(orientation);
  return 1;
}

int32_t DSFormatAndSendCFSCommand(void*, void*, void*, void*, int32_t) {
  SetDSError(kDSErrNotAvailable, 1, "Three-dimensional searches are not available.");
  return 0;
}
