// The record status line of a form window: the context being browsed, the
// record number and total, and the search domain. Each form window owns its
// status record; PushFormWindow pushes it, so the operations here always
// draw into the status line of the window being worked on.
#pragma once

#include "core/memory/global_handle.h"
#include "platform/win_types.h"

#include <cstdint>

constexpr int32_t kStatusFields = 6;
constexpr int32_t kStatusTextMax = 32;  // characters kept of a field's text
constexpr int32_t kStatusLineStackSize = 10;

enum StatusFieldIndex : int32_t {
  kStatusContext = 0,
  kStatusIndex = 1,
  kStatusOf = 2,
  kStatusTotal = 3,
  kStatusDomainLabel = 4,
  kStatusDomain = 5,
};

struct StatusField {
  char text[36];
  int32_t rightAligned;
  int32_t textX;
  RECT rect;
};

struct StatusRecord {
  StatusField fields[kStatusFields];
  RECT area;
};
// The form window record names its status record so.
using StatusLineRecord = StatusRecord;

// Pushes beyond 10 are counted and keep the current record.
int32_t PushStatusLine(StatusRecord* record);
int32_t PopStatusLine();
int32_t GetStatusLineDepthForTest();
StatusRecord* CurrentStatusLine();

void LoadStatusTemplates();
void LayoutStatusLine(int32_t left, int32_t top, int32_t bottom);
// The pixel right of the last field as laid out, the total counted as
// wide as "Unknown" when that is wider: the width a form window needs to
// show its status line whole.
int32_t StatusLineRightEdge();
void DrawStatusLine(int32_t draw);
void SetStatusField(int32_t field, const char* text);
void ShowStatusCount(int32_t field, int32_t number);
void SetStatusProgress(int32_t field, int32_t number);
void ShowStatusText(const char* text);
void UpdateRecordCounter();
void ShowContextName(QELGlobalHandle form, int32_t set, int32_t database);
void ShowSearchDomain();
// The session's one-line layout flag (set once a status area is too low
// for two lines).
int32_t IsStatusOneLineForTest();
void ResetStatusLineSessionForTest();
// A context name as field 0 shows it: longer than 17 characters, the
// first 14 and "...".
void FormatContextName(const char* name, char* out, int32_t size);
