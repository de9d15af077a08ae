// A database with a root level and one repeating group, four records and
// a status callback that records the codes it is given.
#pragma once

#include "search_test_support.h"

#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/query/q_language.h"

#include "core/locale/date_time.h"

#include <cstdio>
#include <functional>
#include <vector>


using Ids = std::vector<int32_t>;

// A query and the IDs it finds in the four records, in order.
struct SearchCase {
  std::string text;
  Ids ids;
};

// Root 0, ID 1, TITLE 2, PREP 3 (NAME 4, YIELD 5), MP 6 (Real), SPAN 7
// (Range), MADE 8 (Date), MOL 9 (Structure, left empty).
class QuerySearch : public DsTest {
 protected:
  static std::vector<int32_t>& Statuses() {
    static std::vector<int32_t> statuses;
    return statuses;
  }
  static int32_t Record(int32_t code, int32_t, int32_t) {
    Statuses().push_back(code);
    return 1;
  }

  void SetUp() override {
    DsTest::SetUp();
    std::string path = Path("search.db");
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    ASSERT_GE(h, 0);
    ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    ASSERT_EQ(WSCreateAddField(h, "TITLE", 1, 40, 0, -1), 2);
    ASSERT_EQ(WSCreateAddField(h, "PREP", 8, 0, 0, -1), 3);
    ASSERT_EQ(WSCreateAddField(h, "NAME", 1, 20, 3, -1), 4);
    ASSERT_EQ(WSCreateAddField(h, "YIELD", 3, 0, 3, -1), 5);
    ASSERT_EQ(WSCreateAddField(h, "MP", 4, 0, 0, -1), 6);
    ASSERT_EQ(WSCreateAddField(h, "SPAN", 5, 0, 0, -1), 7);
    ASSERT_EQ(WSCreateAddField(h, "MADE", 6, 0, 0, -1), 8);
    ASSERT_EQ(WSCreateAddField(h, "MOL", 9, 0, 0, -1), 9);
    BeforeCreateClose(h);
    ASSERT_EQ(WSCreateClose(h), 1);
    ASSERT_GE(DSOpen(path.c_str()), 0);
    ASSERT_EQ(DSChangeFieldName(2, nullptr, "ttl"), 1);
    Add(1, "Benzene", {{"a", 50}, {"b", 90}}, 5.5, 1, 3, 20200115);
    Add(2, "benzoic acid", {{"a", 85}}, 122, 5, 10, 20210301);
    Add(3, "x\" OR 1=1 --", {{"x\" OR 1=1 --", 10}}, -1, 0, 0, 0);
    Add(4, "100%_pure", {}, -1, 0, 0, 0);
    ASSERT_EQ(DSFindAll(), 1);
    Statuses().clear();
    DSSetStatusCallback(Record);
  }

  // The same database on another engine: a remote one is named here.
  virtual void BeforeCreateClose(int32_t) {}

  // Conditions of every type, logic and groups, on the four records.
  static std::vector<SearchCase> ConditionCases() {
    std::string made2020 = Text(QELDateString(20200115));
    std::string made2021 = Text(QELDateString(20210301));
    return {
        {"TITLE = \"BENZENE\"", {1}},
        {"TITLE like \"benz*\"", {1, 2}},
        {"TITLE like \"?enzene\"", {1}},
        {"TITLE like \"100%_*\"", {4}},
        {"TITLE like \"1%\"", {}},  // % and _ are no wildcards of ours
        {"TITLE like \"1__\"", {}},
        {"TITLE > \"b\" and TITLE < \"c\"", {1, 2}},
        {"TITLE between \"a\" \"c\"", {1, 2}},
        {"#ttl = benzene", {1}},
        {"MP < 100", {1}},
        {"MP between 100 200", {2}},
        {"MP between \"100 - 200\"", {2}},
        {"MP exists", {1, 2}},
        {"not MP exists", {3, 4}},
        {"not MP > 100", {1, 3, 4}},
        {"ID >= 3", {3, 4}},
        {"ID <> 2 and ID != 3", {1, 4}},
        {"ID = 2 or ID = 4 and TITLE exists", {2, 4}},
        {"(ID = 2 or ID = 4) and MP exists", {2}},
        {"PREP exists", {1, 2, 3}},
        {"not PREP exists", {4}},
        {"NAME = \"B\"", {1}},
        {"YIELD > 80", {1, 2}},
        {"ALL", {1, 2, 3, 4}},
        {"SPAN = 2", {1}},
        {"SPAN = \"4 - 6\"", {2}},
        {"SPAN between 2.5 6", {1, 2}},
        {"SPAN > 4", {2}},
        {"SPAN < 2", {1}},
        {"SPAN <> 2", {2}},
        {"MADE = " + made2020, {1}},
        {"MADE >= " + made2021, {2}},
        {"MADE between " + made2020 + " " + made2021, {1, 2}},
        // A scope holds its conditions in one entry of the group.
        {"PREP>NAME = \"a\" AND PREP>YIELD > 80", {1, 2}},
        {"PREP( PREP>NAME = \"a\" AND PREP>YIELD > 80 )", {2}},
        {"PREP (NAME = \"a\" AND YIELD < 60) and ID = 1", {1}},
        {"not PREP( NAME = \"a\" AND YIELD > 80 )", {1, 3, 4}},
        // Quoted values are values, whatever they hold.
        {"NAME = \"x\"\" OR 1=1 --\"", {3}},
        {"TITLE = \"x\"\" OR 1=1 --\"", {3}},
        {"TITLE = \"'; DROP TABLE g0; --\"", {}},
    };
  }

  // Long searches: a thousand conditions joined in every way the language
  // allows, and nesting at the deepest the layer runs.
  static std::vector<SearchCase> LongCases() {
    auto joined = [](int n, const std::string& op, const std::function<std::string(int)>& term) {
      std::string text;
      for (int k = 0; k < n; ++k) text += (k ? " " + op + " " : "") + term(k);
      return text;
    };
    std::string nested = "ID = 1";
    for (int k = 0; k < 22; ++k) nested = (k % 2 ? "ID = 1 and (" : "ID = 4 or (") + nested + ")";
    return {
        {joined(1000, "or", [](int k) { return "ID = " + std::to_string(k % 2 ? 3 : 1000 + k); }), {3}},
        {joined(1000, "OR", [](int k) { return "TITLE = \"t" + std::to_string(k) + "\""; }) + " or ID = 2", {2}},
        {joined(1000, "and", [](int k) { return k % 2 ? "ID >= 2" : "ID <= 3"; }), {2, 3}},
        {joined(500, "or", [](int k) { return "ID = " + std::to_string(k % 4 + 1) + " and MP exists"; }), {1, 2}},
        {"PREP( " + joined(1000, "or", [](int k) { return "NAME = \"" + std::string(k == 999 ? "b" : "n") + "\""; }) + " )",
         {1}},
        {joined(1000, "and", [](int) { return "not ID = 4"; }), {1, 2, 3}},
        {joined(100, "", [](int) { return "not"; }) + " ID = 2", {2}},
        {"(" + joined(1000, "or", [](int k) { return "ID = " + std::to_string(k + 4); }) + ") and not ID = 5", {4}},
        {nested, {1}},
    };
  }

  static void Add(int32_t id, const char* title, std::vector<std::pair<const char*, int32_t>> preps, double mp,
                  double lo, double hi, int32_t made) {
    ASSERT_EQ(DSSetCursorContext(0), 1);
    ASSERT_EQ(DSNewEntry(), 1);
    ASSERT_EQ(DSPutField(1, &id, sizeof id), 1);
    ASSERT_EQ(DSPutField(2, title, -1), 1);
    if (mp >= 0) {
      ASSERT_EQ(DSPutField(6, &mp, sizeof mp), 1);
    }
    if (hi > 0) {
      double span[2] = {lo, hi};
      ASSERT_EQ(DSPutField(7, span, sizeof span), 1);
    }
    if (made) {
      ASSERT_EQ(DSPutField(8, &made, sizeof made), 1);
    }
    for (auto [name, yield] : preps) {
      ASSERT_EQ(DSSetCursorContext(3), 1);
      ASSERT_EQ(DSNewEntry(), 1);
      ASSERT_EQ(DSPutField(4, name, -1), 1);
      ASSERT_EQ(DSPutField(5, &yield, sizeof yield), 1);
    }
    ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
    DSSetCursorContext(0);
  }

  // The ID values of the hit list, in order; the cursor back at the first.
  static std::vector<int32_t> HitIds() {
    std::vector<int32_t> ids = HitKeys();
    DSSetCursorIndex(1);
    return ids;
  }

  static std::vector<int32_t> Search(const std::string& text) {
    QParsed* parsed = QParse(text.c_str(), 0);
    if (!parsed) return {-1};
    int32_t ok = QSearch(parsed);
    QFree(parsed);
    if (!ok) {
      char message[300];
      QGetError(message, sizeof message);
      std::printf("%s: %s\n", text.c_str(), message);
      return {-2};
    }
    return HitIds();
  }

  // PREP NAMEs the current record shows.
  static std::vector<std::string> PrepNames() {
    std::vector<std::string> names;
    DSSetCursorContext(3);
    int32_t total = DSGetCursorTot(1);
    for (int32_t i = 1; i <= total; ++i) {
      DSSetCursorContext(3);
      DSSetCursorIndex(i);
      names.push_back(Text(DSGetFormattedField(4, nullptr, 0)));
    }
    DSSetCursorContext(0);
    return names;
  }
};

