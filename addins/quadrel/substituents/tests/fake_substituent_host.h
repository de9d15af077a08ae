// An in-memory host for the substituent database's tests: databases with
// top-level fields and records, queries of the form `field = "text"` or
// `field = 12` (a doubled quote inside quotes is one quote; anything else
// is a malformed query), a current record per database, and scripted
// answers for the PL routines, questions and file boxes.
#pragma once

#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/substituents/substituent_host.h"

#include <strings.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quadrel_test {

// The type numbers are those StoreSubstituentValue switches on, so a test picks the conversion by
// the field's type.
struct MemField {
  std::string name;
  int32_t type = 1;
  int32_t width = 30;
};

// A record maps field numbers to text, and a missing number means the field holds no data. The
// current record is reached in two steps: with hits {3} and current 1 it is records[3].
struct MemDb {
  std::string path;
  bool local = true;
  std::vector<MemField> fields;  // field n is fields[n - 1]
  int32_t keyField = -1;
  std::vector<std::map<int32_t, std::string>> records;
  std::vector<size_t> hits;  // record positions of the current list
  int32_t current = 0;       // 1-based in hits, 0 none
  bool open = false;
};

// Searches fill a database's hit list and leave no record current; SetCursorIndex then picks one,
// and the field calls work on it. A database must be opened through OpenDb first, because Db()
// answers null for a closed one.
class FakeSubstituentHost : public quadrel::CSubstituentHost {
 public:
  std::map<int32_t, MemDb> dbs;  // by id
  std::vector<std::string> files;
  // Query texts in the order they were run, malformed ones included; structure searches appear as
  // "mol:" with the structure text.
  std::vector<std::string> queries;
  int32_t home = 1;
  int32_t opens = 0;
  std::function<bool(const char*, std::string*)> routine;
  bool answerSave = false;
  std::vector<std::string> saveTargets;  // given by the save box in turn
  std::function<void()> onSaveBox;
  std::vector<std::pair<int32_t, std::string>> copyFailures;

  // A database with the fields (type 8 parents allowed) and the key.
  MemDb& AddDb(int32_t id, const std::string& path, std::vector<MemField> fields, const std::string& key) {
    MemDb& d = dbs[id];
    d.path = path;
    d.fields = std::move(fields);
    // The fields must be in place before the key is looked up. A key name that matches none gives
    // -1.
    d.keyField = FieldOf(d, key);
    files.push_back(path);
    return d;
  }
  // The usual substituent database: Substituent, Footnote, Abbreviation, Name.
  MemDb& AddSubstituentDb(int32_t id, const std::string& path) {
    return AddDb(id, path, {{"Substituent", 9}, {"Footnote", 1}, {"Abbreviation", 1}, {"Name", 1}}, "Abbreviation");
  }
  // Appends at the end, so positions already in hits stay valid. The new record is neither in the
  // list nor current until a search finds it.
  static void AddRecord(MemDb& d, std::map<std::string, std::string> values) {
    std::map<int32_t, std::string> r;
    for (auto& [name, text] : values) r[FieldOf(d, name)] = text;
    d.records.push_back(r);
  }
  // Field numbers start at 1 and case is ignored, so "abbreviation" in a query finds the field
  // "Abbreviation".
  static int32_t FieldOf(const MemDb& d, const std::string& name) {
    for (size_t i = 0; i < d.fields.size(); ++i)
      if (strcasecmp(d.fields[i].name.c_str(), name.c_str()) == 0) return static_cast<int32_t>(i + 1);
    return -1;
  }
  std::string Value(int32_t db, const std::string& field, size_t record) {
    MemDb& d = dbs[db];
    auto it = d.records[record].find(FieldOf(d, field));
    return it == d.records[record].end() ? std::string("<none>") : it->second;
  }

  bool FileExists(const std::string& path) override {
    for (const std::string& f : files)
      if (f == path) return true;
    return false;
  }
  // Looks only at the paths of the databases, not at files. Each successful call is counted, also
  // for a database already open.
  int32_t OpenDb(const std::string& path) override {
    for (auto& [id, d] : dbs)
      if (d.path == path) {
        ++opens;
        d.open = true;
        return id;
      }
    return 0;
  }
  // Records stay, so a test can still inspect them after the code under test has closed the
  // database.
  void CloseDb(int32_t db) override { dbs[db].open = false; }
  bool ViewNameOf(const std::string&, std::string*) override { return false; }
  bool IsDbLocal(int32_t db) override { return Db(db) && Db(db)->local; }
  int32_t HomeDb() override { return home; }
  bool SwitchToDb(int32_t) override { return true; }

  int32_t FieldFromPathName(int32_t db, const std::string& path) override {
    return Db(db) ? FieldOf(*Db(db), path) : -1;
  }
  int32_t FieldType(int32_t db, int32_t f) override { return Field(db, f) ? Field(db, f)->type : -1; }
  int32_t FieldLevel(int32_t db, int32_t f) override { return Field(db, f) ? 1 : -1; }
  int32_t FieldSibling(int32_t db, int32_t f) override {
    // Fields form one flat level, and the last one has no sibling.
    return Db(db) && f >= 1 && f < static_cast<int32_t>(Db(db)->fields.size()) ? f + 1 : -1;
  }
  std::string FieldName(int32_t db, int32_t f) override { return Field(db, f) ? Field(db, f)->name : ""; }
  std::string FieldPathName(int32_t db, int32_t f) override { return FieldName(db, f); }
  int32_t FieldWidth(int32_t db, int32_t f) override { return Field(db, f) ? Field(db, f)->width : 0; }
  int32_t KeyField(int32_t db) override { return Db(db) ? Db(db)->keyField : -1; }

  // Answers whether the query could be run, not whether it found anything: no match is true with
  // an empty list.
  bool ExecuteQuery(int32_t db, const std::string& query) override {
    queries.push_back(query);
    MemDb* d = Db(db);
    if (!d) return false;
    size_t eq = query.find(" = ");
    if (eq == std::string::npos) return false;
    // A derived field such as *fmla_Substituent is looked up like any other, so a hydrogen is
    // found only in a database that was given a field of that name.
    int32_t field = FieldOf(*d, query.substr(0, eq));
    std::string rest = query.substr(eq + 3), value;
    if (!rest.empty() && rest[0] == '"') {
      // Stops at the closing quote. For "A""B" in its quotes, i passes A at 1, takes the pair at 2
      // and 3 as one quote, passes B at 4 and stops at 5, the last position; the value is A"B.
      size_t i = 1;
      for (; i < rest.size(); ++i) {
        if (rest[i] != '"') {
          value += rest[i];
        } else if (i + 1 < rest.size() && rest[i + 1] == '"') {
          value += '"';
          ++i;
        } else {
          break;
        }
      }
      if (i != rest.size() - 1) return false;  // unclosed, or more after the value
    } else {
      value = rest;
    }
    // Reached only by a well-formed query, so a malformed one leaves the previous list and current
    // record alone.
    d->hits.clear();
    for (size_t r = 0; r < d->records.size(); ++r) {
      auto it = d->records[r].find(field);
      // Case is ignored, so a record with "ab1" makes the candidate "AB1" count as taken.
      if (it != d->records[r].end() && strcasecmp(it->second.c_str(), value.c_str()) == 0) d->hits.push_back(r);
    }
    d->current = 0;
    return true;
  }
  bool ExecuteIDQuery(int32_t, const std::string&) override { return false; }
  bool SetCursorContext(int32_t db, int32_t) override { return Db(db) != nullptr; }
  bool SetCursorIndex(int32_t db, int32_t index) override {
    MemDb* d = Db(db);
    if (!d || index < 1 || index > static_cast<int32_t>(d->hits.size())) return false;
    d->current = index;
    return true;
  }
  // A field without data answers false and leaves the text alone, while a stored empty text
  // answers true.
  bool GetFieldText(int32_t db, int32_t f, std::string* text) override {
    std::map<int32_t, std::string>* r = Current(db);
    if (!r || r->count(f) == 0) return false;
    *text = (*r)[f];
    return true;
  }
  bool SetFieldText(int32_t db, int32_t f, const std::string& text) override {
    std::map<int32_t, std::string>* r = Current(db);
    if (!r || !Field(db, f)) return false;
    (*r)[f] = text;
    return true;
  }
  bool DeleteFieldData(int32_t db, int32_t f) override {
    std::map<int32_t, std::string>* r = Current(db);
    return r && r->erase(f) == 1;
  }
  bool BeginDbUpdate(int32_t db) override { return Db(db) != nullptr; }
  bool EndDbUpdate(int32_t db) override { return Db(db) != nullptr; }
  // Erasing moves the later records down by one, which would make stored positions wrong, so the
  // whole list is dropped.
  bool DeleteRecord(int32_t db) override {
    MemDb* d = Db(db);
    if (!Current(db)) return false;
    d->records.erase(d->records.begin() + static_cast<long>(d->hits[static_cast<size_t>(d->current - 1)]));
    d->hits.clear();
    d->current = 0;
    return true;
  }
  int32_t NewRecordWithIndex(int32_t db) override {
    MemDb* d = Db(db);
    if (!d || !d->local) return 0;
    d->records.emplace_back();
    // The list becomes just the new record and it is current, so the writes that follow go into
    // it. With three records before, hits is {3} and the answer is 4.
    d->hits.assign(1, d->records.size() - 1);
    d->current = 1;
    return static_cast<int32_t>(d->records.size());
  }
  // Sketches are names of structures: sketch id -> structure text. The
  // structure field holds that text; a search finds the same text.
  std::map<int32_t, std::string> sketches;
  // Raised before use, so the first new sketch is 501.
  int32_t nextSketch = 500;
  int32_t failRegistration = 0;  // 1: no new sketch
  int32_t NewSketch(const std::string& structure) {
    sketches[++nextSketch] = structure;
    return nextSketch;
  }
  bool ExecuteMolSearch(int32_t db, int32_t sketch, int32_t field, int32_t type) override {
    MemDb* d = Db(db);
    // An unknown sketch or another search type fails before the list is touched or the search is
    // noted.
    if (!d || type != 10 || sketches.count(sketch) == 0) return false;
    queries.push_back("mol:" + sketches[sketch]);
    d->hits.clear();
    // The same substituent whatever label its attachment atom carries.
    auto plain = [](std::string s) {
      // Each replacement shortens the text, so the loop ends. CC[X1] and CC[X] both become CC[X]
      // and match.
      for (size_t at; (at = s.find("X1")) != std::string::npos;) s.replace(at, 2, "X");
      return s;
    };
    for (size_t r = 0; r < d->records.size(); ++r) {
      auto it = d->records[r].find(field);
      if (it != d->records[r].end() && plain(it->second) == plain(sketches[sketch])) d->hits.push_back(r);
    }
    d->current = 0;
    return true;
  }
  bool SetFieldSketch(int32_t db, int32_t field, int32_t sketch) override {
    std::map<int32_t, std::string>* r = Current(db);
    if (!r || sketches.count(sketch) == 0) return false;
    (*r)[field] = sketches[sketch];
    // The host derives the formula field of a structure.
    int32_t fmla = FieldOf(*Db(db), "*fmla_" + Db(db)->fields[static_cast<size_t>(field - 1)].name);
    // Lets a registered hydrogen be found again by the formula query of FindSubstituent, provided
    // the database has the formula field.
    if (fmla > 0 && sketches[sketch] == "[X]H") (*r)[fmla] = "X1H1";
    return true;
  }
  // A picture is a new sketch of the field's text.
  bool GetFieldSketch(int32_t db, int32_t field, int32_t* sketch) override {
    std::map<int32_t, std::string>* r = Current(db);
    if (!r || r->count(field) == 0 || (*r)[field].empty()) return false;
    *sketch = NewSketch((*r)[field]);
    return true;
  }
  // A hydrogen gives a new sketch id, while other substituents get their own sketch back with its
  // text changed in place. Register must delete the first kind and leave the second.
  int32_t RegistrationSketch(int32_t sketch, bool hydrogen) override {
    if (failRegistration) return 0;
    if (hydrogen) return NewSketch("[X]H");
    std::string& s = sketches[sketch];
    // The X labels of attachment atoms go.
    for (size_t at; (at = s.find("X1")) != std::string::npos;) s.replace(at, 2, "X");
    return sketch;
  }
  // Only notes the id and keeps the structure text, so a sketch deleted twice shows up as two
  // entries.
  void DeleteSketch(int32_t sketch) override { deletedSketches.push_back(sketch); }
  std::vector<int32_t> deletedSketches;

  bool SetFieldInteger(int32_t db, int32_t f, int32_t v) override {
    // The prefix shows which setter stored the value: 12 becomes "int:12". A field of another type
    // refuses it.
    return Field(db, f) && Field(db, f)->type == 3 && SetFieldText(db, f, "int:" + std::to_string(v));
  }
  bool SetFieldReal(int32_t db, int32_t f, double v) override {
    // std::to_string writes six decimals, so 1.5 is stored as "real:1.500000".
    return Field(db, f) && Field(db, f)->type == 4 && SetFieldText(db, f, "real:" + std::to_string(v));
  }
  bool SetFieldRange(int32_t db, int32_t f, double low, double high) override {
    return Field(db, f) && Field(db, f)->type == 5 &&
           SetFieldText(db, f, "range:" + std::to_string(low) + ":" + std::to_string(high));
  }
  // Marks are not kept, and WriteSDFile copies each field that holds data.
  bool SetFieldMark(int32_t db, int32_t, bool) override { return Db(db) != nullptr; }
  // The SD copy: the current record of a database goes to the file (by
  // field name), and another database adds it as a new record.
  std::map<std::string, std::map<std::string, std::string>> sdFiles;
  bool failSD = false;
  bool WriteSDFile(int32_t db, const std::string& path) override {
    std::map<int32_t, std::string>* r = Current(db);
    if (failSD || !r) return false;
    // The copy lives in this map under its path and nothing reaches the disk, so removing the
    // temporary file does not affect it.
    auto& out = sdFiles[path];
    for (auto& [f, text] : *r) out[Db(db)->fields[static_cast<size_t>(f - 1)].name] = text;
    return true;
  }
  bool ReadSDFile(int32_t db, const std::string& path) override {
    MemDb* d = Db(db);
    if (!d || sdFiles.count(path) == 0) return false;
    // Values travel by field name, so the two databases may number their fields differently. The
    // copy is not made current, which is why the caller has to find it again.
    AddRecord(*d, sdFiles[path]);
    return true;
  }

  bool CallPLRoutine(const char* name, std::string* argument) override {
    return routine ? routine(name, argument) : false;
  }
  bool OpenFileBox(const std::string&, std::string*) override { return false; }
  bool AskSaveTemporary() override { return answerSave; }
  bool SaveFileBox(std::string* path) override {
    // Runs before the target is taken, so a test can change files or the list of targets while the
    // box is up. An empty list stands for a cancelled box.
    if (onSaveBox) onSaveBox();
    if (saveTargets.empty()) return false;
    *path = saveTargets.front();
    saveTargets.erase(saveTargets.begin());
    return true;
  }
  void ReportCopyFailure(int32_t id, const std::string& path) override { copyFailures.emplace_back(id, path); }

 private:
  MemDb* Db(int32_t db) {
    // Uses find, because dbs[db] would create an entry for an unknown id.
    auto it = dbs.find(db);
    return it != dbs.end() && it->second.open ? &it->second : nullptr;
  }
  MemField* Field(int32_t db, int32_t f) {
    MemDb* d = Db(db);
    return d && f >= 1 && f <= static_cast<int32_t>(d->fields.size()) ? &d->fields[static_cast<size_t>(f - 1)]
                                                                       : nullptr;
  }
  std::map<int32_t, std::string>* Current(int32_t db) {
    MemDb* d = Db(db);
    if (!d || d->current < 1) return nullptr;
    // The position in the hit list counts from 1 and the stored record position from 0. Field
    // writes change the record itself through this pointer.
    return &d->records[d->hits[static_cast<size_t>(d->current - 1)]];
  }
};

}  // namespace quadrel_test
