// The PackedCT property: the box's structure as packed connection-table
// bytes, and a structure set from such bytes or from an OLE object field.
#include "controls/qelbox/box_control.h"

#include "controls/qelbox/packed_ct.h"
#include "platform/memory.h"

#include <cstring>

// Carries a structure between the box and a byte array in a VARIANT. Reading has the core pack the
// current holder's sketch into buffers and copies the table into a new array; the result stays
// empty if a step fails. Writing lets packedct::Read sort and extract the bytes, has the core
// build a temporary sketch from them and sets it as the data value.
void CVOKACtrl::GetPackedCT(VARIANT* out) {
  VariantInit(out);
  const int32_t sketch = CurrentHolder().GetSketch();
  if (sketch == 0 || client_ == nullptr) return;
  int32_t ct = 0, keys = 0, formula = 0, exact = 0;
  double weight = 0;
  if (client_->GetCTFromSketch(sketch, &ct, &keys, &formula, &weight, &exact) && ct > 0) {
    // The bytes come through the shared block: an address the core hands
    // out may belong to another process.
    int32_t length = 0;
    HGLOBAL block = client_->PLBuffIDToHandle(ct, &length, "QELPackedCT");
    const uint8_t* bytes = block != 0 ? static_cast<const uint8_t*>(GlobalLock(block)) : nullptr;
    if (bytes != nullptr && length > 0) {
      // The stated length and the block's real size may differ, and the smaller one keeps the copy
      // inside the block.
      size_t n = std::min(static_cast<size_t>(length), static_cast<size_t>(GlobalSize(block)));
      SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(n));
      void* data = nullptr;
      if (array != nullptr && SUCCEEDED(SafeArrayAccessData(array, &data))) {
        memcpy(data, bytes, n);
        SafeArrayUnaccessData(array);
        out->vt = VT_ARRAY | VT_UI1;
        out->parray = array;
      }
    }
    if (block != 0) {
      GlobalUnlock(block);
      GlobalFree(block);
    }
  }
  // The core returns three buffers though only the table is used; all are released here, also when
  // the table could not be copied.
  for (int32_t buffer : {ct, keys, formula})
    if (buffer > 0) client_->DeleteBuffer(buffer);
}

void CVOKACtrl::PutPackedCT(const VARIANT& v) {
  // A VARIANT passed by reference is unwrapped one level, so the type checks below see the inner
  // value.
  const VARIANT* value = (v.vt & VT_BYREF) != 0 && v.pvarVal != nullptr && v.vt == (VT_VARIANT | VT_BYREF) ? v.pvarVal : &v;
  if (value->vt == VT_EMPTY || value->vt == VT_NULL) {
    ClearMethod();
    return;
  }
  if (value->vt != (VT_ARRAY | VT_UI1) || value->parray == nullptr || SafeArrayGetDim(value->parray) != 1) return;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(value->parray, 1, &lo);
  SafeArrayGetUBound(value->parray, 1, &hi);
  // Bounds are inclusive and need not start at 0: 1 to 10 is 10 bytes. The starting values 0 and
  // -1 give 0.
  const long count = static_cast<long>(hi) - static_cast<long>(lo) + 1;
  if (count < 2) {
    ClearMethod();
    return;
  }
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(value->parray, &data))) return;
  std::vector<uint8_t> bytes;
  const packedct::Kind kind = packedct::Read(static_cast<const uint8_t*>(data), static_cast<size_t>(count), &bytes);
  // The extracted bytes are in a vector of their own, so the caller's array can be unlocked before
  // the core is called.
  SafeArrayUnaccessData(value->parray);
  if (kind == packedct::Kind::kNone || client_ == nullptr) return;
  const int32_t sketch = kind == packedct::Kind::kConnectionTable
                             ? client_->GetSketchFromCT(bytes.data(), static_cast<int32_t>(bytes.size()))
                             : client_->GetSketchFromSketchPtr(bytes.data(), static_cast<int32_t>(bytes.size()));
  if (sketch <= 0) return;
  // Changed only once a sketch exists, so rejected bytes leave the field type and value as they
  // were.
  state_.fieldType = 9;
  VARIANT id;
  VariantInit(&id);
  id.vt = VT_I4;
  id.lVal = sketch;
  SetDataValue(id);
  client_->DeleteSketch(sketch);
}
