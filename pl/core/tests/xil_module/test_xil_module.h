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
// A second module, "plxbad", whose "ARGS" resource (id 13600) is damaged:
//   13600 takes an argument of code 6, 13601 answers a result of code 6.
inline constexpr int kBadXilFirst = 13600;
void RegisterTestXILModule();
// Registers both modules. Number of calls the first module has seen.
int TestXILCallCount();

}  // namespace pl
