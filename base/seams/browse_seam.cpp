// The least of opening databases, the status answers and the structure
// link that the shell relies on until they are built.
#include "base/seams/browse_seam.h"

#include "core/drawing/drawing_layer.h"
#include "vokalib/ds/status_codes.h"

#include <cstdio>

// Answers as a program whose status dialogs nobody answers: progress and
// long loads go on (a type mismatch is loaded on, as its question's default
// button says), every other question gets 0 (no, cancel, no password).
int32_t BaseStatusCallback(int32_t code, int32_t, int32_t) {
  switch (code) {
    case kStatusOpeningHview:
    case kStatusProgress:
    case kStatusTypeMismatch:
    case kStatusRecordNumber:
      return 1;
    default:
      return 0;
  }
}

void ResetMoveCopyTarget() {}

void DeriveFormDDETopicName(char* topic, int32_t size, const char* databaseName) {
  if (topic == nullptr || size <= 0) return;
  std::snprintf(topic, static_cast<size_t>(size), "%s", databaseName ? databaseName : "");
}
void CreateFormDDETopic(const char*, const char*, QELGlobalHandle) {}
void KillFormDDETopic(const char*, const char*) {}
void SendChangeFormName(QELGlobalHandle, int32_t) {}
void SendFormChanged(QELGlobalHandle) {}
int32_t SendKillLink(QELGlobalHandle) { return 1; }
void SendKillApplication() {}
int BaseDDEExecuteCallback(const char*, const char*) { return 0; }

void PositionMapRows(void*, int32_t, int32_t, int32_t) {}

