// 12160-12168: the database program's own host services -200 to -208,
// passed on slot by slot. The drawing program has none of them: there each
// writes its default result and calls nothing.
#include "addins/common/xil_args.h"
#include "addins/vokaaim/vokaaim_app.h"

#include <cstring>

namespace vokaaim {

using xil::ArgInt;
using xil::ArgRef;
using xil::SetBool;
using xil::SetInt;

namespace {
constexpr int32_t kServiceTextSize = 255;
constexpr int32_t kServiceBufferSize = 256;
}  // namespace

void CVokaaimApp::ForwardDatabaseService(uint16_t index, XILArgs* a) {
  const int32_t number = -200 - (static_cast<int32_t>(index) - 160);
  const bool boolResult = index == 160 || index == 163 || index == 165 || index == 166;
  const bool intResult = index == 162 || index == 164;
  if (IsDrawHost()) {
    if (boolResult) SetBool(a, false);
    if (index == 162) SetInt(a, -1);
    if (index == 164) SetInt(a, 0);
    return;
  }
  HostCall call;
  switch (index) {
    case 160:
    case 162:
      call.Int(0, ArgInt(a, 0));
      call.Ref(1, a->args[1]);
      break;
    case 161:
      call.Int(0, ArgInt(a, 0));
      call.Int(1, ArgInt(a, 1));
      call.StrResult(ArgRef<char>(a, 2));
      break;
    case 163:
      call.Int(0, ArgInt(a, 0));
      call.Ref(1, a->args[1]);
      call.Ref(2, a->args[2]);
      call.Int(3, kServiceTextSize);
      call.Ref(4, a->args[4]);
      break;
    case 165:
      call.Int(0, ArgInt(a, 0));
      call.Ref(1, a->args[1]);
      call.Int(2, ArgInt(a, 2));
      call.Ref(3, a->args[3]);
      call.Int(4, kServiceBufferSize);
      call.Ref(5, a->args[4]);
      break;
    case 166:
      call.Int(0, ArgInt(a, 0));
      call.Int(1, ArgInt(a, 1));
      call.Ref(2, a->args[2]);
      call.Int(3, kServiceBufferSize);
      call.Ref(4, a->args[3]);
      break;
    case 167:
      call.Int(0, ArgInt(a, 0));
      break;
    case 168:
      call.Int(0, ArgInt(a, 0));
      call.Ref(1, a->args[1]);
      call.Ref(2, a->args[2]);
      break;
    default:
      break;
  }
  if (boolResult) call.BoolResult();
  if (intResult) call.IntResult(-1);
  CallHost(call, number);
  if (boolResult) SetBool(a, call.ReadBool());
  if (intResult) SetInt(a, call.ReadInt());
  if (index == 161) {
    // The host may point the result at its own text: copy it back, cut to
    // the size the caller gave.
    char* variable = ArgRef<char>(a, 2);
    const char* text = static_cast<const char*>(call.record.result);
    if (variable != nullptr && text != nullptr && text != variable) {
      int32_t size = ArgInt(a, 1);
      if (size > 0) {
        size_t n = strnlen(text, static_cast<size_t>(size - 1));
        std::memmove(variable, text, n);
        variable[n] = '\0';
      }
    }
  }
}

}  // namespace vokaaim
