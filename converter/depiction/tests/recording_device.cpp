/*
 * Puts a table of recording callbacks into one device's driver slot and gives the slot back its
 * former driver on destruction. The callbacks capture nothing and find their recorder through a
 * file-level pointer, so only one recorder can be in use at a time. Each call is appended to the
 * recorder's list in the order it arrives, and the queries filter that list by operation name.
 */
#include "recording_device.h"

namespace {
RecordingDevice* g_recorder = nullptr;

void Add(Recorded r) { g_recorder->calls.push_back(std::move(r)); }

Recorded Rec(const char* op, int x1 = 0, int y1 = 0, int x2 = 0, int y2 = 0) {
  Recorded r;
  r.op = op;
  r.x1 = x1;
  r.y1 = y1;
  r.x2 = x2;
  r.y2 = y2;
  return r;
}
}  // namespace

RecordingDevice::RecordingDevice(uint16_t device) : device_(device) {
  g_recorder = this;
  driver_.init = [](HdGC* gc) {
    g_recorder->width = gc->dev_x2 - gc->dev_x1;
    g_recorder->height = gc->dev_y2 - gc->dev_y1;
    Add(Rec("init"));
  };
  driver_.end = [](HdGC*) { Add(Rec("end")); };
  driver_.set_line_width = [](HdGC*, int w) {
    Recorded r = Rec("width");
    r.value = w;
    Add(r);
  };
  driver_.move_to = [](HdGC*, HdDevPoint p) { Add(Rec("move", p.x, p.y)); };
  driver_.line_to = [](HdGC*, HdDevPoint a, HdDevPoint b) { Add(Rec("line", a.x, a.y, b.x, b.y)); };
  driver_.char_out = [](HdGC*, HdDevPoint p, int c) {
    Recorded r = Rec("char", p.x, p.y);
    r.value = c;
    r.text = std::string(1, static_cast<char>(c));
    Add(r);
  };
  driver_.text_out = [](HdGC*, HdDevPoint p, const char* t) {
    Recorded r = Rec("text", p.x, p.y);
    r.text = t;
    Add(r);
  };
  driver_.centred_text = [](HdGC*, HdDevPoint p, const char* t) {
    Recorded r = Rec("centred", p.x, p.y);
    r.text = t;
    Add(r);
  };
  driver_.text_select = [](HdGC*, HdDevPoint size, int style) {
    Recorded r = Rec("select", size.x, size.y);
    r.value = style;
    Add(r);
  };
  driver_.polygon = [](HdGC*, int n, const HdDevPoint* pts, int fill) {
    Recorded r = Rec("polygon");
    r.value = fill;
    // The points are copied, so the record does not depend on the caller's array after the call.
    r.points.assign(pts, pts + n);
    Add(r);
  };
  driver_.circle = [](HdGC*, HdDevPoint c, int16_t radius) {
    Recorded r = Rec("circle", c.x, c.y);
    r.value = radius;
    Add(r);
  };
  // The former driver must be read before the slot is overwritten, or the destructor would put
  // back this object's own table.
  previous_ = HdGetDriver(device_);
  HdSetDriver(device_, &driver_);
}

RecordingDevice::~RecordingDevice() {
  HdSetDriver(device_, previous_);
  g_recorder = nullptr;
}

int RecordingDevice::Count(const std::string& op) const {
  int n = 0;
  for (const Recorded& r : calls) n += r.op == op;
  return n;
}

// The pointers lead into calls, so they hold only until that list grows or is cleared.
std::vector<const Recorded*> RecordingDevice::All(const std::string& op) const {
  std::vector<const Recorded*> out;
  for (const Recorded& r : calls) {
    if (r.op == op) out.push_back(&r);
  }
  return out;
}
