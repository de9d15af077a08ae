// What the shell needs of the object dialogs of the query subsystem.
#pragma once

#include "base/database/auto_temp_lists.h"
#include "base/database/object_dialogs.h"
#include "base/query/query_save.h"
#include "base/search/list_commands.h"
#include "base/search/search_commands.h"
