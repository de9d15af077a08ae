// The abstract sheet writer: the cell, row and picture operations through
// which the export engine places a table into sheet cells, with the base's
// defaults, the sheet bounds and the row part files of column orientation.
// The engine that walks records and fields drives a writer through these.
#pragma once

#include "addins/quadrel/worksheet/row_part_file.h"
#include "addins/quadrel/worksheet/sheet_layout.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace quadrel {

class CSheetWriter {
 public:
  explicit CSheetWriter(const SheetLayout& layout);
  virtual ~CSheetWriter();
  CSheetWriter(const CSheetWriter&) = delete;
  CSheetWriter& operator=(const CSheetWriter&) = delete;

  // Heights are tenths of a point, widths characters. Results 1 or 0.
  virtual int32_t SetRowHeight(uint16_t row, int32_t height) = 0;
  virtual int32_t GetRowHeight(uint16_t row) = 0;
  virtual int32_t DefaultRowHeight() { return 130; }
  virtual double DefaultColumnWidth() { return 10.0; }
  virtual bool IsRowHeightLocked(uint16_t row, uint16_t column) = 0;
  virtual void LockRowHeight(uint16_t row, uint16_t column) = 0;
  virtual double UnitsToRowHeight(int32_t length) = 0;
  virtual double UnitsToColumnWidth(int32_t length) = 0;
  virtual int32_t RowHeightToInteger(double height) = 0;
  virtual int32_t ColumnWidthToUnits(double width) = 0;
  virtual double ColumnWidthInCharacters(double width) = 0;
  virtual int32_t MaxRows() = 0;
  virtual int32_t MaxColumns() = 0;
  virtual int32_t OpenSheet() { return 1; }
  virtual int32_t BeginRow(uint16_t) { return 1; }
  virtual int32_t EndRow(uint16_t) { return 1; }
  virtual int32_t AssembleSheet() { return 1; }
  virtual int32_t CloseSheet() { return 1; }
  // The format index is the key of the column whose format the cell takes.
  virtual int32_t WriteErrorOrBoolean(int32_t format, uint16_t row, uint16_t column, int32_t code,
                                      int32_t value) = 0;
  virtual int32_t WriteReal(int32_t format, uint16_t row, uint16_t column, double value) = 0;
  virtual int32_t WriteInteger(int32_t format, uint16_t row, uint16_t column, int32_t value) = 0;
  virtual int32_t WriteBlank(int32_t format, uint16_t row, uint16_t column) = 0;
  virtual int32_t WriteText(int32_t format, uint16_t row, uint16_t column, const char* text) = 0;
  // Lengths of the sketch in the host's unit mode 3 (1/720 inch).
  virtual int32_t WriteStructure(int32_t columnKey, uint16_t row, uint16_t column, int32_t sketch,
                                 double maxHeight, double maxWidth) = 0;
  virtual int32_t WritePictureRange(uint16_t firstRow, uint16_t firstColumn, uint16_t lastRow,
                                    uint16_t lastColumn, int32_t length, const uint8_t* data, double height,
                                    double width, bool link) = 0;
  virtual int32_t WritePicture(uint16_t row, uint16_t column, int32_t length, const uint8_t* data, double height,
                               double width, bool link, int32_t horizontalAlign, int32_t verticalAlign) = 0;

  // The row's part file: for reading, the existing part from its start with
  // its size (null when there is none); for writing, created when missing
  // and opened for appending.
  FILE* OpenRowPart(uint16_t row, bool reading, int32_t* size);
  void CloseRowPart(uint16_t row);
  // Whether any record was written to the row's part.
  bool HasRowPart(uint16_t row) const { return rowParts_.count(row) != 0; }

  SheetLayout& layout() { return layout_; }
  const SheetLayout& layout() const { return layout_; }

  // Set by the engine from the definition's start row and column.
  uint16_t firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
  // Set while the footnote table is written: straight to the sheet even in
  // column orientation.
  bool directWrite = false;

 protected:
  bool ColumnOrientation() const { return layout_.orientation == 1; }
  // Records go to the row's part file rather than the sheet.
  bool ToRowParts() const { return ColumnOrientation() && !directWrite; }

  SheetLayout layout_;

 private:
  std::map<uint16_t, std::unique_ptr<CRowPartFile>> rowParts_;
};

}  // namespace quadrel
