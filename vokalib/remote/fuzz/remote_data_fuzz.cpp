// What a server or a remote definition file hands the remote layer, in
// damaged forms: the first byte chooses the reader, the rest is its input —
// a CALC object, a stored host list, result column names, or a database
// image read as a remote definition with its connection block.
#include "vokalib/remote/calculated_fields.h"
#include "vokalib/remote/connection_block.h"
#include "vokalib/remote/host_lists.h"
#include "vokalib/remote/remote_definition.h"
#include "vokalib/remote/sql_statement_view.h"
#include "vokalib/store/sqlite/sqlite_connection.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned char* input = data + 1;
  size_t length = size - 1;
  switch (data[0] % 4) {
    case 0: {
      std::vector<CalcRecord> records;
      ParseCalcObject(input, length, &records);
      break;
    }
    case 1: {
      std::vector<int64_t> ids;
      DecodeHostListIds(input, length, &ids);
      break;
    }
    case 2: {
      std::vector<std::string> taken;
      std::string text(reinterpret_cast<const char*>(input), length);
      for (size_t start = 0; start <= text.size() && taken.size() < 2000;) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        taken.push_back(SqlViewFieldName(text.substr(start, end - start), &taken));
        start = end + 1;
      }
      break;
    }
    default: {
      std::unique_ptr<StoreConnection> image;
      std::string error;
      if (OpenSqliteImage(input, static_cast<int64_t>(length), &image, &error) != kStoreOk) break;
      RemoteDefinition definition;
      if (!IsRemoteDefinition(image.get()) || !ReadRemoteDefinition(image.get(), &definition, &error)) break;
      PostgresParams params;
      if (!definition.block.empty()) {
        DSConnBlock block = DSAllocConnBlock();
        if (block && definition.block.size() >= kConnBlockSize) {
          std::memcpy(block, definition.block.data(), kConnBlockSize);
          ConnBlockParams(block, &params, &error);
        }
        DSFreeConnBlock(block);
      }
      break;
    }
  }
  return 0;
}
