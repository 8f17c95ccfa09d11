// What the editor*.cpp files share and nobody else needs.
#pragma once

#include <string>

#include "output/view/editor.h"

namespace vd::memo {

// xState slots (1-based).
enum MemoSlot : size_t { MS_OWNKEYS = 1, MS_RESULT, MS_LASTLINE, MS_LASTCOL, MS_DRAWMODE, MS_OWNRESULT };
// xParams slots.
enum MemoParam : size_t { MP_MODE = 1, MP_TAB, MP_WRAP, MP_INSERT, MP_LINELEN, MP_PAGELEN };

struct Box {
  int top, left, bottom, right;
};

std::string mode(const Window& w);
Box area(const Window& w);  // the text area inside the frame
bool flag(const Window& w, size_t i);  // a logical parameter, true when empty
void set_flag(const Window& w, size_t i, bool on);
int line_len(const Window& w);
const xb::Value& state(const Window& w, size_t i);
void set_state(const Window& w, size_t i, xb::Value v);
char draw_mode(const Window& w);
// Alt W, Ctrl A, Ctrl C, Ctrl V, Ctrl X and the shifted cursor and editing
// keys: the editor's selection and clipboard keys.
bool ext_key(int key);
// The help pages of the active editor window.
void memo_help();

}  // namespace vd::memo
