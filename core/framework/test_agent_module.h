// Our test agent module "assist": its QAP_ entry points drive the
// platform's test agent (input, read-back of windows), keep the methods a
// program registers for its window classes, and collect the values those
// methods return, so a harness can call a method on a window.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <string>
#include <vector>

// Registers the module with the module table (once).
void qelRegisterTestAgentModule();

// Type codes of the agent: results and arguments.
enum : int32_t {
  kQAPNone = 0,
  kQAPBoolean = 16,
  kQAPInteger = 17,
  kQAPReal = 18,
  kQAPString = 19,
  kQAPIntegerList = 145,
  kQAPRealList = 146,
  kQAPStringList = 147,
  kQAPArgBoolean = 272,
  kQAPArgInteger = 273,
  kQAPArgReal = 274,
  kQAPArgString = 275,
  kQAPArgIntegerOrString = 289,
  kQAPArgRealList = 402,
  kQAPArgStringList = 403,
  kQAPArgOptionalInteger = 2065,
  kQAPArgOptionalInteger2 = 2321,
  kQAPArgOptionalBoolean = 2320,
  kQAPOmitted = 1,
};

struct QAPArgument;
// The elements of a list argument.
struct QAPList {
  int32_t count;
  const QAPArgument* elements;
};

// One argument of a call record, 16 bytes: type code, four bytes not
// read, then an integer, a real, a text pointer or the address of a list
// (on 64 bits a count and a pointer do not fit the 8-byte value).
struct QAPArgument {
  int32_t type;
  int32_t unused;
  union {
    int64_t integer;
    double real;
    const char* text;
    const QAPList* list;
  } value;
};
static_assert(sizeof(QAPArgument) == 16, "call record arguments are 16 bytes");

// A method: called with the call record (the target window first, the
// fourth word the address of the arguments).
typedef void (*QAPMethod)(const uintptr_t* record);

// A value a method returned; lists arrive as their elements between an
// open and a close mark.
struct QAPValue {
  int32_t kind;  // kQAPBoolean, kQAPInteger, kQAPReal, kQAPString, or 1 open / 2 close of a list
  int64_t integer;
  double real;
  std::string text;
};

// The registration of a class and method, null when none.
struct QAPRegistration {
  std::string class_name, method;
  QAPMethod function;
  int32_t result;
  std::vector<int32_t> arguments;
};
const QAPRegistration* qelFindAgentMethod(const char* class_name, const char* method);
int qelAgentMethodCount();
// Calls a registered method on the window; false when there is none. The
// values it returned, in order.
bool qelCallAgentMethod(HWND window, const char* class_name, const char* method,
                        const std::vector<QAPArgument>& arguments, std::vector<QAPValue>* returned);
