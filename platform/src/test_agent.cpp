// The test agent's switch, its script and the read-back of windows.
#include "platform/test_agent.h"

#include "platform/clock.h"
#include "window_internal.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <strings.h>

namespace voka {

// Runs a queue of scripted steps against the process's own windows and reads window state back.
// VokaAgentAddStep and VokaAgentWhenWindow append steps, and AgentIdle takes at most one off the
// front per call, so a step whose condition is not met holds back those behind it. AgentGiveUp
// drops such a step and logs it as a failure. The switch, the queue and the log live in the one
// Agent behind A(); the switch is read from the environment on first use unless
// VokaTestAgentEnable has set it before.
void InputReset();
void ClockTakeOver();

namespace {

struct Step {
  std::function<bool()> ready;  // null: ready at once
  std::function<void()> run;
  std::string what;
};

struct Agent {
  int on = -1;  // not yet decided
  std::deque<Step> steps;
  std::vector<std::string> failures;
  int running = 0;  // steps under way (nested when a step runs a modal loop)
};

// Allocated once and never deleted, so it stays usable while static objects are destroyed at exit.
Agent& A() {
  static Agent* a = new Agent;
  return *a;
}

bool Matches(HWND h, const char* cls, const char* title) {
  Window* w = WinGet(h);
  if (w == nullptr) return false;
  // Class names compare without regard to case, titles exactly; a null pointer matches anything.
  if (cls != nullptr && strcasecmp(w->cls->name.c_str(), cls) != 0) return false;
  if (title != nullptr && w->text != title) return false;
  return true;
}

// Depth first: a window is tested before its children, and these before its next sibling. With
// visible_only a hidden window is skipped together with its whole subtree.
HWND FindIn(const std::vector<HWND>& list, const char* cls, const char* title, bool visible_only) {
  for (HWND h : list) {
    Window* w = WinGet(h);
    if (w == nullptr || (visible_only && !(w->style & WS_VISIBLE))) continue;
    if (Matches(h, cls, title)) return h;
    HWND inner = FindIn(w->children, cls, title, visible_only);
    if (inner != 0) return inner;
  }
  return 0;
}

}  // namespace

bool AgentActive() {
  Agent& a = A();
  if (a.on < 0) {
    const char* v = getenv("VOKA_TEST_AGENT");
    a.on = (v != nullptr && strcmp(v, "1") == 0) ? 1 : 0;
    if (a.on == 1) ClockTakeOver();
  }
  return a.on == 1;
}

// True means a step ran. False with *pending set means the front step still waits for its
// condition; false without it means the agent is off or the queue is empty.
bool AgentIdle(bool* pending) {
  Agent& a = A();
  *pending = false;
  if (!AgentActive() || a.steps.empty()) return false;
  Step& head = a.steps.front();
  if (head.ready && !head.ready()) {
    *pending = true;
    return false;
  }
  // A step may open a modal loop itself; the waits of that loop run the
  // following steps, which is how a script answers the dialog it opened.
  Step s = std::move(head);
  // Popped before it runs, because the step may append to the queue or come back here, and head
  // would then refer to a changed deque.
  a.steps.pop_front();
  ++a.running;
  s.run();
  --a.running;
  return true;
}

// Called when nothing else can happen: a step still waiting for its
// condition never gets it.
bool AgentGiveUp() {
  Agent& a = A();
  if (!AgentActive() || a.steps.empty()) return false;
  a.failures.push_back("never came: " + a.steps.front().what);
  a.steps.pop_front();
  return true;
}

}  // namespace voka

using namespace voka;

// Switching the agent on takes the clock over: from then on it moves
// only when a wait jumps it or Sleep advances it.
void VokaTestAgentEnable(bool on) {
  A().on = on ? 1 : 0;
  if (on) ClockTakeOver();
}

bool VokaTestAgentIsOn(void) { return AgentActive(); }

// Leaves the switch and the clock as they are; only the script, its results and the input state
// start afresh.
void VokaAgentReset(void) {
  Agent& a = A();
  a.steps.clear();
  a.failures.clear();
  a.running = 0;
  InputReset();
}

void VokaAgentAddStep(std::function<void()> step, const char* what) {
  if (!step) return;
  A().steps.push_back(Step{nullptr, std::move(step), what != nullptr ? what : "step"});
}

void VokaAgentWhenWindow(const char* cls, const char* title, std::function<void(HWND)> step) {
  if (!step) return;
  // Copies, since the caller's strings may be gone when the step runs. The two flags remember
  // which pointers were null, which a std::string cannot.
  std::string c = cls ? cls : "", t = title ? title : "";
  bool any_c = cls == nullptr, any_t = title == nullptr;
  auto find = [c, t, any_c, any_t]() {
    return FindIn(WinTopLevels(), any_c ? nullptr : c.c_str(), any_t ? nullptr : t.c_str(), true);
  };
  std::string what = "window";
  if (!any_c) what += " class \"" + c + "\"";
  if (!any_t) what += " titled \"" + t + "\"";
  A().steps.push_back(Step{[find]() { return find() != 0; },
                           [find, step]() {
                             // Looked up again instead of keeping the handle from the readiness
                             // test; if the window has gone in between, the step does nothing and
                             // logs no failure.
                             HWND h = find();
                             if (h != 0) step(h);
                           },
                           what});
}

void VokaAgentAdvanceClock(uint32_t ms) {
  VokaAgentAddStep([ms]() { VokaClockAdvance(ms); }, "advance the clock");
}

size_t VokaAgentPendingSteps(void) { return A().steps.size(); }

int VokaAgentFailures(void) { return static_cast<int>(A().failures.size()); }

std::vector<std::string> VokaAgentFailureLog(void) { return A().failures; }

bool VokaAgentWindowInfo(HWND hwnd, VokaWindowInfo* info) {
  Window* w = WinGet(hwnd);
  if (w == nullptr || info == nullptr || w->parent == 0) return false;
  info->hwnd = hwnd;
  // A top-level window has a nonzero parent internally, which callers see as 0.
  info->parent = WinIsTopLevel(w) ? 0 : w->parent;
  info->cls = w->cls->name;
  info->text = w->text;
  GetWindowRect(hwnd, &info->rect);
  POINT o = WinClientOriginOnScreen(w);
  info->client = {o.x, o.y, o.x + w->ClientWidth(), o.y + w->ClientHeight()};
  info->style = w->style;
  // One field serves as control id for a child and as menu handle otherwise. Going through int32_t
  // turns the id 0xFFFFFFFF into -1.
  info->id = w->IsChildStyle() ? static_cast<int>(static_cast<int32_t>(w->menu)) : 0;
  info->menu = w->IsChildStyle() ? 0 : w->menu;
  info->visible = WinIsVisible(w);
  // Reads the window's own bit only, so a child of a disabled parent still counts as enabled.
  info->enabled = !(w->style & WS_DISABLED);
  return true;
}

std::vector<VokaWindowInfo> VokaAgentListWindows(HWND parent) {
  std::vector<VokaWindowInfo> out;
  Window* p = parent == 0 ? WinDesktop() : WinGet(parent);
  if (p == nullptr) return out;
  for (HWND h : p->children) {
    VokaWindowInfo info;
    if (VokaAgentWindowInfo(h, &info)) out.push_back(info);
  }
  return out;
}

namespace {

std::vector<std::function<void(HWND, std::vector<VokaDrawnPart>*)>>& PartDescribers() {
  static std::vector<std::function<void(HWND, std::vector<VokaDrawnPart>*)>> describers;
  return describers;
}

}  // namespace

void VokaAgentAddPartDescriber(std::function<void(HWND, std::vector<VokaDrawnPart>*)> describer) {
  if (describer) PartDescribers().push_back(std::move(describer));
}

std::vector<VokaDrawnPart> VokaAgentDrawnParts(HWND hwnd) {
  std::vector<VokaDrawnPart> parts;
  for (const auto& describe : PartDescribers()) describe(hwnd, &parts);
  return parts;
}

HWND VokaAgentFindWindow(const char* cls, const char* title) {
  // Hidden windows are found too, unlike in VokaAgentWhenWindow.
  return FindIn(WinTopLevels(), cls, title, false);
}

bool VokaAgentSetForeground(const char* cls, const char* title) {
  HWND h = 0;
  for (HWND top : WinTopLevels())
    if (h == 0 && Matches(top, cls, title)) h = top;
  // Asked only when no top-level window of this process matches.
  if (h == 0) h = RegistryFindRemote(cls, title);
  return h != 0 && SetForegroundWindow(h);
}
