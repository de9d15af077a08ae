// A small local database for the definition tests, made with the creation
// calls and opened as the current database:
//   0 Root; 1 ID (Integer); 2 NAME (Variable Text, external "CompoundName");
//   3 MW (Real, vocabulary 0-1000); 4 PREP (Parent) holding 5 YIELD (Real),
//   6 SOLVENT (Fixed Text 12) and 8 STEP (Parent) holding 9 T (Real);
//   7 CODE (Fixed Text 5).
#pragma once

#include "base/definition/definition_tree.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class DefinitionDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/voka_definition_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    DSInit(10, nullptr);
    path_ = folder_ + "/fields.db";
    int32_t h = WSCreateOpen(path_.c_str(), nullptr);
    ASSERT_GE(h, 0);
    EXPECT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    EXPECT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    EXPECT_EQ(WSCreateAddField(h, "NAME", 2, 0, 0, -1), 2);
    EXPECT_EQ(WSCreateAddField(h, "MW", 4, 0, 0, -1), 3);
    EXPECT_EQ(WSCreateAddField(h, "PREP", 8, 0, 0, -1), 4);
    EXPECT_EQ(WSCreateAddField(h, "YIELD", 4, 0, 4, -1), 5);
    EXPECT_EQ(WSCreateAddField(h, "SOLVENT", 1, 12, 4, -1), 6);
    EXPECT_EQ(WSCreateAddField(h, "CODE", 1, 5, 0, -1), 7);
    EXPECT_EQ(WSCreateAddField(h, "STEP", 8, 0, 4, -1), 8);
    EXPECT_EQ(WSCreateAddField(h, "T", 4, 0, 8, -1), 9);
    EXPECT_EQ(WSCreateSetAlternateName(h, 2, "CompoundName"), 1);
    EXPECT_EQ(WSCreateSetRealVocab(h, 3, 0, 1000, 0), 1);
    ASSERT_EQ(WSCreateClose(h), 1);
    db_ = DSOpen(path_.c_str());
    ASSERT_GT(db_, 0);
  }
  void TearDown() override {
    CloseDefinitionTree();
    DSEnd();
    std::filesystem::remove_all(folder_);
  }
  // The tree item whose node is named name (current name), -1 when none.
  static int32_t ItemNamed(const std::string& name) {
    const std::vector<TreeLabel>& labels = TreeLabels();
    for (size_t i = 0; i < labels.size(); ++i)
      if (name == labels[i].node->current.name) return static_cast<int32_t>(i);
    return -1;
  }
  static int32_t ParentNamed(const std::string& name) {
    const std::vector<ParentEntry>& parents = ParentEntries();
    for (size_t i = 0; i < parents.size(); ++i)
      if (name == parents[i].node->current.name) return static_cast<int32_t>(i);
    return -1;
  }
  // A node to add: name and type (Fixed Text gets the length).
  static DefinitionNode NewNode(const char* name, int32_t type, int32_t length = 0) {
    DefinitionNode node;
    std::snprintf(node.current.name, sizeof node.current.name, "%s", name);
    node.current.type = type;
    node.current.length = length;
    node.status = kNodeNew;
    return node;
  }

  std::string folder_;
  std::string path_;
  int32_t db_ = 0;
};
