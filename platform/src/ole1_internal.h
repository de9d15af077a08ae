// What the OLE 1 server and client libraries share: the formats they
// speak, the byte forms of data on the wire and the DDE names.
#pragma once

#include "platform/ole1.h"

#include <string>
#include <vector>

namespace voka::ole1 {

// The conversation's fixed names: the topic that starts documents, the item
// of the host names, and the private format of change notices.
inline constexpr const char* kSystemTopic = "System";
inline constexpr const char* kHostNamesItem = "StdHostNames";
inline constexpr const char* kNotifyFormat = "VokaOle1Notice";
// Items travel with a leading '@', so an embedded object's empty item name
// still has a string handle.
std::string WireItem(const std::string& item);
bool UnwireItem(const std::string& wire, std::string* item);

UINT NativeFormat();
UINT OwnerLinkFormat();
UINT ObjectLinkFormat();
UINT NotifyFormat();

// Caps on what arrives from a peer or a stream.
inline constexpr size_t kMaxName = 4096;
inline constexpr size_t kMaxBlob = 256u * 1024u * 1024u;

// A picture as the libraries keep it: mapping mode, extents and the bits.
struct Picture {
  LONG mm = 0;
  LONG xExt = 0;
  LONG yExt = 0;
  std::string bits;
  bool Empty() const { return bits.empty(); }
};
std::string EncodePicture(const Picture& p);
bool DecodePicture(const std::string& bytes, Picture* p);
// A METAFILEPICT block and back (the block and its metafile are new).
HGLOBAL PictureToBlock(const Picture& p);
bool PictureFromBlock(HGLOBAL block, Picture* p);

// Whole blocks as bytes and back (GMEM_DDESHARE blocks).
std::string BlockBytes(HGLOBAL block);
HGLOBAL BytesBlock(const std::string& bytes);

// Link data: class, document and item, each ended by a zero byte, then a
// final zero byte.
struct LinkData {
  std::string cls, doc, item;
};
std::string EncodeLinkData(const LinkData& d);
bool DecodeLinkData(const std::string& bytes, LinkData* d);

// DDE payloads carry their own length: 4 bytes, little-endian, then bytes.
std::string Framed(const std::string& bytes);
bool Unframed(const BYTE* data, DWORD size, std::string* bytes);

// A command "[Name(arg,arg)]": quoted texts or integers.
struct Command {
  std::string name;
  std::vector<std::string> args;
};
bool ParseCommand(const std::string& text, Command* out);
std::string Quoted(const std::string& text);

}  // namespace voka::ole1
