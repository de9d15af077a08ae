// Property handler of 3D query features and of the member lists of data
// S-groups.
#include "core/memory/global_handle.h"
#include "core/memory/mem_convert.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/file/pack_primitives.h"
#include "sketch/model/sketch.h"
#include "sketch/file/sketch_file_context.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/query3d/feature3d_object.h"

#include <cstring>

namespace {

// Stores and restores, one tag at a time, the properties of 3D items and the member list of data
// S-groups. Pack3DObjectTag checks the item's type and sends the tag to Write3D or Read3D, or to
// the list helpers that both kinds of item share. A count record must be read before its list
// record, because the count makes the room that the list fills. Trouble while reading is reported
// through SetSketchReadFailed, and the sketch pointer is returned in either case.
bool Is3D(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && s->items[i].type >= kObjFirst3D &&
         s->items[i].type <= kObjLast3D;
}

bool HasBudget(int64_t bytes) { return bytes >= 0 && (IsAsciiPackMode() || bytes <= UnpackBytesLeft()); }

// Writes the count and list records together. Exactly n words follow, with -1 for entries the
// block does not hold: a count of 5 with 3 stored values gives those three and then -1 twice.
void WriteList(int32_t countTag, int32_t listTag, int32_t n, QELGlobalHandle list) {
  if (n < 0) n = 0;
  PackTag(countTag);
  PackWord(n);
  PackTag(listTag);
  const int32_t* v = list ? static_cast<const int32_t*>(QELGlobalLock(list)) : nullptr;
  int32_t have = list ? (QELGlobalSize(list) - 1) / 4 : 0;
  for (int32_t k = 0; k < n; ++k) PackWord(v && k < have ? v[k] : -1);
  if (list) QELGlobalUnlock(list);
}

// The count record makes room for the list; the list record stores no more
// entries than that room and consumes the rest of its payload.
bool ReadCount(int32_t* count, QELGlobalHandle* list) {
  int32_t n = UnpackWord();
  // Each entry takes two bytes in the stream, so a count of 1000 needs 2000 unread bytes. Testing
  // this before the old list is freed leaves the item unchanged when the count is refused.
  if (n < 0 || !HasBudget(int64_t{n} * 2)) return false;
  if (*list) qelGlobalFree(*list);
  *list = n > 0 ? qelGlobalAlloc(n * 4) : 0;
  if (n > 0 && !*list) return false;
  *count = n;
  return true;
}

void ReadList(Sketch* s, int32_t i, int32_t count) {
  // The binary form holds as many words as its payload; only the room that
  // the count record made is filled.
  int32_t words = IsAsciiPackMode() ? count : UnpackPayloadSize() / 2;
  // With a count of 3 and a payload of 10 bytes, five words are read and the last two dropped, so
  // the stream ends at the next record. Set3DBasis is given positions from 1.
  for (int32_t k = 0; k < words; ++k) {
    int32_t x = UnpackWord();
    if (k < count) Set3DBasis(s, i, k + 1, x);
  }
}

void WriteString(int32_t tag, QELGlobalHandle text) {
  if (!text) return;
  char buf[82];
  qelGlobalHandleToStr(text, buf, sizeof buf - 1);
  PackTag(tag);
  PackString(buf);
}

void Write3D(Sketch* s, int32_t i, int32_t tag) {
  auto* f = SkRec<Sk3DObject>(s, i);
  switch (tag) {
    case 67: WriteList(67, 68, f->basisCount, f->basisList); return;
    case 69: WriteString(69, f->name); return;
    case 70:
    case 71:
      if (f->valueFlag) {
        PackTag(tag);
        PackFloat(tag == 70 ? f->low : f->high);
      }
      return;
    case 72:
      if (f->valueFlag) {
        PackTag(72);
        PackFloat(f->low);
      }
      return;
    case 73: PackTag(73); PackFloat(f->distance); return;
    // Written only when it differs from distance. Reading tag 73 sets both fields, so 236 has to
    // come after 73 or its value would be overwritten; tags 75 and 234 work the same way.
    case 236:
      if (f->drawDistance != f->distance) {
        PackTag(236);
        PackFloat(f->drawDistance);
      }
      return;
    case 74: PackTag(74); PackByte(f->chirality); return;
    case 75: PackTag(75); PackFloat(f->exclusionRadius[0]); return;
    case 234:
      if (f->exclusionRadius[1] != f->exclusionRadius[0]) {
        PackTag(234);
        PackFloat(f->exclusionRadius[1]);
      }
      return;
    case 83: PackTag(83); PackByte(f->ignore); return;
    case 76: PackTag(76); PackByte(f->direction); return;
    case 227: PackTag(227); PackFloat(f->markerScale); return;
    case 77: WriteString(77, f->queryText); return;
    default: return;
  }
}

Sketch* Read3D(Sketch* s, int32_t i, int32_t tag) {
  auto* f = SkRec<Sk3DObject>(s, i);
  switch (tag) {
    case 67:
      if (!ReadCount(&f->basisCount, &f->basisList)) SetSketchReadFailed();
      return s;
    case 68: ReadList(s, i, f->basisCount); return s;
    case 69:
    case 77: {
      char buf[62];
      // A name over 30 characters or a query text over 60 arrives as an empty string.
      UnpackStringOrSkip(buf, tag == 69 ? 30 : 60);
      if (tag == 69)
        Set3DName(s, i, buf);
      else
        Set3DQueryText(s, i, buf);
      return s;
    }
    // The flag is not stored by itself: the arrival of tag 70, 71 or 72 sets it, just as Write3D
    // leaves these tags out while it is clear.
    case 70: f->low = UnpackFloat(); f->valueFlag = 1; return s;
    case 71: f->high = UnpackFloat(); f->valueFlag = 1; return s;
    case 72: f->low = UnpackFloat(); f->valueFlag = 1; return s;
    case 73: f->distance = f->drawDistance = UnpackFloat(); return s;
    case 236: f->drawDistance = UnpackFloat(); return s;
    case 74: f->chirality = static_cast<uint8_t>(UnpackByte()); return s;
    case 75: f->exclusionRadius[0] = f->exclusionRadius[1] = UnpackFloat(); return s;
    case 234: f->exclusionRadius[1] = UnpackFloat(); return s;
    case 83: f->ignore = static_cast<uint8_t>(UnpackByte()); return s;
    case 76: f->direction = static_cast<uint8_t>(UnpackByte()); return s;
    case 227: f->markerScale = UnpackFloat(); return s;
    default:
      SetSketchReadFailed();
      return s;
  }
}

}  // namespace

Sketch* Pack3DObjectTag(Sketch* s, int32_t i, int32_t tag, int reading) {
  bool data = SkValidItem(s, i) && s->items[i].rec && s->items[i].type == kObjDataSgroup;
  if (!reading) {
    if (data && tag == 250) {
      auto* d = SkRec<SkDataSgroup>(s, i);
      // Tag 250 covers 251 as well, and tag 67 covers 68, which is why 68 is left out below: it
      // would otherwise be a request for a list already written.
      WriteList(250, 251, d->memberCount, d->members);
    } else if (Is3D(s, i) && tag != 68) {
      Write3D(s, i, tag);
    }
    return s;
  }
  if (i < 0 || !SkValidItem(s, i)) {
    SetSketchReadFailed();
    return s;
  }
  if (tag == 250 || tag == 251) {
    if (!data) {
      // A record for the wrong kind of item is passed over without marking the read as failed, so
      // reading can go on with the next tag.
      PackSkipData();
      return s;
    }
    auto* d = SkRec<SkDataSgroup>(s, i);
    if (tag == 250) {
      if (!ReadCount(&d->memberCount, &d->members)) SetSketchReadFailed();
    } else {
      ReadList(s, i, d->memberCount);
    }
    return s;
  }
  if (!Is3D(s, i)) {
    PackSkipData();
    return s;
  }
  return Read3D(s, i, tag);
}
