// Two PL programs that each host runs from its start-up folder: the first
// runs, calls and unloads the second by the run-time library, searches the
// second's folder and works a bit set, and writes what each call answered
// to "calls.txt" in its folder. Both hosts must give the same text.
#pragma once

#include "core/memory/small_alloc.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "platform/file_mapping.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"

#include <string>

namespace pl_host_test {

// The program that is run, called and unloaded by the caller.
inline const char* CalleeProgram() {
  return R"(
stack 512
shared COUNT int 4
proc MAIN 0 0
  useshared 0
  loadi 0 0
  pushi 1
  addi
  useshared 0
  storei 0 0
  ret 0
proc TWICE 1 1 result int 4 param int 4
  loadi 0 -19
  dupi
  addi
  storei 0 -23
  ret 4
proc SEVEN 2 1 result int 4
  pushi 7
  storei 0 -19
  ret 0
)";
}

// The caller. callee is the path of the callee's file, folder the folder
// that holds it (ending in "/"), out the path of the text it writes.
inline std::string CallerProgram(const std::string& callee, const std::string& folder, const std::string& out) {
  std::string text = R"(
stack 2048
shared COUNT int 4
proc MAIN 0 0
  reserve 400
  pushi 3
  useshared 0
  storei 0 0
  xres ExecutePLProgram
  pushs "CALLEE"
  pushb 1
  xcall ExecutePLProgram
  storei 0 5
  xres ExecutePLProgram
  pushs "CALLEE"
  pushb 1
  xcall ExecutePLProgram
  storei 0 9
  xres ExecutePLProgram
  pushs "MISSING"
  pushb 0
  xcall ExecutePLProgram
  storei 0 57
  pushs "21"
  stores 16 0 13
  xres CallPLRoutine
  pushs "callee"
  pushs "TWICE"
  pushi 16
  lea 0 13
  xcall CallPLRoutine
  btoi
  storei 0 29
  xres CallPLFunction
  pushs "SEVEN"
  lea 0 37
  xcall CallPLFunction
  btoi
  storei 0 33
  xres CallPLFunction
  pushs "EIGHT"
  lea 0 61
  xcall CallPLFunction
  btoi
  storei 0 65
  xres GetFirstFileName
  pushs "FOLDER"
  pushi 46
  xcall GetFirstFileName
  tmpref 256
  stores 64 0 100
  xres GetNextFileName
  xcall GetNextFileName
  tmpref 256
  stores 64 0 164
  xres UnloadPLProgram
  pushs "callee"
  xcall UnloadPLProgram
  storei 0 45
  xres UnloadPLProgram
  pushs "callee"
  xcall UnloadPLProgram
  storei 0 49
  xres IsPLProgramLoaded
  pushs "callee"
  xcall IsPLProgramLoaded
  btoi
  storei 0 53
  xres SetIntegerOperation
  lea 0 69
  pushi 2
  pushi 31
  xcall SetIntegerOperation
  storei 0 73
  xres SetIntegerOperation
  lea 0 69
  pushi 2
  pushi 32
  xcall SetIntegerOperation
  storei 0 77
  xres IntToStr
  pushi 7
  pushi 31
  xcall IntToStr
  tmpref 256
  stores 16 0 228
  xres LastStringError
  xcall LastStringError
  storei 0 244
  xres StrToInt
  pushs "12x"
  lea 0 248
  xcall StrToInt
  storei 0 252
  xres RoundToInt
  pushr -2.5
  xcall RoundToInt
  storei 0 256
  pushs "OUT"
  pushs "w"
  lea 0 1
  opentext
  loadi 0 1
  selfile
  loadi 0 5
  writei 3
  loadi 0 9
  writei 3
  loadi 0 57
  writei 3
  loadi 0 29
  writei 3
  pushs " "
  writes 1
  refv 16 0 13
  writes 255
  loadi 0 33
  writei 3
  loadi 0 37
  writei 3
  loadi 0 65
  writei 3
  loadi 0 45
  writei 3
  loadi 0 49
  writei 3
  loadi 0 53
  writei 3
  loadi 0 73
  writei 3
  loadi 0 69
  writei 12
  loadi 0 77
  writei 3
  useshared 0
  loadi 0 0
  writei 3
  writeln
  refv 64 0 100
  writes 255
  pushs "|"
  writes 1
  refv 64 0 164
  writes 255
  writeln
  refv 16 0 228
  writes 255
  loadi 0 244
  writei 3
  loadi 0 252
  writei 3
  loadi 0 248
  writei 3
  loadi 0 256
  writei 3
  writeln
  endio
  lea 0 1
  close
  ret 0
)";
  auto put = [&text](const std::string& key, const std::string& value) {
    size_t at = text.find("\"" + key + "\"");
    text.replace(at + 1, key.size(), value);
  };
  put("CALLEE", callee);
  put("CALLEE", callee);
  put("MISSING", folder + "missing.epl");
  put("FOLDER", folder);
  put("OUT", out);
  return text;
}

// What the caller writes: run once (1; its main body adds one to the
// shared COUNT the caller set to 3), found loaded (-1), a missing
// program (0, without a message), the routine called (1) with "42", the
// function found (1) with 7, an unknown one (0), unloaded once while still
// in use (0) and then for good (1), no longer loaded (0), bit 31 set (1,
// the integer negative), member 32 refused (-4), COUNT 4; the folder's one program
// and the search's end; IntToStr of 7 with a width over 30 (7, status 1),
// StrToInt of "12x" (0, error at 3) and RoundToInt of -2.5 (-3).
inline const char* CallerOutput() {
  return "  1 -1  0  1 42  1  7  0  0  1  0  1 -2147483648 -4  4\ncallee.epl|\n7  1  0  3 -3\n";
}

// What a control hands over for service 11902: a picture of the sketch
// (taken over and freed) with the structure packed in its comments, in a
// new block "QELMeta"; the block (0 when none) and the size of the
// picture's bits after its 16-byte header.
inline HANDLE PictureInNamedBlock(Sketch* sketch, int32_t* bitsSize) {
  *bitsSize = 0;
  int32_t length = 0;
  uint8_t* packed = PackSketchToBuffer(sketch, &length);
  DisposeSketch(sketch);
  RECT rect{0, 0, 480, 240};
  if (packed == nullptr || !QELOpenMetafile(&rect)) {
    if (packed != nullptr) qelfree(packed);
    return 0;
  }
  QELPutMetafileComment(0, packed, length);
  QELGlobalHandle picture = QELCloseMetafile();
  qelfree(packed);
  int32_t size = picture ? QELGetMetafileBufSize(picture) : 0;
  HANDLE block = size > 16 ? CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                static_cast<DWORD>(size), "QELMeta")
                           : 0;
  void* view = block ? MapViewOfFile(block, FILE_MAP_WRITE, 0, 0, 0) : nullptr;
  if (view != nullptr) {
    QELMetafileToBuf(picture, view);
    UnmapViewOfFile(view);
    *bitsSize = size - 16;
  }
  if (picture) QELDeleteMetafile(picture);
  return block;
}

}  // namespace pl_host_test
