#include "addins/quadrel/cell_picture.h"

#include "addins/common/host_call.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/structure/host_calls_seam.h"

namespace quadrel {
namespace {

constexpr int32_t kCreateText = 2025;
constexpr int32_t kMoveSkObj = 2029;
constexpr int32_t kSetSkObjTextFont = 3022;

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
};

Box BoxOf(int32_t sketch) {
  Box b;
  GetSketchBoundingBox(sketch, &b.left, &b.top, &b.right, &b.bottom);
  return b;
}

}  // namespace

CCellPicture::CCellPicture(CQuadrelApp* app, const std::string& face, int32_t size, int32_t style, int16_t spacing)
    : app_(app), face_(face), size_(size), style_(style), spacing_(spacing) {}

CCellPicture::~CCellPicture() {
  if (sketch_ != 0) DeleteSketch(sketch_);
}

void CCellPicture::Place(int32_t piece) {
  if (piece == 0) return;
  if (sketch_ == 0) sketch_ = CreateSketch();
  if (sketch_ <= 0) {
    sketch_ = 0;
    return;
  }
  int32_t units = GetUnits();
  SetUnits(3);
  const Box before = BoxOf(sketch_);
  int32_t object = PasteMolInSketch(piece, sketch_);
  if (object > 0) {
    SetSketchMode(sketch_, 1003);
    // The piece's edges as pasted: a text object is laid out only once it
    // lies in the sketch, so the box of the piece's own sketch may still
    // be empty.
    Box p;
    GetSkObjBox(object, &p.left, &p.top, &p.right, &p.bottom);
    // The first piece at the origin, each further one to the right of what
    // is there, centred on its height. Centred from the top of what is
    // there: a taller piece placed earlier reaches above the origin, and a
    // later one would otherwise sit low.
    bool empty = before.right == 0 && before.left == 0;
    double left = empty ? 0 : (before.right - before.left) + spacing_;
    double top = before.bottom == 0 && before.top == 0
                     ? 0
                     : before.top + ((before.bottom - before.top) - (p.bottom - p.top)) / 2;
    if (app_ != nullptr) {
      HostCall move;
      move.Int(0, object);
      move.Real(1, left - p.left);
      move.Real(2, top - p.top);
      app_->CallHost(move, kMoveSkObj);
    }
    placed_ = true;
  }
  SetUnits(units);
}

void CCellPicture::AppendStructure(int32_t piece) { Place(piece); }

void CCellPicture::AppendText(const std::string& text) {
  if (text.empty() || app_ == nullptr) return;
  int32_t piece = CreateSketch();
  if (piece <= 0) return;
  HostCall create;
  create.Int(0, piece);
  for (int slot = 1; slot <= 4; ++slot) create.Real(slot, 0.0);
  create.Bool(5, true);  // sized to its text
  create.Int(6, 17);
  create.Str(7, text.c_str());
  create.IntResult(0);
  app_->CallHost(create, kCreateText);
  int32_t object = create.ReadInt();
  if (object > 0) {
    HostCall font;
    font.Int(0, object);
    font.Str(1, face_.c_str());
    font.Int(2, size_);
    font.Int(3, style_);
    app_->CallHost(font, kSetSkObjTextFont);
    Place(piece);
  }
  DeleteSketch(piece);
}

int32_t CCellPicture::Take() {
  int32_t sketch = placed_ ? sketch_ : 0;
  if (!placed_ && sketch_ != 0) DeleteSketch(sketch_);
  sketch_ = 0;
  placed_ = false;
  return sketch;
}

}  // namespace quadrel
