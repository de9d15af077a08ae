// The atom-type self-test of the Compare Sketch dialog: the window's sketch
// gets an atom of every atom type, then an atom labelled with every type's
// symbol; each set is saved and the labelled one, read back into the
// window, is compared with the typed one. The two files are the test's own
// and go to the private temporary folder, never over a user's documents.
#include "sketch/tools/compare_sketch.h"

#include "core/dialogs/message_boxes.h"
#include "core/files/directories.h"
#include "sketch/chem/dialogs/atom_page.h"
#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/label_application.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/window_stack.h"

#include <string>
#include <vector>

namespace {

constexpr int32_t kFirstX = 500;
constexpr int32_t kFirstY = 500;
constexpr int32_t kPerRow = 12;
constexpr int32_t kSpacing = 360;

SkPoint AtomPlace(int32_t j) {
  return {kFirstX + kSpacing * ((j - 1) % kPerRow), kFirstY + kSpacing * ((j - 1) / kPerRow)};
}

std::string TempFile(const char* name) {
  char dir[600] = "";
  QELGetDirStr(dir, kQELDirTemp);
  return std::string(dir) + name;
}

// Adds the atoms (labelled with their symbols, or of their types), saves
// the sketch and takes them out again. False when an atom could not be
// made.
bool SaveAtomSet(Sketch* sketch, bool labelled, const std::string& file) {
  std::vector<int32_t> added;
  for (int32_t j = 1; j <= kSelfTestAtomTypes; ++j) {
    int32_t atom = AddAtomObj(sketch, AtomPlace(j));
    if (atom < 0) break;
    added.push_back(atom);
    // Both sets carry the same numbers, so that only types and labels
    // can differ between the files.
    if (SkAtom* a = SkAtomItem(sketch, atom)) a->number = j;
    if (labelled) {
      char symbol[16] = "";
      AtomicNumberToSymbol(j, symbol);
      SetAtomLabelFromText(sketch, atom, symbol);
    } else if (SkAtom* a = SkAtomItem(sketch, atom)) {
      a->element = j;
    }
  }
  bool whole = added.size() == static_cast<size_t>(kSelfTestAtomTypes);
  if (whole) {
    CalcSketchBounds(sketch);
    whole = SaveSketchFile(sketch, file.c_str()) == 1;
  }
  for (auto it = added.rbegin(); it != added.rend(); ++it) DeleteObj(sketch, *it);
  return whole;
}

}  // namespace

int32_t RunAtomTypeSelfTest() {
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr || d->sketch == nullptr) {
    if (d != nullptr) UnlockSketchWindowData();
    return -1;
  }
  const std::string types = TempFile(kSelfTestTypes), labels = TempFile(kSelfTestLabels);
  BeginSketchDrawing();
  bool made = SaveAtomSet(d->sketch, false, types);
  SetCompareLenientAliases(1);
  made = made && SaveAtomSet(d->sketch, true, labels);
  Sketch* read = made ? ReadDrawSketch(labels.c_str()) : nullptr;
  if (read != nullptr) {
    read->ownerWindow = GetSketchWindow();
    Sketch* old = d->sketch;
    d->sketch = read;
    d->sketchHandle = read->self;
    if (old != read) DisposeSketch(old);
    for (int32_t i = 0; i < read->itemCount; ++i) read->items[i].flags |= kItemSelected;
  }
  EndSketchDrawing();
  UnlockSketchWindowData();
  if (!made) QELErrorWindow(nullptr, kMsgNoMemory, nullptr, nullptr);
  int32_t result = read != nullptr ? CompareWithReferenceFile(types.c_str()) : -1;
  SetCompareLenientAliases(0);
  return result;
}
