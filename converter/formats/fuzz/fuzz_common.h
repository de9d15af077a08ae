// Runs one reader over fuzz input held in a memory buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "converter/store/file_buffer.h"
#include "converter/store/mem_manager.h"
#include "converter/store/mol_store.h"

template <typename F>
void FuzzReader(const uint8_t* data, size_t size, F read) {
  static bool ready = HMemInit();
  (void)ready;
  std::vector<uint8_t> copy(data, data + size);
  FileBuffer* b = HbRegisterMemBuffer(copy.data(), static_cast<uint32_t>(copy.size()));
  if (!b) return;
  read(b);
  HbUnregister(b);
  QvxMemFree(1);
}
