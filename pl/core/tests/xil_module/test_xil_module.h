// The test extension library: intrinsics 13500 to 13503 served through its
// XILDispatcherProc, described by its "ARGS" resource with id 13500.
//   13500 TestAdd(int, int) -> int
//   13501 TestFill(capacity, string by reference, count): count 'x's
//   13502 TestBufferSize(buffer id) -> int, asked of the host (service -2)
//   13503 TestCallHost(number) -> int: calls the host's intrinsic number
//         through the callback and answers 1
#pragma once

namespace pl {

inline constexpr int kTestXilFirst = 13500;
void RegisterTestXILModule();
// Number of calls the module has seen.
int TestXILCallCount();

}  // namespace pl
