// Hviews on the server: each is a schema holding a database's tables (the
// layout of a database file, its marks as meta rows), the host's notice
// lines (notices) and the S-group data fields the drawing program offers
// (sgroup_fields: name, type, the two values it lists as its third and
// fourth columns, and a line it does not read). Only names IsValidHviewName accepts are used, and always quoted.
#pragma once

#include "vokalib/store/definition.h"
#include "vokalib/store/store.h"
#include "vokalib/store/vocabulary.h"

#include <map>
#include <string>

std::string QuotedIdentifier(const std::string& name);
// Makes the Hview the connection's schema for every later statement.
bool ChooseHview(StoreConnection* server, const std::string& hview);
// True when the server has a schema of that name that the login may see.
bool HviewSchemaExists(StoreConnection* server, const std::string& hview);
// Creates the Hview with the definition's tables, vocabularies and empty
// notice and S-group data field tables, all or nothing. False with *error (the server's refusal,
// e.g. a name taken or no right to create).
bool CreateHview(StoreConnection* server, const std::string& hview, const Definition& definition,
                 const std::map<int32_t, Vocabulary>& vocabularies, std::string* error);
