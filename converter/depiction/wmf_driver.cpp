// The metafile driver. The device y axis points down and the window
// extents are the picture's device size, so a player that maps the
// extents onto its frame shows the whole drawing. The recording and
// play-back are the platform's own metafile layer.
#include "converter/depiction/wmf_driver.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "converter/depiction/graphics_drivers.h"
#include "converter/store/messages.h"
#include "platform/byte_order.h"

namespace {
int g_mapping = MM_ANISOTROPIC;
int g_upi = 2540;
// The picture block and the metafile are separate handles to one drawing; the block's hMF has to
// name the metafile held here.
HGLOBAL g_picture = 0;
HMETAFILE g_metafile = 0;
HFONT g_font = 0;
uint8_t g_header[kPlaceableHeaderSize];

HDC Dc(HdGC* gc) { return static_cast<HDC>(gc->metafile); }

// Has to follow every change of g_metafile while a picture is held, or the block would go on
// naming the old handle.
void StorePicture() {
  if (!g_picture) return;
  auto* mp = static_cast<METAFILEPICT*>(GlobalLock(g_picture));
  if (!mp) return;
  mp->hMF = g_metafile;
  GlobalUnlock(g_picture);
}

// Freeing the block does not delete the metafile it names, so each handle is released by itself.
void DropHeldPicture() {
  if (g_picture) {
    GlobalFree(g_picture);
    g_picture = 0;
  }
  if (g_metafile) {
    DeleteMetaFile(g_metafile);
    g_metafile = 0;
  }
}

void FillPlaceableHeader(HdGC* gc) {
  uint8_t* h = g_header;
  std::memset(h, 0, sizeof g_header);
  voka::PutLE32(h, 0x9AC6CDD7u);
  voka::PutLE16(h + 6, static_cast<uint16_t>(gc->dev_x1));
  voka::PutLE16(h + 8, static_cast<uint16_t>(gc->dev_y1));
  voka::PutLE16(h + 10, static_cast<uint16_t>(gc->dev_x2));
  voka::PutLE16(h + 12, static_cast<uint16_t>(gc->dev_y2));
  voka::PutLE16(h + 14, static_cast<uint16_t>(g_upi));
  uint16_t sum = 0;
  // The checksum is the XOR of the first ten words, so it is written after all of them. Bytes 4 to
  // 5 and 16 to 19 stay zero from the memset.
  for (int i = 0; i < 20; i += 2) sum ^= voka::GetLE16(h + i);
  voka::PutLE16(h + 20, sum);
}

// Starts the recording and prepares the picture block that Close completes. If no metafile can be
// created, it returns before touching the held picture or the header.
void Init(HdGC* gc) {
  gc->device_flags = 3;
  HDC dc = CreateMetaFileA(nullptr);
  if (!dc) return;
  gc->metafile = dc;
  gc->flip_y = 1;
  HdRecalcGC();
  // A picture nobody took goes with the next drawing.
  DropHeldPicture();
  int w = std::abs(gc->dev_x2 - gc->dev_x1), h = std::abs(gc->dev_y2 - gc->dev_y1);
  g_picture = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
  // The block was allocated zeroed, so hMF is null until Close stores the finished metafile.
  if (auto* mp = g_picture ? static_cast<METAFILEPICT*>(GlobalLock(g_picture)) : nullptr) {
    mp->mm = g_mapping;
    mp->xExt = w;
    mp->yExt = h;
    GlobalUnlock(g_picture);
  }
  SetWindowExtEx(dc, w, h, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  FillPlaceableHeader(gc);
  g_font = 0;
}

void MoveTo(HdGC* gc, HdDevPoint p) {
  if (Dc(gc)) MoveToEx(Dc(gc), p.x, p.y, nullptr);
}

// Straightens long lines that are almost upright or level: from (100, 0) to (110, 500) dx is 10
// and dy 500, so both ends move to x = 105. Only a straightened line sets its own start; any other
// begins at the current position, which must already be at from.
void LineTo(HdGC* gc, HdDevPoint from, HdDevPoint to) {
  HDC dc = Dc(gc);
  if (!dc) return;
  int x = to.x, y = to.y;
  int dx = std::abs(x - from.x), dy = std::abs(y - from.y);
  if (dx < 20 && dy > 100) {
    x = (x + from.x) / 2;
    MoveToEx(dc, x, from.y, nullptr);
  } else if (dy < 20 && dx > 100) {
    y = (y + from.y) / 2;
    MoveToEx(dc, from.x, y, nullptr);
  }
  ::LineTo(dc, x, y);
}

// Text is aligned by its top edge and y grows downwards, so taking off half the character height
// centres it vertically on p.
void Text(HdGC* gc, HdDevPoint p, const char* s, int len) {
  if (Dc(gc) && len > 0) TextOutA(Dc(gc), p.x, p.y - gc->dev_char_h / 2, s, len);
}

void CharOut(HdGC* gc, HdDevPoint p, int c) {
  char ch = static_cast<char>(c);
  Text(gc, p, &ch, 1);
}

void TextOut(HdGC* gc, HdDevPoint p, const char* s) {
  Text(gc, p, s, static_cast<int>(std::strlen(s ? s : "")));
}

void CentredText(HdGC* gc, HdDevPoint p, const char* s) {
  if (!Dc(gc)) return;
  int len = static_cast<int>(std::strlen(s ? s : ""));
  if (len > 79) len = 79;
  SetTextAlign(Dc(gc), TA_CENTER | TA_TOP);
  Text(gc, p, s, len);
  // Alignment is a lasting state of the device context; left centred, it would shift the labels
  // that follow.
  SetTextAlign(Dc(gc), TA_LEFT | TA_TOP);
}

// The cap of 72 keeps the local array in bounds. A filled polygon drops its last point because the
// platform closes the figure: (0,0), (100,0), (50,100), (0,0) goes out as three corners. An
// unfilled one is drawn point to point and closes only if the last point repeats the first.
void Polygon(HdGC* gc, int n, const HdDevPoint* pts, int fill) {
  HDC dc = Dc(gc);
  if (!dc || n <= 0) return;
  if (n > 72) n = 72;
  MoveToEx(dc, pts[0].x, pts[0].y, nullptr);
  if (fill) {
    POINT p[72];
    for (int i = 0; i < n; ++i) p[i] = POINT{pts[i].x, pts[i].y};
    ::Polygon(dc, p, n > 1 ? n - 1 : 1);
  } else {
    for (int i = 1; i < n; ++i) ::LineTo(dc, pts[i].x, pts[i].y);
  }
}

void DeletePending(HdGC* gc) {
  if (gc->last_object) {
    DeleteObject(gc->last_object);
    gc->last_object = 0;
  }
}

void Circle(HdGC* gc, HdDevPoint c, int16_t r) {
  HDC dc = Dc(gc);
  if (!dc) return;
  // The black brush is the standing choice, for filled polygons; without this switch the circle
  // would be a solid disc.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  DeletePending(gc);
  Ellipse(dc, c.x - r, c.y - r, c.x + r, c.y + r);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
}

const char* FaceFor(int style) {
  switch (style & 7) {
    case 2: return "CourierNew";
    case 3: {
      // The Times face is named as the platform's version expects it:
      // major version in the low byte, minor in the high byte.
      DWORD v = GetVersion();
      unsigned word = ((v & 0xFF) | ((v >> 8) & 0xFF) << 8);
      return word < 0x0A03 ? "TmsRmn" : "NewTimesRoman";
    }
    case 4: return "Symbol";
    default: return "Arial";
  }
}

// The style is taken from gc->text_style, not from the argument. Bit 0x10 gives weight 700, 0x20
// italic and 0x40 underline; the low three bits choose the face.
void TextSelect(HdGC* gc, HdDevPoint size, int) {
  gc->font_height = size.y;
  HDC dc = Dc(gc);
  if (!dc) return;
  int style = gc->text_style;
  HFONT f = CreateFontA(gc->font_height, 0, 0, 0, (style & 0x10) ? 700 : 400, (style & 0x20) ? 1 : 0,
                        (style & 0x40) ? 1 : 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                        FaceFor(style));
  if (!f) return;
  // The new font is selected before the old one is deleted, since a font must not be deleted while
  // it is selected. If creation failed, the old font stays in use.
  SelectObject(dc, f);
  if (g_font) DeleteObject(g_font);
  g_font = f;
  SetTextAlign(dc, TA_LEFT | TA_TOP);
}

// Ends the recording and hands its result to the picture block. The font is swapped for a stock
// one before it is deleted, and gc->metafile is cleared because CloseMetaFile uses up the context;
// later drawing calls then do nothing.
void Close(HdGC* gc) {
  HDC dc = Dc(gc);
  if (!dc) return;
  if (g_font) {
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(g_font);
    g_font = 0;
  }
  DeletePending(gc);
  g_metafile = CloseMetaFile(dc);
  gc->metafile = 0;
  StorePicture();
  if (!g_metafile) HmTrace("HWMF_Close: Null hMF returned.");
}

// The entries go by position. The null one is the line width, which this driver does not handle.
const HdDriver kWmf = {Init,    Close,       nullptr,    MoveTo,  LineTo, CharOut,
                       TextOut, CentredText, TextSelect, Polygon, Circle};
}  // namespace

const HdDriver* HdWmfDriver() { return &kWmf; }

// This also resets the scale, so HwmfSetScale has to come after it. Init reads both values, so a
// change shows in the next drawing.
int HwmfSetMappingMode(int mode) {
  g_mapping = mode;
  g_upi = 2540;
  return mode;
}

// Takes 1 to 200 percent: 50 gives 1270 units per inch and 200 gives 5080, while anything outside
// falls back to 2540. More units per inch make the picture play back smaller.
int HwmfSetScale(int percent) {
  g_upi = percent >= 1 && percent <= 200 ? static_cast<int>(percent / 100.0 * 2540) : 2540;
  return g_upi;
}

int HwmfUnitsPerInch() { return g_upi; }

// The caller takes over the block and the metafile it names. With no block to carry it, the
// metafile is deleted here, as nobody else would receive its handle.
HGLOBAL HwmfTakePicture() {
  HGLOBAL p = g_picture;
  if (!p && g_metafile) DeleteMetaFile(g_metafile);
  g_picture = 0;
  g_metafile = 0;
  return p;
}

// Frees only the block; the metafile is returned, and the caller has to delete it.
HMETAFILE HwmfFreePicture() {
  HMETAFILE m = g_metafile;
  if (g_picture) GlobalFree(g_picture);
  g_picture = 0;
  g_metafile = 0;
  return m;
}

const uint8_t* HwmfPlaceableHeader() { return g_header; }

// Records can only be appended, so putting a comment first takes a new metafile: the comment, then
// a replay of old. The caller keeps old and must delete it itself.
HMETAFILE HwmfCommentFirst(const void* data, uint32_t size, HMETAFILE old) {
  if (size > 0xFFFF) return 0;
  HDC dc = CreateMetaFileA(nullptr);
  if (!dc) return 0;
  Escape(dc, MFCOMMENT, static_cast<int>(size), static_cast<const char*>(data), nullptr);
  if (old) PlayMetaFile(dc, old);
  return CloseMetaFile(dc);
}

// The replacement is finished before the old metafile is deleted, so a failure loses nothing. The
// block stays the caller's.
int HWMF_EmbedComment(HGLOBAL block) {
  SIZE_T size = block ? GlobalSize(block) : 0;
  const void* bytes = block ? GlobalLock(block) : nullptr;
  HMETAFILE m = bytes ? HwmfCommentFirst(bytes, static_cast<uint32_t>(size), g_metafile) : 0;
  if (bytes) GlobalUnlock(block);
  if (!m) {
    // The drawing stays as it was.
    HmTrace("HWMF_EmbedComment: Null hRtn returned.");
    return 0;
  }
  if (g_metafile) DeleteMetaFile(g_metafile);
  g_metafile = m;
  StorePicture();
  return 1;
}

int HWMF_EmbedNuvFile(const char* path) {
  FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) return 0;
  std::vector<char> data;
  char buf[4096];
  size_t n;
  // Reading stops at most one buffer past the limit, which is enough to tell that the file is too
  // large.
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && data.size() <= kHwmfMaxEmbed)
    data.insert(data.end(), buf, buf + n);
  std::fclose(f);
  // The comment's length is a 16-bit count: a larger input is left out and
  // the picture goes without it.
  if (data.size() > kHwmfMaxEmbed) return 0;
  // The explicit length keeps the embedded zeros, and the split literal stops \0 and 1 from
  // merging into one octal escape. For 500 bytes of data the head is 11 + 3 + 1 = 15 bytes long.
  std::string head("NUVDATA\0\0" "1\0", 11);
  head += std::to_string(data.size());
  head.push_back('\0');
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, head.size() + data.size());
  if (!block) return 0;
  auto* p = static_cast<char*>(GlobalLock(block));
  std::memcpy(p, head.data(), head.size());
  if (!data.empty()) std::memcpy(p + head.size(), data.data(), data.size());
  GlobalUnlock(block);
  int r = HWMF_EmbedComment(block);
  // The comment record holds its own copy of the bytes, so the block can go whether or not
  // embedding worked.
  GlobalFree(block);
  return r;
}

int HwmfHasPicture() { return g_picture && g_metafile ? 1 : 0; }
