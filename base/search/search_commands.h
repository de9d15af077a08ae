// The Search menu (group 7) and its Set Search Domain to submenu (group 24)
// of a form window.
#pragma once

#include "base/query/query_text.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

constexpr int32_t kSearchMenuGroup = 7;
constexpr int32_t kSearchDomainGroup = 24;

enum SearchItem : int32_t {
  kSearchByForm = 3,
  kSearchRetrieveAll = 4,
  kSearchQueryBuilder = 5,
  kSearchSSS = 7,
  kSearchCurrentMol = 8,
  kSearchSimilarity = 9,
  kSearchFormula = 10,
  kSearchSubsetRxn = 11,
  kSearchAutoMap = 13,
  kSearchViewLast = 15,
  kSearchSaveQuery = 16,
  kSearchRestoreQuery = 17,
};

void DoSearchCommand(QELWindowRecord* window, int32_t item);
void SetSearchDomainCommand(QELWindowRecord* window, int32_t item);
