// The connection block behind DSConnBlock: 260 bytes the program may copy
// whole, so it holds no pointers and its numbers are stored little-endian.
// Only one network type's own parameters are kept (AppleTalk's process
// name, type and zone share their bytes with the TCP/IP address, port and
// socket number): the dialogs keep the other type's in holding areas.
#pragma once

#include "vokalib/ds/ds_remote.h"
#include "vokalib/store/postgres/postgres_connection.h"

#include <cstdint>
#include <string>

constexpr int32_t kConnBlockSize = 260;

enum ConnectionType : int32_t {
  kConnNotChosen = -1,  // shown and used as TCP/IP
  kConnAppleTalk = 1,
  kConnDECnet = 2,
  kConnTcpIp = 3,
};

// libpq parameters for a block: node = host, "host:port" or a socket folder
// (beginning with "/"), service = database, user = user, the TCP/IP address
// = hostaddr, the port text = port. Hosts that are neither loopback nor a
// socket folder get sslmode=require. False with *error for AppleTalk and
// DECnet, which no server here speaks, and for a block without a node.
bool ConnBlockParams(DSConnBlock block, PostgresParams* params, std::string* error);
// True for 260 bytes that carry a block's mark (a block read from a file).
bool IsConnBlock(const void* bytes);
// The node name: the host the block reaches, as the user typed it.
std::string ConnBlockNode(DSConnBlock block);
// Rows read per fetch, rows kept, counts at once.
int32_t ConnBlockRecordBuffer(DSConnBlock block);
int32_t ConnBlockCacheSize(DSConnBlock block);
