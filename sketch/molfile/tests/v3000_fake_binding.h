// A binding for testing the V3000 engines without sketches: the reading
// side takes its lines from a list and records every value it is given;
// the writing side collects the written lines and answers from plain
// records the test fills.
#pragma once

#include "sketch/molfile/v3000_ops.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

struct FakeAtom {
  std::string type;
  double x = 0, y = 0, z = 0;
  std::map<std::string, int32_t> values;  // keyword -> value given
  std::vector<int32_t> rgroups, order;
};

struct FakeBond {
  int32_t a1 = 0, a2 = 0;
  std::map<std::string, int32_t> values;
};

struct FakeSgroup {
  std::string type;
  std::map<std::string, std::string> texts;
  std::map<std::string, std::vector<int32_t>> lists;
  std::vector<double> brackets;
  int32_t parent = -1, mult = 0, style = 0;
};

struct FakeFeature {
  int32_t type = 0;
  std::vector<int32_t> basis, allow;
  std::string name, data;
  double v1 = 0, v2 = 0;
};

struct FakeBinding {
  CtabV3000Ops ops;
  // Reading.
  std::vector<std::string> input;
  size_t next = 0;
  std::vector<FakeAtom> atoms;
  std::vector<FakeBond> bonds;
  std::vector<FakeSgroup> sgroups;
  std::vector<FakeFeature> features;
  std::vector<std::string> calls;  // structural calls in order
  int finishResult = 1;
  int32_t linkMinrep = 0, linkNbonds = 0;
  std::vector<int32_t> linkPairs;
  // Writing.
  std::vector<std::string> output;
  int hasRgroups = 0;
  int selectCalls = 0;

  FakeBinding();
  static FakeBinding* Of(CtabV3000Ops* o) { return static_cast<FakeBinding*>(o->binding); }

  // Reads the lines (the body after the counts line); answers the engine's
  // error code, 0 on success.
  int Read(const std::vector<std::string>& lines, int options = 0x1E, int* dropped = nullptr);
  int Read(const std::string& text, int options = 0x1E, int* dropped = nullptr);
  bool Called(const std::string& what) const;
};
