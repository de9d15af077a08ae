// Structured storage held in memory: named streams and a class id, as an
// embedded object's storage holds them; and the conversion of an OLE 1
// object stream (the form in which database programs keep OLE objects in
// their fields) into such a storage, read by the stream's published layout.
// No compound file is written or read: what the controls need of one is
// the stream "\1Ole10Native", a 4-byte little-endian length followed by the
// object's native data.
#pragma once

#include "platform/com.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The stream of an OLE 1 object's native data inside a storage.
constexpr char kOle10NativeStream[] = "\x01Ole10Native";

class VokaMemoryStorage {
 public:
  void SetClassId(const CLSID& clsid) { clsid_ = clsid; }
  const CLSID& ClassId() const { return clsid_; }
  // Makes (or replaces) a stream with these bytes.
  void WriteStream(const std::string& name, const std::vector<uint8_t>& bytes) { streams_[name] = bytes; }
  bool HasStream(const std::string& name) const { return streams_.count(name) != 0; }
  // Up to max bytes of a stream from offset; the count read (0 for a
  // stream that does not exist).
  size_t ReadStream(const std::string& name, size_t offset, void* out, size_t max) const;
  size_t StreamSize(const std::string& name) const;
  std::vector<std::string> StreamNames() const;
  void Clear() {
    streams_.clear();
    clsid_ = CLSID{};
  }

 private:
  CLSID clsid_{};
  std::map<std::string, std::vector<uint8_t>> streams_;
};

// The OLE 1 object stream of an embedded object: version (4 bytes), format
// id (4 bytes, 2 = embedded), then class, topic and item names (each a
// 4-byte length counting its terminating zero, then the characters), then
// the native data's size (4 bytes) and the data. Every length is checked
// against the bytes given. On success the storage holds "\1Ole10Native"
// (the size and the data) and, when the class name is a registered ProgID,
// its class id. S_OK, or CONVERT10_E_OLESTREAM_FMT for bytes that are not
// such a stream (the storage is then left empty).
HRESULT VokaOle1StreamToStorage(const uint8_t* bytes, size_t size, VokaMemoryStorage* storage,
                                std::string* className = nullptr);
// The reverse: an embedded OLE 1 object stream of a class name and native
// data (no presentation follows).
std::vector<uint8_t> VokaOle1StreamFromNative(const std::string& className, const std::vector<uint8_t>& native);

#ifndef CONVERT10_E_OLESTREAM_FMT
#define CONVERT10_E_OLESTREAM_FMT ((HRESULT)0x800401C2L)
#endif
