// A scripted host for the add-in's tests: databases with a field
// hierarchy, records with values, a database stack, user data and a log
// of every call. Numbers it does not serve leave the record alone, as a
// host without them does.
#pragma once

#include "addins/quadrel/quadrel_app.h"
#include "platform/files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quadrel_test {

// Tests fill a FakeHost with databases, records and a stack, then call the add-in through
// CallAddin, which hands it FakeHost::Callback. Each host call comes back through Current() to
// Serve, which logs the number, offers it to the extra hook, and then tries the numbers that need
// no database, those that choose one, and those that read the active one. Answers are written
// through the pointers in the call record, and an unanswered call leaves the caller's presets
// standing. Field reads depend on the top of the stack and on cursorIndex, which the calls
// themselves move.
struct FakeField {
  std::string name;
  int32_t type = 1;
  int32_t width = 10;
  int32_t parent = -1;
  int32_t sibling = -1;
  int32_t child = -1;
};

struct FakeUserData {
  int32_t type = 0;
  std::string name;
  std::string data;
  std::string description;
};

struct FakeDatabase {
  std::string name;
  std::map<int32_t, FakeField> fields;
  // Paths the host gives for fields (default: names joined by '>').
  std::map<int32_t, std::string> pathOverride;
  // Records: per record, field -> text value.
  std::vector<std::map<int32_t, std::string>> records;
  std::vector<FakeUserData> userData;
  // When false, 9002 answers false and leaves the stack as it was, which lets a test play a
  // database that cannot be opened.
  bool pushable = true;
};

// The constructor registers the object as the current host and the destructor clears that, so keep
// one host alive at a time and let it outlive every call made through Callback.
class FakeHost {
 public:
  FakeHost() { Current() = this; }
  ~FakeHost() { Current() = nullptr; }

  std::map<int32_t, FakeDatabase> databases;  // id -> database
  std::vector<int32_t> stack;                 // active database last
  std::vector<int32_t> calls;                 // numbers in order
  bool servesDatabase = true;
  bool servesFieldInfo = true;  // 9006, which not every host has
  int32_t cursorContext = 0;
  // Counts from 1: record 1 is records[0].
  int32_t cursorIndex = 1;
  // Compared with cursorIndex, not with the number of calls: with 3, records 1 and 2 answer false
  // and record 3 onward true. Zero or less never interrupts.
  int32_t interruptAtRecord = -1;  // 43 answers true from this record on
  int32_t interruptCalls = 0;
  // Runs before the built-in numbers, so returning true also overrides one of them; returning
  // false passes the call on.
  std::function<bool(XILArgs*, int32_t)> extra;  // serves further numbers
  // A deque keeps its elements in place when it grows at the end, so text pointers handed out by
  // -2 stay valid while 9037 adds buffers.
  std::deque<std::string> buffers;               // PL buffers from 6969 on

  int32_t Active() const { return stack.empty() ? 0 : stack.back(); }
  FakeDatabase* ActiveDb() {
    auto it = databases.find(Active());
    return it == databases.end() ? nullptr : &it->second;
  }
  int Count(int32_t number) const {
    int n = 0;
    for (int32_t c : calls)
      if (c == number) ++n;
    return n;
  }

  static FakeHost*& Current() {
    static FakeHost* host = nullptr;
    return host;
  }
  static void Callback(XILArgs* r, int32_t number) { Current()->Serve(r, number); }

  // Walks up the parents and puts each name in front, stopping before field 0, so the record
  // level's name is not part of a deeper path. A field "Name" under "A" under field 0 gives
  // "A>Name"; an unknown field gives an empty path. With given false the overrides are ignored.
  std::string PathOf(const FakeDatabase& db, int32_t f, bool given = true) const {
    auto o = db.pathOverride.find(f);
    if (given && o != db.pathOverride.end()) return o->second;
    std::string path;
    for (int32_t at = f; at != -1;) {
      auto it = db.fields.find(at);
      if (it == db.fields.end()) break;
      path = path.empty() ? it->second.name : it->second.name + ">" + path;
      at = it->second.parent;
      if (at == 0) break;
    }
    return path;
  }

 private:
  static int32_t I(XILArgs* r, int s) { return *static_cast<int32_t*>(r->args[s]); }
  static void RI(XILArgs* r, int32_t v) { *static_cast<int32_t*>(r->result) = v; }
  static void RB(XILArgs* r, bool v) { *static_cast<uint8_t*>(r->result) = v ? 1 : 0; }
  // A text result: at most 255 characters and a NUL, into the caller's
  // buffer of at least 256.
  static void RS(XILArgs* r, const std::string& v) { Copy(static_cast<char*>(r->result), v, 255); }
  // A text the caller gives room for: at most `most` characters and a NUL.
  static void Copy(char* out, const std::string& v, size_t most) {
    // The buffer needs room for most + 1 bytes, because the NUL is not counted in most.
    size_t n = std::min(v.size(), most);
    std::memcpy(out, v.data(), n);
    out[n] = 0;
  }

  void Serve(XILArgs* r, int32_t number) {
    // Logged before anything can refuse the call, so Count also sees numbers that go unanswered.
    calls.push_back(number);
    if (extra && extra(r, number)) return;
    switch (number) {
      case 43:
        ++interruptCalls;
        RB(r, interruptAtRecord > 0 && cursorIndex >= interruptAtRecord);
        return;
      case 4044: case 4024: case 4075: case 4000: return;
      // A fixed answer: 4000 is accepted above without storing its argument, so a test that
      // follows the unit mode must serve both through extra.
      case 4001: RI(r, 3); return;
      case 4074: RI(r, 501); return;
      default: break;
    }
    if (!servesDatabase) return;
    FakeDatabase* db = ActiveDb();
    switch (number) {
      case 8076: RS(r, db != nullptr ? db->name : ""); return;
      case 8074:
        // The loop does not stop at a match, so of two databases with the same name the higher id
        // is answered. Without a match the result keeps its preset.
        for (auto& [id, d] : databases)
          if (d.name == static_cast<const char*>(r->args[0])) RI(r, id);
        return;
      case 9002: {
        int32_t id = I(r, 0);
        // The count test comes first because operator[] would otherwise create a database for an
        // unknown id.
        bool ok = databases.count(id) != 0 && databases[id].pushable;
        if (ok) stack.push_back(id);
        RB(r, ok);
        return;
      }
      case 9003:
        // The bottom database is never popped, so surplus pops still leave one active.
        if (stack.size() > 1) stack.pop_back();
        return;
      default: break;
    }
    if (db == nullptr) return;
    auto field = [&](int32_t f) -> FakeField* {
      auto it = db->fields.find(f);
      return it == db->fields.end() ? nullptr : &it->second;
    };
    switch (number) {
      case 9006: {
        // Leaving the result unset makes 9006 look unsupported, while 9007 to 9012 still answer
        // for single properties.
        if (!servesFieldInfo) return;
        FakeField* f = field(I(r, 0));
        if (f == nullptr) return;
        std::strncpy(static_cast<char*>(r->args[2]), f->name.c_str(), 254);
        *static_cast<int32_t*>(r->args[3]) = f->type;
        *static_cast<int32_t*>(r->args[4]) = f->width;
        *static_cast<int32_t*>(r->args[5]) = f->parent;
        RB(r, true);
        return;
      }
      case 9007: { FakeField* f = field(I(r, 0)); if (f) RS(r, f->name); return; }
      case 9008: { FakeField* f = field(I(r, 0)); if (f) RI(r, f->type); return; }
      case 9010: { FakeField* f = field(I(r, 0)); if (f) RI(r, f->parent); return; }
      case 9011: { FakeField* f = field(I(r, 0)); if (f) RI(r, f->sibling); return; }
      case 9012: { FakeField* f = field(I(r, 0)); if (f) RI(r, f->child); return; }
      // The cut to 80 characters means that a longer path does not resolve back through 9014.
      case 9013: if (field(I(r, 0))) RS(r, PathOf(*db, I(r, 0)).substr(0, 80)); return;
      case 9014: {
        std::string p = static_cast<const char*>(r->args[0]);
        // Compares the paths built from names, not the overrides, so an overridden path from 9013
        // need not lead back to its field. Case matters here, and the lowest field number wins
        // among equal paths.
        for (auto& [n, f] : db->fields)
          if (PathOf(*db, n, false) == p) { RI(r, n); return; }
        return;
      }
      case 9029: cursorContext = I(r, 0); RB(r, true); return;
      case 9030: RI(r, cursorContext); return;
      case 9031: {
        int32_t i = I(r, 0);
        // A refused index leaves the cursor where it was: with two records, 0 and 3 answer false
        // and do not move it.
        bool ok = i >= 1 && i <= static_cast<int32_t>(db->records.size());
        if (ok) cursorIndex = i;
        RB(r, ok);
        return;
      }
      case 9032: RI(r, cursorIndex); return;
      case 9033: RI(r, static_cast<int32_t>(db->records.size())); return;
      case 9040: {
        Copy(static_cast<char*>(r->args[2]), Value(*db, I(r, 0)), static_cast<size_t>(I(r, 1)));
        RB(r, true);
        return;
      }
      case 9037: {
        std::string v = Value(*db, I(r, 0));
        // The number is taken after the push, so the first buffer is 1 + 6968 = 6969, and -2
        // subtracts 6969 to get back to index 0. Both calls report a length that includes the NUL.
        buffers.push_back(v);
        *static_cast<int32_t*>(r->args[1]) = static_cast<int32_t>(buffers.size()) + 6968;
        *static_cast<int32_t*>(r->args[2]) = static_cast<int32_t>(v.size() + 1);
        RB(r, true);
        return;
      }
      case -2: {
        int32_t id = I(r, 0) - 6969;
        if (id < 0 || id >= static_cast<int32_t>(buffers.size())) return;
        *static_cast<int32_t*>(r->args[1]) = static_cast<int32_t>(buffers[id].size() + 1);
        *static_cast<const char**>(r->result) = buffers[id].c_str();
        return;
      }
      case 50: return;
      case 61: {
        FILE* f = VokaFileOpen(static_cast<const char*>(r->args[0]), "rb");
        if (f == nullptr) return;
        std::fseek(f, 0, SEEK_END);
        RI(r, static_cast<int32_t>(std::ftell(f)));
        std::fclose(f);
        return;
      }
      case 9046: {
        std::string v = Value(*db, I(r, 0));
        // An empty value stays unanswered, unlike 9042 and 9044, which turn it into 0 and answer
        // true.
        if (v.empty()) return;
        // A range is stored as "low|high": "1.5|4" gives 1.5 and 4, since atof stops at the bar,
        // and a plain "3" gives 3 for both ends.
        size_t bar = v.find('|');
        *static_cast<double*>(r->args[1]) = std::atof(v.c_str());
        *static_cast<double*>(r->args[2]) =
            std::atof(bar == std::string::npos ? v.c_str() : v.c_str() + bar + 1);
        RB(r, true);
        return;
      }
      case 9042: *static_cast<int32_t*>(r->args[1]) = std::atoi(Value(*db, I(r, 0)).c_str());
        RB(r, true); return;
      case 9044: *static_cast<double*>(r->args[1]) = std::atof(Value(*db, I(r, 0)).c_str());
        RB(r, true); return;
      case -204: RI(r, static_cast<int32_t>(db->userData.size())); return;
      case -203: {
        int32_t i = I(r, 0);
        // User data counts from 0, unlike records.
        if (i < 0 || i >= static_cast<int32_t>(db->userData.size())) return;
        FakeUserData& u = db->userData[i];
        *static_cast<int32_t*>(r->args[1]) = static_cast<int32_t>(u.data.size() + 1);
        *static_cast<int32_t*>(r->args[2]) = u.type;
        std::strncpy(static_cast<char*>(r->args[4]), u.name.c_str(), 254);
        RB(r, true);
        return;
      }
      case -201: {
        int32_t i = I(r, 0);
        if (i < 0 || i >= static_cast<int32_t>(db->userData.size())) return;
        // Replaces the result pointer itself instead of writing through it. The text still belongs
        // to the host, so use it before user data is added or deleted.
        r->result = const_cast<char*>(db->userData[i].data.c_str());
        return;
      }
      case -205: {
        FakeUserData u;
        u.type = I(r, 0);
        u.name = static_cast<const char*>(r->args[1]);
        // Copied by the given length, so NUL bytes inside the data survive; 5 bytes stored here
        // are reported as 6 by -203.
        u.data.assign(static_cast<const char*>(r->args[3]), static_cast<size_t>(I(r, 4)));
        u.description = static_cast<const char*>(r->args[5]);
        db->userData.push_back(u);
        RB(r, true);
        return;
      }
      case -207: {
        int32_t i = I(r, 0);
        // Later entries move down by one, so a caller deleting several should go from the highest
        // index to the lowest.
        if (i >= 0 && i < static_cast<int32_t>(db->userData.size()))
          db->userData.erase(db->userData.begin() + i);
        return;
      }
      default: return;
    }
  }

  std::string Value(const FakeDatabase& db, int32_t f) const {
    // A cursor outside the records and a field without a value both read as empty text.
    if (cursorIndex < 1 || cursorIndex > static_cast<int32_t>(db.records.size())) return "";
    auto it = db.records[cursorIndex - 1].find(f);
    return it == db.records[cursorIndex - 1].end() ? "" : it->second;
  }
};

}  // namespace quadrel_test

// The add-in's entry.
extern "C" void XILDispatcherProc(uint16_t index, XILArgs* args, XILCallbackProc callback);

namespace quadrel_test {

// Makes an intrinsic call through the add-in's entry with the fake host.
inline void CallAddin(uint16_t index, XILArgs* args) {
  XILDispatcherProc(index, args, FakeHost::Callback);
}

// Serves structure fields and their pictures: every GetFieldMol gives a
// molecule, every metafile request the given picture (16-byte header and
// bits), every bounding box width x height (1/720 inch).
inline void ServePictures(FakeHost& host, const std::vector<uint8_t>& picture, double width,
                          double height) {
  // Holds host and picture by reference, so both must outlive the hook, and it replaces any hook
  // set earlier.
  host.extra = [&host, &picture, width, height](XILArgs* r, int32_t number) {
    switch (number) {
      case 9048:
        *static_cast<int32_t*>(r->args[1]) = 500 + host.cursorIndex;
        *static_cast<uint8_t*>(r->result) = 1;
        return true;
      case 2067:
        *static_cast<int32_t*>(r->args[1]) = static_cast<int32_t>(picture.size());
        *static_cast<int32_t*>(r->result) = 7001;
        return true;
      // Answers for every buffer number, so texts stored by 9037 cannot be fetched while this hook
      // is set.
      case -2:
        *static_cast<int32_t*>(r->args[1]) = static_cast<int32_t>(picture.size());
        *static_cast<const uint8_t**>(r->result) = picture.data();
        return true;
      case 2071:
        *static_cast<double*>(r->args[3]) = width;
        *static_cast<double*>(r->args[4]) = height;
        return true;
      default:
        return false;
    }
  };
}

// Two databases: "home.db" (id 1) active, "other.db" (id 2).
inline void TwoDatabases(FakeHost& host) {
  host.databases[1].name = "home.db";
  host.databases[2].name = "other.db";
  // With only the home database on the stack, 9003 has nothing to pop until 9002 pushes another.
  host.stack = {1};
}

}  // namespace quadrel_test
