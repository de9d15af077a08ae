// How a parsed search becomes SQL: conditions resolved against a
// database's fields with their values converted, then each scalar subtree
// written as one statement whose values are all bound and whose names are
// only our own table and column identifiers. Internal to vokalib.
#pragma once

#include "vokalib/query/query_tree.h"
#include "vokalib/search/formula_query.h"
#include "vokalib/store/database.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kStatusQueryError = 14;  // value 0; the program asks QGetError

// A value bound to one "?" of a statement.
struct SqlValue {
  enum Kind : int32_t { kInteger, kReal, kText } kind = kInteger;
  int64_t integer = 0;
  double real = 0;
  std::string text;
};

// What a condition means once its path is resolved.
struct ResolvedCondition {
  const QNode* node = nullptr;
  int32_t field = -1;
  int32_t type = 0;
  int32_t group = 0;   // where its value lives
  std::vector<SqlValue> values;
  double range[2] = {0, 0};  // range fields: the condition's interval
  bool chemistry = false;    // a structure term or a formula: met by the chemistry code
  bool formula = false;      // *fmla_: compared by element counts
  FormulaQuery formulaQuery;
  std::vector<unsigned char> structure;  // a structure term's query, packed
};

struct ResolvedScope {
  const QNode* node = nullptr;
  int32_t group = 0;
};

// A search tree checked against a definition.
struct ResolvedSearch {
  std::vector<ResolvedCondition> conditions;  // in tree order
  std::vector<ResolvedScope> scopes;
  const ResolvedCondition* ConditionOf(const QNode* node) const;
  const ResolvedScope* ScopeOf(const QNode* node) const;
};

// False with the language's error set (QGetError) when a path names no
// field or the value does not suit the field.
bool ResolveSearch(const Definition& definition, const QNode& root, ResolvedSearch* out);

// One statement text with its values in "?" order.
struct SqlText {
  std::string sql;
  std::vector<SqlValue> values;
};

// The root ids the search finds, in record order; false on an engine error.
// Conditions evaluated outside SQL (ranges) go through a temporary table.
bool RunSearch(Session* session, const ResolvedSearch& resolved, const QNode& root, std::vector<int64_t>* ids);
// After a search: per group its conditions constrained, the entries that
// met them.
bool BuildGroupFilters(Session* session, const ResolvedSearch& resolved, const QNode& root);

// The entries of the condition's group whose structure meets a structure
// term or a formula condition. kInterrupted when the user or the chemistry
// code stopped it.
enum class ChemistryEnd { kDone, kInterrupted, kFailed };
ChemistryEnd ChemistryHits(Session* session, const ResolvedCondition& condition, std::vector<int64_t>* entries);
// Set when the last search was stopped before its end.
bool LastSearchInterrupted();
void NoteSearchInterrupted(bool interrupted);
// Whether the last query's structure condition met damage (its error is set).
bool LastSearchDamaged();

// How deep the statement of a search nests: a run of one operator counts
// the levels of its halving, each "not" left after pairs cancel, each scope
// and each condition one. SQLite's parser takes kMaxSearchNesting.
int32_t SearchNestingDepth(const QNode& node);
constexpr int32_t kMaxSearchNesting = 24;

bool BindAll(StoreStatement* statement, const std::vector<SqlValue>& values);
// Whether the layer's search filter is on (on until the program says 0).
bool SearchFilterOn();
