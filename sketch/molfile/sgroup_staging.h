// The S-group staging table of one connection-table read. The lines of a
// V2000 property block, or the S-group block of a V3000 table, record
// what they say about an S-group number here; after the table is read the
// staged S-groups are built in one pass, since their lines come in any
// order.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>
#include <string>
#include <vector>

// Largest S-group number a V2000 line can carry (four-digit fields).
constexpr int32_t kMaxStagedSgroup = 9999;
// V3000 numbers the S-groups of a table one after another as they are
// read, so the table grows only with the lines of the file.
constexpr int32_t kMaxV3000StagedSgroup = 1000000;
constexpr int32_t kStagedBrackets = 5;
constexpr int32_t kStagedAttachPoints = 6;

constexpr uint32_t kStagedExpanded = 1;
constexpr uint32_t kStagedDefined = 2;
constexpr uint32_t kStagedRelative = 0x40;

struct StagedAttachPoint {
  int32_t atom, leaving, identifier, side;
};

struct StagedSgroup {
  std::string label;
  // 1 expanded, 2 defined, bits 2-3 connectivity + 1, bits 4-5 bracket
  // style, 0x40 relative data position.
  uint32_t flags = 0;
  int32_t component = 0, multiplier = 0, type = 0, parent = 0, built = 0;
  std::string className;
  // Item indices: atoms and parent atoms as atom items, bonds as bond
  // numbers from 0.
  std::vector<int32_t> atoms, parentAtoms, bonds;
  std::vector<SkRect> brackets;
  std::vector<StagedAttachPoint> attach;
  std::string fieldName, units;
  int32_t fieldType = 0;
  SkPoint display = {0, 0};
  int32_t tag = 0, placement = 0, attachPosition = 0;
  std::string value;
  int32_t queryOp = 0;
  // Three crossing bonds as item indices naming the head and tail
  // correspondence; empty when none.
  std::vector<int32_t> correspondence;
};

// The record of an S-group number: null for a number outside 1..limit,
// and, unless create is set, for one not yet defined.
StagedSgroup* StagedRecord(int32_t number, bool create, int32_t limit = kMaxStagedSgroup);
StagedSgroup* GetStagedSgroup(int32_t number);
int IsStagedSgroupDefined(int32_t number);
// Defines a V3000 S-group number with its type; null beyond the limit.
StagedSgroup* DefineStagedSgroup(int32_t number, int32_t type);
void AddStagedAtom(int32_t number, int32_t index);
void AddStagedParentAtom(int32_t number, int32_t index);
void AddStagedBond(int32_t number, int32_t index);
// Brackets beyond a record's room are refused.
void AddStagedBracket(StagedSgroup* record, const SkRect& bracket);
// The display fields of an "M  SDD" line from its column 11 (the text
// V3000 carries in FIELDDISP).
void ReadDataDisplayFields(StagedSgroup* record, const char* text);

// The table in number order (entry 0 is never used), for the builder.
std::vector<StagedSgroup>& StagedTable();
void MarkStagingUsed();
// Drops the table without building (a failed read).
void ResetSgroupStaging();
int HasStagedSgroups();
