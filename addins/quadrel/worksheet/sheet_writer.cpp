// The sheet writer's base: its layout copy and the row part files.
#include "addins/quadrel/worksheet/sheet_writer.h"

namespace quadrel {

CSheetWriter::CSheetWriter(const SheetLayout& layout) : layout_(layout) {}

CSheetWriter::~CSheetWriter() = default;

FILE* CSheetWriter::OpenRowPart(uint16_t row, bool reading, int32_t* size) {
  auto it = rowParts_.find(row);
  if (reading) {
    if (it == rowParts_.end()) return nullptr;
    return it->second->Open(true, size);
  }
  if (it == rowParts_.end()) {
    auto part = std::make_unique<CRowPartFile>(row);
    // A part without a temporary file is dropped before it enters the map, so HasRowPart stays
    // false and a later write tries again.
    if (!part->Created()) return nullptr;
    it = rowParts_.emplace(row, std::move(part)).first;
  }
  return it->second->Open(false, size);
}

void CSheetWriter::CloseRowPart(uint16_t row) {
  auto it = rowParts_.find(row);
  // Closing keeps the part in the map: a later open appends to or rereads the same file.
  if (it != rowParts_.end()) it->second->Close();
}

}  // namespace quadrel
