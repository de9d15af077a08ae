// A database of the 200 NCI structures of the test data: Root, ID (the
// registry number, the record's number in the file, the key), AMW (Real)
// and MOL (Structure), loaded by DSLoadSDFile. It is built once per test
// program and copied for each test.
#pragma once

#include "search_test_support.h"

#include "sketch/chem/perception/tests/nci_structures.h"
#include "sketch/chem/perception/tests/substructure_reference.h"
#include "sketch/chem/perception/structure_match.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_query.h"

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

constexpr int32_t kNciId = 1, kNciWeight = 2, kNciMol = 3;

class NciSearch : public DsTest {
 protected:
  static std::string& BuiltFolder() {
    static std::string folder;
    return folder;
  }
  static std::vector<std::vector<std::string>>& Records() {
    static std::vector<std::vector<std::string>> records;
    return records;
  }

  static void SetUpTestSuite() {
    char pattern[] = "/tmp/voka_nci_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    BuiltFolder() = pattern;
    Records() = nci::ReadRecords();
    ASSERT_EQ(Records().size(), 200u);
    DSInit(10, nullptr);
    std::string path = BuiltFolder() + "/nci.db";
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    ASSERT_GE(h, 0);
    ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), kNciId);
    ASSERT_EQ(WSCreateAddField(h, "AMW", 4, 0, 0, -1), kNciWeight);
    ASSERT_EQ(WSCreateAddField(h, "MOL", 9, 0, 0, -1), kNciMol);
    ASSERT_EQ(WSCreateClose(h), 1);
    ASSERT_GE(DSOpen(path.c_str()), 0);
    // The import writes its log beside the file, so it reads a copy.
    std::string copy = "cp '" VOKA_SOURCE_ROOT "/testdata/molecules/nci-200.sdf' '" + BuiltFolder() + "/nci-200.sdf'";
    ASSERT_EQ(std::system(copy.c_str()), 0);
    ASSERT_EQ(DSLoadSDFile((BuiltFolder() + "/nci-200.sdf").c_str(), 1, 1, 1), 1);
    ASSERT_EQ(DSFindAll(), 1);
    ASSERT_EQ(DSGetCursorTot(1), 200);
    DSEnd();
  }

  static void TearDownTestSuite() {
    std::string command = "rm -rf '" + BuiltFolder() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  void SetUp() override {
    DsTest::SetUp();
    std::string copy = "cp '" + BuiltFolder() + "/nci.db' '" + Path("nci.db") + "'";
    ASSERT_EQ(std::system(copy.c_str()), 0);
    ASSERT_GE(db_ = DSOpen(Path("nci.db").c_str()), 0);
    ASSERT_EQ(DSFindAll(), 1);
  }

  // Record i's structure (1-based), read again from the file.
  static Sketch* RecordSketch(int32_t id) { return nci::ReadRecord(Records()[static_cast<size_t>(id - 1)]); }

  static std::vector<int32_t> HitIds() { return HitKeys(); }
  static std::set<int32_t> HitSet() { return HitKeySet(); }

  int32_t db_ = -1;  // the copy's open database
};

// Query molfiles and reference hits of the chemistry tests.
using nci::ChemistryDataDir;
using nci::FileLines;
using nci::ReadQueryMolfile;
using nci::ReadSubstructureReference;
using nci::SubstructureReference;
