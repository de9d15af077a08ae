// Databases for the import and export tests, a status callback whose
// answers a test sets per code, and readers of what a database holds.
#pragma once

#include "../../ds/tests/ds_fixture.h"

#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/ds_lists.h"

#include <functional>
#include <map>
#include <vector>

#ifndef VOKA_TEST_DATA_DIR
#define VOKA_TEST_DATA_DIR "testdata"
#endif

class TransferTest : public DsTest {
 protected:
  struct Call {
    int32_t code;
    int32_t value;
    std::string text;  // DSGetDupText during codes 7 and 8
    bool sketch;       // DSGetDupSketch during code 7
  };
  static std::vector<Call>& Calls() {
    static std::vector<Call> calls;
    return calls;
  }
  // Answers by code; a code without an entry answers 1.
  static std::function<int32_t(int32_t, int32_t)>& Answer() {
    static std::function<int32_t(int32_t, int32_t)> answer;
    return answer;
  }
  static int32_t Callback(int32_t code, int32_t value, int32_t) {
    char text[100] = "";
    DSGetDupText(text, sizeof text);
    Calls().push_back({code, value, text, DSGetDupSketch() != nullptr});
    return Answer() ? Answer()(code, value) : 1;
  }

  void SetUp() override {
    DsTest::SetUp();
    Calls().clear();
    Answer() = nullptr;
    DSSetDateFormat(0);
  }

  void TearDown() override {
    Answer() = nullptr;
    DsTest::TearDown();
  }

  // A copy of a shared sample in the test's folder (the load log goes
  // beside its input).
  std::string Data(const char* name) {
    std::string from = std::string(VOKA_TEST_DATA_DIR) + "/" + name;
    std::string to = Path(from.substr(from.rfind('/') + 1).c_str());
    std::ofstream(to, std::ios::binary) << FileBytes(from);
    return to;
  }

  struct FieldSpec {
    const char* name;
    int32_t type;
    int32_t length;
    int32_t parent;
    const char* external;
  };
  // Creates and opens a database of the fields (root first, added in order).
  std::string Create(const char* name, const std::vector<FieldSpec>& fields) {
    std::string path = Path(name);
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    EXPECT_GE(h, 0);
    EXPECT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    for (const FieldSpec& f : fields) {
      int32_t id = WSCreateAddField(h, f.name, f.type, f.length, f.parent, -1);
      EXPECT_GT(id, 0) << f.name;
      if (f.external) {
        EXPECT_EQ(WSCreateSetAlternateName(h, id, f.external), 1);
      }
    }
    EXPECT_EQ(WSCreateClose(h), 1);
    EXPECT_GE(DSOpen(path.c_str()), 0);
    return path;
  }

  // The NCI sample's fields: ID 1 (key), MOL 2, AMW 3, SMILES 4, NUM_RINGS 5,
  // CP 6 (Fixed Text 10: most values are longer), NOTE 7 (not in the file).
  std::string CreateNci(const char* name = "nci.db") {
    return Create(name, {{"ID", 3, 0, 0, nullptr},
                         {"MOL", 9, 0, 0, nullptr},
                         {"AMW", 4, 0, 0, nullptr},
                         {"SMILES", 2, 0, 0, nullptr},
                         {"NUM_RINGS", 3, 0, 0, nullptr},
                         {"CP", 1, 10, 0, nullptr},
                         {"NOTE", 2, 0, 0, nullptr}});
  }

  static int32_t RecordCount() {
    EXPECT_EQ(DSFindAll(), 1);
    DSSetCursorContext(0);
    return DSGetCursorTot(1);
  }

  // The value of a root field of hit-list record index (1-based), "" empty.
  static std::string Value(int32_t index, int32_t field) {
    DSSetCursorContext(0);
    if (!DSSetCursorIndex(index)) return "<no record>";
    QELGlobalHandle h = DSGetFormattedField(field, "%g", 0);
    if (!h) return "";
    if (DSGraphicType(field)) {
      qelGlobalFree(h);
      return "<structure>";
    }
    return Text(h);
  }

  // The value of field in entry `entry` of group under record `index`.
  static std::string GroupValue(int32_t index, int32_t group, int32_t entry, int32_t field) {
    DSSetCursorContext(0);
    if (!DSSetCursorIndex(index)) return "<no record>";
    DSSetCursorContext(group);
    if (!DSSetCursorIndex(entry)) return "<no entry>";
    QELGlobalHandle h = DSGetFormattedField(field, "%g", 0);
    DSSetCursorContext(0);
    return h ? Text(h) : "";
  }

  // Every value of every record of the hit list, for comparing databases.
  static std::vector<std::string> Dump(const std::vector<int32_t>& rootFields, int32_t group,
                                       const std::vector<int32_t>& groupFields) {
    std::vector<std::string> dump;
    DSSetCursorContext(0);
    int32_t total = DSGetCursorTot(1);
    for (int32_t i = 1; i <= total; ++i) {
      std::string line;
      for (int32_t f : rootFields) line += Value(i, f) + "|";
      if (group > 0) {
        DSSetCursorContext(0);
        DSSetCursorIndex(i);
        DSSetCursorContext(group);
        int32_t entries = DSGetCursorTot(1);
        for (int32_t e = 1; e <= entries; ++e)
          for (int32_t f : groupFields) line += GroupValue(i, group, e, f) + "/";
      }
      dump.push_back(line);
    }
    DSSetCursorContext(0);
    return dump;
  }

  std::string WriteFile(const char* name, const std::string& text) {
    std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  static int32_t CallsOf(int32_t code) {
    int32_t n = 0;
    for (const Call& call : Calls()) n += call.code == code;
    return n;
  }
};

// A small molfile: a chain of n carbons.
inline std::string ChainMolfile(int n) {
  std::string text = "\n  test\n\n";
  char line[100];
  std::snprintf(line, sizeof line, "%3d%3d  0  0  0  0  0  0  0  0999 V2000\n", n, n - 1);
  text += line;
  for (int k = 0; k < n; ++k) {
    std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f C   0  0  0  0  0  0  0  0  0  0  0  0\n", 1.5 * k,
                  (k % 2) * 0.8, 0.0);
    text += line;
  }
  for (int k = 1; k < n; ++k) {
    std::snprintf(line, sizeof line, "%3d%3d  1  0\n", k, k + 1);
    text += line;
  }
  return text + "M  END\n";
}
