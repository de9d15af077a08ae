// The box's term of a query, joined to the terms of the boxes linked to it.
// Structure query values are handed to the core under temporary names
// ("mol<n>") that the text refers to; n keeps chained boxes apart.
#include "controls/qelbox/box_control.h"

#include "controls/common/link_calls.h"

#include <cstdio>
#include <strings.h>

namespace {

// A value between double quotes, each quote in it doubled, so that the
// value can never end the quoted text and become query syntax.
std::string Quoted(const std::string& value) {
  std::string out = "\"";
  for (char c : value) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// A value the query text takes without quotes (numbers, ranges). Anything
// that is not one plain word (a blank, a parenthesis or a quote in it)
// would be read as query syntax, so it is quoted instead.
std::string Bare(const std::string& value) {
  if (!value.empty() && value.find_first_of(" \t\r\n()\"") == std::string::npos) return value;
  return Quoted(value);
}

// The text of a value; false when it has none (absent, or not convertible).
bool TextOfValue(const VARIANT& v, std::string* out) {
  out->clear();
  if (v.vt == VT_EMPTY || v.vt == VT_NULL || v.vt == VT_ERROR) return false;
  VARIANT text;
  VariantInit(&text);
  if (FAILED(VariantChangeType(&text, &v, 0, VT_BSTR))) return false;
  *out = CVOKADispatch::ToNarrowText(text.bstrVal);
  VariantClear(&text);
  return true;
}

}  // namespace

bool CVOKACtrl::BuildQueryTerm(int32_t n) {
  state_.queryText.clear();
  if (!EnsureDatabase()) return false;
  const std::string& op = state_.queryOperator;
  size_t blank = op.find(' ');
  std::string head = blank == std::string::npos ? op : op.substr(0, blank);
  std::string tail = blank == std::string::npos ? std::string() : op.substr(blank);
  const bool exists = strcasecmp(head.c_str(), "exists") == 0;
  const bool between = strcasecmp(head.c_str(), "between") == 0;

  VARIANT second;
  query_.GetSecondValue(&second);
  std::string secondText;
  const bool hasSecond = TextOfValue(second, &secondText);
  VariantClear(&second);

  std::string p = state_.fieldName + " " + head + " ";
  if (CValueHolder::IsStructureType(state_.fieldType)) {
    const int32_t sketch = query_.GetSketch();
    if (exists) {
      state_.queryText = p + " ";
    } else if (sketch != 0) {
      char name[32];
      snprintf(name, sizeof name, "mol%ld", static_cast<long>(n));
      client_->SaveTmpQueryStructure(sketch, name);
      std::string v = hasSecond ? "  " + Quoted(secondText) : std::string();
      state_.queryText = p + name + tail + v + " ";
    }
  } else {
    VARIANT first;
    query_.GetValue(&first);
    std::string firstText;
    // An empty value converts to the empty text.
    const bool hasFirst = first.vt == VT_EMPTY ? false : TextOfValue(first, &firstText);
    VariantClear(&first);
    if (exists) {
      state_.queryText = p + " ";
    } else if (hasFirst) {
      const int32_t t = state_.fieldType;
      p += (t == 1 || t == 2 || t == 11) ? " " + Quoted(firstText) : Bare(firstText);
      std::string v;
      if (hasSecond) v = " " + ((t == 5 || between) ? Bare(secondText) : Quoted(secondText));
      state_.queryText = p + v + tail;
    }
  }
  client_->PopDb();
  return !state_.queryText.empty();
}

std::string CVOKACtrl::BuildQueryText(int32_t n, int32_t* context) {
  BuildQueryTerm(n);
  ResolveLinks();
  std::string& text = state_.queryText;
  int32_t linkContext = 0;
  std::string answer;
  if (sameLink_ != nullptr && ::LinkGetDisplayString(sameLink_, state_.dbId, n + 100, &linkContext, &answer) &&
      !answer.empty())
    text += (text.empty() ? "" : " and ") + answer;
  if (nextLink_ != nullptr && ::LinkGetDisplayString(nextLink_, state_.dbId, n + 200, &linkContext, &answer) &&
      !answer.empty())
    text += (text.empty() ? "" : " or ") + ("(" + answer + ")");
  if (parentLink_ != nullptr && ::LinkGetDisplayString(parentLink_, state_.dbId, n + 300, &linkContext, &answer) &&
      !answer.empty()) {
    std::string path;
    if (client_ != nullptr && client_->PushDb(state_.dbId)) {
      path = client_->GetShortFieldPathName(linkContext);
      client_->PopDb();
    }
    text += (text.empty() ? "" : " and ") + path + "(" + answer + ")";
  }
  if (context != nullptr) *context = state_.cursorContext;
  return text;
}

// A call that comes back to a box while it passes one on came round a ring
// of links; it adds nothing.
std::string CVOKACtrl::LinkGetDisplayString(int32_t dbId, int32_t n, int32_t* context) {
  if (passing_) return std::string();
  if (dbId > 0) state_.dbId = dbId;
  passing_ = true;
  std::string text = BuildQueryText(n, context);
  passing_ = false;
  return text;
}
