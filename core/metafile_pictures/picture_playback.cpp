// Playing a picture into a rectangle of the current output. Into a window
// the records play as they stand under the picture's mapping. Into another
// picture being recorded they cannot: a metafile DC does not convert
// coordinates. There every coordinate is taken through the reference DC
// (which maps the picture onto the window's pixels) and back through the
// window's DC into the recording's sketch units, and every length is
// scaled by the ratio of the two mappings.
#include "core/clipboard/data_formats.h"
#include "core/drawing/drawing_layer.h"
#include "core/framework/input_and_timers.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "core/metafile_pictures/picture_device.h"
#include "core/metafile_pictures/picture_recording.h"
#include "platform/byte_order.h"
#include "platform/metafile_records.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Largest object table a picture gets.
constexpr size_t kMaxTable = 8192;
constexpr size_t kHeaderBytes = 18;

int16_t Clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

struct Converter {
  bool on = false;
  HDC ref = 0, win = 0;

  void Point(std::vector<uint16_t>& r, size_t x, size_t y) const {
    if (!on || y >= r.size() || x >= r.size()) return;
    POINT p{static_cast<int16_t>(r[x]), static_cast<int16_t>(r[y])};
    LPtoDP(ref, &p, 1);
    DPtoLP(win, &p, 1);
    r[x] = static_cast<uint16_t>(Clamp16(p.x));
    r[y] = static_cast<uint16_t>(Clamp16(p.y));
  }
  int16_t Length(int16_t n, bool horizontal) const {
    if (!on) return n;
    SIZE ww{}, vw{}, wr{}, vr{};
    GetWindowExtEx(win, &ww);
    GetViewportExtEx(win, &vw);
    GetWindowExtEx(ref, &wr);
    GetViewportExtEx(ref, &vr);
    int64_t w_win = std::abs(horizontal ? ww.cx : ww.cy), v_win = horizontal ? vw.cx : vw.cy;
    int64_t w_ref = std::abs(horizontal ? wr.cx : wr.cy), v_ref = horizontal ? vr.cx : vr.cy;
    if (v_win == 0 || w_ref == 0) return n;
    return Clamp16(int64_t(n) * w_win * v_ref / (v_win * w_ref));
  }
  void LengthAt(std::vector<uint16_t>& r, size_t i, bool horizontal) const {
    if (i < r.size()) r[i] = static_cast<uint16_t>(Length(static_cast<int16_t>(r[i]), horizontal));
  }
};

// The record's words: size (2), function, parameters. p(i) is the index of
// parameter i.
constexpr size_t P(size_t i) { return 3 + i; }

void Convert(std::vector<uint16_t>& r, const Converter& c) {
  const size_t n = r.size() - 3;  // parameter words
  auto corners = [&](size_t first, size_t pairs) {
    // Parameters stored last-first: (y, x) pairs from the end.
    for (size_t k = 0; k < pairs; ++k) c.Point(r, P(first + 2 * k + 1), P(first + 2 * k));
  };
  switch (r[2]) {
    case META_SETTEXTCHAREXTRA:
      c.LengthAt(r, P(0), true);
      break;
    case META_OFFSETWINDOWORG:
    case META_LINETO:
    case META_MOVETO:
      corners(0, 1);
      break;
    case META_FLOODFILL:
    case META_SETPIXEL:
      corners(2, 1);
      break;
    case META_PATBLT:
      corners(4, 1);
      break;
    case META_TEXTOUT: {
      size_t words = (size_t(r[P(0)]) + 1) / 2;
      if (1 + words + 2 <= n) corners(1 + words, 1);
      break;
    }
    case META_CREATEPENINDIRECT:
      if (n >= 3) {
        if (static_cast<int16_t>(r[P(1)]) > 0) c.LengthAt(r, P(1), true);
        if (static_cast<int16_t>(r[P(2)]) > 0) c.LengthAt(r, P(2), false);
      }
      break;
    case META_CREATEFONTINDIRECT:
      if (n >= 2) {
        int16_t h = static_cast<int16_t>(r[P(0)]);
        int16_t scaled = c.Length(static_cast<int16_t>(std::abs(h)), false);
        r[P(0)] = static_cast<uint16_t>(h < 0 ? -scaled : scaled);
        if (static_cast<int16_t>(r[P(1)]) > 0) c.LengthAt(r, P(1), true);
      }
      break;
    case META_POLYGON:
    case META_POLYLINE: {
      size_t count = std::min<size_t>(r[P(0)], (n - std::min<size_t>(n, 1)) / 2);
      for (size_t i = 0; i < count; ++i) c.Point(r, P(1 + 2 * i), P(2 + 2 * i));
      break;
    }
    case META_POLYPOLYGON: {
      size_t polys = n > 0 ? r[P(0)] : 0;
      if (1 + polys > n) break;
      size_t total = 0;
      for (size_t i = 0; i < polys; ++i) total += r[P(1 + i)];
      total = std::min(total, (n - 1 - polys) / 2);
      for (size_t i = 0; i < total; ++i) c.Point(r, P(1 + polys + 2 * i), P(2 + polys + 2 * i));
      break;
    }
    case META_SCALEWINDOWEXT:
      corners(0, 2);
      break;
    case META_EXCLUDECLIPRECT:
    case META_INTERSECTCLIPRECT:
    case META_ELLIPSE:
    case META_RECTANGLE:
      corners(0, 2);
      break;
    case META_ROUNDRECT:
      corners(0, 3);
      break;
    case META_ARC:
    case META_PIE:
      corners(0, 4);
      break;
    case META_DRAWTEXT:
      // format, count, then the rectangle (left, top, right, bottom).
      if (n >= 6) {
        c.Point(r, P(2), P(3));
        c.Point(r, P(4), P(5));
      }
      break;
    case META_EXTTEXTOUT:
      if (n >= 4) {
        corners(0, 1);
        size_t count = r[P(2)];
        UINT options = r[P(3)];
        size_t at = 4;
        if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
          if (n < 8) break;
          c.Point(r, P(4), P(5));
          c.Point(r, P(6), P(7));
          at = 8;
        }
        size_t dx = at + (count + 1) / 2;
        for (size_t i = 0; i < count && dx + i < n; ++i) c.LengthAt(r, P(dx + i), true);
      }
      break;
    default:
      break;
  }
}

// Destination fields of the blits: height, width, y, x at the given
// parameter positions.
void ConvertBlit(std::vector<uint16_t>& r, const Converter& c) {
  size_t n = r.size() - 3;
  size_t first = 0;
  switch (r[2]) {
    case META_BITBLT:
    case META_DIBBITBLT: first = 4; break;        // rop (2), ySrc, xSrc, then the destination
    case META_STRETCHBLT:
    case META_DIBSTRETCHBLT: first = 6; break;    // rop (2), srcH, srcW, ySrc, xSrc
    case META_STRETCHDIB: first = 7; break;       // rop (2), usage, srcH, srcW, ySrc, xSrc
    case META_SETDIBTODEV:
      // usage, scans, start scan, yDib, xDib, height, width, yDest, xDest
      if (n >= 9) {
        c.LengthAt(r, P(7), false);
        c.LengthAt(r, P(8), true);
      }
      return;
    default: return;
  }
  if (n < first + 4) return;
  c.LengthAt(r, P(first), false);
  c.LengthAt(r, P(first + 1), true);
  c.Point(r, P(first + 3), P(first + 2));
}

}  // namespace

void QELDisplayMetafile(QELGlobalHandle picture, const RECT* rect) {
  METAFILEPICT p{};
  if (rect == nullptr || !qelReadMetafilePict(picture, &p)) return;
  UINT size = GetMetaFileBitsEx(p.hMF, 0, nullptr);
  if (size < kHeaderBytes) return;
  std::vector<uint8_t> bits(size);
  if (GetMetaFileBitsEx(p.hMF, size, bits.data()) != size) return;
  const PictureRecording& recording = qelPictureRecording();
  HDC win = QELGetTargetDC();
  HDC out = qelGetDrawingDC();
  if (win == 0 || out == 0) return;
  const bool nested = recording.meta != 0 && out == recording.meta && recording.ref != 0;
  HDC ref = nested ? recording.ref : 0;

  int saved_win = SaveDC(win);
  int saved_ref = nested ? SaveDC(ref) : 0;
  int saved_out = out != win ? SaveDC(out) : 0;
  SetTextAlign(out, TA_LEFT);
  RECT device = *rect;
  QELVirtualToLocalRect(&device);
  int64_t w = int64_t(device.right) - device.left, h = int64_t(device.bottom) - device.top;
  SetMapMode(win, p.mm);
  if (nested) SetMapMode(ref, p.mm);
  PictureDevice measure;
  if (p.mm != MM_ISOTROPIC && p.mm != MM_ANISOTROPIC) {
    POINT extent{p.xExt, p.yExt};
    measure.LogicalToDevice(p.mm, &extent);
    w = extent.x;
    h = extent.y;
  } else if (p.xExt < 0) {
    measure.FitAspect(-int64_t(p.xExt), -int64_t(p.yExt), &w, &h);
  }
  HDC view = nested ? ref : win;
  if (nested) SetWindowOrgEx(ref, 0, 0, nullptr);
  SetViewportExtEx(view, static_cast<int>(w), static_cast<int>(h), nullptr);
  POINT corner{device.left, device.top};
  SetViewportOrgEx(view, corner.x, corner.y, nullptr);

  Converter convert{nested, ref, win};
  size_t objects = std::min<size_t>(2 * size_t(voka::GetLE16(&bits[10])), kMaxTable);
  std::vector<HGDIOBJ> table(std::max<size_t>(objects, 1), 0);
  const size_t header_words = voka::GetLE16(&bits[2]);
  const size_t file_words = std::min<size_t>(voka::GetLE32(&bits[6]), bits.size() / 2);
  std::vector<uint16_t> record;
  // A picture played into a recording may take long: the cursor shows the
  // work going on.
  int played = 0, frame = 0;
  for (size_t at = header_words; at + 3 <= file_words;) {
    size_t words = voka::GetLE32(&bits[2 * at]);
    // A record of size 0 ends the picture; one reaching past the file is
    // not played.
    if (words == 0 || words < 3 || at + words > file_words) break;
    record.resize(words);
    for (size_t i = 0; i < words; ++i) record[i] = voka::GetLE16(&bits[2 * (at + i)]);
    if (record[2] == META_EOF) break;
    Convert(record, convert);
    ConvertBlit(record, convert);
    const auto* r = reinterpret_cast<const METARECORD*>(record.data());
    if (nested && (record[2] == META_SETWINDOWORG || record[2] == META_SETWINDOWEXT)) {
      // The picture's own window belongs to the reference DC only: on the
      // recording it would remap everything recorded after it.
      PlayMetaFileRecord(ref, reinterpret_cast<HANDLETABLE*>(table.data()), r, static_cast<UINT>(table.size()));
    } else {
      PlayMetaFileRecord(out, reinterpret_cast<HANDLETABLE*>(table.data()), r, static_cast<UINT>(table.size()));
    }
    at += words;
    if (nested && ++played % 11 == 0) {
      frame ^= 1;
      if (HCURSOR c = qelAnimationCursor(frame)) QELSetCursor(c);
    }
  }

  if (saved_out > 0) RestoreDC(out, saved_out);
  if (saved_ref > 0) RestoreDC(ref, saved_ref);
  if (saved_win > 0) RestoreDC(win, saved_win);
  for (HGDIOBJ o : table)
    if (o != 0) DeleteObject(o);
}
