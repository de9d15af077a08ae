// Rows of the system, resource, clipboard, trigger, hook and status
// built-ins that need no window or menu: units, points, directories (the
// document folder `folder` becomes directory 94), resource modules, the
// clipboard with formats of the program's choosing (`data` is a file of
// 20000 bytes), the trigger values outside any trigger. Every host that
// serves these built-ins runs the same rows.
#pragma once

#include "pl/host/intrinsic_args.h"
#include "pl/host/tests/pl_rows.h"

#include <string>
#include <vector>

namespace pl_rows {

// Builds a table of small program fragments, each with the integer it must leave and, where a call
// is refused, the error it must report. The slots name shared variables that carry a result from
// one row to later ones, such as the clipboard format registered early and used by nearly all the
// clipboard rows. The rows therefore form one script: they must run in the order given, with the
// variables kept between them. The last enumerator, 7, is one past the slots used here, so a host
// adding rows can number its own from there.
enum SystemSlot { kClipFormat, kClipOther, kClipBuffer, kClipPasted, kClipSize, kHook, kClipSketch, kFirstFreeSystemSlot };

// Both paths are spliced into the program texts. The folder comes without a closing slash, because
// the rows add one: /docs is set and read back as /docs/, and the file that must not be found is
// /docs/missing.bin, so the folder may not hold a file of that name. The same folder must also be
// the answer for directory 5091, so the caller has to load the program from there. The size of the
// data file is checked to the byte after it has gone through the clipboard.
inline std::vector<Row> SystemRows(const std::string& folder, const std::string& data) {
  using pl::kArgErrBufferId;
  using pl::kArgErrFailed;
  using pl::kArgErrSketchId;
  // Each text reduces its check to one integer. The factor 55.5 is multiplied by 10 and compared
  // as 555, and the trigger data's answer and size are added so that one 0 covers both. In the
  // clipboard rows a copy of 100 bytes from a 16 byte buffer pastes back as 16, so the length is
  // cut to the buffer. Adding keeps the formats already there, while copying replaces them: once
  // the file is copied, the format added before is gone. An expected value of nullopt is for an
  // answer that depends on what ran earlier.
  return {
      // Units.
      {"units 7 act as 3", Call("SetUnits", Int(7), kNone) + Pop + Call("GetUnits", ""), 3},
      {"centimetres", Call("SetUnits", Int(2), kNone) + Pop + Call("GetUnits", ""), 2},
      {"Angstrom factor", Call("SetAngstromConversion", Real(55.5), kNone) + Pop + Call("GetAngstromConversion", "") +
                              "  pushr 10\n  mulr\n  rtoi\n",
       555},
      {"back to sketch units", Call("SetUnits", Int(3), kNone) + Pop + Call("GetUnits", ""), 3},
      // Points, directories, resource modules.
      {"inside, corners in any order", Call("IsPointInRect", Int(5) + Int(5) + Int(10) + Int(10) + Int(0) + Int(0), kBool), 1},
      {"outside", Call("IsPointInRect", Int(20) + Int(5) + Int(0) + Int(0) + Int(10) + Int(10), kBool), 0},
      {"directory 89", Call("GetVOKADirectoryPath", Int(89)) + StrIs(""), 1},
      {"directory 89 not set", Call("SetVOKADirectoryPath", Int(89) + Str("/tmp"), kBool), 0},
      {"document directory", Call("SetVOKADirectoryPath", Int(94) + Str(folder + "/"), kBool), 1},
      {"as set", Call("GetVOKADirectoryPath", Int(94)) + StrIs(folder + "/"), 1},
      {"no module", Call("LoadExternalResourceModule", Str("no_such_module_here")), 0, kArgErrFailed},
      {"unload 0", Call("UnloadExternalResourceModule", Int(0)), -1},
      {"unload 51", Call("UnloadExternalResourceModule", Int(51)), -1},
      // The clipboard with formats of the program's choosing.
      {"format", Keep("RegisterClipboardType", Str("PL rows data"), kClipFormat) + "  pushi 0\n  lti\n  btoi\n", 0},
      {"same name, same format", Call("RegisterClipboardType", Str("PL rows data")) + SameAs(kClipFormat), 1},
      {"other name", Keep("RegisterClipboardType", Str("PL rows other"), kClipOther) + SameAs(kClipFormat), 0},
      {"buffer", Keep("CreateBuffer", Int(16), kClipBuffer) + "  pushi 0\n  gti\n  btoi\n", 1},
      {"byte", Call("SetByteInBuffer", G(kClipBuffer) + Int(3) + Int(65), kNone), 0},
      {"copied whole", Call("CopyCustomDataToClipboard", G(kClipBuffer) + Int(100) + G(kClipFormat), kNone) + Pop +
                           Call("IsClipboardTypeAvailable", G(kClipFormat), kBool),
       1},
      {"pasted", Keep("PasteCustomDataFromClipboard", G(kClipFormat) + RefG(kClipSize), kClipPasted) + Pop + G(kClipSize), 16},
      {"its byte", Call("GetByteFromBuffer", G(kClipPasted) + Int(3)), 65},
      {"added beside", Call("AddCustomDataToClipboard", G(kClipBuffer) + Int(8) + G(kClipOther), kNone) + Pop +
                           Call("IsClipboardTypeAvailable", G(kClipFormat), kBool),
       1},
      {"the added", Call("PasteCustomDataFromClipboard", G(kClipOther) + RefG(kClipSize)) + Pop + G(kClipSize), 8},
      {"no buffer", Call("CopyCustomDataToClipboard", Int(987654) + Int(0) + G(kClipFormat), kNone), 0, kArgErrBufferId},
      {"no file", Call("CopyFileToClipboard", Str(folder + "/missing.bin") + G(kClipFormat), kBool), 0},
      {"a file", Call("CopyFileToClipboard", Str(data) + G(kClipFormat), kBool), 1},
      {"replaced the other", Call("IsClipboardTypeAvailable", G(kClipOther), kBool), 0},
      {"the file's bytes", Call("PasteCustomDataFromClipboard", G(kClipFormat) + RefG(kClipSize)) + Pop + G(kClipSize), 20000},
      {"nothing of a format", Call("PasteCustomDataFromClipboard", G(kClipOther) + RefG(kClipSize)), 0, kArgErrFailed},
      // A picture of a sketch carrying the program's bytes.
      {"sketch", Keep("CreateSketch", "", kClipSketch) + Pop +
                     Call("CreateRectangle", G(kClipSketch) + Real(0) + Real(0) + Real(500) + Real(300)) +
                     "  pushi 0\n  gti\n  btoi\n",
       1},
      {"picture with bytes", Call("CopySketchWithPrivateDataToClip", G(kClipSketch) + G(kClipOther) + G(kClipBuffer) + Int(0),
                                  kNone) +
                                 Pop + Call("PasteCustomDataFromClipboard", G(kClipOther) + RefG(kClipSize)) + Pop +
                                 G(kClipSize),
       16},
      {"picture of no sketch", Call("CopySketchWithPrivateDataToClip", Int(0) + G(kClipOther) + G(kClipBuffer) + Int(0), kNone), 0,
       kArgErrSketchId},
      {"picture without bytes", Call("CopySketchWithPrivateDataToClip", G(kClipSketch) + G(kClipOther) + Int(987654) + Int(0),
                                     kNone),
       0, kArgErrBufferId},
      {"connection tables on copy", Call("SetCTFileClipboardData", "  pushb 1\n", kNone), 0},
      {"the program's folder", Call("GetVOKADirectoryPath", Int(5091)) + StrIs(folder + "/"), 1},
      {"date order", Call("GetSystemDateOrder", "") + "  pushi 3\n  lti\n  btoi\n", 1},
      {"wait cursor kept", Call("SetPLCursor", Int(1), kNone) + Pop + Call("SetPLCursor", Int(0), kNone), 0},
      {"cursor changes allowed", Call("AllowCursorChanges", "  pushb 1\n", kNone), 0},
      {"print dialog allowed", Call("AllowPrintDialog", "  pushb 1\n", kNone), 0},
      // The running trigger, outside any trigger.
      // The event code stays as the last trigger set it.
      {"event", Call("GetTriggerEvent", ""), std::nullopt},
      {"string", Call("GetTriggerString", "") + StrIs(""), 1},
      {"data", Call("GetTriggerData", RefG(kClipSize)) + G(kClipSize) + "  addi\n", 0},
      {"integer", Call("GetTriggerInteger", ""), 0},
      {"modifiers", Call("GetMouseModifierState", Int(20), kBool), 0},
      {"cannot set", Call("CanSetTriggerString", "", kBool), 0},
      {"not set", Call("SetTriggerString", Str("x"), kBool), 0},
      {"no buffer, no report", Call("SetTriggerData", Int(987654) + Int(0), kBool), 0},
      // Hooks and status.
      {"no hook library", Keep("InstallPLHook", Str("no_such_hook_library") + Str("Entry") + Int(0) + Int(100) + Int(2), kHook), -1},
      {"remove outside", Call("RemovePLHook", Int(40), kBool), 0},
      {"enable outside", Call("EnablePLHook", Int(40) + "  pushb 1\n", kBool), 0},
      {"not a server", Call("RunningAsOLServer", "", kBool), 0},
      {"system type", Call("GetVOKASystemType", ""), 1},
      {"yield", Call("YieldTime", Int(0), kNone), 0},
  };
}

}  // namespace pl_rows
