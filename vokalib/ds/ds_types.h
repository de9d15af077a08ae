// Shared records of the data-source layer: the public record path layout,
// the status callback's shape and the numbers every family agrees on.
// Relies on the movable blocks of the core library for paths and values.
#pragma once

#include "core/memory/global_handle.h"
#include "core/stables/string_table.h"

#include <cstdint>

struct Sketch;

// One level of a record path; a path is a movable block of these, from the
// root down, ended by field -1. Callers read and write the pairs directly.
struct RecordPathEntry {
  int32_t field;
  int32_t index;  // 1-based
};

// The status callback: (code, value, third value) -> answer.
typedef int32_t (*DSStatusProc)(int32_t code, int32_t value, int32_t third);

enum DSFieldType : int32_t {
  kDSFixedText = 1,
  kDSVariableText = 2,
  kDSInteger = 3,
  kDSReal = 4,
  kDSRange = 5,
  kDSDate = 6,
  kDSParent = 8,
  kDSStructure = 9,
  kDSReaction = 10,
  kDSLegacyText = 11,  // read from old definitions only
  kDSSketch = 15,
  kDSCalculated = 17,  // remote databases only
};

enum DSObjectType : int32_t {
  kDSObjStructure = -1,
  kDSObjList = -2,
  kDSObjForm = -3,
  kDSObjQuery = -4,
  kDSObjSort = -6,
  kDSObjAutoList = -7,
  kDSObjProgram = -8,
};

// Major error codes: one per kind of failure.
enum DSErrorMajor : int32_t {
  kDSErrNone = 0,
  kDSErrArgument = 1,
  kDSErrRefused = 2,
  kDSErrDuplicate = 3,
  kDSErrFile = 4,
  kDSErrEngine = 5,
  kDSErrConflict = 6,
  kDSErrNotAvailable = 7,
  kDSErrBusy = 8,
  kDSErrInterrupted = 9,  // the user stopped a long search
};

constexpr int32_t kDSMaxFields = 1000;
constexpr int32_t kDSFieldNameMax = 30;
constexpr int32_t kDSObjNameMax = 12;
constexpr int32_t kDSObjDescMax = 40;
