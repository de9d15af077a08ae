// Builds the descriptor lists from the reviewed table.
#include "pl/core/intrinsic_descriptors.h"

#include "pl/core/pl_types.h"
#include "platform/byte_order.h"

#include <strings.h>

#include <cstring>

namespace pl {
namespace {

// One row file, intrinsic_descriptors.inc, is expanded twice with different macro definitions,
// once into the groups and once into the descriptors. Both tables are function-local statics,
// built on first call and constant afterwards, so the pointers the two finders return stay valid.
// BuildIntrinsicArgList joins the tables, placing each descriptor in its group's block by number
// rather than by row order. The short code names must be in scope where the rows expand.
constexpr uint8_t None = kArgNone, Bool = kArgBool, Char = kArgChar, Int = kArgInt,
                  Real = kArgReal, Str = kArgStr, BoolRef = kArgBoolRef,
                  CharRef = kArgCharRef, IntRef = kArgIntRef, RealRef = kArgRealRef,
                  StrRef = kArgStrRef;

// A row may give at most eight argument codes, because slot 8 belongs to the result. With two
// arguments, slots 2 to 7 keep the zero from the initializer.
IntrinsicDescriptor MakeDescriptor(int number, const char* name, uint8_t result,
                                   std::initializer_list<uint8_t> args) {
  IntrinsicDescriptor d{number, name, {}};
  int i = 0;
  for (uint8_t a : args) d.codes[i++] = a;
  d.codes[8] = result;
  return d;
}

}  // namespace

const std::vector<IntrinsicGroup>& BuiltinIntrinsicGroups() {
  static const std::vector<IntrinsicGroup> groups = {
#define PL_GROUP(type, id, first, count) {type, id, first, count},
#define PL_INTRINSIC(...)
#include "pl/core/intrinsic_descriptors.inc"
#undef PL_GROUP
#undef PL_INTRINSIC
  };
  return groups;
}

const std::vector<IntrinsicDescriptor>& BuiltinIntrinsicDescriptors() {
  (void)BoolRef;
  (void)RealRef;
  (void)None;
  static const std::vector<IntrinsicDescriptor> table = {
#define PL_GROUP(...)
#define PL_INTRINSIC(number, name, result, ...) \
  MakeDescriptor(number, #name, result, {__VA_ARGS__}),
#include "pl/core/intrinsic_descriptors.inc"
#undef PL_GROUP
#undef PL_INTRINSIC
  };
  return table;
}

const IntrinsicDescriptor* FindIntrinsicByName(const std::string& name) {
  for (const IntrinsicDescriptor& d : BuiltinIntrinsicDescriptors())
    if (strcasecmp(d.name, name.c_str()) == 0) return &d;
  return nullptr;
}

const IntrinsicDescriptor* FindIntrinsicByNumber(int number) {
  for (const IntrinsicDescriptor& d : BuiltinIntrinsicDescriptors())
    if (d.number == number) return &d;
  return nullptr;
}

std::vector<uint8_t> BuildIntrinsicArgList(const char* resourceType, int resourceId) {
  for (const IntrinsicGroup& g : BuiltinIntrinsicGroups()) {
    if (g.resourceId != resourceId || strcmp(g.resourceType, resourceType) != 0) continue;
    std::vector<uint8_t> bytes(8 + static_cast<size_t>(g.count) * kDescriptorSize, 0);
    // The stored count leaves out the 8 header bytes: three 9-byte descriptors store 27 in a
    // vector of 35.
    voka::PutLE32(bytes.data(), static_cast<uint32_t>(g.count * kDescriptorSize));
    voka::PutLE32(bytes.data() + 4, static_cast<uint32_t>(g.first));
    for (const IntrinsicDescriptor& d : BuiltinIntrinsicDescriptors()) {
      // In a group with first 100 and count 5, number 102 gives local 2 and lands at byte 8 + 2 *
      // 9 = 26; number 105 belongs elsewhere and is skipped.
      int local = d.number - g.first;
      if (local < 0 || local >= g.count) continue;
      memcpy(bytes.data() + 8 + local * kDescriptorSize, d.codes, kDescriptorSize);
    }
    return bytes;
  }
  return {};
}

// A reference takes 4 bytes whatever it refers to, and an unknown code counts as 0.
int ArgSlotSize(uint8_t code) {
  switch (code) {
    case kArgBool:
    case kArgChar: return 1;
    case kArgInt: return 4;
    case kArgReal:
    case kArgStr: return 8;
    case kArgBoolRef:
    case kArgCharRef:
    case kArgIntRef:
    case kArgRealRef:
    case kArgStrRef: return 4;
    default: return 0;
  }
}

int ResultSlotSize(uint8_t code) {
  switch (code) {
    case kArgBool:
    case kArgChar: return 1;
    case kArgInt: return 4;
    case kArgReal: return 8;
    case kArgStr: return kStringResultSize;
    default: return 0;
  }
}

}  // namespace pl
