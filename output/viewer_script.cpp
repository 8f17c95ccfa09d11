// Script adaptors of the text viewer.
#include "output/viewer.h"
#include "ui/script_args.h"

namespace vd {

namespace {

using ui_args::coord;
using ui_args::win;

xb::Value s_H_NEWTEXTWINDOW(xb::Args& a) {
  return H_NEWTEXTWINDOW(a.str(1, "v"), coord(a, 2), coord(a, 3), coord(a, 4), coord(a, 5), a[6], a[7], a[8], a[9])
      .value();
}

xb::Value s_H_RUNVIEWER(xb::Args& a) { return run_viewer(win(a, 1)); }

const xb::FunctionEntry kFunctions[] = {
    {"H_NEWTEXTWINDOW", s_H_NEWTEXTWINDOW},
    {"H_RUNVIEWER", s_H_RUNVIEWER},
};

}  // namespace

void register_viewer_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
