/*
 * Keeps a lazily made, fixed-size table of class names whose 1-based positions are the class
 * numbers; entries are only appended, so a number holds until the table is freed.
 */
#include "sketch/residues/residue_classes.h"

#include <cstring>
#include <new>

namespace {

struct SgroupClassTable {
  int32_t count;
  char names[kMaxSgroupClasses][kSgroupClassNameSize];
};

SgroupClassTable* g_table = nullptr;

SgroupClassTable* Table() {
  if (g_table) return g_table;
  g_table = new (std::nothrow) SgroupClassTable();
  if (!g_table) return nullptr;
  // Five bytes are the four letters and their NUL; entry 0 becomes number 1.
  std::memcpy(g_table->names[0], "LGRP", 5);
  g_table->count = 1;
  return g_table;
}

}  // namespace

int32_t RegisterSgroupClass(const char* name) {
  SgroupClassTable* t = Table();
  if (!t || !name) return 0;
  for (int32_t k = 0; k < t->count; ++k)
    if (std::strcmp(t->names[k], name) == 0) return k + 1;
  if (t->count >= kMaxSgroupClasses) return 0;
  char* slot = t->names[t->count];
  size_t n = std::strlen(name);
  if (n > kSgroupClassNameSize - 1) n = kSgroupClassNameSize - 1;
  std::memcpy(slot, name, n);
  slot[n] = 0;
  return ++t->count;
}

int CopySgroupClassName(int32_t klass, char* dst, int32_t size) {
  // This reads the table without creating it, so before the first registration even class 1 gives
  // 0.
  if (klass <= 0 || !g_table || klass > g_table->count) return 0;
  if (dst && size >= 0) {
    const char* name = g_table->names[klass - 1];
    size_t n = std::strlen(name);
    if (n > static_cast<size_t>(size)) n = static_cast<size_t>(size);
    std::memcpy(dst, name, n);
    dst[n] = 0;
  }
  return 1;
}

void FreeSgroupClassTable() {
  delete g_table;
  g_table = nullptr;
}
