// Objects by number for the object, list and search-state calls. Internal.
#pragma once

#include "vokalib/store/database.h"

#include <string>
#include <vector>

struct ObjectRef {
  int64_t seq = -1;             // row of a stored object
  int32_t temporaryIndex = -1;  // index of a temporary object
  StoredObject object;
};

bool ObjectAt(Session* session, int32_t number, ObjectRef* ref, bool withBytes);
int32_t ObjectNumber(Session* session, int32_t type, const std::string& name);
int32_t ObjectCount(Session* session);
// Stores or replaces by type and name; the object's number, -1 with an error.
int32_t StoreObject(Session* session, int32_t type, const std::string& name, int32_t flags,
                    const std::vector<unsigned char>& bytes, const std::string& description);
bool DeleteObjectNumber(Session* session, int32_t number);
bool GetMetaValue(Session* session, const char* key, std::string* value);
bool PutMetaValue(Session* session, const char* key, const std::string& value);
