#include "devtools/deskcheck/draw_program.h"
namespace deskcheck {
Program DrawProgram(const std::string&) { return Program(); }
}
