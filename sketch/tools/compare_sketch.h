// The Compare Sketch test of the developers and quality assurance: the
// current window's sketch compared with a reference sketch file object by
// object within a position tolerance; every difference goes to the log
// "a1.log" and the result is shown as Passed or Failed.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr int32_t kRunCompareSketch = 2091;
constexpr int32_t kShowFailed = 2092;
constexpr int32_t kShowPassed = 2093;
constexpr int32_t kCompareSketchDialog = 2088;
constexpr int32_t kPassedDialog = 2089;
constexpr int32_t kFailedDialog = 2090;
constexpr int32_t kCtlReferenceFile = 2094;
constexpr int32_t kCtlDeviation = 2095;
constexpr const char* kTestLogName = "a1.log";

// 2091 runs the Compare Sketch dialog, 2092 shows Failed, 2093 Passed.
void RunSketchTest(int32_t which);
int32_t CompareSketchDlgProc(QELEvent* event);
// Compares the current window's sketch with the file; 1 passed, 0 failed,
// -1 when the file could not be read (nothing is shown then).
int32_t CompareWithReferenceFile(const char* name);
// The tolerance in virtual units (0 at start).
void SetCompareToleranceForTest(double tolerance);
void WriteTestLog(const char* message, int32_t index);
// While set, atom alias differences are logged but pass (the self-test).
void SetCompareLenientAliases(int flag);

// The self-test of the atom types ("bb" as the reference name): atoms of
// every type and atoms labelled with every type's symbol, each saved and
// the two files compared. The files go to the private temporary folder.
constexpr const char* kSelfTestName = "bb";
constexpr const char* kSelfTestTypes = "atoms.skc";
constexpr const char* kSelfTestLabels = "atom1.skc";
constexpr int32_t kSelfTestAtomTypes = 131;
// 1 passed, 0 failed, -1 when the sketches could not be made or read.
int32_t RunAtomTypeSelfTest();
