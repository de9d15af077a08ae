// Resource modules that PL programs load by name (ids 1 to 50, counted
// uses), and the string and binary resources they read from them or from
// the program.
#pragma once

#include "pl/host/intrinsic_args.h"
#include "platform/platform.h"

#include <cstdint>

namespace pl {

inline constexpr int kMaxResourceModules = 50;

// The module of an id in use, else 0.
HINSTANCE GetResourceModuleHandle(int32_t id);
// The id (a second load of the same name, in any letter case, counts one
// more use), 0 on failure.
int32_t LoadExternalResourceModule(const char* name);
// 1 freed, 0 still in use, -1 no such id.
int32_t UnloadExternalResourceModule(int32_t id);

// Serves 4019, 4079, 4083 and 4105; false for other numbers.
bool DispatchResourceIntrinsic(const HostArgs& a, int number);

void PLResetResourceModulesForTest();

}  // namespace pl
