// The form model under test: the program's services replaced by a trigger
// form table and a form mode the test sets, a scratch database with a tree
// of fields, and small helpers that make boxes and table boxes.
#pragma once

#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

namespace formtest {

struct ProgramState {
  std::map<int32_t, QELGlobalHandle> table;
  int32_t mode = kModeBrowse;
  std::map<int32_t, int32_t> triggerResults;  // event -> answer
  int32_t triggersFired = 0;
};

inline ProgramState& State() {
  static ProgramState state;
  return state;
}

inline int32_t NumberOf(QELGlobalHandle form) {
  auto* record = static_cast<FormRecord*>(QELGlobalLock(form));
  int32_t number = record->number;
  QELGlobalUnlock(form);
  return number;
}

inline void Register(QELGlobalHandle form) { State().table[NumberOf(form)] = form; }
inline void Unregister(QELGlobalHandle form) { State().table.erase(NumberOf(form)); }
inline QELGlobalHandle FormOf(int32_t number) {
  auto it = State().table.find(number);
  return it == State().table.end() ? 0 : it->second;
}
inline int32_t Fire(FormObject*, int32_t, int32_t, int32_t event) {
  ++State().triggersFired;
  auto it = State().triggerResults.find(event);
  return it == State().triggerResults.end() ? 0 : it->second;
}
inline int32_t Mode() { return State().mode; }

}  // namespace formtest

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    formtest::State() = formtest::ProgramState{};
    FormServices services;
    services.registerForm = formtest::Register;
    services.unregisterForm = formtest::Unregister;
    services.formOfNumber = formtest::FormOf;
    services.fireObjTrigger = formtest::Fire;
    services.formMode = formtest::Mode;
    SetFormServices(&services);
  }
  void TearDown() override {
    for (QELGlobalHandle form : forms_) FreeForm(form);
    SetFormServices(nullptr);
    if (db_ > 0) {
      DSClose(db_);
      DSEnd();
      std::string command = "rm -rf '" + folder_ + "'";
      EXPECT_EQ(std::system(command.c_str()), 0);
    }
  }

  // A form freed when the test ends.
  QELGlobalHandle NewForm(int32_t capacity = 8) {
    QELGlobalHandle form = NewEmptyForm(capacity);
    forms_.push_back(form);
    return form;
  }
  static FormRecord* Lock(QELGlobalHandle form) { return static_cast<FormRecord*>(QELGlobalLock(form)); }

  // Adds a box or a table box to a locked form that has room.
  static FormObject* AddBox(FormRecord* form, RECT rect = RECT{100, 100, 1000, 400}) {
    FormObject scratch{};
    InitNewBox(&scratch);
    int32_t index = -1;
    return AddFormObj(form, kObjBox, &rect, &index, scratch.data);
  }
  static FormObject* AddTable(FormRecord* form, RECT rect = RECT{100, 100, 2000, 1000}) {
    FormObject scratch{};
    NewTableBlock(&scratch);
    int32_t index = -1;
    return AddFormObj(form, kObjTable, &rect, &index, scratch.data);
  }

  // Root 0; ID 1 (integer); A 2 (parent) with A_NAME 3 and B 4 (parent)
  // holding B_NAME 5; C 6 (parent) with C_NAME 7; RXN 8 (reaction);
  // NOTE 9 (variable text).
  void OpenTreeDatabase() {
    char pattern[] = "/tmp/voka_forms_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    DSInit(10, nullptr);
    std::string path = folder_ + "/tree.db";
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    ASSERT_GE(h, 0);
    EXPECT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    EXPECT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    EXPECT_EQ(WSCreateAddField(h, "A", 8, 0, 0, -1), 2);
    EXPECT_EQ(WSCreateAddField(h, "A_NAME", 1, 20, 2, -1), 3);
    EXPECT_EQ(WSCreateAddField(h, "B", 8, 0, 2, -1), 4);
    EXPECT_EQ(WSCreateAddField(h, "B_NAME", 1, 20, 4, -1), 5);
    EXPECT_EQ(WSCreateAddField(h, "C", 8, 0, 0, -1), 6);
    EXPECT_EQ(WSCreateAddField(h, "C_NAME", 1, 20, 6, -1), 7);
    EXPECT_EQ(WSCreateAddField(h, "RXN", 10, 0, 0, -1), 8);
    EXPECT_EQ(WSCreateAddField(h, "NOTE", 2, 0, 0, -1), 9);
    EXPECT_EQ(WSCreateClose(h), 1);
    db_ = DSOpen(path.c_str());
    ASSERT_GT(db_, 0);
  }

  std::vector<QELGlobalHandle> forms_;
  std::string folder_;
  int32_t db_ = 0;
};
