// Resolving a search tree against a database's fields: paths to field ids
// (a ">" path from the root, a unique bare name, or "*"/"#" and an external
// name), operators checked against the field's type and values converted
// to what the column holds.
#include "vokalib/query/value_parse.h"
#include "vokalib/search/query_structures.h"
#include "vokalib/search/search_internal.h"

#include <cstring>
#include <strings.h>

namespace {

// Returns false so that a caller can record the error and give up in one return statement.
bool Fail(int32_t code, const std::string& text) {
  SetQError(code, text);
  return false;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// Looks at direct children of parent only, and the first match in definition order wins. The root,
// id 0, is never returned, and -1 means no such child.
int32_t ChildNamed(const Definition& definition, int32_t parent, const std::string& name) {
  for (const FieldDef& field : definition.fields)
    if (field.id != 0 && field.parent == parent && NamesEqualIgnoringCase(field.name, name)) return field.id;
  return -1;
}

bool ResolvePath(const Definition& definition, const std::string& path, int32_t* field);

// "*fmla_NAME": the formula of the structure field NAME.
bool ResolveFormulaPath(const Definition& definition, const std::string& path, int32_t* field) {
  // The six characters of "*fmla_" are cut off first, since ResolvePath would otherwise take the
  // leading star as the mark of an external name. What remains may be any form of path ResolvePath
  // knows, an external name included.
  if (!ResolvePath(definition, path.substr(6), field)) return false;
  int32_t type = definition.Find(*field)->type;
  if (!IsStructureFieldType(type) && type != 11)
    return Fail(kQErrOperator, path.substr(6) + " holds no structures, so it has no formula.");
  return true;
}

// Walks down from the root, one name per step: "A>B" looks for A under field 0, then for B under
// A. *field is written only on success, and the id then belongs to a field of the definition, so
// callers use Find on it without a null check.
bool ResolvePath(const Definition& definition, const std::string& path, int32_t* field) {
  if (path[0] == '*' || path[0] == '#') {
    std::string name = path.substr(1);
    for (const FieldDef& def : definition.fields)
      if (def.id != 0 && !def.externalName.empty() && NamesEqualIgnoringCase(def.externalName, name)) {
        *field = def.id;
        return true;
      }
    return Fail(kQErrUnknownField, "No field has the external name " + name + ".");
  }
  int32_t at = 0;
  size_t start = 0;
  bool single = path.find('>') == std::string::npos;
  for (;;) {
    size_t cut = path.find('>', start);
    std::string part = path.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
    int32_t next = ChildNamed(definition, at, part);
    // A direct child of the root is found before this search, so it wins over deeper fields of the
    // same name without being called ambiguous. Paths with ">" never come here: each of their
    // steps must be a child of the one before.
    if (next < 0 && single) {
      // A bare name that is unique anywhere in the tree.
      int32_t found = -1;
      for (const FieldDef& def : definition.fields) {
        if (def.id == 0 || !NamesEqualIgnoringCase(def.name, part)) continue;
        // The scan goes on after the first hit, since only a full pass shows that the name is
        // unique.
        if (found >= 0) return Fail(kQErrAmbiguous, "The name " + part + " belongs to more than one field.");
        found = def.id;
      }
      next = found;
    }
    if (next < 0) return Fail(kQErrUnknownField, "There is no field " + path + ".");
    at = next;
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  *field = at;
  return true;
}

// These types keep the value as written in ConvertValue, and they are the only ones that like
// accepts.
bool IsTextType(int32_t type) { return type == 1 || type == 2 || type == 11; }

// Turns one written value into the kind its column is compared with. Text fields take any text.
// For the others the type picks the parser, and a value no parser accepts ends in the error at the
// bottom.
bool ConvertValue(const FieldDef& def, const QValueText& value, SqlValue* out) {
  if (IsTextType(def.type)) {
    out->kind = SqlValue::kText;
    out->text = value.text;
    return true;
  }
  int32_t whole = 0;
  // Type 3 tries a whole number first and falls through to the real parser when that fails, so a
  // fraction can still be compared with an integer field.
  if (def.type == 3 && ParseIntegerValue(value.text, &whole)) {
    out->kind = SqlValue::kInteger;
    out->integer = whole;
    return true;
  }
  if ((def.type == 3 || def.type == 4 || def.type == 5) && ParseRealValue(value.text, &out->real)) {
    out->kind = SqlValue::kReal;
    return true;
  }
  // A date travels as the integer the date parser gives, not as text.
  if (def.type == 6 && ParseDateValue(value.text, &whole)) {
    out->kind = SqlValue::kInteger;
    out->integer = whole;
    return true;
  }
  return Fail(kQErrBadValue, "\"" + value.text + "\" is no value for the field " + def.name + ".");
}

// Checks one condition and appends it to out only when all of it is valid. The cases run from
// special to general: formula, group, structure, exists, then plain values. Each returns by
// itself, so later code can rely on the earlier kinds being gone.
bool ResolveCondition(const Definition& definition, const QNode& node, ResolvedSearch* out) {
  ResolvedCondition condition;
  // Only the address is kept, and ConditionOf looks conditions up by it, so the query tree must
  // outlive the resolved search and must not be copied in between.
  condition.node = &node;
  int32_t op = node.op;
  // Has to come before the general ResolvePath call, which would search for an external name
  // beginning with "fmla_".
  if (StartsWithNoCase(node.path, "*fmla_")) {
    if (!ResolveFormulaPath(definition, node.path, &condition.field)) return false;
    if (op == kOpLike || op == kOpSss || op == kOpRss || op == kOpBetween)
      return Fail(kQErrOperator, "A formula is compared with =, >= and the other comparisons.");
    condition.type = definition.Find(condition.field)->type;
    condition.group = definition.GroupOf(condition.field);
    condition.chemistry = true;
    condition.formula = true;
    // exists needs no formula, so formulaQuery then stays as default constructed.
    if (op != kOpExists) {
      std::string error;
      if (node.values.size() != 1) return Fail(kQErrSyntax, "A formula condition takes one formula.");
      if (!ParseFormulaQuery(node.values[0].text, &condition.formulaQuery, &error)) return Fail(kQErrBadValue, error);
    }
    out->conditions.push_back(condition);
    return true;
  }
  if (!ResolvePath(definition, node.path, &condition.field)) return false;
  const FieldDef* def = definition.Find(condition.field);
  condition.type = def->type;
  if (def->type == 8) {
    if (op != kOpExists) return Fail(kQErrOperator, def->name + " is a group: only exists applies to it.");
    // A group's existence is a matter for the group around it, so the condition is filed under the
    // parent's group and not its own.
    condition.group = definition.GroupOf(def->parent);
    out->conditions.push_back(condition);
    return true;
  }
  condition.group = definition.GroupOf(def->id);
  bool structure = IsStructureFieldType(def->type);
  // = on a structure field is a structure search like sss and rss, so it takes a query structure
  // and not a converted value.
  if (op == kOpSss || op == kOpRss || (structure && op == kOpEqual)) {
    if (!structure) return Fail(kQErrOperator, def->name + " holds no structures.");
    if (node.values.empty() || node.values[0].text.empty()) return Fail(kQErrStructure, "A structure name is missing.");
    // A second value (a form box's text beside its structure) is accepted
    // and left alone: the structure decides.
    if (!ResolveQueryStructure(node.values[0].text, node.values[0].quoted, &condition.structure))
      return Fail(kQErrStructure, "There is no query structure " + node.values[0].text + ".");
    condition.chemistry = true;
    out->conditions.push_back(condition);
    return true;
  }
  // Returns before the checks on the number of values, because exists has none to check.
  if (op == kOpExists) {
    out->conditions.push_back(condition);
    return true;
  }
  // sss, rss, = and exists have returned by now, so any operator still left on a structure field
  // is wrong.
  if (structure) return Fail(kQErrOperator, "A structure field is searched with sss, rss, = or exists.");
  if (op == kOpLike && !IsTextType(def->type)) return Fail(kQErrOperator, "like applies to text fields only.");
  std::vector<QValueText> values = node.values;
  if (op == kOpBetween && values.size() == 1) {
    // Both ends in one quoted text: "lo hi" (numbers also "lo - hi").
    std::string text = values[0].text;
    if (def->type == 3 || def->type == 4 || def->type == 5) {
      double lo = 0, hi = 0;
      if (!ParseRangeValue(text, &lo, &hi)) return Fail(kQErrBadValue, "between needs two numbers.");
      // Both ends go into values as reals, an integer field's too, and are repeated in range for
      // fields compared by interval.
      for (double end : {lo, hi}) {
        SqlValue value;
        value.kind = SqlValue::kReal;
        value.real = end;
        condition.values.push_back(value);
      }
      condition.range[0] = lo;
      condition.range[1] = hi;
      out->conditions.push_back(condition);
      return true;
    }
    // a is the start of the first word, cut the blank after it and b the start of the rest. For
    // "lo hi" they are 0, 2 and 3. Each step passes npos on, so an empty text or a single word
    // ends with b at npos. Everything from b onward is the second value, further blanks included.
    size_t a = text.find_first_not_of(" \t");
    size_t cut = a == std::string::npos ? std::string::npos : text.find_first_of(" \t", a);
    size_t b = cut == std::string::npos ? std::string::npos : text.find_first_not_of(" \t", cut);
    if (b == std::string::npos) return Fail(kQErrBadValue, "between needs two values.");
    values = {QValueText{text.substr(a, cut - a), true}, QValueText{text.substr(b), true}};
  }
  if (op != kOpBetween && values.size() != 1) return Fail(kQErrSyntax, "A second value only follows a structure.");
  // A type 5 field is compared by interval, so even a single value is read as a range and values
  // stays empty.
  if (def->type == 5 && op != kOpBetween) {
    if (!ParseRangeValue(values[0].text, &condition.range[0], &condition.range[1]))
      return Fail(kQErrBadValue, "\"" + values[0].text + "\" is no value for the field " + def->name + ".");
  }
  for (const QValueText& value : values) {
    if (def->type == 5 && op != kOpBetween) break;  // compared by its interval only
    SqlValue converted;
    if (!ConvertValue(*def, value, &converted)) return false;
    condition.values.push_back(converted);
  }
  // Two separate values of between give the outer ends here. Reading .real is right because
  // ConvertValue yields only reals for type 5.
  if (def->type == 5 && op == kOpBetween) {
    condition.range[0] = condition.values[0].real;
    condition.range[1] = condition.values[1].real;
  }
  out->conditions.push_back(condition);
  return true;
}

// Walks the tree from the top and stops at the first failure, so out may then hold the conditions
// and scopes before it. Conditions land in the order they are written.
bool Resolve(const Definition& definition, const QNode& node, ResolvedSearch* out, int depth) {
  // Bounds the nesting. A child and under an and keeps its parent's depth, but an or inside an
  // and, a not or a scope adds one.
  if (depth > 400) return Fail(kQErrTooDeep, "The query is nested too deeply.");
  switch (node.kind) {
    case QNode::kAll:
      return true;
    case QNode::kCondition:
      return ResolveCondition(definition, node, out);
    case QNode::kScope: {
      int32_t field = -1;
      if (!ResolvePath(definition, node.path, &field)) return false;
      if (definition.Find(field)->type != 8)
        return Fail(kQErrOperator, node.path + " is no group; parentheses after a name need a group.");
      // The scope is recorded before its content is resolved, so an outer scope stands before the
      // ones inside it.
      out->scopes.push_back(ResolvedScope{&node, field});
      return Resolve(definition, *node.children[0], out, depth + 1);
    }
    case QNode::kAnd:
    case QNode::kOr:
    case QNode::kNot:
      // A run of one operator (a long list of conditions) is one level.
      for (const auto& child : node.children)
        if (!Resolve(definition, *child, out, child->kind == node.kind && node.kind != QNode::kNot ? depth : depth + 1))
          return false;
      return true;
    default:
      return Fail(kQErrSyntax, "An expression is no search.");
  }
}

}  // namespace

// Matches by address, so node must come from the very tree that was resolved; null means it has no
// condition. The pointer leads into the vector and is lost once conditions grows.
const ResolvedCondition* ResolvedSearch::ConditionOf(const QNode* node) const {
  for (const ResolvedCondition& condition : conditions)
    if (condition.node == node) return &condition;
  return nullptr;
}

// Works as ConditionOf does, for scope nodes: null for any other node, and valid only while scopes
// stays unchanged.
const ResolvedScope* ResolvedSearch::ScopeOf(const QNode* node) const {
  for (const ResolvedScope& scope : scopes)
    if (scope.node == node) return &scope;
  return nullptr;
}

// The old error is cleared first, so an error found after a false return belongs to this call. out
// is appended to and not emptied, so it should come in fresh.
bool ResolveSearch(const Definition& definition, const QNode& root, ResolvedSearch* out) {
  ClearQError();
  return Resolve(definition, root, out, 0);
}
