// Building, placing, playing and hit-testing the structure picture.
#include "controls/qelbox/structure_picture.h"

#include "controls/common/vokadispatch.h"
#include "platform/byte_order.h"
#include "platform/memory.h"
#include "platform/metafile_records.h"

#include <vector>

using voka_controls::ClientTraceLine;

// Turns a core sketch into a metafile and plays it scaled into the box. DrawPicture drives the
// work: it builds the metafile when there is none, computes placement_ and rewrite_ for the
// current box, then runs the records through PlayRewritten. A new sketch or new display options
// only drop the metafile, which makes the next draw rebuild it. ClickInPicture maps points by the
// placement_ that the last ComputePlacement left. The metafile is owned and deleted here; the
// sketch and the client are only referred to.
CStructurePicture::~CStructurePicture() { DropMetafile(); }

void CStructurePicture::DropMetafile() {
  if (metafile_ != 0) DeleteMetaFile(metafile_);
  // Zero both prevents a second delete and tells DrawPicture to build anew.
  metafile_ = 0;
  header_ = Header();
}

// Setting the same id again also drops the metafile, which forces a rebuild.
void CStructurePicture::SetSketch(int32_t sketch) {
  DropMetafile();
  sketch_ = sketch;
}

void CStructurePicture::ReleasePicture() {
  DropMetafile();
  sketch_ = 0;
}

void CStructurePicture::SetDisplayOptions(int32_t hydrogens, int32_t atomNumbers, double stdBondLength,
                                          int32_t scaleType, int32_t rxnCenters) {
  // The scale type belongs here too, because BuildMetafile picks the layout call and the font
  // override by it.
  DropMetafile();
  hydrogens_ = hydrogens;
  atomNumbers_ = atomNumbers;
  stdBondLength_ = stdBondLength;
  scaleType_ = scaleType;
  rxnCenters_ = rxnCenters;
}

bool CStructurePicture::TakeMetafileBuffer(const uint8_t* bytes, size_t size) {
  DropMetafile();
  // Exactly 16 bytes would be a header without any metafile bits, so that is refused as well.
  if (bytes == nullptr || size <= 16) return false;
  Header h;
  h.mappingMode = voka::GetLE32s(bytes);
  h.xExt = voka::GetLE32s(bytes + 4);
  h.yExt = voka::GetLE32s(bytes + 8);
  // SetMetaFileBitsEx copies the bits, so the caller may free its block afterwards. The members
  // change only once it has succeeded.
  HMETAFILE made = SetMetaFileBitsEx(static_cast<UINT>(size - 16), bytes + 16);
  if (made == 0) return false;
  metafile_ = made;
  h.handle = static_cast<int32_t>(made);
  header_ = h;
  return true;
}

bool CStructurePicture::BuildMetafile(HDC dc, const RECT& box) {
  if (sketch_ == 0 || client_ == nullptr) return false;
  CVOKADispatch* c = client_;
  // The options are written onto the sketch first, because the layout and rendering calls below
  // are given only its id.
  c->SetSketchDisplayHydrogens(sketch_, hydrogens_);
  c->SetSketchDisplayAtomNumbers(sketch_, atomNumbers_);
  c->SetSketchAtomMapDisplay(sketch_, atomNumbers_ == 2);
  c->SetSketchDisplayRxnCenters(sketch_, rxnCenters_);
  c->SetFontOverride(scaleType_ != 2);
  if (c->IsSketchReaction(sketch_)) {
    // Without a device, 96 dots per inch are assumed. Lengths go to the core at 720 to the inch: a
    // bond length of 0.3 becomes 216, and a box edge at pixel 192 on 96 dpi becomes 1440.
    const double dx = dc != 0 ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    const double dy = dc != 0 ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    c->LayoutRxn(sketch_, 1, stdBondLength_ * 720, box.left * 720 / dx, box.top * 720 / dy, box.right * 720 / dx,
                 box.bottom * 720 / dy);
  } else if (scaleType_ == 3) {
    c->LayoutMol(sketch_, stdBondLength_ * 720);
  } else {
    c->LayoutChiralFlag(sketch_);
  }
  int32_t count = 0;
  // A client at server level 2 gets the id negated: sketch 5 goes out as -5.
  const int32_t buffer = c->WriteSystemMetafileToBuffer(c->IsServerLevel2() ? -sketch_ : sketch_, &count);
  if (buffer <= 0 || count <= 0) {
    ClientTraceLine("BOX:  Bad buffID(%ld, %ld, %ld) in picture conversion\n", static_cast<long>(sketch_),
                    static_cast<long>(buffer), static_cast<long>(count));
    return false;
  }
  // The buffer's bytes always come through the shared block: an address
  // the core hands out may belong to another process.
  int32_t length = 0;
  HGLOBAL block = c->PLBuffIDToHandle(buffer, &length, "QELMetafile");
  if (block != 0) {
    const uint8_t* bytes = static_cast<const uint8_t*>(GlobalLock(block));
    // A global block can be larger than its contents, so the reported length trims it; a negative
    // or larger length is ignored.
    size_t size = GlobalSize(block);
    if (length >= 0 && static_cast<size_t>(length) < size) size = static_cast<size_t>(length);
    if (bytes != nullptr) TakeMetafileBuffer(bytes, size);
    GlobalUnlock(block);
    GlobalFree(block);
  }
  // The metafile has its own copy of the bits by now, so the core's buffer goes whether or not the
  // block could be had.
  c->DeleteBuffer(buffer);
  return metafile_ != 0;
}

bool CStructurePicture::ComputePlacement(HDC dc, const RECT& box) {
  return ComputePlacement(GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), box);
}

bool CStructurePicture::ComputePlacement(int dpiX, int dpiY, const RECT& box) {
  // Cleared first, so a refusal leaves an empty placement, which ClickInPicture takes as no
  // picture.
  placement_ = RECT{};
  rewrite_ = Rewrite();
  const double X = header_.xExt, Y = header_.yExt;
  // The box's edges are inclusive: 0 to 191 is 192 pixels.
  const LONG W = box.right - box.left + 1, H = box.bottom - box.top + 1;
  // A picture or box without extent is not placed: nothing is divided by 0.
  if (X <= 0 || Y <= 0 || W <= 0 || H <= 0 || dpiX <= 0 || dpiY <= 0) return false;
  const double dx = dpiX, dy = dpiY;
  // From 0.01 mm to pixels: extents of 2540 by 1270 at 96 dpi give 96 by 48.
  double w = X / 2540 * dx, h = Y / 2540 * dy;
  const bool asDrawn = scaleType_ == 2 || scaleType_ == 3;
  if (asDrawn) {
    // Centred only along a side where the picture is smaller than the box; a larger one starts at
    // 0 and is reached by scrolling.
    LONG ox = w < W ? static_cast<LONG>(W - w) / 2 : 0;
    LONG oy = h < H ? static_cast<LONG>(H - h) / 2 : 0;
    placement_ = RECT{ox, oy, static_cast<LONG>(w) + ox, static_cast<LONG>(h) + oy};
  } else {
    // Type 0 fits the picture both up and down; otherwise it is only shrunk when it exceeds the
    // box.
    if (scaleType_ == 0 || w > W || h > H) {
      // Fits in 1/1440 inch, keeping the proportions. For the 96 by 48 picture in a box of 192 by
      // 192, a is 0.5 and the box's ratio 1, so the width fills the box: 2880 by 1440, or 192 by
      // 96 pixels.
      const double bt = W / dx * 1440, at = H / dy * 1440, a = Y / X;
      double width, height;
      if (a > at / bt) {
        height = at;
        width = at / a;
      } else {
        width = bt;
        height = bt * a;
      }
      w = width / 1440 * dx;
      h = height / 1440 * dy;
    }
    const double ox = (W - w) / 2, oy = (H - h) / 2;
    // The right and bottom edges are inclusive; the example gives 0, 48, 191, 143.
    placement_ = RECT{static_cast<LONG>(ox) + box.left, static_cast<LONG>(oy) + box.top,
                      static_cast<LONG>(ox + w - 1) + box.left, static_cast<LONG>(oy + h - 1) + box.top};
  }
  const LONG pw = placement_.right - placement_.left, ph = placement_.bottom - placement_.top;
  if (pw <= 0 || ph <= 0) return false;
  // Window units per pixel, at 720 units to the inch of the picture's own size.
  const double fx = (X / 2540 * 720) / pw, fy = (Y / 2540 * 720) / ph;
  if (asDrawn) {
    rewrite_.extX = static_cast<int32_t>(fx * w);
    rewrite_.extY = static_cast<int32_t>(fy * h);
  } else {
    // The viewport will be the whole box, so the extent is stretched to cover it and the offset
    // moves the picture to its place. In the example fy is 360 / 95, so extY is 727 and offsetY
    // -181, which is about 48 pixels down.
    rewrite_.extX = static_cast<int32_t>(fx * W);
    rewrite_.extY = static_cast<int32_t>(fy * H);
    rewrite_.offsetX = static_cast<int32_t>(fx * (box.left - placement_.left));
    rewrite_.offsetY = static_cast<int32_t>(fy * (box.top - placement_.top));
  }
  return true;
}

namespace {

// Plays one record; the window origin and extent records get the
// placement's values.
int CALLBACK PlayRewritten(HDC dc, HANDLETABLE* table, METARECORD* record, int objects, LPARAM data) {
  const auto* r = reinterpret_cast<const CStructurePicture::Rewrite*>(data);
  // The size counts 16-bit words: three for the record's head and two for the origin, y stored
  // before x.
  if (record->rdFunction == 0x020B && record->rdSize >= 5) {
    const int y = static_cast<int16_t>(record->rdParm[0]), x = static_cast<int16_t>(record->rdParm[1]);
    SetWindowOrgEx(dc, x + r->offsetX, y + r->offsetY, nullptr);
  } else if (record->rdFunction == 0x020C) {
    SetWindowExtEx(dc, r->extX, r->extY, nullptr);
  } else {
    PlayMetaFileRecord(dc, table, record, static_cast<UINT>(objects));
  }
  // A nonzero answer keeps the enumeration going.
  return 1;
}

}  // namespace

void CStructurePicture::DrawPicture(HDC dc, const RECT& box, int scrollX, int scrollY) {
  if (metafile_ == 0 && sketch_ != 0) BuildMetafile(dc, box);
  if (metafile_ == 0 || !ComputePlacement(dc, box)) return;
  const int saved = SaveDC(dc);
  if (scaleType_ == 2 || scaleType_ == 3) {
    // A mapping mode outside the GDI range of 1 to 8 is replaced by MM_ANISOTROPIC.
    const int mode = header_.mappingMode >= 1 && header_.mappingMode <= 8 ? header_.mappingMode : MM_ANISOTROPIC;
    SetMapMode(dc, mode);
    SetViewportExtEx(dc, placement_.right - placement_.left + 1, placement_.bottom - placement_.top + 1, nullptr);
    SetViewportOrgEx(dc, placement_.left - scrollX, placement_.top - scrollY, nullptr);
  } else {
    // The viewport covers the box, not the placement; rewrite_ carries the difference.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetViewportExtEx(dc, box.right - box.left + 1, box.bottom - box.top + 1, nullptr);
    SetViewportOrgEx(dc, box.left - scrollX, box.top - scrollY, nullptr);
  }
  // The callback receives the address of this copy, which outlives the enumeration.
  Rewrite values = rewrite_;
  EnumMetaFile(dc, metafile_, PlayRewritten, reinterpret_cast<LPARAM>(&values));
  RestoreDC(dc, saved);
}

void CStructurePicture::ClickInPicture(int x, int y, int32_t* objectId, int32_t* objectType) {
  *objectId = -1;
  *objectType = -1;
  // An empty placement, as before the first draw, leaves both answers at -1.
  const LONG pw = placement_.right - placement_.left, ph = placement_.bottom - placement_.top;
  if (sketch_ == 0 || client_ == nullptr || pw == 0 || ph == 0) return;
  double left = 0, top = 0, right = 0, bottom = 0;
  client_->GetSketchBoundingBox(sketch_, &left, &top, &right, &bottom);
  // The point becomes a fraction of the placement, then a position in the sketch's bounding box.
  // No scroll offset is applied here. The middle, 0.5, lands at 0.525 of the bounding box because
  // of the factor.
  const double px = static_cast<double>(x - placement_.left) / pw, py = static_cast<double>(y - placement_.top) / ph;
  const double sx = left + (right - left) * px * 1.05, sy = top + (bottom - top) * py * 1.05;
  *objectId = client_->GetSkObjIDOfTouchedObject(sketch_, sx, sy);
  if (*objectId > 0) *objectType = client_->GetSkObjType(*objectId);
  ClientTraceLine("BOX: ClickInPicture(%ld, %ld)  Type: %ld  ID: %ld\n", static_cast<long>(sx), static_cast<long>(sy),
                  static_cast<long>(*objectType), static_cast<long>(*objectId));
}

// Answers true even without a client or sketch, so the result does not tell whether anything was
// copied.
bool CStructurePicture::CopyPictureToClipboard() {
  if (client_ == nullptr || sketch_ == 0) return true;
  client_->SelectAllSkObj(sketch_);
  client_->CopySketchToClipboard(sketch_);
  client_->DeselectAllSkObj(sketch_);
  return true;
}
