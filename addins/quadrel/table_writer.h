// The table writing engine: walks the records of the current list and,
// inside each record, the occurrences of its sub-tables, reads every field
// a column of the definition shows and places texts, numbers, booleans and
// structure pictures into sheet cells through a sheet writer. Above the
// record rows it can write the R-group core structure and a row of field
// labels, below them the table of substituent footnotes.
#pragma once

#include "addins/quadrel/worksheet/sheet_layout.h"
#include "addins/quadrel/worksheet/sheet_writer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quadrel {

class CFieldTree;
class CQuadrelApp;
class CTableDefinition;

// The occurrence structure of one record while the table is written: one
// level per context field (the record list itself, then each parent field
// whose children the table shows).
class CRecordLevelTree {
 public:
  explicit CRecordLevelTree(CFieldTree& tree) : tree_(tree) {}

  enum State : int32_t { kUnchanged = 0, kFresh = 2, kExhausted = 4 };
  struct Level {
    int32_t key = 0;
    int32_t depth = 0;
    int32_t index = 0;
    int32_t state = kUnchanged;
    std::vector<Level*> children;
  };

  // The level of the field's context (the field itself when it is a
  // parent field, else its parent); created when asked and missing.
  Level* GetOrCreateLevel(int32_t field, bool create);
  bool Reset();
  bool Restart() { return Reset(); }
  bool Advance();
  bool IsFresh(int32_t context);
  bool HasOccurrence(int32_t context);
  void RemoveAll();
  size_t LevelCount() const { return levels_.size(); }

 private:
  Level* Find(int32_t key);
  bool Step(Level* level);
  bool RestartLevel(Level* level);
  bool AdvanceLevel(Level* level);

  CFieldTree& tree_;
  std::vector<std::unique_ptr<Level>> levels_;
};

// The layout a sheet writer needs, read from the definition and the tree.
SheetLayout MakeSheetLayout(const CTableDefinition& definition, const CFieldTree& tree,
                            bool coreQueryHeld);

class CTableEngine {
 public:
  CTableEngine(CQuadrelApp& app, CSheetWriter& writer, CFieldTree& tree,
               CTableDefinition& definition, int32_t recordCount);

  // Writes the whole table. -1 when the sheet could not be finished, else
  // the sheet position after the last row minus the start row minus 1 (one
  // less again in column orientation). *abort is 1 when the sheet ran out
  // of rows or columns.
  int32_t WriteTable(int32_t* abort);

  bool WriteFieldCells(int32_t field, uint16_t row, bool* rowWritten, bool repeatOnly);
  bool WriteLabelRow(uint16_t* row, uint16_t startColumn);
  bool WriteCoreStructure(uint16_t* row, uint16_t startColumn);
  bool WriteFootnoteTable(uint16_t* row, uint16_t column, int32_t formatKey);
  uint16_t GetColumnSpan(uint16_t first, double width, double* remainder);
  bool PlacePicture(int32_t sketch, uint16_t row, uint16_t firstColumn, bool footnote);

 private:
  bool QueryRowShown() const;
  void AppendColumns();
  void RemoveAppendedColumns();

  CQuadrelApp& app_;
  CSheetWriter& writer_;
  CFieldTree& tree_;
  CTableDefinition& definition_;
  int32_t recordCount_;
  CRecordLevelTree levels_;
};

}  // namespace quadrel
