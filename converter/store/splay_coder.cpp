// Splay-tree prefix coding: both sides start from a complete binary tree
// and move each coded symbol towards the root, so no table travels with
// the data.
#include "converter/store/splay_coder.h"

#include <cstdint>

#include "converter/store/file_buffer.h"

namespace {
constexpr int kInner = 256;
constexpr int kNodes = 513;
constexpr int kQueue = 64;

// Nodes 0 to 255 are inner and 256 to 512 are leaves, one leaf per symbol. Only inner nodes are
// parents, so a parent number fits in eight bits.
uint8_t g_up[kNodes];
uint16_t g_left[kInner];
uint16_t g_right[kInner];
int g_byte = 0;
int g_bits = 0;
int g_node = 0;
// Ring of pending output: equal indices mean empty, so it holds at most 63 values and must be
// drained before a 64th is put.
int g_queue[kQueue];
int g_head = 0;
int g_tail = 0;

void DrainTo(FileBuffer* sink) {
  for (int v; (v = QvxSplayGet()) >= 0;) HbPutByte(sink, v);
}
}  // namespace

void QvxSplayInit() {
  for (int i = 1; i < kNodes; ++i) g_up[i] = static_cast<uint8_t>((i - 1) / 2);
  for (int i = 0; i < kInner; ++i) {
    g_left[i] = static_cast<uint16_t>(2 * i + 1);
    g_right[i] = static_cast<uint16_t>(2 * i + 2);
  }
  g_byte = g_bits = g_node = 0;
  g_head = g_tail = 0;
}

void QvxSplayPut(int value) {
  g_queue[g_tail] = value;
  g_tail = (g_tail + 1) % kQueue;
}

int QvxSplayGet() {
  if (g_head == g_tail) return -1;
  int v = g_queue[g_head];
  g_head = (g_head + 1) % kQueue;
  return v;
}

// Moves a leaf up by swapping it with its parent's sibling, then goes on from the grandparent, two
// levels higher. In the fresh tree symbol 0 is node 256 under 127 under 63: it trades places with
// node 128 and then hangs from 63.
void QvxSplay(int symbol) {
  int a = 256 + symbol;
  for (;;) {
    int c = g_up[a];
    if (c == 0) break;
    int d = g_up[c];
    int b = g_left[d];
    if (c == b) {
      b = g_right[d];
      g_right[d] = static_cast<uint16_t>(a);
    } else {
      g_left[d] = static_cast<uint16_t>(a);
    }
    if (g_left[c] == a) {
      g_left[c] = static_cast<uint16_t>(b);
    } else {
      g_right[c] = static_cast<uint16_t>(b);
    }
    g_up[a] = static_cast<uint8_t>(d);
    g_up[b] = static_cast<uint8_t>(c);
    a = d;
    if (a == 0) break;
  }
}

void QvxSplayEncode(int symbol) {
  // The code is the path from the root to the leaf; gather it leaf first.
  uint8_t path[kInner + 1];
  int n = 0;
  int a = 256 + symbol;
  while (a != 0) {
    int parent = g_up[a];
    path[n++] = g_right[parent] == a ? 1 : 0;
    a = parent;
  }
  // Bits fill a byte from bit 0 up. In a fresh tree 'x' (node 376) has the path 0,1,1,1,1,0,0,1,
  // which gives 0x9E.
  while (n > 0) {
    if (path[--n]) g_byte |= 1 << g_bits;
    if (g_bits == 7) {
      QvxSplayPut(g_byte);
      g_byte = 0;
      g_bits = 0;
    } else {
      ++g_bits;
    }
  }
  // Only now may the tree change: the decoder also splays after it has reached the leaf, which
  // keeps both trees equal.
  QvxSplay(symbol);
}

void QvxSplayFlush() {
  QvxSplayEncode(kSplayEnd);
  if (g_bits > 0) {
    QvxSplayPut(g_byte);
    g_byte = 0;
    g_bits = 0;
  }
}

void QvxSplayDecodeByte(int byte) {
  for (int bit = 0; bit < 8; ++bit) {
    // g_node outlives the call, since a code may run across bytes.
    g_node = (byte & (1 << bit)) ? g_right[g_node] : g_left[g_node];
    if (g_node > 255) {
      int symbol = g_node - 256;
      QvxSplay(symbol);
      QvxSplayPut(symbol);
      g_node = 0;
    }
  }
}

int QvxSplayCompress(FileBuffer* source, FileBuffer* sink) {
  QvxSplayInit();
  for (int c; (c = HbGetByte(source)) >= 0;) {
    QvxSplayEncode(c);
    DrainTo(sink);
  }
  QvxSplayFlush();
  DrainTo(sink);
  return 1;
}

int QvxSplayExpand(FileBuffer* source, FileBuffer* sink) {
  QvxSplayInit();
  for (int c; (c = HbGetByte(source)) >= 0;) {
    QvxSplayDecodeByte(c);
    for (int s; (s = QvxSplayGet()) >= 0;) {
      if (s == kSplayEnd) {
        // Padding bits behind the end symbol may have decoded to further symbols; drop them.
        g_head = g_tail = 0;
        return 1;
      }
      HbPutByte(sink, s);
    }
  }
  return 1;
}
