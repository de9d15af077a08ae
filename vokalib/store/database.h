// One open database file shared by every id that opened it, and the state
// each id keeps on its own (hit list, cursors, pending changes). Plain
// records; the data-source calls work on them.
#pragma once

#include "vokalib/store/definition.h"
#include "vokalib/store/store.h"
#include "vokalib/store/vocabulary.h"

#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct StoredObject {
  int32_t type = 0;
  std::string name;
  std::string description;
  int32_t flags = 0;  // bit 0 temporary, bit 1 read-only lock
  int32_t date = 0;
  int32_t time = 0;
  std::vector<unsigned char> bytes;
};

struct RemoteLink;  // the server side of a remote database (vokalib/remote)

struct DatabaseFile {
  std::string path;          // the file the user named
  std::string workingPath;   // the file actually open (a private copy when read-only)
  bool privateCopy = false;
  std::unique_ptr<StoreConnection> connection;
  Definition definition;
  int32_t version = 0;
  int32_t originalVersion = 0;
  int32_t users = 0;
  std::vector<StoredObject> temporaries;  // live with the connection, never in the file
  // A remote database: `connection` reaches the records (the server, or a
  // snapshot of an SQL statement's rows), `local` is the user's own file
  // that names the server and keeps the user's objects.
  std::unique_ptr<StoreConnection> local;
  std::shared_ptr<RemoteLink> remote;
  bool readOnly = false;  // records cannot be changed (an SQL statement's rows)
};

// The connection that keeps a database's objects and settings.
inline StoreConnection* ObjectConnection(DatabaseFile* file) {
  return file->local ? file->local.get() : file->connection.get();
}

// A value waiting for a flush. Scalars keep their bound form; structures
// keep the packed sketch.
struct PendingValue {
  bool clear = false;
  int32_t type = 0;
  int64_t integer = 0;
  double real[2] = {0, 0};
  std::string text;
  std::vector<unsigned char> bytes;
};

struct Session {
  int32_t id = -1;
  std::shared_ptr<DatabaseFile> file;
  bool haveList = false;
  std::vector<int64_t> hitList;
  std::map<int32_t, int32_t> cursor;  // context group -> 1-based index
  int32_t context = 0;
  // The level whose entries a cursor move past its end counted, with the
  // cursors it was counted under: its total is known until they change.
  int32_t countedContext = -1;
  std::map<int32_t, int32_t> countedCursor;
  std::map<std::pair<int64_t, int32_t>, PendingValue> pending;  // (entry, field)
  std::map<std::pair<int32_t, int64_t>, int64_t> marked;        // (group, entry) -> change counter
  // Entries added since the last flush, (group, entry): they live in a
  // transaction held open until a flush commits them with their values or
  // an abort (or the end of the program) drops them, so no record exists
  // before its update is committed.
  std::vector<std::pair<int32_t, int64_t>> newEntries;
  bool domainSet = false;
  std::vector<int64_t> domain;
  std::string domainName;
  std::string lastAutoList;
  int32_t moveTarget = -1;
  int32_t moveMode = 0;
  bool dirtyList = false;
  int32_t dupIdAction = 0;
  int32_t dupStructAction = 0;
  std::map<int32_t, Vocabulary> pendingVocabularies;
  std::unique_ptr<Definition> batch;  // the definition being edited, inside one transaction
  // Per repeating group: the entries a search's filter lets through, and
  // the rank a sort gave each entry (entries without a rank come after).
  std::map<int32_t, std::set<int64_t>> groupFilter;
  std::map<int32_t, std::map<int64_t, int64_t>> groupRank;
};
