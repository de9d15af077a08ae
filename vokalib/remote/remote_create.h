// Writing a new remote database's file at the end of a creation. An Hview
// named with fields defined is created on the server first (rights
// permitting); without fields it names an existing one.
#pragma once

#include "vokalib/remote/remote_definition.h"
#include "vokalib/store/definition.h"
#include "vokalib/store/vocabulary.h"

#include <map>
#include <string>

// False with an error pending; nothing is left behind then.
bool CreateRemoteDatabase(const std::string& path, const RemoteDefinition& remote, const std::string& password,
                          const Definition& definition, const std::map<int32_t, Vocabulary>& vocabularies);
