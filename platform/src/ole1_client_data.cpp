// What a client object holds and gives: copies, its data and picture, its
// bounds, drawing, the clipboard and its stream form.
//
// Stream form (little-endian): "VOL1", version 1, type, update option,
// class, document, item, native data, the picture's mapping mode and
// extents and its metafile bits; texts and data each a 32-bit length and
// the bytes.
#include "ole1_client_object.h"

#include "platform/byte_order.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/metafile.h"

#include <cstring>

using namespace voka::ole1;
using voka::GetLE32s;
using voka::PutLE32;

namespace {

// Builds, copies, draws and serializes the objects that a container application holds. The entry
// points that take an object find it with Lookup, check their arguments and then read or change
// its fields directly. StreamBytes writes the stored form and Reader takes it apart in the same
// field order, so a change to one needs the same change in the other. Operations that make an
// object finish their checks first and only then call NewObject, so a refused call leaves nothing
// new in the library's list.
const char kMagic[4] = {'V', 'O', 'L', '1'};
constexpr uint32_t kVersion = 1;

std::string Int32(int32_t v) {
  std::string s(4, '\0');
  PutLE32(&s[0], static_cast<uint32_t>(v));
  return s;
}
// The length comes before the bytes, so the content may itself hold zero bytes. "abc" becomes 03
// 00 00 00 61 62 63, seven bytes in all.
std::string Counted(const std::string& bytes) { return Int32(static_cast<int32_t>(bytes.size())) + bytes; }

// Fixed parts take 48 bytes: the magic, the version, type and update option, four lengths, the
// mapping mode with two extents, and the length of the bits. An object holding nothing but the
// class "Static" therefore takes 54.
std::string StreamBytes(const ClientObject* o) {
  std::string s(kMagic, 4);
  s += Int32(kVersion) + Int32(o->type) + Int32(o->update);
  s += Counted(o->link.cls) + Counted(o->link.doc) + Counted(o->link.item) + Counted(o->native);
  s += Int32(o->picture.mm) + Int32(o->picture.xExt) + Int32(o->picture.yExt) + Counted(o->picture.bits);
  return s;
}

// Reads the stream form with a sticky failure flag. Once ok is false, no further Get is made,
// numbers come back as 0 and texts as empty, so a caller can read a run of fields and test ok once
// at the end.
struct Reader {
  LPOLESTREAM stream;
  bool ok = true;
  bool Bytes(void* out, DWORD n) {
    if (!ok) return false;
    // A short read counts as failure. A length of zero skips the call, so an empty text does not
    // depend on how the stream answers a request for nothing.
    if (n > 0 && stream->lpstbl->Get(stream, out, n) != n) ok = false;
    return ok;
  }
  int32_t Int() {
    unsigned char b[4] = {0, 0, 0, 0};
    Bytes(b, 4);
    return ok ? GetLE32s(b) : 0;
  }
  std::string Text(size_t cap) {
    int32_t n = Int();
    // The sign is tested before the cast, since a negative length would turn into a huge size_t.
    // The cap is applied before the string is allocated, so a bad length cannot ask for more than
    // cap bytes.
    if (!ok || n < 0 || static_cast<size_t>(n) > cap) {
      ok = false;
      return {};
    }
    std::string s(static_cast<size_t>(n), '\0');
    Bytes(s.data(), static_cast<DWORD>(n));
    return s;
  }
};

// Copies what the object is, not whose it is: name, client, client document, conversation, topic
// and last error stay as NewObject left them. A new content field must be added here, or clones
// and loaded objects will lack it.
void CopyContent(ClientObject* to, const ClientObject* from) {
  to->type = from->type;
  to->link = from->link;
  to->native = from->native;
  to->picture = from->picture;
  to->update = from->update;
  to->hostClient = from->hostClient;
  to->hostObject = from->hostObject;
}

// Accepts 1 to kMaxName characters; null and empty names are refused.
bool GoodName(LPCSTR name) { return name && *name && std::strlen(name) <= kMaxName; }

}  // namespace

OLESTATUS OleClone(LPOLEOBJECT object, LPOLECLIENT client, LHCLIENTDOC doc, LPCSTR name, LPOLEOBJECT* clone) {
  // Cleared before any check, so the caller sees null after every failure.
  if (clone) *clone = nullptr;
  ClientObject* o = Lookup(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (!clone || !client || !GoodName(name)) return OLE_ERROR_NAME;
  if (!ValidClientDoc(doc)) return OLE_ERROR_HANDLE;
  ClientObject* c = NewObject(client, doc, name);
  CopyContent(c, Lookup(object));
  *clone = c;
  return OLE_OK;
}

OLESTATUS OleObjectConvert(LPOLEOBJECT object, LPCSTR protocol, LPOLECLIENT client, LHCLIENTDOC doc, LPCSTR name,
                           LPOLEOBJECT* converted) {
  if (converted) *converted = nullptr;
  ClientObject* o = Lookup(object);
  if (!o) return OLE_ERROR_OBJECT;
  // Conversion goes one way only, to a static picture. The source object is left as it was.
  if (!protocol || std::strcmp(protocol, "Static") != 0) return OLE_ERROR_PROTOCOL;
  // A static object keeps only its picture, so without one there would be nothing to convert.
  if (o->picture.Empty()) return OLE_ERROR_BLANK;
  if (!converted || !client || !GoodName(name)) return OLE_ERROR_NAME;
  if (!ValidClientDoc(doc)) return OLE_ERROR_HANDLE;
  ClientObject* c = NewObject(client, doc, name);
  c->type = OT_STATIC;
  // The class must not be empty, because OleLoadFromStream refuses a stream without one.
  c->link.cls = "Static";
  c->picture = Lookup(object)->picture;
  *converted = c;
  return OLE_OK;
}

OLESTATUS OleRename(LPOLEOBJECT object, LPCSTR name) {
  ClientObject* o = Lookup(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (!GoodName(name)) return OLE_ERROR_NAME;
  o->name = name;
  return OLE_OK;
}

OLESTATUS OleQueryName(LPOLEOBJECT object, LPSTR name, UINT* size) {
  ClientObject* o = Lookup(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (!name || !size || *size == 0) return OLE_ERROR_NAME;
  // On entry size is the buffer's capacity, on return the length without the ending zero. With the
  // name "Object 1" and a size of 5, four characters are copied, "Obje" is returned and size
  // becomes 4.
  size_t n = std::min<size_t>(o->name.size(), *size - 1);
  std::memcpy(name, o->name.data(), n);
  name[n] = '\0';
  *size = static_cast<UINT>(n);
  return OLE_OK;
}

OLESTATUS OleQueryType(LPOLEOBJECT object, LONG* type) {
  ClientObject* o = Lookup(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (!type) return OLE_ERROR_GENERIC;
  *type = o->type;
  return OLE_OK;
}

OLESTATUS OleQueryBounds(LPOLEOBJECT object, RECT* bounds) {
  ClientObject* o = Lookup(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (!bounds) return OLE_ERROR_GENERIC;
  if (o->picture.Empty()) return OLE_ERROR_BLANK;
  // Pictures in the anisotropic modes carry their size in hundredths of a
  // millimetre; a negative extent only suggests a shape and gives no size.
  const Picture& p = o->picture;
  // In the other mapping modes the extents are not in hundredths of a millimetre, so the bounds
  // come out as zero. An anisotropic picture of 2000 by 1000 gives left 0, top 1000, right 2000,
  // bottom 0: y grows upwards, as in MM_HIMETRIC.
  bool sized = p.mm == MM_ANISOTROPIC || p.mm == MM_ISOTROPIC || p.mm == MM_HIMETRIC;
  LONG w = sized && p.xExt > 0 ? p.xExt : 0;
  LONG h = sized && p.yExt > 0 ? p.yExt : 0;
  *bounds = RECT{0, h, w, 0};
  return OLE_OK;
}

OLESTATUS OleDraw(LPOLEOBJECT object, HDC dc, const RECT* bounds, const RECT*, HDC) {
  ClientObject* o = Lookup(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (!bounds || !dc) return OLE_ERROR_DRAW;
  if (o->picture.Empty()) return OLE_ERROR_BLANK;
  const std::string& bits = o->picture.bits;
  HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(bits.size()), reinterpret_cast<const BYTE*>(bits.data()));
  if (!mf) return OLE_ERROR_DRAW;
  // The mapping changes below, and whatever the metafile's records alter, are undone by RestoreDC,
  // so the caller's device context comes back as it was.
  int saved = SaveDC(dc);
  // Must come before the viewport extent, which GDI ignores in modes with fixed units. Bounds of
  // left 10, top 20, right 110, bottom 70 give the origin (10, 20) and an extent of 100 by 50.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetViewportOrgEx(dc, bounds->left, bounds->top, nullptr);
  SetViewportExtEx(dc, bounds->right - bounds->left, bounds->bottom - bounds->top, nullptr);
  BOOL played = PlayMetaFile(dc, mf);
  RestoreDC(dc, saved);
  DeleteMetaFile(mf);
  return played ? OLE_OK : OLE_ERROR_DRAW;
}

OLESTATUS OleGetData(LPOLEOBJECT object, UINT format, HANDLE* data) {
  ClientObject* o = Lookup(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (!data) return OLE_ERROR_GENERIC;
  *data = 0;
  if (format == CF_METAFILEPICT) {
    *data = PictureToBlock(o->picture);
  } else if (format == NativeFormat() && o->type == OT_EMBEDDED) {
    *data = BytesBlock(o->native);
  } else if ((format == OwnerLinkFormat() && o->type != OT_STATIC) || (format == ObjectLinkFormat() && o->type == OT_LINK)) {
    *data = BytesBlock(EncodeLinkData(o->link));
  } else {
    return OLE_ERROR_FORMAT;
  }
  // The warning code is the success result here: it tells the caller that the handle is now theirs
  // to free.
  return *data ? OLE_WARN_DELETE_DATA : OLE_ERROR_BLANK;
}

OLESTATUS OleCopyToClipboard(LPOLEOBJECT object) {
  ClientObject* o = Lookup(object);
  if (!o) return OLE_ERROR_OBJECT;
  // The clipboard lists formats in the order they are set, and readers often take the first they
  // know, so the order expresses preference: native data leads and the object link comes last. The
  // caller must have the clipboard open already; after a successful SetClipboardData the system
  // owns the block.
  if (o->type == OT_EMBEDDED) SetClipboardData(NativeFormat(), BytesBlock(o->native));
  if (o->type != OT_STATIC) SetClipboardData(OwnerLinkFormat(), BytesBlock(EncodeLinkData(o->link)));
  if (HGLOBAL pic = PictureToBlock(o->picture)) SetClipboardData(CF_METAFILEPICT, pic);
  if (o->type == OT_LINK) SetClipboardData(ObjectLinkFormat(), BytesBlock(EncodeLinkData(o->link)));
  return OLE_OK;
}

OLESTATUS OleGetLinkUpdateOptions(LPOLEOBJECT object, OLEOPT_UPDATE* option) {
  ClientObject* o = Lookup(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (o->type != OT_LINK || !option) return OLE_ERROR_OBJECT;
  *option = o->update;
  return OLE_OK;
}

OLESTATUS OleSetLinkUpdateOptions(LPOLEOBJECT object, OLEOPT_UPDATE option) {
  ClientObject* o = Lookup(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (o->type != OT_LINK) return OLE_ERROR_OBJECT;
  // Relies on the options being consecutive values from oleupdate_always to oleupdate_onclose.
  if (option < oleupdate_always || option > oleupdate_onclose) return OLE_ERROR_GENERIC;
  o->update = option;
  return OLE_OK;
}

OLESTATUS OleQuerySize(LPOLEOBJECT object, DWORD* size) {
  ClientObject* o = Lookup(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (!size) return OLE_ERROR_GENERIC;
  *size = static_cast<DWORD>(StreamBytes(o).size());
  return OLE_OK;
}

OLESTATUS OleSaveToStream(LPOLEOBJECT object, LPOLESTREAM stream) {
  ClientObject* o = Lookup(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (!stream || !stream->lpstbl || !stream->lpstbl->Put) return OLE_ERROR_STREAM;
  std::string bytes = StreamBytes(o);
  DWORD n = static_cast<DWORD>(bytes.size());
  // Everything goes out in a single Put; a short write is reported as a stream error.
  return stream->lpstbl->Put(stream, bytes.data(), n) == n ? OLE_OK : OLE_ERROR_STREAM;
}

OLESTATUS OleLoadFromStream(LPOLESTREAM stream, LPCSTR protocol, LPOLECLIENT client, LHCLIENTDOC doc, LPCSTR name,
                            LPOLEOBJECT* object) {
  if (object) *object = nullptr;
  if (!stream || !stream->lpstbl || !stream->lpstbl->Get) return OLE_ERROR_STREAM;
  if (!object || !client || !GoodName(name)) return OLE_ERROR_NAME;
  if (!ValidClientDoc(doc)) return OLE_ERROR_HANDLE;
  if (!protocol || (std::strcmp(protocol, "StdFileEditing") != 0 && std::strcmp(protocol, "Static") != 0))
    return OLE_ERROR_PROTOCOL;
  Reader r{stream};
  char magic[4] = {0, 0, 0, 0};
  r.Bytes(magic, 4);
  if (!r.ok || std::memcmp(magic, kMagic, 4) != 0 || r.Int() != static_cast<int32_t>(kVersion)) return OLE_ERROR_STREAM;
  // Fields are gathered in a local object that is not in the library's list, so a stream that
  // fails halfway leaves no object behind.
  ClientObject got;
  got.type = r.Int();
  int32_t update = r.Int();
  got.link.cls = r.Text(kMaxName);
  got.link.doc = r.Text(kMaxName);
  got.link.item = r.Text(kMaxName);
  got.native = r.Text(kMaxBlob);
  got.picture.mm = r.Int();
  got.picture.xExt = r.Int();
  got.picture.yExt = r.Int();
  got.picture.bits = r.Text(kMaxBlob);
  // The one test of r.ok for all the reads above. It has to come before any value is trusted,
  // since failed reads yield zeros and empty texts.
  if (!r.ok || got.type < OT_LINK || got.type > OT_STATIC || got.link.cls.empty()) return OLE_ERROR_STREAM;
  if (got.type == OT_LINK && got.link.doc.empty()) return OLE_ERROR_STREAM;
  // An unknown update option is not worth losing the object for, so it falls back to automatic
  // updating.
  if (update < oleupdate_always || update > oleupdate_onclose) update = oleupdate_always;
  got.update = static_cast<OLEOPT_UPDATE>(update);
  // Loading under "Static" turns any stored object into a picture: the native data is dropped, and
  // a stream without a picture is refused.
  if (std::strcmp(protocol, "Static") == 0) {
    if (got.picture.Empty()) return OLE_ERROR_STREAM;
    got.type = OT_STATIC;
    got.native.clear();
  }
  ClientObject* o = NewObject(client, doc, name);
  CopyContent(o, &got);
  *object = o;
  return OLE_OK;
}
