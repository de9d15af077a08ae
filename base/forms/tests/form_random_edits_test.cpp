// Random sequences of form edits, with every invariant of the form checked
// after each step: object ids unique, sequences a permutation of the
// indexes, no lock left behind, no data handle shared between two objects,
// row stores matching their counts. Freeing everything at the end lets the
// sanitizers find a leaked or twice-freed block.
#include "base/forms/tests/forms_fixture.h"

#include <random>
#include <set>
#include <string>

namespace {

// Applies 300 random edits to one form for each seed and checks the form after every step. Edits
// add objects, paste copies, remove, group, or change a table's rows and columns. GrowForm returns
// the handle to use from then on, so the form is unlocked before it grows and locked again for a
// fresh record pointer. The checks run on a locked record whose objects are themselves unlocked.
class FormRandomEditsTest : public FormsTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  // A group's data is itself a form, so the walk goes down into it and adds its handles to the
  // same multiset. A block shared between an outer and a nested object is therefore found too.
  // Objects without data, such as the lines added here, are skipped.
  static void CollectHandles(FormRecord* form, std::multiset<QELGlobalHandle>& handles) {
    for (int32_t i = 0; i < form->count; ++i) {
      FormObject* object = FormObjAt(form, i);
      if (!object->data) continue;
      handles.insert(object->data);
      if (object->kind == kObjGroup) {
        auto* nested = static_cast<FormRecord*>(QELGlobalLock(object->data));
        CollectHandles(nested, handles);
        QELGlobalUnlock(object->data);
      }
    }
  }

  // Ids, sequences, locks and row counts are checked for the form's own objects only; objects
  // inside groups are covered just by the handle check at the end.
  static void CheckForm(FormRecord* form, const std::string& step) {
    ASSERT_LE(form->count, form->capacity + 1) << step;
    std::set<int32_t> ids;
    std::set<int32_t> sequences;
    for (int32_t i = 0; i < form->count; ++i) {
      FormObject* object = FormObjAt(form, i);
      EXPECT_TRUE(ids.insert(object->id).second) << step << ": id " << object->id;
      EXPECT_LE(object->id, form->lastId) << step;
      sequences.insert(object->sequence);
      // Between edits an object must be fully unlocked: its count zero and its box and table
      // pointers null. An edit that returns without its unlock is caught here.
      EXPECT_EQ(object->lockCount, 0) << step;
      EXPECT_EQ(object->box, nullptr) << step;
      EXPECT_EQ(object->table, nullptr) << step;
      if (object->kind == kObjTable && object->data) {
        ASSERT_EQ(LockFormObj(object), 1);
        for (const TableDataSet& set : object->table->sets) {
          EXPECT_LE(set.rowCount, set.rowCapacity) << step;
          EXPECT_GE(set.rowCount, 0) << step;
          EXPECT_EQ(set.rowLockCount, 0) << step;
        }
        UnlockFormObj(object);
      }
    }
    // As many distinct values as objects, from 0 to count - 1, make a permutation. With three
    // objects, 0, 0, 2 fails because only two values are distinct.
    EXPECT_EQ(static_cast<int32_t>(sequences.size()), form->count) << step;
    if (!sequences.empty()) {
      EXPECT_EQ(*sequences.begin(), 0) << step;
      EXPECT_EQ(*sequences.rbegin(), form->count - 1) << step;
    }
    std::multiset<QELGlobalHandle> handles;
    CollectHandles(form, handles);
    // A handle held by two objects would be freed twice when the form is freed.
    for (QELGlobalHandle h : handles) EXPECT_EQ(handles.count(h), 1u) << step << ": shared handle";
  }
};

TEST_P(FormRandomEditsTest, EveryStepKeepsTheFormWhole) {
  std::mt19937 random(GetParam());
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  QELGlobalHandle form = NewEmptyForm(0);
  for (int step = 0; step < 300; ++step) {
    // Of ten values, 0 to 2 add an object, 3 pastes, 4 removes, 5 groups and 6 to 9 edit a table.
    int what = pick(10);
    std::string name = "step " + std::to_string(step) + " op " + std::to_string(what);
    if (what <= 2) {
      form = GrowForm(form, 1);
      ASSERT_NE(form, 0u);
      FormRecord* record = Lock(form);
      if (what == 0) AddBox(record);
      else if (what == 1) AddTable(record);
      else {
        RECT rect{0, 0, 50, 50};
        int32_t index = -1;
        AddFormObj(record, kObjLine, &rect, &index, 0);
      }
      QELGlobalUnlock(form);
    } else if (what == 3) {
      // Paste copies of the selected objects: a duplicate's objects moved
      // in, each with a new id.
      FormRecord* record = Lock(form);
      int32_t selected = 0;
      for (int32_t i = 0; i < record->count; ++i) {
        FormObject* object = FormObjAt(record, i);
        // Flags from earlier steps are cleared first, so the number selected matches the flagged
        // objects and is the room to ask for.
        object->flags &= ~kObjSelected;
        if (pick(3) == 0) {
          object->flags |= kObjSelected;
          ++selected;
        }
      }
      QELGlobalUnlock(form);
      form = GrowForm(form, selected);
      ASSERT_NE(form, 0u);
      QELGlobalHandle copy = DuplicateForm(form);
      ASSERT_NE(copy, 0u);
      FormRecord* from = Lock(copy);
      FormRecord* to = Lock(form);
      DoFormObjs(from, 12, kObjSelected, to);
      // The moved objects' data now belongs to the form, so the copy is compacted before FreeForm
      // releases what stayed behind.
      CompactForm(from);
      QELGlobalUnlock(form);
      QELGlobalUnlock(copy);
      FreeForm(copy);
    } else if (what == 4) {
      // Remove some objects and compact.
      FormRecord* record = Lock(form);
      for (int32_t i = 0; i < record->count; ++i) {
        FormObject* object = FormObjAt(record, i);
        if (pick(4) == 0) {
          FreeFormObjData(object);
          MarkFormObjRemoved(object);
        }
      }
      // Compacting waits for the loop to end, since closing gaps inside it would shift objects not
      // yet visited.
      CompactForm(record);
      QELGlobalUnlock(form);
    } else if (what == 5) {
      // Group the selected objects into a nested form.
      QELGlobalHandle nested = NewEmptyForm(0);
      FormRecord* record = Lock(form);
      int32_t selected = 0;
      for (int32_t i = 0; i < record->count; ++i) {
        FormObject* object = FormObjAt(record, i);
        object->flags &= ~kObjSelected;
        if (pick(3) == 0) {
          object->flags |= kObjSelected;
          ++selected;
        }
      }
      QELGlobalUnlock(form);
      // The selection may be empty, which gives a group around an empty form. It may also hold
      // earlier groups, so nesting can grow deeper.
      nested = GrowForm(nested, selected);
      FormRecord* inner = Lock(nested);
      record = Lock(form);
      DoFormObjs(record, 12, kObjSelected, inner);
      CompactForm(record);
      QELGlobalUnlock(form);
      QELGlobalUnlock(nested);
      form = GrowForm(form, 1);
      record = Lock(form);
      RECT rect{0, 0, 10, 10};
      int32_t index = -1;
      // The group takes the nested form as its data, so the test never frees that handle itself.
      AddFormObj(record, kObjGroup, &rect, &index, nested);
      QELGlobalUnlock(form);
    } else {
      // Rows and columns of a random table.
      FormRecord* record = Lock(form);
      int32_t index = 0;
      std::vector<int32_t> tables;
      for (int32_t i = 0; i < record->count; ++i)
        if (FormObjAt(record, i)->kind == kObjTable) tables.push_back(i);
      if (!tables.empty()) {
        FormObject* table = FormObjAt(record, tables[static_cast<size_t>(pick(static_cast<int>(tables.size())))]);
        int32_t set = pick(3);
        switch (what) {
          case 6:
            // The row runs from -1 to 4 whatever the set holds, so positions outside the present
            // rows are tried too.
            InsertTableRow(table, set, pick(6) - 1);
            break;
          case 7:
            DeleteTableRow(table, set, pick(4));
            break;
          case 8:
            if (pick(2)) AppendTableColumn(table, -1, pick(300));
            else DeleteTableColumn(table, pick(3));
            break;
          default:
            // Source and target are drawn separately from 0 to 2, so a set is sometimes copied
            // onto itself.
            CopyTableDataSet(table, pick(3), pick(3));
            break;
        }
      }
      (void)index;
      QELGlobalUnlock(form);
    }
    FormRecord* record = Lock(form);
    CheckForm(record, name);
    QELGlobalUnlock(form);
    // A failed ASSERT in CheckForm leaves only that function, so the loop has to be stopped here;
    // the form is still freed below.
    if (HasFatalFailure()) break;
  }
  EXPECT_EQ(FreeForm(form), 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FormRandomEditsTest, ::testing::Values(1u, 2u, 3u, 4u, 5u));

}  // namespace
