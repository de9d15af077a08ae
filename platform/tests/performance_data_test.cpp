// The registry's performance data: the "Process" object over this user's
// processes in the documented layout, its title list, and the buffer rules.
#include "platform/byte_order.h"
#include "platform/performance_data.h"
#include "platform/registry.h"
#include "process_test_support.h"
#include "scratch_home.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace {

using voka::GetLE16;
using voka::GetLE32;

struct Instance {
  std::string name;
  uint32_t id = 0;
  uint64_t working_set = 0;
};

// Walks a block by the layout's offsets; fails the test on any field out
// of place.
std::vector<Instance> Walk(const std::vector<uint8_t>& block) {
  // The checks are EXPECTs because ASSERT cannot be used in a function that returns a value, so
  // the walk goes on after a mismatch.
  std::vector<Instance> out;
  const uint8_t* d = block.data();
  EXPECT_EQ(GetLE32(d + 20), block.size()) << "total length";
  size_t object = GetLE32(d + 24);
  EXPECT_EQ(GetLE32(d + 28), 1u) << "one object";
  EXPECT_EQ(GetLE32(d + object + 12), 230u) << "the Process object";
  EXPECT_EQ(object + GetLE32(d + object + 0), block.size());
  uint32_t counters = GetLE32(d + object + 32);
  // Counter offsets are read from the definitions, not assumed, so the order of the counters in
  // the block does not matter here.
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> offsets;  // title: offset, size
  size_t at = object + GetLE32(d + object + 8);
  for (uint32_t i = 0; i < counters; ++i) {
    offsets[GetLE32(d + at + 4)] = {GetLE32(d + at + 36), GetLE32(d + at + 32)};
    at += GetLE32(d + at);
  }
  EXPECT_EQ(offsets[784].second, 4u) << "ID Process is a 32-bit counter";
  EXPECT_EQ(offsets[180].second, 8u) << "Working Set is a 64-bit counter";
  at = object + GetLE32(d + object + 4);
  // Read as signed, so a negative count runs the loop no times instead of billions.
  int32_t count = static_cast<int32_t>(GetLE32(d + object + 40));
  for (int32_t i = 0; i < count; ++i) {
    Instance instance;
    size_t name = at + GetLE32(d + at + 16);
    // Names are UTF-16 and end with a zero unit. The cast keeps the low byte only, which is enough
    // for ASCII names.
    for (size_t c = 0; GetLE16(d + name + c) != 0; c += 2) instance.name += static_cast<char>(GetLE16(d + name + c));
    // The stored length is in bytes and counts the terminator: "sleep" gives 2 * (5 + 1) = 12.
    EXPECT_EQ(GetLE32(d + at + 20), 2 * (instance.name.size() + 1)) << instance.name;
    EXPECT_EQ(GetLE32(d + at) % 8, 0u) << "instances keep 8-byte alignment";
    // The counter block follows its instance definition, and the counter offsets count from the
    // start of that block.
    size_t counter_block = at + GetLE32(d + at);
    instance.id = GetLE32(d + counter_block + offsets[784].first);
    instance.working_set = voka::GetLE64(d + counter_block + offsets[180].first);
    out.push_back(instance);
    at = counter_block + GetLE32(d + counter_block);
  }
  // Each step adds a length taken from the block, so ending exactly at its size shows that the
  // lengths agree with each other.
  EXPECT_EQ(at, block.size());
  return out;
}

// Asks for the size first, then for the data. Processes may start between the two calls, so the
// buffer gets 64 KiB more than was asked for. It is cut to the returned size at the end, as the
// tests compare that with the length stored in the block.
std::vector<uint8_t> Query(const char* index) {
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueEx(HKEY_PERFORMANCE_DATA, index, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  std::vector<uint8_t> block(size + 65536, 0xCD);
  DWORD type = 0;
  size = static_cast<DWORD>(block.size());
  EXPECT_EQ(RegQueryValueEx(HKEY_PERFORMANCE_DATA, index, nullptr, &type, block.data(), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  block.resize(size);
  return block;
}

std::string ProgramName() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink adds no terminator, which is why one byte was held back above. A failure (-1) gives
  // an empty name.
  path[n > 0 ? n : 0] = '\0';
  std::string text = path;
  return text.substr(text.rfind('/') + 1);
}

class PerformanceData : public ScratchHome {};

TEST_F(PerformanceData, ProcessObjectListsThisProcessAndAChildByNameAndId) {
  pid_t child = fork();
  if (child == 0) {
    execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
    // Reached only if sleep cannot be started; _exit keeps the child from going on with the test
    // program's own code.
    _exit(127);
  }
  ASSERT_GT(child, 0);
  auto listed = [&](const std::vector<Instance>& list, const std::string& name, uint32_t id) {
    for (const Instance& i : list)
      if (i.id == id) return i.name == name;
    return false;
  };
  std::vector<Instance> list;
  // Between fork and exec the child still goes by this program's name, so the query is repeated
  // until it shows as sleep.
  bool seen = proctest::WaitFor([&]() {
    list = Walk(Query("230"));
    return listed(list, "sleep", static_cast<uint32_t>(child));
  });
  // The child is ended and reaped before the ASSERT, which would otherwise leave it running on
  // failure. Reaping also matters to the last query: until waitpid the dead child still holds its
  // id.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  ASSERT_TRUE(seen) << "the child, once it runs sleep";
  EXPECT_TRUE(listed(list, ProgramName(), static_cast<uint32_t>(getpid())));
  // At least this process, the child and _Total.
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(list.back().name, "_Total");
  EXPECT_EQ(list.back().id, 0u);
  // _Total closes the list with id 0 and would break the ascending order, so the loop stops before
  // it: with three entries only the first two are compared.
  for (size_t i = 1; i + 1 < list.size(); ++i) EXPECT_LT(list[i - 1].id, list[i].id) << "by ascending id";
  for (const Instance& i : list) {
    if (i.id == static_cast<uint32_t>(getpid())) {
      EXPECT_GT(i.working_set, 0u);
    }
  }
  // The child is gone from the next query.
  list = Walk(Query("Global"));
  EXPECT_FALSE(listed(list, "sleep", static_cast<uint32_t>(child)));
}

TEST_F(PerformanceData, HeaderAndObjectsByQuery) {
  std::vector<uint8_t> block = Query("230");
  const char* signature = "PERF";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GetLE16(block.data() + 2 * i), signature[i]);
  EXPECT_EQ(GetLE32(block.data() + 8), 1u) << "little-endian";
  EXPECT_EQ(GetLE32(block.data() + 24) % 8, 0u) << "the object starts aligned";
  EXPECT_EQ(GetLE32(block.data() + 64), 10000000u) << "frequency of the 100 ns counts";
  // Title numbers in a query are matched whole: "2 230 232" finds 230 in the middle, while "2300"
  // does not. An empty query answers like "Global". With no object the answer is still a block
  // whose stored length is right.
  struct Case {
    const char* query;
    uint32_t objects;
  } cases[] = {{"230", 1}, {"Global", 1}, {"2 230 232", 1}, {"232", 0}, {"", 1}, {"abc", 0}, {"2300", 0}};
  for (const Case& c : cases) {
    std::vector<uint8_t> answer = Query(c.query);
    EXPECT_EQ(GetLE32(answer.data() + 28), c.objects) << c.query;
    EXPECT_EQ(GetLE32(answer.data() + 20), answer.size()) << c.query;
  }
  EXPECT_EQ(RegCloseKey(HKEY_PERFORMANCE_DATA), ERROR_SUCCESS);
}

TEST_F(PerformanceData, ShortBufferAsksForMore) {
  std::vector<uint8_t> buffer(100, 0xCD);
  DWORD size = static_cast<DWORD>(buffer.size());
  EXPECT_EQ(RegQueryValueEx(HKEY_PERFORMANCE_DATA, "230", nullptr, nullptr, buffer.data(), &size), ERROR_MORE_DATA);
  EXPECT_GT(size, 100u) << "the size needed";
  EXPECT_EQ(buffer, std::vector<uint8_t>(100, 0xCD)) << "nothing written";
  EXPECT_EQ(RegQueryValueEx(HKEY_PERFORMANCE_DATA, "230", nullptr, nullptr, buffer.data(), nullptr),
            ERROR_INVALID_PARAMETER);
  // Grown by steps as a caller does, the block comes in the end.
  buffer.assign(1000, 0);
  LONG result;
  // size goes in as the room available and comes back changed, so it is set again from the buffer
  // on each try. Any result other than ERROR_MORE_DATA ends the loop, and the check below tells
  // success from failure.
  while ((result = RegQueryValueEx(HKEY_PERFORMANCE_DATA, "230", nullptr, nullptr, buffer.data(),
                                   &(size = static_cast<DWORD>(buffer.size())))) == ERROR_MORE_DATA) {
    buffer.assign(buffer.size() + 1000, 0);
  }
  EXPECT_EQ(result, ERROR_SUCCESS);
  buffer.resize(size);
  EXPECT_FALSE(Walk(buffer).empty());
}

TEST_F(PerformanceData, CounterTitlesAreThereWhenTheirKeyIsOpened) {
  const char* path = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Perflib\\009";
  HKEY key = 0;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\microsoft\\windows nt\\currentversion\\perflib\\009", 0,
                         KEY_READ, &key),
            ERROR_SUCCESS);
  char text[1024];
  DWORD size = sizeof text;
  DWORD type = 0;
  ASSERT_EQ(RegQueryValueEx(key, "Counters", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, REG_MULTI_SZ);
  std::string titles(text, size);
  // The length is given because the text holds zeros, at which a plain string constructor would
  // stop: 3 + 1 + 7 + 1 = 12.
  EXPECT_NE(titles.find(std::string("230\0Process\0", 12)), std::string::npos);
  EXPECT_NE(titles.find(std::string("784\0ID Process\0", 15)), std::string::npos);
  // One zero ends the last title and a second one ends the list.
  EXPECT_EQ(titles.substr(titles.size() - 2), std::string("\0\0", 2));
  // What stands there already is kept.
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  // The literal adds a zero of its own to the two written here; sizeof mine - 1 leaves it out and
  // stores 13 bytes.
  const char mine[] = "230\0Process\0\0";
  ASSERT_EQ(RegSetValueEx(key, "Counters", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(mine), sizeof mine - 1),
            ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key), ERROR_SUCCESS);
  // The earlier query left the length of the full list in size, so it is set back to the whole
  // buffer.
  size = sizeof text;
  ASSERT_EQ(RegQueryValueEx(key, "Counters", nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(std::string(text, size), std::string(mine, sizeof mine - 1));
  // Other keys are not touched.
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Perflib\\011", 0,
                         KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
}

}  // namespace
