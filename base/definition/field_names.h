// Field names compare without regard to case: the data source keeps two
// siblings apart only when their names differ in more than case.
#pragma once

bool SameFieldName(const char* a, const char* b);
