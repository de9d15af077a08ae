// A remote database for the search tests: Root, ID (integer), MOL
// (structure) and RXN (reaction) on the test program's PostgreSQL server,
// with the stored default form "Remote" of one box per field.
#pragma once

#include "vokalib/store/postgres/testing/throwaway_server.h"

#include <string>

// Made outside the running program (it starts and ends the data-source
// layer itself); the role logs in with the password.
void MakeRemoteSearchDatabase(const std::string& path, const ThrowawayServer& server, const char* role,
                              const char* password);
