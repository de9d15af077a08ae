// Playing a metafile's records onto a DC, and handing them to a caller
// one by one.
#include "metafile_internal.h"

#include "platform/bitmaps.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/metafile_records.h"
#include "platform/printer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace voka {
namespace {

// More object slots than this in one metafile are refused.
constexpr size_t kMaxObjects = 4096;

// A view of one record's parameters that does not own them. S, U and D give 0 for words past the
// end, so Play can read the fixed fields of a short record without checking each one.
struct Params {
  const uint8_t* p;
  size_t n;  // words
  int16_t S(size_t i) const { return i < n ? int16_t(GetLE16(p + 2 * i)) : 0; }
  uint16_t U(size_t i) const { return i < n ? GetLE16(p + 2 * i) : 0; }
  // Low word first: words 0x0020 and 0x00CC give 0x00CC0020.
  uint32_t D(size_t i) const { return uint32_t(U(i)) | uint32_t(U(i + 1)) << 16; }
  // Clamped to the end of the parameters. Use it with BytesFrom, which gives 0 bytes for the same
  // out-of-range word.
  const uint8_t* Bytes(size_t word) const { return p + 2 * std::min(word, n); }
  size_t BytesFrom(size_t word) const { return word < n ? 2 * (n - word) : 0; }
};

struct Player {
  HDC dc;
  std::vector<HGDIOBJ> objects;
  size_t limit = kMaxObjects;  // slots the table may grow to

  // Takes ownership of h. It fills the first free slot, as FreeSlot does when recording, because
  // later records name objects by slot number alone. With the table full the object is deleted at
  // once, so it doesn't leak.
  void Add(HGDIOBJ h) {
    if (h == 0) return;
    for (HGDIOBJ& o : objects)
      if (o == 0) {
        o = h;
        return;
      }
    if (objects.size() >= limit) {
      DeleteObject(h);
      return;
    }
    objects.push_back(h);
  }
  // An index past the table gives 0, the same as a free slot.
  HGDIOBJ At(size_t i) const { return i < objects.size() ? objects[i] : 0; }

  void Text(int x, int y, UINT options, const RECT* rect, const uint8_t* s, size_t count, const Params& a,
            size_t dx_word) {
    std::vector<INT> dx;
    // Character widths are optional in a record and are used only when all count of them are
    // there. META_TEXTOUT passes a.n as dx_word, so its text gets no widths.
    if (a.n >= dx_word + count) {
      for (size_t i = 0; i < count; ++i) dx.push_back(a.S(dx_word + i));
    }
    ExtTextOutA(dc, x, y, options, rect, reinterpret_cast<const char*>(s), UINT(count),
                dx.empty() ? nullptr : dx.data());
  }

  void Blit(const Params& a, bool stretch) {
    // The raster operation takes 2 words. Six coordinates follow in the plain form and eight in
    // the stretched one, so the bitmap starts at word 8 or 10.
    size_t dib_word = stretch ? 10 : 8;
    DWORD rop = a.D(0);
    int sh, sw, sy, sx, dh, dw, dy, dx;
    if (stretch) {
      sh = a.S(2), sw = a.S(3), sy = a.S(4), sx = a.S(5), dh = a.S(6), dw = a.S(7), dy = a.S(8), dx = a.S(9);
    } else {
      sy = a.S(2), sx = a.S(3), dh = a.S(4), dw = a.S(5), dy = a.S(6), dx = a.S(7);
      // The plain form stores no source size; it equals the destination size.
      sh = dh, sw = dw;
    }
    // Nothing after the coordinates means there is no bitmap, so the operation is done with the
    // brush alone.
    if (a.n <= dib_word) {
      PatBlt(dc, dx, dy, dw, dh, rop);
      return;
    }
    HBITMAP bm = VokaBitmapFromDib(a.Bytes(dib_word), a.BytesFrom(dib_word));
    if (bm == 0) return;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bm);
    StretchBlt(dc, dx, dy, dw, dh, mem, sx, sy, sw, sh, rop);
    // The bitmap has to leave the memory DC before it is deleted, as a bitmap still selected into
    // a DC can't be freed properly.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bm);
  }

  // Parameters are stored in the reverse order of the call's, so x and left come from higher words
  // than y and top. Points, text and creation records keep their own layouts. Errors of single
  // calls are not reported.
  void Play(uint16_t f, const Params& a) {
    switch (f) {
      case META_SAVEDC: SaveDC(dc); break;
      case META_RESTOREDC: RestoreDC(dc, a.S(0)); break;
      case META_SETBKMODE: SetBkMode(dc, a.S(0)); break;
      case META_SETMAPMODE: SetMapMode(dc, a.S(0)); break;
      case META_SETROP2: SetROP2(dc, a.S(0)); break;
      case META_SETPOLYFILLMODE: SetPolyFillMode(dc, a.S(0)); break;
      case META_SETSTRETCHBLTMODE: SetStretchBltMode(dc, a.S(0)); break;
      case META_SETTEXTALIGN: SetTextAlign(dc, a.U(0)); break;
      case META_SETBKCOLOR: SetBkColor(dc, a.D(0)); break;
      case META_SETTEXTCOLOR: SetTextColor(dc, a.D(0)); break;
      case META_SETWINDOWORG: SetWindowOrgEx(dc, a.S(1), a.S(0), nullptr); break;
      case META_SETWINDOWEXT: SetWindowExtEx(dc, a.S(1), a.S(0), nullptr); break;
      case META_SETVIEWPORTORG: SetViewportOrgEx(dc, a.S(1), a.S(0), nullptr); break;
      case META_SETVIEWPORTEXT: SetViewportExtEx(dc, a.S(1), a.S(0), nullptr); break;
      case META_OFFSETWINDOWORG: OffsetWindowOrgEx(dc, a.S(1), a.S(0), nullptr); break;
      case META_OFFSETVIEWPORTORG: OffsetViewportOrgEx(dc, a.S(1), a.S(0), nullptr); break;
      case META_LINETO: LineTo(dc, a.S(1), a.S(0)); break;
      case META_MOVETO: MoveToEx(dc, a.S(1), a.S(0), nullptr); break;
      case META_EXCLUDECLIPRECT: ExcludeClipRect(dc, a.S(3), a.S(2), a.S(1), a.S(0)); break;
      case META_INTERSECTCLIPRECT: IntersectClipRect(dc, a.S(3), a.S(2), a.S(1), a.S(0)); break;
      case META_ELLIPSE: Ellipse(dc, a.S(3), a.S(2), a.S(1), a.S(0)); break;
      case META_RECTANGLE: Rectangle(dc, a.S(3), a.S(2), a.S(1), a.S(0)); break;
      case META_ROUNDRECT: RoundRect(dc, a.S(5), a.S(4), a.S(3), a.S(2), a.S(1), a.S(0)); break;
      case META_ARC: Arc(dc, a.S(7), a.S(6), a.S(5), a.S(4), a.S(3), a.S(2), a.S(1), a.S(0)); break;
      case META_PIE: Pie(dc, a.S(7), a.S(6), a.S(5), a.S(4), a.S(3), a.S(2), a.S(1), a.S(0)); break;
      case META_CHORD: Chord(dc, a.S(7), a.S(6), a.S(5), a.S(4), a.S(3), a.S(2), a.S(1), a.S(0)); break;
      case META_SETPIXEL: SetPixel(dc, a.S(3), a.S(2), a.D(0)); break;
      case META_PATBLT: PatBlt(dc, a.S(5), a.S(4), a.S(3), a.S(2), a.D(0)); break;
      case META_POLYGON:
      case META_POLYLINE: {
        // The stored count is cut to the points really present: a count of 10 in a record of 5
        // words gives (5 - 1) / 2 = 2 points. The inner min keeps the subtraction from going below
        // zero for an empty record.
        size_t count = std::min<size_t>(a.U(0), (a.n - std::min<size_t>(a.n, 1)) / 2);
        std::vector<POINT> pts(count);
        for (size_t i = 0; i < count; ++i) pts[i] = {a.S(1 + 2 * i), a.S(2 + 2 * i)};
        if (f == META_POLYGON)
          Polygon(dc, pts.data(), int(count));
        else
          Polyline(dc, pts.data(), int(count));
        break;
      }
      case META_POLYPOLYGON: {
        size_t polys = a.U(0);
        // The counts must lie inside the record before they are summed, and then the points too.
        // Two polygons of 3 and 4 points need 1 + 2 + 14 = 17 words; a shorter record is skipped
        // whole.
        if (polys == 0 || 1 + polys > a.n) break;
        std::vector<INT> counts;
        size_t total = 0;
        for (size_t i = 0; i < polys; ++i) {
          counts.push_back(a.U(1 + i));
          total += a.U(1 + i);
        }
        if (1 + polys + 2 * total > a.n) break;
        std::vector<POINT> pts(total);
        for (size_t i = 0; i < total; ++i) pts[i] = {a.S(1 + polys + 2 * i), a.S(2 + polys + 2 * i)};
        PolyPolygon(dc, pts.data(), counts.data(), int(polys));
        break;
      }
      case META_TEXTOUT: {
        size_t count = a.U(0);
        // Text is padded to whole words, and y and x come after it. Five characters take words 1
        // to 3, so y is word 4, x is word 5 and the record needs 6 words.
        size_t words = (count + 1) / 2;
        if (1 + words + 2 > a.n) break;
        Text(a.S(2 + words), a.S(1 + words), 0, nullptr, a.Bytes(1), count, a, a.n);
        break;
      }
      case META_EXTTEXTOUT: {
        size_t count = a.U(2);
        UINT options = a.U(3);
        size_t at = 4;
        RECT r = {};
        // The rectangle is present only when one of these flags is set, and it moves the text from
        // word 4 to word 8. With a rectangle and 5 characters, the widths start at word 8 + 3 =
        // 11.
        bool has_rect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
        if (has_rect) {
          r = {a.S(4), a.S(5), a.S(6), a.S(7)};
          at = 8;
        }
        size_t words = (count + 1) / 2;
        if (at + words > a.n) break;
        Text(a.S(1), a.S(0), options, has_rect ? &r : nullptr, a.Bytes(at), count, a, at + words);
        break;
      }
      case META_ESCAPE:
        if (a.U(0) == MFCOMMENT) {
          // The stored length is cut to the bytes the record holds, so a wrong length can't read
          // past it.
          size_t size = std::min<size_t>(a.U(1), a.BytesFrom(2));
          Escape(dc, MFCOMMENT, int(size), reinterpret_cast<const char*>(a.Bytes(2)), nullptr);
        }
        break;
      case META_SELECTOBJECT:
        // A free or unknown slot leaves the current object selected.
        if (HGDIOBJ h = At(a.U(0))) SelectObject(dc, h);
        break;
      case META_SELECTCLIPREGION: SelectClipRgn(dc, 0); break;
      case META_DELETEOBJECT:
        if (a.U(0) < objects.size() && objects[a.U(0)] != 0) {
          DeleteObject(objects[a.U(0)]);
          // Zeroing the slot lets Add use it again and keeps PlayMetaFile from deleting the object
          // twice.
          objects[a.U(0)] = 0;
        }
        break;
      // The width is stored as a point: word 1 is the x used here, word 2 the unused y, so the
      // colour starts at word 3.
      case META_CREATEPENINDIRECT: Add(CreatePen(a.S(0), a.S(1), a.D(3))); break;
      case META_CREATEBRUSHINDIRECT: {
        LOGBRUSH lb = {a.U(0), a.D(1), a.U(3)};
        // Other styles need a bitmap or pattern that this record doesn't carry, so they become a
        // solid brush of the stored colour.
        if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED) lb.lbStyle = BS_SOLID;
        Add(CreateBrushIndirect(&lb));
        break;
      }
      case META_CREATEFONTINDIRECT: {
        LOGFONTA lf = {};
        lf.lfHeight = a.S(0);
        lf.lfWidth = a.S(1);
        lf.lfEscapement = a.S(2);
        lf.lfOrientation = a.S(3);
        lf.lfWeight = a.S(4);
        const uint8_t* b = a.Bytes(5);
        size_t avail = a.BytesFrom(5);
        if (avail >= 8) {
          lf.lfItalic = b[0], lf.lfUnderline = b[1], lf.lfStrikeOut = b[2], lf.lfCharSet = b[3];
          lf.lfOutPrecision = b[4], lf.lfClipPrecision = b[5], lf.lfQuality = b[6], lf.lfPitchAndFamily = b[7];
          // At most LF_FACESIZE - 1 bytes are copied into the zeroed structure, so the face name
          // stays terminated even if the stored one isn't.
          std::memcpy(lf.lfFaceName, b + 8, std::min<size_t>(avail - 8, LF_FACESIZE - 1));
        }
        Add(CreateFontIndirectA(&lf));
        break;
      }
      case META_DIBBITBLT: Blit(a, false); break;
      case META_DIBSTRETCHBLT: Blit(a, true); break;
      default: break;  // records this layer does not draw
    }
  }
};

}  // namespace
}  // namespace voka

using namespace voka;

BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf) {
  MetaFileObject* m = MetaFileGet(hmf);
  if (m == nullptr || DcGet(hdc) == nullptr) return FALSE;
  // Records may create objects and delete them; the bytes stay as they are.
  std::vector<uint8_t> bytes = m->bytes;
  Player player{hdc, {}};
  // Undoing the DC's state comes before the deletions below, since objects the records selected
  // may still be in the DC.
  int saved = SaveDC(hdc);
  bool ok = MetaWalk(bytes.data(), bytes.size(), [&](uint16_t f, const uint8_t* p, size_t n) {
    player.Play(f, Params{p, n});
  });
  if (saved > 0) RestoreDC(hdc, saved);
  for (HGDIOBJ h : player.objects)
    if (h != 0) DeleteObject(h);
  // A damaged record stops the walk and gives FALSE, but the records before it have already been
  // drawn.
  return ok ? TRUE : FALSE;
}

BOOL EnumMetaFile(HDC hdc, HMETAFILE hmf, MFENUMPROC proc, LPARAM param) {
  MetaFileObject* m = MetaFileGet(hmf);
  if (m == nullptr || proc == nullptr) return FALSE;
  std::vector<uint8_t> bytes = m->bytes;
  // Offset 10 of the header holds the object count that Assemble wrote. It is capped, as it comes
  // from the file and sets the size of the table.
  size_t slots = bytes.size() >= 18 ? std::min<size_t>(GetLE16(&bytes[10]), kMaxObjects) : 0;
  std::vector<HGDIOBJ> table(std::max<size_t>(slots, 1), 0);
  bool go = true;
  bool ok = MetaWalk(bytes.data(), bytes.size(), [&](uint16_t f, const uint8_t* p, size_t n) {
    // MetaWalk can't be stopped from its visitor, so once the callback returns 0 the remaining
    // records are passed over here.
    if (!go) return;
    // An aligned copy: size (two words), function, parameters.
    std::vector<uint16_t> rec(3 + std::max<size_t>(n, 1), 0);
    // The size counts only the real parameters. The buffer still has one word more when there are
    // none, because METARECORD declares at least one.
    uint32_t size = uint32_t(3 + n);
    rec[0] = uint16_t(size & 0xFFFF);
    rec[1] = uint16_t(size >> 16);
    rec[2] = f;
    for (size_t i = 0; i < n; ++i) rec[3 + i] = GetLE16(p + 2 * i);
    METARECORD* r = reinterpret_cast<METARECORD*>(rec.data());
    if (proc(hdc, reinterpret_cast<HANDLETABLE*>(table.data()), r, int(slots), param) == 0) go = false;
  });
  return ok && go ? TRUE : FALSE;
}

// Plays one record with the caller's table as the player's slots, then writes the slots back so
// the next call sees objects made or deleted. The record must really be rdSize words long, as its
// bounds come from that field alone. TRUE doesn't mean something was drawn: unknown records also
// give it.
BOOL PlayMetaFileRecord(HDC hdc, HANDLETABLE* table, const METARECORD* record, UINT objects) {
  if (record == nullptr || DcGet(hdc) == nullptr || record->rdSize < 3) return FALSE;
  size_t slots = std::min<size_t>(objects, kMaxObjects);
  // The limit is the size of the caller's table, so a new object that finds no free slot is
  // deleted by Add.
  Player player{hdc, {}, slots};
  if (table != nullptr) player.objects.assign(table->objectHandle, table->objectHandle + slots);
  const uint8_t* params = reinterpret_cast<const uint8_t*>(record->rdParm);
  player.Play(record->rdFunction, Params{params, size_t(record->rdSize) - 3});
  // Objects the record made beyond the caller's table have no slot.
  for (size_t i = slots; i < player.objects.size(); ++i)
    if (player.objects[i] != 0) DeleteObject(player.objects[i]);
  if (table != nullptr)
    for (size_t i = 0; i < slots; ++i) table->objectHandle[i] = player.objects[i];
  return TRUE;
}
