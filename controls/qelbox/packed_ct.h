// The bytes of the box's PackedCT property: a packed connection table as
// the core writes it, or an OLE object field as database programs store
// one (a header of 20 bytes plus two name lengths, then an OLE 1 object
// stream whose native data is the drawing program's packed sketch).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace packedct {

enum class Kind { kNone, kConnectionTable, kPackedSketch };

// The most bytes read from the object's native stream.
constexpr size_t kMaxNativeRead = 50000;

// What the bytes hold: the connection table itself, or the packed sketch
// taken out of an OLE object field. kNone (out empty) for bytes that are
// too short or whose lengths do not fit them.
Kind Read(const uint8_t* bytes, size_t size, std::vector<uint8_t>* out);

// An OLE object field holding a packed sketch of the drawing program's
// class, as a database program stores it.
std::vector<uint8_t> MakeOleFieldForTest(const std::vector<uint8_t>& packedSketch);

}  // namespace packedct
