// The Excel 4 worksheet writer: a BIFF4 worksheet file of the table, with
// per-column fonts and cell formats, row heights patched after each row,
// structure pictures as OBJ and IMDATA records with a note naming each, and
// column-orientation tables assembled from row part files at the end.
// Every failure deletes the output file, so a failed export leaves no
// partial worksheet.
#pragma once

#include "addins/quadrel/worksheet/sheet_writer.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace quadrel {

class CExcelSheetWriter : public CSheetWriter {
 public:
  CExcelSheetWriter(const SheetLayout& layout, const std::string& outputPath);
  ~CExcelSheetWriter() override;

  int32_t SetRowHeight(uint16_t row, int32_t height) override;
  int32_t GetRowHeight(uint16_t row) override;
  int32_t DefaultRowHeight() override { return 128; }
  double DefaultColumnWidth() override { return 8.43; }
  bool IsRowHeightLocked(uint16_t, uint16_t) override { return heightLocked_; }
  void LockRowHeight(uint16_t, uint16_t) override { heightLocked_ = true; }
  double UnitsToRowHeight(int32_t length) override { return static_cast<double>(static_cast<uint32_t>(length)); }
  double UnitsToColumnWidth(int32_t length) override { return length / 56.5; }
  int32_t RowHeightToInteger(double height) override { return static_cast<int32_t>(height); }
  int32_t ColumnWidthToUnits(double width) override { return static_cast<int32_t>(width * 56.5); }
  double ColumnWidthInCharacters(double width) override { return width; }
  int32_t MaxRows() override { return 0x4000; }
  int32_t MaxColumns() override { return 256; }
  int32_t OpenSheet() override;
  int32_t BeginRow(uint16_t row) override;
  int32_t EndRow(uint16_t row) override;
  int32_t AssembleSheet() override;
  int32_t CloseSheet() override;
  int32_t WriteErrorOrBoolean(int32_t format, uint16_t row, uint16_t column, int32_t code, int32_t value) override;
  int32_t WriteReal(int32_t format, uint16_t row, uint16_t column, double value) override;
  int32_t WriteInteger(int32_t format, uint16_t row, uint16_t column, int32_t value) override;
  int32_t WriteBlank(int32_t format, uint16_t row, uint16_t column) override;
  int32_t WriteText(int32_t format, uint16_t row, uint16_t column, const char* text) override;
  int32_t WriteStructure(int32_t columnKey, uint16_t row, uint16_t column, int32_t sketch, double maxHeight,
                         double maxWidth) override;
  int32_t WritePictureRange(uint16_t firstRow, uint16_t firstColumn, uint16_t lastRow, uint16_t lastColumn,
                            int32_t length, const uint8_t* data, double height, double width, bool link) override;
  int32_t WritePicture(uint16_t row, uint16_t column, int32_t length, const uint8_t* data, double height,
                       double width, bool link, int32_t horizontalAlign, int32_t verticalAlign) override;
  // A NOTE record; texts over 2048 characters are not written (0).
  int32_t WriteNote(uint16_t row, uint16_t column, const char* text);

  const std::string& outputPath() const { return outputPath_; }
  int32_t pictureCount() const { return pictureCount_; }
  // Set by the engine when the definition writes the query structure.
  int32_t queryRowHeight = -1;

 private:
  // Writes one record to the sheet, or to the row's part file in column
  // orientation; false when a write failed.
  bool PutRecord(uint16_t row, uint16_t number, const std::string& data);
  bool PutBytes(FILE* f, const std::string& bytes);
  int32_t WriteCell(uint16_t row, uint16_t number, const std::string& data);
  bool WritePictureData(uint16_t row, int32_t length, const uint8_t* data);
  bool WriteObj(uint16_t row, uint16_t leftColumn, uint16_t leftOffset, uint16_t topRow, uint16_t topOffset,
                uint16_t rightColumn, uint16_t rightOffset, uint16_t bottomRow, uint16_t bottomOffset);
  int32_t WriteLinkNote(uint16_t row, uint16_t column);
  // Closes the file when open, deletes the output and reports the message.
  void Fail(int32_t messageId, bool close);
  bool WriteHeader(FILE* f);

  std::string outputPath_;
  // Where the output lies on this system: a PL program names it in
  // Windows form (drive letter, backslashes).
  std::string hostPath_;
  std::string headerPath_;
  int32_t pictureCount_ = 0;
  FILE* file_ = nullptr;
  uint16_t currentRow_ = 0;
  int32_t currentHeight_ = -1;
  bool heightLocked_ = false;
  long heightPosition_ = 0;
  bool outputCreated_ = false;
  // A failure was reported (and the output deleted): assembling and closing
  // what never opened, or broke, adds nothing and says nothing more.
  bool failed_ = false;
};

}  // namespace quadrel
