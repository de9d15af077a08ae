// Byte composition of worksheet (BIFF4) records: a 2-byte number, a 2-byte
// length and the data, all little-endian; and the three fixed blocks of
// records that open every sheet.
#pragma once

#include <cstdint>
#include <string>

namespace quadrel {

enum BiffRecord : uint16_t {
  kBiffBof = 0x0409,
  kBiffFont = 0x0231,
  kBiffXf = 0x0443,
  kBiffColInfo = 0x007D,
  kBiffDimensions = 0x0200,
  kBiffRow = 0x0208,
  kBiffBlank = 0x0201,
  kBiffNumber = 0x0203,
  kBiffLabel = 0x0204,
  kBiffBoolErr = 0x0205,
  kBiffObj = 0x005D,
  kBiffImData = 0x007F,
  kBiffContinue = 0x003C,
  kBiffNote = 0x001C,
  kBiffEof = 0x000A,
};

// Appends little-endian values to a record's data.
void Put16(std::string* data, uint16_t v);
void Put32(std::string* data, uint32_t v);
void PutDouble(std::string* data, double v);
// The whole record: header and data.
std::string BiffRecordBytes(uint16_t number, const std::string& data);

// The fixed record blocks written before, between and after the per-column
// records: sheet settings and five fonts (178 bytes); page setup, number
// formats, names, protection and 21 cell formats (1,049 bytes); six styles
// and the default column width (54 bytes).
const std::string& SheetTemplate128();
const std::string& SheetTemplate129();
const std::string& SheetTemplate130();

}  // namespace quadrel
