// Reactions and the data kept about their components: which repeating
// group of the database stands for a reaction's components, what the
// components of a drawn reaction are, and texts shown above and below a
// component or the arrow when a reaction is laid out with its data.
#include "core/styledtext/edit_text.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_chains.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/reactions/reaction_layout.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/session_state.h"

namespace {

// 1 when a reaction field sits directly in the group (not in a group
// below it).
bool GroupHoldsReaction(const Definition& definition, int32_t group) {
  for (const FieldDef& field : definition.fields)
    if (field.type == kDSReaction && field.id != group && definition.GroupOf(field.id) == group) return true;
  return false;
}

// The bounds a text is placed against: a component drawn as several
// fragments counts as one.
bool AnchorRect(Sketch* reaction, int32_t component, SkRect* out) {
  int32_t item = -1;
  if (component < 0) {
    item = FindNextObjOfType(reaction, kObjRxnArrow, 0);
  } else if (component < CountRxnComponents(reaction)) {
    int32_t role = 0;
    item = GetRxnComponent(reaction, component, &role);
  }
  if (item < 0) return false;
  if (reaction->items[item].type == kObjMolGroup)
    GetComponentUnionRect(reaction, item, out);
  else
    GetObjBoundingBox(reaction, item, out);
  *out = SkNormalRect(*out);
  return true;
}

}  // namespace

int32_t DSGetComponentContext(int32_t field) {
  Session* session = CurrentSession();
  if (!session || field <= 0) return -1;
  const Definition& definition = session->file->definition;
  if (!definition.Find(field)) return -1;
  // From the field's own group outwards: the first group that sits in a
  // group holding a reaction field is the component group.
  int32_t group = definition.GroupOf(field);
  for (int32_t guard = 0; group > 0 && guard <= kDSMaxFields; ++guard) {
    const FieldDef* def = definition.Find(group);
    if (!def) return -1;
    int32_t outer = definition.GroupOf(def->parent);
    if (outer < 0) return -1;
    if (GroupHoldsReaction(definition, outer)) return group;
    group = outer;
  }
  return -1;
}

int32_t DSGetRxnCompTot(Sketch* reaction) { return reaction ? CountRxnComponents(reaction) : 0; }

int32_t DSGetRxnCompType(Sketch* reaction, int32_t component) {
  if (!reaction || component < 0 || component >= CountRxnComponents(reaction)) return 0;
  int32_t role = 0;
  return GetRxnComponent(reaction, component, &role) >= 0 ? role : 0;
}

int32_t DSSetFloatText(Sketch* reaction, int32_t component, int32_t below, const char* text) {
  if (!reaction || !text || !text[0]) return 0;
  SkRect anchor{};
  if (!AnchorRect(reaction, component, &anchor)) return 0;
  RECT laid{0, 0, 0, 0};
  EditTextHandle styled = QELEditTextFromStr(text, &laid, 0, 0);
  if (!styled) return 0;
  int32_t width = laid.right - laid.left;
  int32_t height = laid.bottom - laid.top;
  int32_t gap = height / 4;
  int32_t left = (anchor.left + anchor.right) / 2 - width / 2;
  int32_t top = below ? anchor.bottom + gap : anchor.top - gap - height;
  SkRect box{left, top, left + width, top + height};
  int32_t item = AddTextObj(reaction, box, styled);
  if (item < 0) {
    QELEditTextDelete(styled);
    return 0;
  }
  return item + 1;
}
