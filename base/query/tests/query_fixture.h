// A database and forms for the query tests: an NCI database (ID, MOL, AMW,
// SMILES; the 200 records of the test data when asked) and a parent DATA
// with NAME and MP for the grouped conditions, and forms built from boxes
// and table boxes bound to its fields, with query data typed into them.
#pragma once

#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/query/tests/query_sketches.h"
#include "core/files/tests/temp_home.h"
#include "core/memory/global_handle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

constexpr int32_t kFieldId = 1, kFieldMol = 2, kFieldAmw = 3, kFieldSmiles = 4, kFieldData = 5, kFieldName = 6,
                  kFieldMp = 7;

class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Makes and opens the database; with records, the 200 NCI structures.
  void OpenDatabase(bool records);

  QELGlobalHandle NewForm();
  // A top-level box bound to field at sequence number `sequence`; its index.
  int32_t AddBox(QELGlobalHandle form, int32_t field, int32_t sequence = -1);
  // A table box bound to the fields; its index.
  int32_t AddTable(QELGlobalHandle form, const std::vector<int32_t>& fields);
  // Query data: a text into a box, a structure (taken over) into a box, a
  // text or structure into a table cell (rows added as needed).
  void TypeIntoBox(QELGlobalHandle form, int32_t index, const std::string& text);
  void PutStructure(QELGlobalHandle form, int32_t index, QELGlobalHandle sketch);
  void TypeIntoCell(QELGlobalHandle form, int32_t index, int32_t row, int32_t column, const std::string& text);
  static std::string QueryText(QELGlobalHandle form);
  static std::string Path(int32_t field);
  // The query run as the form search runs it; the hit list's ID values.
  static std::vector<int32_t> Run(const std::string& text);
  // The ID values of the hit list in order.
  static std::vector<int32_t> HitIds();

  TempHome home_;
  std::string folder_;
  std::vector<QELGlobalHandle> forms_;
};


