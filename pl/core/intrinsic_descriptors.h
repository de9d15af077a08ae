// Access to the built-in intrinsic descriptor table (intrinsic_descriptors.inc):
// the groups with their resource names and ranges, the named intrinsics with
// their 9-byte descriptors, and the bytes of each group's "ARGSnLIST"
// resource (a 32-bit byte count, a 32-bit first number, the descriptors).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pl {

struct IntrinsicGroup {
  const char* resourceType;
  int resourceId;
  int first;
  int count;
};

struct IntrinsicDescriptor {
  int number;
  const char* name;
  uint8_t codes[9];  // arguments 0..7, then the result
};

const std::vector<IntrinsicGroup>& BuiltinIntrinsicGroups();
const std::vector<IntrinsicDescriptor>& BuiltinIntrinsicDescriptors();

// Null when the table has no intrinsic of that name (compared ignoring case)
// or number.
const IntrinsicDescriptor* FindIntrinsicByName(const std::string& name);
const IntrinsicDescriptor* FindIntrinsicByNumber(int number);

// The resource bytes of a group; numbers without a row get an all-zero
// descriptor. Empty when no group has that type and id.
std::vector<uint8_t> BuildIntrinsicArgList(const char* resourceType, int resourceId);

// Size on the PL stack of an argument or result of that code (result: 256
// for a string).
int ArgSlotSize(uint8_t code);
int ResultSlotSize(uint8_t code);

}  // namespace pl
