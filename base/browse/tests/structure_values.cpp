/*
 * Parses molfile text into a temporary sketch, puts it into the field and disposes of it on
 * success and failure alike.
 */
#include "base/browse/tests/structure_values.h"

#include "sketch/clipboard/clipboard_text.h"
#include "sketch/model/sketch.h"
#include "vokalib/ds/ds_records.h"

bool PutMolfileText(int32_t field, const std::string& molfile) {
  Sketch* sketch = ReadConnectionTableText(molfile);
  if (sketch == nullptr) return false;
  bool ok = DSPutField(field, sketch, -1) == 1;
  DisposeSketch(sketch);
  return ok;
}
