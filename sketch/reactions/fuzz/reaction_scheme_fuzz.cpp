// Fuzz target of reaction recognition on read reactions: the input is read
// as an rxnfile; its first bytes then scramble the stored attachments of
// the chain items (as a damaged sketch file would bring them: cycles,
// links to any item); the reaction is analysed, laid out, its attachments
// stored and written back as an rxnfile. Seeds: the rxnfiles of
// sketch/molfile/fuzz/corpus.
#include "core/drawing/drawing_layer.h"
#include "sketch/model/obj_types.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/rxnfile.h"
#include "sketch/reactions/reaction_chain.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/reactions/reaction_export.h"
#include "sketch/reactions/reaction_layout.h"
#include "sketch/reactions/reaction_scheme.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  RECT unit{0, 0, 9999, 9999};
  QELSetMapping(&unit, &unit);
  FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
  if (!f) return 0;
  Sketch* s = ReadRxnfileStream(f, 1);
  std::fclose(f);
  if (s) {
    // Up to eight scrambled attachments, two bytes each.
    for (size_t k = 0; k + 1 < size && k < 16 && s->itemCount > 0; k += 2) {
      int32_t item = data[k] % s->itemCount;
      int32_t target = static_cast<int32_t>(data[k + 1] % (s->itemCount + 1)) - 1;
      if (IsChainObjType(s->items[item].type)) SetObjRxnAttach(s, item, 1 + (data[k] & 1), target);
    }
    AnalyzeReaction(s, 0, 1);
    LayoutReaction(s, SkRect{0, 0, 20000, 20000}, 1);
    StoreReactionAttachments(s, 0);
    FILE* out = std::tmpfile();
    if (out) {
      WriteReactionFile(out, s, 0);
      std::fclose(out);
    }
    DisposeSketch(s);
  }
  QELResetMapping();
  return 0;
}
