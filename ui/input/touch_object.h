// The touch-window objects as the touch files share them.  Not for callers
// outside ui/touch*.cpp: scripts and other modules use ui/touch.h.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/screen.h"
#include "platform/xbase/classes.h"
#include "platform/xbase/text.h"
#include "ui/input/touch.h"

namespace vd::touch {

enum class Type { Button = 0, Edit, Grid, Label };

// One object: its script-visible data are the class fields; what scripts
// must not change between keys lives here.
struct TouchObject : xb::Instance, std::enable_shared_from_this<TouchObject> {
  TouchObject(xb::ClassPtr cls, Type t) : Instance(std::move(cls)), type(t) {}
  Type type;
  int ltext = 0, wrow1 = 0, wcol1 = 0;  // lines shown, the window's contents origin
  // Edit fields: the text being edited, insert mode, cursor (1-based), focus.
  std::string buffer;
  bool insert = false;
  int pos = 1;
  bool focused = false;
  // Grids: the current row (0 none) and the first row shown.
  int active_row = 0, first_row = 1;

  xb::Value& f(const char* name) { return *field(name); }
  xb::Value self() { return xb::Value(xb::ObjectPtr(shared_from_this())); }
  int num(const char* name);
  bool framed() { return f("CAROIAJ").deref().is_logical() && f("CAROIAJ").deref().logical(); }
  con::Rect box();    // on the screen
  con::Rect inner();  // inside the frame when framed
  int colour(std::optional<int> given);
  std::vector<std::string> lines();  // otext as texts
};

using xb::text::trim;
std::string text_of(const xb::Value& v);
double number_of(const xb::Value& v);
bool is_true(const xb::Value& v);
bool numeric_picture(const std::string& picture);

TouchObject* object_of(const xb::Value& v);  // nullptr when not a touch object
std::optional<Type> type_named(const std::string& tip);
xb::Value new_object(Type t);

void init(TouchObject& o, const std::string& prefix);  // from the current row
void settext(TouchObject& o, const xb::Value& lines);
void paint(TouchObject& o, std::optional<int> colour = {});
void attach(TouchObject& o, const Window& w);
void load_buffer(TouchObject& o);
// Runs ACCESARE / ACTIUNE / VALIDARE with (window, object): a logical
// value stands for itself, anything else for .T.
xb::Value run_expression(TouchObject& o, const char* which);

// Input (touch_input.cpp).
void sendkey(TouchObject& o, EditInput in);
void set_active_row(TouchObject& o, int row);
void init_cursor(TouchObject& o);
int grid_rows_top(TouchObject& o);
void keep_current_visible(TouchObject& o);

}  // namespace vd::touch
