// Hviews on the server: each is a schema holding a database's tables (the
// layout of a database file, its marks as meta rows) and the host's notice
// lines. Only names IsValidHviewName accepts are used, and always quoted.
#pragma once

#include "vokalib/store/definition.h"
#include "vokalib/store/store.h"
#include "vokalib/store/vocabulary.h"

#include <map>
#include <string>

std::string QuotedIdentifier(const std::string& name);
// Makes the Hview the connection's schema for every later statement.
bool ChooseHview(StoreConnection* server, const std::string& hview);
// Creates the Hview with the definition's tables, vocabularies and an empty
// notice table, all or nothing. False with *error (the server's refusal,
// e.g. a name taken or no right to create).
bool CreateHview(StoreConnection* server, const std::string& hview, const Definition& definition,
                 const std::map<int32_t, Vocabulary>& vocabularies, std::string* error);
