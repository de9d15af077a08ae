// Whether a database's own PL programs (its embedded start-up program and
// the programs it loads when it opens) may run. They run only when the
// user trusted exactly the programs the file holds now: the answer is kept
// in the user's profile (VOKA.INI) per file, with a digest of those
// programs, so a file whose programs changed asks again. A database this
// program made, and programs this program stored into a trusted database,
// are recorded as trusted without asking.
#pragma once

#include <cstdint>
#include <string>

// SHA-256 (hex) of the current database's programs that run by themselves
// (type 99 parts and type -8 programs marked to load); empty when the
// database cannot be read.
std::string DatabasePLDigest();
// 1 when the current database holds no such program, or they are trusted.
int32_t IsDatabasePLTrusted();
// As IsDatabasePLTrusted, but asks once "Trust this database's programs?"
// (No by default; a box nobody answers loads nothing); Yes is remembered.
int32_t ConfirmDatabasePLTrust();
// Records the current database's present programs as trusted.
void TrustCurrentDatabasePL();
// Forgets the answers given in this run (tests; a new run asks again).
void ForgetDatabasePLAnswersForTest();
