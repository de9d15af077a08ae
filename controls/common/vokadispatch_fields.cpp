// Utilities of the client built on the wrappers: the short path name of a
// field, whether the clipboard holds a sketch of a field's kind, and
// whether one field is another's ancestor.
#include "controls/common/vokadispatch.h"

#include "platform/clipboard.h"

#include <cctype>
#include <strings.h>

std::string CVOKADispatch::GetShortFieldPathName(int32_t field) {
  int32_t candidate = field;
  int count = 0;
  int32_t total = GetTotalFields();
  // A field's ancestors are finite; the guard keeps a core that answers with
  // a parent loop from holding the control forever.
  for (int steps = 0; steps < 1000; ++steps) {
    std::string name = GetFieldName(candidate);
    if (!name.empty() && isdigit(static_cast<unsigned char>(name[0]))) return GetFieldPathName(field);
    count = 0;
    for (int32_t i = 0; i < total && count <= 1; ++i)
      if (strcasecmp(GetFieldName(i).c_str(), name.c_str()) == 0) ++count;
    candidate = GetFieldParent(candidate);
    if (!(count > 1 && candidate > 0)) break;
  }
  if (candidate < 0) return GetFieldPathName(field);
  std::string result = GetFieldName(field);
  int32_t up = GetFieldParent(field);
  for (int steps = 0; up >= 0 && up != candidate && steps < 1000; ++steps) {
    result = GetFieldName(up) + ">" + result;
    up = GetFieldParent(up);
  }
  return result;
}

int32_t CVOKADispatch::ClipboardHasSketchKind(int32_t fieldType) {
  if (!IsClipboardTypeAvailable(0) && !IsClipboardTypeAvailable(1) && !IsClipboardFormatAvailable(CF_METAFILEPICT))
    return 0;
  int32_t sketch = CreateSketch();
  if (sketch == 0) return 0;
  PasteSketchFromClipboard(sketch);
  int32_t result = 0;
  if (fieldType == 9) result = IsSketchMolecule(sketch);
  else if (fieldType == 10) result = IsSketchReaction(sketch);
  else if (fieldType == 15 || fieldType <= 0) result = GetTotalSkObjs(sketch) > 0 ? 1 : 0;
  DeleteSketch(sketch);
  return result;
}

int32_t CVOKADispatch::IsFieldAncestor(int32_t dbId, int32_t ancestor, int32_t field) {
  if (!PushDb(dbId)) return 0;
  int32_t result = 0;
  int32_t current = field;
  for (int steps = 0; current >= 0 && steps < 1000; ++steps) {
    current = GetFieldParent(current);
    if (current == ancestor) {
      result = 1;
      break;
    }
  }
  PopDb();
  return result;
}
