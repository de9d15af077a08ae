// A fixture for the chemistry intrinsics of group 5000: molecules built
// through the automation path, PL buffers opened as virtual text files,
// and the records behind ids.
#pragma once

#include "pl/core/pl_buffers.h"
#include "pl/core/pl_files.h"
#include "pl/host/ct_line_buffer.h"
#include "pl/host/tests/host_intrinsic_test.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/sketch.h"
#include "sketch/seams/pl_line_buffer_seam.h"

#include <cstring>
#include <string>

namespace pl {

class ChemIntrinsicsTest : public HostIntrinsicTest {
 protected:
  void SetUp() override {
    HostIntrinsicTest::SetUp();
    InstallPLLineBuffer();
  }
  void TearDown() override {
    SetPLLineBufferOps(nullptr);
    HostIntrinsicTest::TearDown();
  }
  int32_t Atom(int32_t mol, double x) {
    double y = 0, z = 0;
    return CallInt(5013, {&mol, &x, &y, &z});
  }
  // A PL buffer holding the text (and room for as much again), opened as a
  // virtual text file in the mode.
  int32_t Buffer(const std::string& text, uint32_t room = 0) {
    int32_t id = 0;
    uint8_t* b = PLAllocatePLBuffer(static_cast<uint32_t>(text.size()) + room + 1, &id);
    memcpy(b, text.data(), text.size());
    return id;
  }
  int32_t Open(int32_t buffer, const char* mode) {
    int32_t f = 0;
    OpenPLVirtualFile(true, buffer, 0, mode, &f);
    return f;
  }
  int32_t ReadMol(const std::string& text, int* error = nullptr) {
    int32_t f = Open(Buffer(text), "r");
    int32_t id = CallInt(5000, {&f}, error);
    ClosePLFileId(&f);
    return id;
  }
  std::string WriteMol(int32_t mol, bool* ok = nullptr) {
    int32_t buffer = Buffer("", 1 << 16);
    int32_t f = Open(buffer, "w");
    bool written = CallBool(5001, {&f, &mol});
    ClosePLFileId(&f);
    if (ok != nullptr) *ok = written;
    return BufferText(buffer);
  }
  std::string Str(int n, int32_t arg) {
    char out[4096] = {};
    Call(n, {&arg}, out);
    return out;
  }
  // The item index of an id, with its sketch locked in *locked.
  int32_t Item(int32_t id, Sketch** locked) {
    QELGlobalHandle owner = 0;
    int32_t index = -1;
    ValidSkObjID(id, &owner, &index);
    *locked = LockSketch(owner);
    return index;
  }
  SkAtom* AtomRecord(int32_t id, Sketch** locked) {
    QELGlobalHandle owner = 0;
    int32_t index = -1;
    ValidSkObjID(id, &owner, &index);
    *locked = LockSketch(owner);
    return SkRec<SkAtom>(*locked, index);
  }
};

}  // namespace pl
