// Mouse input for the tracking loops of the tools, posted as the hardware
// posts it (the test agent's input calls) to the window that the loops
// poll.
// Sketch points are posted as the client points that the current mapping
// takes back to them.
#pragma once

#include "platform/platform.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>
#include <vector>

class AgentMouse {
 public:
  AgentMouse();
  ~AgentMouse();
  AgentMouse(const AgentMouse&) = delete;
  AgentMouse& operator=(const AgentMouse&) = delete;

  // The moves of a drag through the points and the release at the last
  // one; keys[i] (kDragShift, kDragCtrl) are held at point i. Input left
  // over from the last gesture (a tool that did not track) is taken first.
  void Drag(const std::vector<SkPoint>& points, const std::vector<uint32_t>& keys = {});
  // The press the window's event loop takes (so that the tools read its
  // position), then the drag.
  void PressAndDrag(SkPoint press, const std::vector<SkPoint>& points, const std::vector<uint32_t>& keys = {});
  // The press, its release where it was, then a click at each point (the
  // pointer moving there first); with doubleClick the last click is a
  // double click. The click-by-click bands read this.
  void PressAndClick(SkPoint press, const std::vector<SkPoint>& clicks, bool doubleClick);
  // Takes whatever input is left in the queue and lets the keys go.
  void Drain();
  // The current sketch window, made the front window; else the front
  // window; else a window of its own.
  HWND window();

 private:
  void Post(const std::vector<SkPoint>& points, const std::vector<uint32_t>& keys);
  HWND own_ = 0;
};
