// File > New Database... and Configure Database...: a new local database
// defined field by field, or a remote one (a small local file naming a
// host connection and an Hview or an SQL statement); the transaction
// logging of a closed local database, or the connection of a remote one.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

constexpr int32_t kNewDbPasswordMax = 15;

// The form window of the new database, null when none was opened.
QELWindowRecord* NewDatabase(QELWindowRecord* parent);
void ConfigureDatabase(QELWindowRecord* parent);

// Hook of the save dialog (templates 4607/4538): Local/Remote and the
// database password.
int32_t NewDatabaseDlgHook(QELEvent* event);
// Dialog 4528: the transaction logging of a local database file.
int32_t ConfigureLocalDatabaseDlgProc(QELEvent* event);
