// Row part files: one private temporary file per sheet row, created
// exclusively in the add-in's temporary folder and deleted with the part.
#include "addins/quadrel/worksheet/row_part_file.h"

#include "addins/common/file_utilities.h"
#include "addins/quadrel/structure/host_calls_seam.h"

#include <sys/stat.h>

#include <cstdio>

namespace quadrel {

CRowPartFile::CRowPartFile(uint16_t row) : row_(row), path_(::GetTempFileNameText()) {}

CRowPartFile::~CRowPartFile() {
  Close();
  if (!path_.empty()) std::remove(path_.c_str());
}

FILE* CRowPartFile::Open(bool reading, int32_t* size) {
  if (path_.empty()) return nullptr;
  if (reading) {
    if (file_ && !reading_) Close();
    if (!file_) file_ = std::fopen(path_.c_str(), "rb");
    if (!file_) return nullptr;
    reading_ = true;
    std::rewind(file_);
    struct stat st {};
    if (size) *size = ::stat(path_.c_str(), &st) == 0 ? static_cast<int32_t>(st.st_size) : -1;
    return file_;
  }
  if (file_ && reading_) Close();
  if (!file_) file_ = std::fopen(path_.c_str(), "ab+");
  reading_ = false;
  return file_;
}

void CRowPartFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace quadrel
