// Fuzz target of the two built-in dispatchers: the input picks a number of
// groups 7000 and 8000 and fills its argument record by the number's
// descriptor (integers, reals, booleans, strings, by-reference slots),
// with object ids that often name the objects of a scene form (a box, a
// table box, a line and a text object) so that the built-ins get past the
// lock. Built-ins that write files or open databases are left out.
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/plbuiltins/builtin_dispatch.h"
#include "base/triggers/trigger_form_table.h"
#include "core/framework/startup.h"
#include "pl/core/intrinsic_descriptors.h"
#include "vokalib/ds/ds_session.h"

#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Scene {
  int32_t formId = 0;
  std::vector<int32_t> objectIds;
  std::vector<int> numbers;
};

Scene* MakeScene() {
  static char home[] = "/tmp/voka_builtin_fuzz_XXXXXX";
  if (!mkdtemp(home)) return nullptr;
  setenv("VOKA_HOME", home, 1);
  QELInitialize(0, 0, const_cast<char*>(""), 0);
  DSInit(10, nullptr);
  auto* scene = new Scene;
  QELGlobalHandle handle = NewEmptyForm(8);
  auto* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  int32_t number = form->number;
  RECT rect{100, 100, 2000, 900};
  for (int32_t kind : {kObjBox, kObjTable, kObjLine, kObjText}) {
    FormObject scratch{};
    if (kind == kObjBox) InitNewBox(&scratch);
    if (kind == kObjTable) NewTableBlock(&scratch);
    int32_t index = -1;
    if (FormObject* o = AddFormObj(form, kind, &rect, &index, scratch.data))
      scene->objectIds.push_back(MakePLObjectId(number, o->id));
  }
  QELGlobalUnlock(handle);
  RegisterTriggerForm(handle);
  ClearTriggerFormShown(number);
  scene->formId = MakePLObjectId(number, 0);
  for (int n = 7000; n <= 7051; ++n) scene->numbers.push_back(n);
  for (int n = 8000; n <= 8213; ++n) scene->numbers.push_back(n);
  // Files written at a name from the input, databases opened, and forms
  // freed or stored are not for a fuzzer.
  for (int skip : {7000, 7021, 7032, 8001, 8002, 8005, 8006, 8172, 8203, 8204}) {
    for (size_t i = 0; i < scene->numbers.size(); ++i)
      if (scene->numbers[i] == skip) scene->numbers.erase(scene->numbers.begin() + static_cast<long>(i));
  }
  return scene;
}

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  int32_t Int() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
    return static_cast<int32_t>(v);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scene* scene = MakeScene();
  if (scene == nullptr || size < 2 || size > 4096) return 0;
  Input in{data, size};
  int number = scene->numbers[(in.Byte() | (in.Byte() << 8)) % scene->numbers.size()];
  const pl::IntrinsicDescriptor* d = pl::FindIntrinsicByNumber(number);
  if (d == nullptr) return 0;

  constexpr int kSlot = 256;
  alignas(8) uint8_t slots[8][kSlot] = {};
  alignas(8) uint8_t result[kSlot] = {};
  XILArgs record{};
  for (int i = 0; i < 8; ++i) {
    uint8_t code = d->codes[i];
    if (code == pl::kArgNone) continue;
    record.args[i] = slots[i];
    uint8_t selector = in.Byte();
    switch (code) {
      case pl::kArgInt:
      case pl::kArgIntRef: {
        int32_t v = in.Int();
        // Often a real id of the scene; a capacity before a string stays
        // within the slot, as the interpreter guarantees.
        if (selector % 4 == 0) v = scene->formId;
        if (selector % 4 == 1) v = scene->objectIds[static_cast<size_t>(selector / 4) % scene->objectIds.size()];
        if (i + 1 < 8 && d->codes[i + 1] == pl::kArgStrRef) v = static_cast<int32_t>(selector % (kSlot + 1));
        std::memcpy(slots[i], &v, sizeof v);
        break;
      }
      case pl::kArgReal:
      case pl::kArgRealRef: {
        double v = static_cast<double>(in.Int()) / 64.0;
        std::memcpy(slots[i], &v, sizeof v);
        break;
      }
      case pl::kArgStr: {
        size_t n = selector % 40;
        for (size_t k = 0; k < n; ++k) slots[i][k] = in.Byte();
        slots[i][n] = 0;
        break;
      }
      default:
        slots[i][0] = selector;
        break;
    }
  }
  record.result = result;
  if (number >= 8000) BaseSpecificDispatcher(&record, number - 8000);
  else BaseWindowDispatcher(&record, number - 7000);
  return 0;
}
