// A database of two branches under the root: NAME at the root, the groups
// SAMPLES (AMOUNT) and TESTS (RESULT); the field-choice tests pick from it.
#pragma once

#include "vokalib/ds/ds_definition.h"

#include <gtest/gtest.h>

#include <string>

inline void MakeBranchesDatabase(const std::string& path) {
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  ASSERT_GE(h, 0);
  ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
  ASSERT_EQ(WSCreateAddField(h, "NAME", 1, 20, 0, -1), 1);
  ASSERT_EQ(WSCreateAddField(h, "SAMPLES", 8, 0, 0, -1), 2);
  ASSERT_EQ(WSCreateAddField(h, "AMOUNT", 4, 0, 2, -1), 3);
  ASSERT_EQ(WSCreateAddField(h, "TESTS", 8, 0, 0, -1), 4);
  ASSERT_EQ(WSCreateAddField(h, "RESULT", 1, 20, 4, -1), 5);
  ASSERT_EQ(WSCreateClose(h), 1);
}
