// The Add Rgroups question as the core preparation asks it: the add-in
// installs its dialog; without one (a library on its own) the answer is No.
#include "addins/quadrel/rgroup/rgroup_seam.h"

#include <utility>

namespace quadrel {
namespace {

AddRgroupsQuestion& Question() {
  static AddRgroupsQuestion question;
  return question;
}

}  // namespace

void SetAddRgroupsQuestion(AddRgroupsQuestion question) { Question() = std::move(question); }

bool AskAddRgroups(HWND parent, int32_t queryCopy, const int32_t counts[32]) {
  return Question() ? Question()(parent, queryCopy, counts) : false;
}

}  // namespace quadrel
