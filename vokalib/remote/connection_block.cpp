// Connection blocks: their accessors and the libpq parameters they give.
#include "vokalib/remote/connection_block.h"

#include "vokalib/ds/session_state.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Byte offsets in the block.
constexpr int kMagic = 0;      // 4 bytes "VCB1"
constexpr int kType = 4;       // int32
constexpr int kNode = 8;       // 33 bytes each: 32 characters and a NUL
constexpr int kService = 41;
constexpr int kUser = 74;
// Both readings start at byte 107, so setting one network type's texts overwrites the other's. The
// AppleTalk type at 140, for instance, overlaps the last 7 bytes of the address and the start of
// the port text.
constexpr int kShared = 107;   // AppleTalk name, type, zone (3 x 33) or TCP/IP address, port (2 x 40), socket
constexpr int kAtkName = kShared;
constexpr int kAtkType = kShared + 33;
constexpr int kAtkZone = kShared + 66;
constexpr int kTcpAddress = kShared;
constexpr int kTcpPort = kShared + 40;
constexpr int kTcpSocket = kShared + 80;  // uint16
// Follows the longer of the two shared layouts: 107 + 3 * 33 = 206, while the TCP/IP one ends at
// 189.
constexpr int kPacket = 206;   // uint16
constexpr int kRecBuff = 208;  // uint8
constexpr int kCache = 209;    // uint16
constexpr int kForce = 211;    // uint8
constexpr int kConfig = 212;   // int32
// The last field ends at byte 216; the remaining bytes up to 260 stay zero from DSInitConnBlock.
static_assert(kConfig + 4 <= kConnBlockSize, "the block keeps its size");

unsigned char* Bytes(DSConnBlock block) { return static_cast<unsigned char*>(block); }

// Numbers are stored byte by byte, low byte first, because offsets such as 209 are odd and the
// layout must not depend on the machine: 1000 becomes e8 03.
void PutU16(DSConnBlock block, int at, uint32_t value) {
  Bytes(block)[at] = static_cast<unsigned char>(value & 0xff);
  Bytes(block)[at + 1] = static_cast<unsigned char>((value >> 8) & 0xff);
}
uint32_t GetU16(DSConnBlock block, int at) { return Bytes(block)[at] | (Bytes(block)[at + 1] << 8); }
// Goes through unsigned bits so that negative numbers survive: -1 is stored as four ff bytes and
// GetI32 reads it back as -1.
void PutI32(DSConnBlock block, int at, int32_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  PutU16(block, at, bits & 0xffff);
  PutU16(block, at + 2, bits >> 16);
}
int32_t GetI32(DSConnBlock block, int at) {
  return static_cast<int32_t>(GetU16(block, at) | (GetU16(block, at + 2) << 16));
}

// Clears the whole field first, so no rest of a longer earlier text remains and the NUL is always
// there. A null text empties the field; a text that is too long is cut, at 32 characters for a
// 33-byte field.
void PutText(DSConnBlock block, int at, int capacity, const char* text) {
  std::memset(Bytes(block) + at, 0, static_cast<size_t>(capacity));
  if (!text) return;
  size_t length = std::min(std::strlen(text), static_cast<size_t>(capacity - 1));
  std::memcpy(Bytes(block) + at, text, length);
}
// Leaves out the field's last byte, so a copied block without a NUL cannot make the read run into
// the next field.
std::string GetText(DSConnBlock block, int at, int capacity) {
  const char* begin = reinterpret_cast<const char*>(Bytes(block) + at);
  return std::string(begin, strnlen(begin, static_cast<size_t>(capacity - 1)));
}
// The buffer must have room for the text and its NUL: up to 33 bytes for node, service, user and
// the AppleTalk texts, 40 for address and port. A null buffer is skipped.
void CopyOut(const std::string& text, char* out) {
  if (out) std::memcpy(out, text.c_str(), text.size() + 1);
}

// A whole number in [low, high] written as plain digits; -1 otherwise.
long Whole(const char* text, long low, long high) {
  // Nine digits at most keep strtol from overflowing even where long has 32 bits. Signs and blanks
  // are refused, leading zeros are not: "0512" is 512. -1 can stand for failure because no caller
  // allows negative numbers.
  if (!text || !*text || std::strlen(text) > 9) return -1;
  for (const char* p = text; *p; ++p)
    if (*p < '0' || *p > '9') return -1;
  long value = std::strtol(text, nullptr, 10);
  return value >= low && value <= high ? value : -1;
}

// The accessors test this mark before they touch a field, so a null or unmarked block is ignored
// or gives a default.
bool Valid(DSConnBlock block) { return block && std::memcmp(block, "VCB1", 4) == 0; }

}  // namespace

bool IsConnBlock(const void* bytes) { return Valid(const_cast<void*>(bytes)); }

std::string ConnBlockNode(DSConnBlock block) { return Valid(block) ? GetText(block, kNode, 33) : std::string(); }

// The block comes back initialised, or null when memory runs out; release it with DSFreeConnBlock.
DSConnBlock DSAllocConnBlock() {
  void* block = std::calloc(1, kConnBlockSize);
  if (block) DSInitConnBlock(block);
  return block;
}

void DSFreeConnBlock(DSConnBlock block) { std::free(block); }

// Does not ask for a valid block, since this is what writes the mark. Whatever the block held
// before is lost.
void DSInitConnBlock(DSConnBlock block) {
  if (!block) return;
  std::memset(block, 0, kConnBlockSize);
  std::memcpy(block, "VCB1", 4);
  // Has to be written out, because the zero left by memset is not one of the connection types. The
  // three defaults after it lie within the ranges their setters accept.
  PutI32(block, kType, kConnNotChosen);
  PutU16(block, kPacket, 512);
  Bytes(block)[kRecBuff] = 10;
  PutU16(block, kCache, 100);
}

// Clears only the 33 bytes of the name. In a TCP/IP block these are the first 33 of the address.
void DSInitConnBlockATKRemoteProcessName(DSConnBlock block) {
  if (Valid(block)) PutText(block, kAtkName, 33, "");
}

// For an invalid block the three buffers are left as they were, so check the result before reading
// them.
int32_t DSGetConnBlock(DSConnBlock block, char* node, char* service, char* user, int32_t) {
  if (!Valid(block)) return kConnNotChosen;
  CopyOut(GetText(block, kNode, 33), node);
  CopyOut(GetText(block, kService, 33), service);
  CopyOut(GetText(block, kUser, 33), user);
  return GetI32(block, kType);
}

// *status runs opposite to the result: 0 with a return of 1, and 1 with a return of 0. Everything
// is checked before the first write, so a refused call leaves the block unchanged.
int32_t DSSetConnBlock(DSConnBlock block, int32_t type, const char* node, const char* service, const char* user,
                       int32_t* status) {
  if (status) *status = 0;
  if (!Valid(block) || (type != kConnNotChosen && (type < kConnAppleTalk || type > kConnTcpIp))) {
    if (status) *status = 1;
    SetDSError(kDSErrArgument, 1, "That is not a connection type.");
    return 0;
  }
  PutI32(block, kType, type);
  PutText(block, kNode, 33, node);
  PutText(block, kService, 33, service);
  PutText(block, kUser, 33, user);
  return 1;
}

int32_t DSSetConnBlockConfig(DSConnBlock block, int32_t config) {
  if (!Valid(block)) return 0;
  PutI32(block, kConfig, config);
  return 1;
}

// Changes only the type number and sets no error on refusal. The shared bytes are not cleared, so
// after a change of network type they have to be set again.
int32_t DSSetConnBlockConnType(DSConnBlock block, int32_t type) {
  if (!Valid(block) || (type != kConnNotChosen && (type < kConnAppleTalk || type > kConnTcpIp))) return 0;
  PutI32(block, kType, type);
  return 1;
}

// Returns the number that DSSetConnBlockConfig stored.
int32_t DSGetConnBlockVersionOne(DSConnBlock block) { return Valid(block) ? GetI32(block, kConfig) : 0; }

void DSGetConnBlockATKRemoteProcessName(DSConnBlock block, char* text) {
  if (Valid(block)) CopyOut(GetText(block, kAtkName, 33), text);
}
void DSGetConnBlockATKRemoteProcessType(DSConnBlock block, char* text) {
  if (Valid(block)) CopyOut(GetText(block, kAtkType, 33), text);
}
void DSGetConnBlockATKRemoteProcessZone(DSConnBlock block, char* text) {
  if (Valid(block)) CopyOut(GetText(block, kAtkZone, 33), text);
}
void DSSetConnBlockATKRemoteProcessName(DSConnBlock block, const char* text) {
  if (Valid(block)) PutText(block, kAtkName, 33, text);
}
void DSSetConnBlockATKRemoteProcessType(DSConnBlock block, const char* text) {
  if (Valid(block)) PutText(block, kAtkType, 33, text);
}
void DSSetConnBlockATKRemoteProcessZone(DSConnBlock block, const char* text) {
  if (Valid(block)) PutText(block, kAtkZone, 33, text);
}

void DSGetConnBlockCacheSize(DSConnBlock block, char* text) {
  if (Valid(block)) CopyOut(std::to_string(GetU16(block, kCache)), text);
}
void DSGetConnBlockPacketSize(DSConnBlock block, char* text) {
  if (Valid(block)) CopyOut(std::to_string(GetU16(block, kPacket)), text);
}
void DSGetConnBlockRecBuffSize(DSConnBlock block, char* text) {
  if (Valid(block)) CopyOut(std::to_string(Bytes(block)[kRecBuff]), text);
}
int32_t DSGetConnBlockForceCnt(DSConnBlock block) { return Valid(block) ? Bytes(block)[kForce] : 0; }

// The text is checked with the same limits as it is converted, so Whole cannot return -1 here, and
// 5000 fits the 16-bit field. The packet and record buffer setters work the same way; 100 fits
// their single byte.
int32_t DSSetConnBlockCacheSize(DSConnBlock block, const char* text) {
  if (!Valid(block) || !DSIsValidCacheSize(text)) return 0;
  PutU16(block, kCache, static_cast<uint32_t>(Whole(text, 0, 5000)));
  return 1;
}
int32_t DSSetConnBlockPacketSize(DSConnBlock block, const char* text) {
  if (!Valid(block) || !DSIsValidPacketSize(text)) return 0;
  PutU16(block, kPacket, static_cast<uint32_t>(Whole(text, 512, 4096)));
  return 1;
}
int32_t DSSetConnBlockRecBuffSize(DSConnBlock block, const char* text) {
  if (!Valid(block) || !DSIsValidRecBuffSize(text)) return 0;
  Bytes(block)[kRecBuff] = static_cast<unsigned char>(Whole(text, 1, 100));
  return 1;
}
void DSSetConnBlockForceCnt(DSConnBlock block, int32_t flag) {
  if (Valid(block)) Bytes(block)[kForce] = flag ? 1 : 0;
}

void DSGetConnBlockTCPIPAddress(DSConnBlock block, char* text) {
  if (Valid(block)) CopyOut(GetText(block, kTcpAddress, 40), text);
}
void DSGetConnBlockTCPPort(DSConnBlock block, char* text) {
  if (Valid(block)) CopyOut(GetText(block, kTcpPort, 40), text);
}
void DSGetConnBlockTCPSocketNumber(DSConnBlock block, char* text) {
  if (Valid(block)) CopyOut(std::to_string(GetU16(block, kTcpSocket)), text);
}
// Clears and writes 40 bytes, which covers the whole AppleTalk name and the first 7 bytes of its
// type.
void DSSetConnBlockTCPIPAddress(DSConnBlock block, const char* text) {
  if (Valid(block)) PutText(block, kTcpAddress, 40, text);
}
void DSSetConnBlockTCPPort(DSConnBlock block, const char* text) {
  if (Valid(block)) PutText(block, kTcpPort, 40, text);
}
// Text that is no number from 0 to 65535, the most the field can hold, leaves the stored number as
// it was and reports nothing.
void DSSetConnBlockTCPSocketNumber(DSConnBlock block, const char* text) {
  long value = Whole(text, 0, 65535);
  if (Valid(block) && value >= 0) PutU16(block, kTcpSocket, static_cast<uint32_t>(value));
}

// Compares with >= 0 because 0 is a valid cache size; only -1 means refused.
int32_t DSIsValidCacheSize(const char* text) { return Whole(text, 0, 5000) >= 0; }
int32_t DSIsValidPacketSize(const char* text) { return Whole(text, 512, 4096) >= 0; }
int32_t DSIsValidRecBuffSize(const char* text) { return Whole(text, 1, 100) >= 0; }

// An invalid block gives the same number that DSInitConnBlock would have set, here and for the
// cache size.
int32_t ConnBlockRecordBuffer(DSConnBlock block) { return Valid(block) ? Bytes(block)[kRecBuff] : 10; }
int32_t ConnBlockCacheSize(DSConnBlock block) { return Valid(block) ? static_cast<int32_t>(GetU16(block, kCache)) : 100; }

bool ConnBlockParams(DSConnBlock block, PostgresParams* params, std::string* error) {
  if (!Valid(block)) {
    *error = "The connection block is not valid.";
    return false;
  }
  // Only the two types refused below are singled out; any other number, kConnNotChosen included,
  // goes on as TCP/IP.
  int32_t type = GetI32(block, kType);
  if (type == kConnAppleTalk || type == kConnDECnet) {
    *error = std::string(type == kConnAppleTalk ? "AppleTalk" : "DECnet") +
             " connections are not supported; choose TCP/IP.";
    return false;
  }
  std::string node = GetText(block, kNode, 33);
  if (node.empty()) {
    *error = "No host (node name) is given.";
    return false;
  }
  std::string host = node;
  std::string port;
  // A socket folder is taken whole, so a colon in its name is not mistaken for a port.
  if (node[0] != '/') {
    // "host:port", "[v6]:port"; a bare IPv6 address has several colons.
    size_t colon = node.rfind(':');
    bool bracketed = node[0] == '[';
    // "db1:5433" has a single colon and gives host db1 and port 5433; "[::1]:5433" splits at the
    // colon after the bracket. "fe80::1" and "[::1]" match neither form and stay whole.
    if (colon != std::string::npos && (bracketed ? colon > 0 && node[colon - 1] == ']' : node.find(':') == colon)) {
      host = node.substr(0, colon);
      port = node.substr(colon + 1);
    }
    // libpq expects an IPv6 address without brackets, so "[::1]" becomes "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  }
  std::string address = GetText(block, kTcpAddress, 40);
  std::string portText = GetText(block, kTcpPort, 40);
  // The block's own port text wins over a port in the node: "db1:5433" with port text "6000"
  // connects to 6000.
  if (!portText.empty()) port = portText;
  params->Set("host", host);
  // When hostaddr is set, libpq connects to that address and does not look up the host name.
  // Parameters that are empty are not set at all, which leaves them to libpq's defaults.
  if (!address.empty()) params->Set("hostaddr", address);
  if (!port.empty()) params->Set("port", port);
  std::string service = GetText(block, kService, 33);
  if (!service.empty()) params->Set("dbname", service);
  std::string user = GetText(block, kUser, 33);
  if (!user.empty()) params->Set("user", user);
  // Both must be local, since the address decides where the connection goes: "localhost" with a
  // remote address still gets "require". "prefer" falls back to an unencrypted connection when the
  // server offers no SSL; "require" fails instead.
  bool local = PostgresHostIsLocal(host) && (address.empty() || PostgresHostIsLocal(address));
  params->Set("sslmode", local ? "prefer" : "require");
  return true;
}
