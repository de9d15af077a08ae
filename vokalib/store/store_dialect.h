// The few pieces of SQL that differ between the engines: column types, the
// growing key of a group table, "insert or replace", a case-blind index and
// where the marks that make a database ours are kept.
#pragma once

#include "vokalib/store/store.h"

#include <cstdint>
#include <string>
#include <vector>

// Column types for integers (64 bits), reals and byte strings.
const char* DialectInteger(const StoreConnection* connection);
const char* DialectReal(const StoreConnection* connection);
const char* DialectBlob(const StoreConnection* connection);
// "id <type> PRIMARY KEY" whose value grows with every insert and is never
// reused.
std::string DialectSerialKey(const StoreConnection* connection, const char* column);
// Inserts a row, replacing the one with the same key (the first keyCount
// columns); one "?" per column, in order.
std::string DialectUpsert(const StoreConnection* connection, const std::string& table,
                          const std::vector<std::string>& columns, size_t keyCount);
// The indexed expression of a case-blind text index on a column.
std::string DialectCaseBlindIndex(const StoreConnection* connection, const std::string& column);
// A text column and a "?" value as compared without regard to case (the
// column's side matches the case-blind index).
std::string DialectCaseBlind(const StoreConnection* connection, const std::string& column);
std::string DialectCaseBlindValue(const StoreConnection* connection);
// A table of the connection's own that no other connection sees and that
// goes with it.
std::string DialectTempTable(const StoreConnection* connection, const std::string& name);
