// Writing a resolved search as SQL. A condition on a field of a repeating
// group holds for a record when some entry of that group (reached through
// the groups above it) meets it; a scope PATH( ... ) fixes one entry of
// PATH for everything inside. Each condition is "IS TRUE" so that a
// missing value is false and "not" is the complement.
#include "vokalib/ds/record_access.h"
#include "vokalib/search/search_internal.h"
#include "vokalib/store/store_dialect.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace {

// The entries fixed so far, from the root down: group and its alias.
using Context = std::vector<std::pair<int32_t, std::string>>;

// The default covers equality. Like, between and exists never get here, because Leaf has returned
// for them before it asks for an operator.
const char* SqlOperator(int32_t op) {
  switch (op) {
    case kOpLessEqual: return "<=";
    case kOpGreaterEqual: return ">=";
    case kOpNotEqual:
    case kOpNotEqualBang: return "<>";
    case kOpLess: return "<";
    case kOpGreater: return ">";
    default: return "=";
  }
}

// like: "*" any run, "?" one character; SQL's own wildcards are escaped.
std::string LikePattern(const std::string& text) {
  // For example, 50%_a* becomes 50\%\_a%, so only the star acts as a wildcard.
  std::string pattern;
  for (char c : text) {
    // The backslash is escaped too, because Leaf names it as the ESCAPE character and a bare one
    // would change the meaning of the character after it.
    if (c == '%' || c == '_' || c == '\\') {
      pattern += '\\';
      pattern += c;
    } else if (c == '*') {
      pattern += '%';
    } else if (c == '?') {
      pattern += '_';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

// The operands of a run of the node's operator, left to right.
void ChainOperands(const QNode& node, std::vector<const QNode*>* out) {
  // A stack of its own replaces recursion, so a run of thousands of terms does not use up the call
  // stack. ((a or b) or c) gives a, b, c, while an "and" inside an "or" run comes out as one
  // operand.
  std::vector<const QNode*> pending{&node};
  while (!pending.empty()) {
    const QNode* at = pending.back();
    pending.pop_back();
    if (at->kind != node.kind) {
      out->push_back(at);
      continue;
    }
    // Pushed in reverse so that the leftmost child is popped first; the order of the bound values
    // rests on this.
    for (auto child = at->children.rbegin(); child != at->children.rend(); ++child) pending.push_back(child->get());
  }
}

// The number of halvings Balanced needs for n operands: 1 gives 0, 2 gives 1, 5 gives 3.
int CeilLog2(size_t n) {
  int levels = 0;
  while ((size_t{1} << levels) < n) ++levels;
  return levels;
}

// Serves one statement. The methods return SQL text and append to out only the values behind each
// "?", so text must be put together in the order it was produced. The caller stores the finished
// SQL itself.
class Compiler {
 public:
  Compiler(const StoreConnection* connection, const Definition& definition, const ResolvedSearch& resolved,
           SqlText* out)
      : connection_(connection), definition_(definition), resolved_(resolved), out_(out) {}

  // The context must begin with the root group's entry, since Descend takes the parent alias from
  // it. The resolved search must come from this same tree, because scopes and conditions are
  // looked up by node pointer.
  std::string Node(const QNode& node, const Context& context) {
    switch (node.kind) {
      case QNode::kAll:
        return "(1=1)";
      case QNode::kAnd:
      case QNode::kOr: {
        std::vector<const QNode*> operands;
        ChainOperands(node, &operands);
        return Balanced(operands, 0, operands.size(), node.kind == QNode::kAnd ? " AND " : " OR ", context);
      }
      case QNode::kNot: {
        // Each condition is true or false ("IS TRUE"), so two "not"s cancel.
        const QNode* inner = &node;
        int nots = 0;
        for (; inner->kind == QNode::kNot; inner = inner->children[0].get()) ++nots;
        std::string body = Node(*inner, context);
        // Only an odd count leaves a NOT: "not not not a" is written as (NOT a).
        return nots % 2 ? "(NOT " + body + ")" : body;
      }
      case QNode::kScope: {
        const ResolvedScope* scope = resolved_.ScopeOf(&node);
        // Inside a scope the group is already in the context, so conditions on it share one alias.
        // PATH(a and b) thus asks for a single entry meeting both, while a and b without the scope
        // may be met by two different entries.
        return Descend(context, scope->group, [&](const Context& inner) { return Node(*node.children[0], inner); });
      }
      case QNode::kCondition: {
        const ResolvedCondition* condition = resolved_.ConditionOf(&node);
        return Descend(context, condition->group,
                       [&](const Context& inner) { return Leaf(*condition, inner.back().second); });
      }
      default:
        return "0";
    }
  }

  // A run of one operator, as written or as the parser chained it, is
  // halved again and again: SQLite's parser takes only so many nested
  // parentheses and its expression tree only so deep a chain, and a
  // balanced tree of a thousand operands is ten deep.
  std::string Balanced(const std::vector<const QNode*>& operands, size_t from, size_t to, const char* op,
                       const Context& context) {
    // The range must hold at least one operand; an empty one would never reach this end of the
    // recursion.
    if (to - from == 1) return Node(*operands[from], context);
    // Five operands split into two and three, giving ((a AND b) AND (c AND (d AND e))), three
    // levels deep as CeilLog2(5) says.
    size_t middle = from + (to - from) / 2;
    // One after the other: the values are bound in the order written.
    std::string left = Balanced(operands, from, middle, op, context);
    std::string right = Balanced(operands, middle, to, op, context);
    return "(" + left + op + right + ")";
  }

  // The entries of group reached from the deepest entry the context shares
  // with group's chain: inline when the context is at group already, else
  // an EXISTS over the groups between.
  template <typename Inner>
  std::string Descend(const Context& context, int32_t group, Inner inner) {
    // The chain runs from the root group down to the wanted one. From a context holding only the
    // root, a group 5 inside group 3 has the chain 0, 3, 5 and becomes an EXISTS over both tables,
    // with a1.parent=t0.id and a2.parent=a1.id.
    std::vector<int32_t> chain = GroupChain(definition_, group);
    size_t shared = 0;
    while (shared < context.size() && shared < chain.size() && context[shared].first == chain[shared]) ++shared;
    // Fixed entries below the shared part are dropped. A condition on group 4 (chain 0, 4) inside
    // a scope with the context 0, 3, 5 starts again from the root entry, not from the entry of
    // group 5.
    Context scoped(context.begin(), context.begin() + static_cast<long>(shared));
    if (shared == chain.size()) return inner(scoped);
    std::string from, where;
    std::string above = scoped.back().second;
    for (size_t k = shared; k < chain.size(); ++k) {
      // The number grows over the whole statement, so a nested EXISTS cannot hide an alias of an
      // outer one that its body still refers to.
      std::string alias = "a" + std::to_string(++aliases_);
      from += (from.empty() ? "" : ", ") + GroupTable(chain[k]) + " " + alias;
      where += (where.empty() ? "" : " AND ") + alias + ".parent=" + above + ".id";
      scoped.emplace_back(chain[k], alias);
      above = alias;
    }
    // Called exactly once, as each call binds the values of its body; the joins around it have no
    // placeholders.
    std::string body = inner(scoped);
    return "EXISTS (SELECT 1 FROM " + from + " WHERE " + where + " AND " + body + ")";
  }

  // Each return path must push as many values as it writes "?" marks, in the same order. The
  // condition has to be an element of resolved_.conditions itself, not a copy, because its
  // position there is used as a number.
  std::string Leaf(const ResolvedCondition& condition, const std::string& alias) {
    const QNode& node = *condition.node;
    std::string column = alias + "." + FieldColumn(condition.field);
    bool text = condition.type == 1 || condition.type == 2 || condition.type == 11;
    // These tests yield true or false even for a missing value, so they need no IS TRUE. For text,
    // an empty string counts as missing.
    if (node.op == kOpExists) {
      if (condition.type == 8)
        return "EXISTS (SELECT 1 FROM " + GroupTable(condition.field) + " WHERE parent=" + alias + ".id)";
      if (IsStructureFieldType(condition.type))
        return "EXISTS (SELECT 1 FROM " + SideTable(condition.field) + " WHERE entry=" + alias + ".id)";
      return text ? "(" + column + " IS NOT NULL AND " + column + "<>'')" : "(" + column + " IS NOT NULL)";
    }
    if (condition.type == 5 || condition.chemistry) {
      // Ranges and chemistry are compared in the layer; their hits wait in
      // a temporary table.
      SqlValue leaf;
      // The index in the conditions list is the leaf number under which FillLayerHits stored the
      // entries of this condition.
      leaf.integer = static_cast<int64_t>(&condition - resolved_.conditions.data());
      out_->values.push_back(leaf);
      return "(" + alias + ".id IN (SELECT id FROM " + DialectTempTable(connection_, "voka_qhit") + " WHERE leaf=?))";
    }
    std::string value = "?";
    // Text goes through the dialect's case-blind form on both sides, column and placeholder; other
    // types are compared as they are.
    if (text) {
      column = DialectCaseBlind(connection_, column);
      value = DialectCaseBlindValue(connection_);
    }
    if (node.op == kOpLike) {
      // Translated in a copy: BuildGroupFilters compiles the same condition again, and a pattern
      // changed in place would be escaped twice.
      SqlValue pattern = condition.values[0];
      pattern.text = LikePattern(pattern.text);
      out_->values.push_back(pattern);
      return "((" + column + " LIKE " + value + " ESCAPE '\\') IS TRUE)";
    }
    if (node.op == kOpBetween) {
      out_->values.push_back(condition.values[0]);
      out_->values.push_back(condition.values[1]);
      return "((" + column + " BETWEEN " + value + " AND " + value + ") IS TRUE)";
    }
    out_->values.push_back(condition.values[0]);
    // A missing value makes the comparison NULL, which IS TRUE turns into false. So "x <> 5" does
    // not find a record without x, but "not x = 5" does.
    return "((" + column + SqlOperator(node.op) + value + ") IS TRUE)";
  }

 private:
  const StoreConnection* connection_;
  const Definition& definition_;
  const ResolvedSearch& resolved_;
  SqlText* out_;
  int aliases_ = 0;
};

// The stored range lo..hi meets the condition when some part of it does, so several operators can
// hold at once: 10..20 against 15..15 meets <, > and =, but not <>.
bool RangeMeets(const ResolvedCondition& condition, double lo, double hi) {
  double a = condition.range[0], b = condition.range[1];
  switch (condition.node->op) {
    // Strict and non-strict forms use opposite ends of the condition's interval. Against 15..18, a
    // range starting at 16 fails < (16 < 15) but meets <= (16 <= 18).
    case kOpLess: return lo < a;
    case kOpLessEqual: return lo <= b;
    case kOpGreater: return hi > b;
    case kOpGreaterEqual: return hi >= a;
    case kOpNotEqual:
    case kOpNotEqualBang: return hi < a || lo > b;
    default: return lo <= b && hi >= a;  // = and between: the ranges overlap
  }
}

// Has to pick the same conditions as the temporary table branch in Leaf. One that Leaf sends there
// but this leaves out would find no rows.
bool MetInLayer(const ResolvedCondition& condition) {
  return condition.node->op != kOpExists && (condition.type == 5 || condition.chemistry);
}

// Range and chemistry conditions are met in the layer; their entries go
// into a temporary table the statement reads.
bool FillLayerHits(Session* session, const ResolvedSearch& resolved) {
  // False means an engine error or a chemistry search that did not finish. Without any such
  // condition the temporary table is neither made nor touched.
  StoreConnection* connection = session->file->connection.get();
  bool any = false;
  for (const ResolvedCondition& condition : resolved.conditions) any |= MetInLayer(condition);
  if (!any) return true;
  std::string hits = DialectTempTable(connection, "voka_qhit");
  std::string integer = DialectInteger(connection);
  // The table outlives a search on its connection and leaf numbers start at 0 each time, so rows
  // left from the last search would pass as hits of this one.
  if (connection->Execute("CREATE TEMP TABLE IF NOT EXISTS voka_qhit(leaf " + integer + ", id " + integer + ")") !=
          kStoreOk ||
      connection->Execute("DELETE FROM " + hits) != kStoreOk)
    return false;
  std::unique_ptr<StoreStatement> insert;
  if (connection->Prepare("INSERT INTO " + hits + "(leaf, id) VALUES(?,?)", &insert) != kStoreOk) return false;
  for (size_t k = 0; k < resolved.conditions.size(); ++k) {
    const ResolvedCondition& condition = resolved.conditions[k];
    if (!MetInLayer(condition)) continue;
    if (condition.chemistry) {
      std::vector<int64_t> entries;
      ChemistryEnd end = ChemistryHits(session, condition, &entries);
      // The note lets the caller tell a stop by the user from a failure, since both return false.
      if (end == ChemistryEnd::kInterrupted) NoteSearchInterrupted(true);
      if (end != ChemistryEnd::kDone) return false;
      for (int64_t entry : entries) {
        insert->Reset();
        insert->BindInt(1, static_cast<int64_t>(k));
        insert->BindInt(2, entry);
        if (insert->Step() != kStoreDone) return false;
      }
      continue;
    }
    std::unique_ptr<StoreStatement> read;
    // Reads every entry of the group, whatever the other conditions of the search would exclude.
    if (connection->Prepare("SELECT id, " + FieldColumn(condition.field) + " FROM " + GroupTable(condition.group),
                            &read) != kStoreOk)
      return false;
    StoreResult step;
    while ((step = read->Step()) == kStoreRow) {
      int32_t size = 0;
      const void* bytes = read->ColumnBlob(1, &size);
      // A range is two doubles, low then high. A missing or odd-sized value gets no row, so it
      // fails every operator, <> included, and "not" finds it. The bytes are copied out because
      // the blob need not be aligned for a double.
      if (size != 16 || !bytes) continue;
      double range[2];
      std::memcpy(range, bytes, 16);
      if (!RangeMeets(condition, range[0], range[1])) continue;
      insert->Reset();
      insert->BindInt(1, static_cast<int64_t>(k));
      insert->BindInt(2, read->ColumnInt(0));
      if (insert->Step() != kStoreDone) return false;
    }
    // The loop also ends on an error; only kStoreDone shows that the whole table was read.
    if (step != kStoreDone) return false;
  }
  return true;
}

// Appends to ids, and may have added some before it returns false, so the list counts only on
// success.
bool CollectIds(StoreConnection* connection, const SqlText& text, std::vector<int64_t>* ids) {
  std::unique_ptr<StoreStatement> statement;
  if (connection->Prepare(text.sql, &statement) != kStoreOk || !BindAll(statement.get(), text.values)) return false;
  StoreResult step;
  while ((step = statement->Step()) == kStoreRow) ids->push_back(statement->ColumnInt(0));
  return step == kStoreDone;
}

// Terms that constrain a group and are not negated: conditions by the group
// their value lives in, scopes by their group.
void CollectFilterTerms(const ResolvedSearch& resolved, const QNode& node, bool negated,
                        std::map<int32_t, std::vector<const QNode*>>* terms) {
  // Each "not" flips the flag, so "a and not (b or not c)" yields a and c. A scope is taken whole
  // and not entered. Conditions on the root group are left out, as filters are for repeating
  // groups.
  switch (node.kind) {
    case QNode::kNot:
      CollectFilterTerms(resolved, *node.children[0], !negated, terms);
      return;
    case QNode::kAnd:
    case QNode::kOr:
      for (const auto& child : node.children) CollectFilterTerms(resolved, *child, negated, terms);
      return;
    case QNode::kScope:
      if (!negated) (*terms)[resolved.ScopeOf(&node)->group].push_back(&node);
      return;
    case QNode::kCondition:
      if (!negated && resolved.ConditionOf(&node)->group != 0) (*terms)[resolved.ConditionOf(&node)->group].push_back(&node);
      return;
    default:
      return;
  }
}

}  // namespace

// Must follow the way Compiler::Node nests, or the limit would be checked against the wrong shape.
// "a or b or c or not d" has four operands, so two levels of halving, plus two for "not d", makes
// 4.
int32_t SearchNestingDepth(const QNode& node) {
  switch (node.kind) {
    case QNode::kAnd:
    case QNode::kOr: {
      std::vector<const QNode*> operands;
      ChainOperands(node, &operands);
      int32_t deepest = 0;
      for (const QNode* operand : operands) deepest = std::max(deepest, SearchNestingDepth(*operand));
      // Counts the deepest operand as if it sat at the lowest level of the halving, so the result
      // may be too high by a level but not too low.
      return CeilLog2(operands.size()) + deepest;
    }
    case QNode::kNot: {
      const QNode* inner = &node;
      int nots = 0;
      for (; inner->kind == QNode::kNot; inner = inner->children[0].get()) ++nots;
      return nots % 2 + SearchNestingDepth(*inner);
    }
    case QNode::kScope:
      return 1 + SearchNestingDepth(*node.children[0]);
    default:
      return 1;
  }
}

// Placeholders are numbered from 1, so values[0] goes to index 1.
bool BindAll(StoreStatement* statement, const std::vector<SqlValue>& values) {
  for (size_t k = 0; k < values.size(); ++k) {
    const SqlValue& value = values[k];
    int index = static_cast<int>(k + 1);
    StoreResult result = value.kind == SqlValue::kText
                             ? statement->BindText(index, value.text.c_str(), static_cast<int32_t>(value.text.size()))
                         : value.kind == SqlValue::kReal ? statement->BindReal(index, value.real)
                                                         : statement->BindInt(index, value.integer);
    if (result != kStoreOk) return false;
  }
  return true;
}

bool RunSearch(Session* session, const ResolvedSearch& resolved, const QNode& root, std::vector<int64_t>* ids) {
  // Cleared first, so that a stop noted by an earlier search is not taken for this one's.
  NoteSearchInterrupted(false);
  // The temporary table must exist and be filled before the statement that reads it is prepared.
  if (!FillLayerHits(session, resolved)) return false;
  SqlText text;
  Compiler compiler(session->file->connection.get(), session->file->definition, resolved, &text);
  std::string where = compiler.Node(root, Context{{0, "t0"}});
  // Repeating groups are reached through EXISTS and not joined, so a record comes out once however
  // many of its entries match. The id settles equal positions.
  text.sql = "SELECT t0.id FROM g0 t0 WHERE " + where + " ORDER BY t0.pos, t0.id";
  return CollectIds(session->file->connection.get(), text, ids);
}

// Run it after RunSearch with the same resolved search: the terms compiled here read the temporary
// table filled there. On failure, groups already done keep their new sets, and QSearch clears
// them.
bool BuildGroupFilters(Session* session, const ResolvedSearch& resolved, const QNode& root) {
  std::map<int32_t, std::vector<const QNode*>> terms;
  CollectFilterTerms(resolved, root, false, &terms);
  const Definition& definition = session->file->definition;
  for (const auto& [group, nodes] : terms) {
    std::vector<int32_t> chain = GroupChain(definition, group);
    Context context{{0, "t0"}};
    std::string from = "g0 t0";
    // Starts at 1 because chain[0] is the root, already present as t0. The "f" aliases keep clear
    // of the "a" aliases the compiler hands out.
    for (size_t k = 1; k < chain.size(); ++k) {
      std::string alias = "f" + std::to_string(k);
      from += " JOIN " + GroupTable(chain[k]) + " " + alias + " ON " + alias + ".parent=" + context.back().second + ".id";
      context.emplace_back(chain[k], alias);
    }
    SqlText text;
    // A new compiler and SqlText for each group, so that its values start again at the first "?".
    Compiler compiler(session->file->connection.get(), definition, resolved, &text);
    std::string where;
    // Joined with OR even where the search said "and": an entry is kept when it meets at least one
    // term. The context already stands at the group, so the terms test this entry directly.
    for (const QNode* node : nodes) where += (where.empty() ? "" : " OR ") + compiler.Node(*node, context);
    text.sql = "SELECT " + context.back().second + ".id FROM " + from + " WHERE " + where;
    std::vector<int64_t> ids;
    if (!CollectIds(session->file->connection.get(), text, &ids)) return false;
    session->groupFilter[group] = std::set<int64_t>(ids.begin(), ids.end());
  }
  return true;
}
