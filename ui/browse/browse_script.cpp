// The browse functions for scripts.
#include "platform/xbase/runtime.h"
#include "ui/browse/browse.h"
#include "ui/input/script_args.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;
using ui_args::coord;
using ui_args::win;

// Reads the window argument at position i; when it is not a window, the call is marked failed
// through the argument list and the empty handle is still returned to the caller.
Window browse_arg(Args& a, size_t i) {
  Window w = win(a, i);
  if (!w) a.fail();
  return w;
}


// Passes script arguments 1 to 9 to H_NEWFCOLUMN as they are, with no checks or defaults.
Value s_newfcolumn(Args& a) { return H_NEWFCOLUMN(a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]); }

// The file name defaults to an empty string, arguments 2 to 5 are read as coordinates, and the
// rest pass unchanged; the script receives the result's value().
Value s_newfilewindow(Args& a) {
  return H_NEWFILEWINDOW(a.str(1, ""), coord(a, 2), coord(a, 3), coord(a, 4), coord(a, 5), a[6], a[7], a[8], a[9])
      .value();
}

Value s_run(Args& a) { return RUNFILEWINDOW(browse_arg(a, 1)); }

// The navigation calls that take (w, lInArea).
template <void (*F)(const Window&, bool)>
Value s_nav(Args& a) {
  // opt_flag reads the optional second argument as the in-area flag, and the script gets nil back.
  F(browse_arg(a, 1), opt_flag(a, 2));
  return {};
}
// Same argument shape as s_nav, but the logical result goes back to the script.
template <bool (*F)(const Window&, bool)>
Value s_test(Args& a) {
  return Value(F(browse_arg(a, 1), opt_flag(a, 2)));
}

// Adapts the three-parameter HF_HOME and HF_END to the two-parameter signature s_nav takes;
// passing false for no_stab makes the browse stabilise after the move.
void home(const Window& w, bool in_area) { HF_HOME(w, in_area, false); }
void end(const Window& w, bool in_area) { HF_END(w, in_area, false); }

Value s_refrpos(Args& a) {
  // The record number comes from argument 2 (default 0) and the in-area flag from argument 3.
  HF_REFRPOS(browse_arg(a, 1), static_cast<uint32_t>(a.integer(2, 0)), opt_flag(a, 3));
  return {};
}
// Unlike the other calls, the count comes first (default 1) and the window second; the script gets
// the signed number of records actually moved.
Value s_skip(Args& a) { return Value::num(HF_SKIP(static_cast<int>(a.integer(1, 1)), browse_arg(a, 2), opt_flag(a, 3))); }
// The second flag goes to HF_FILTER's poll parameter, not to an in-area flag.
Value s_filter(Args& a) { return Value(HF_FILTER(browse_arg(a, 1), opt_flag(a, 2))); }
Value s_hilite(Args& a) {
  // The line to paint is argument 3, default 0; HF_HILITE and HF_DEHILITE paint nothing for lines
  // of 0 or below.
  HF_HILITE(browse_arg(a, 1), opt_flag(a, 2), static_cast<int>(a.integer(3, 0)));
  return {};
}
Value s_dehilite(Args& a) {
  HF_DEHILITE(browse_arg(a, 1), opt_flag(a, 2), static_cast<int>(a.integer(3, 0)));
  return {};
}

// Each filter check takes the first argument as given and the typed text from argument 2, empty
// when missing.
Value s_feqne(Args& a) { return Value(H_FEQNE(a[1], a.str(2, ""))); }
Value s_fname(Args& a) { return Value(H_FNAME(a[1], a.str(2, ""))); }
Value s_fnum(Args& a) { return Value(H_FNUM(a[1], a.str(2, ""))); }
Value s_fdot(Args& a) { return Value(H_FDOT(a[1], a.str(2, ""))); }
Value s_fdate(Args& a) { return Value(H_FDATE(a[1], a.str(2, ""))); }
Value s_fcar(Args& a) { return Value(H_FCAR(a[1], a.str(2, ""), a[3], static_cast<int>(a.integer(4, 0)))); }
Value s_nextstr(Args& a) { return Value(H_NEXTSTR(a.str(1, ""))); }
Value s_codename(Args& a) { return H_CODENAME(a[1], a[2], a[3], a[4]); }
// Ignores its arguments; H_SUMCOL and H_CONTCOL only queue a key for the active window.
Value s_sumcol(Args&) {
  H_SUMCOL();
  return {};
}
Value s_contcol(Args&) {
  H_CONTCOL();
  return {};
}

Value s_fbrowse(Args& a) {
  // Coordinates come from arguments 2 to 4; argument 5 is not read, and arguments 6 to 8 pass as
  // given.
  return Value(H_FBROWSE(a.str(1, ""), coord(a, 2), coord(a, 3), coord(a, 4), a[6], a[7], a[8]));
}
Value s_dbfbrowse(Args& a) { return Value(H_DBFBROWSE(coord(a, 1), coord(a, 2), coord(a, 3), a[4])); }
// Only the first window goes through browse_arg, so only it can fail the call; the other two are
// read with win alone.
Value s_filemenu(Args& a) { return H_FILEMENU(browse_arg(a, 1), win(a, 2), win(a, 3)); }

// Wraps the help functions that take only a row and a column.
template <void (*F)(Coord, Coord)>
Value s_help(Args& a) {
  F(coord(a, 1), coord(a, 2));
  return {};
}
Value s_hcar(Args& a) {
  // Argument 3 is not read; the flag comes from argument 4.
  H_HCAR(coord(a, 1), coord(a, 2), opt_flag(a, 4));
  return {};
}
Value s_helpwin(Args& a) {
  std::vector<std::string> lines;
  // Lines come from the array in argument 4; elements that are not strings become empty lines, and
  // a non-array gives no lines.
  if (a[4].deref().is_array())
    for (const Value& l : a[4].deref().arr()) lines.push_back(l.deref().is_string() ? l.deref().str() : "");
  H_HELP(coord(a, 1), coord(a, 2), a.str(3, ""), lines);
  return {};
}
Value s_hlogic(Args& a) { return Value(H_HLOGIC(coord(a, 1), coord(a, 2), a[3], a[4])); }
Value s_hlist(Args& a) {
  int chosen = 0;
  const bool ok = H_HLIST(coord(a, 1), coord(a, 2), a[3], a[4], a[5], chosen);
  // chosen starts at 0 and is written into by-reference argument 6 even when H_HLIST returns
  // false.
  a.set_ref(6, Value::num(chosen));
  return Value(ok);
}

// Maps each script name to its wrapper; HF_HOME and HF_END go through the home and end adapters.
const xb::FunctionEntry kBrowseFunctions[] = {
    {"H_HEQNE", s_help<H_HEQNE>},    {"H_HNAME", s_help<H_HNAME>},
    {"H_HNUM", s_help<H_HNUM>},      {"H_HDOT", s_help<H_HDOT>},
    {"H_HDATE", s_help<H_HDATE>},    {"H_HCAR", s_hcar},
    {"H_HCODE", s_help<H_HCODE>},    {"H_HELP", s_helpwin},
    {"H_HLOGIC", s_hlogic},          {"H_HLIST", s_hlist},
    {"H_FBROWSE", s_fbrowse},        {"H_DBFBROWSE", s_dbfbrowse},
    {"H_FILEMENU", s_filemenu},
    {"H_NEWFCOLUMN", s_newfcolumn},  {"H_NEWFILEWINDOW", s_newfilewindow},
    {"RUNFILEWINDOW", s_run},        {"HF_STABILIZE", s_nav<HF_STABILIZE>},
    {"HF_REFRPOS", s_refrpos},       {"HF_REFRCURRENT", s_nav<HF_REFRCURRENT>},
    {"HF_HOME", s_nav<home>},        {"HF_END", s_nav<end>},
    {"HF_UP", s_nav<HF_UP>},         {"HF_DOWN", s_nav<HF_DOWN>},
    {"HF_GOTOP", s_test<HF_GOTOP>},  {"HF_GOBOTTOM", s_test<HF_GOBOTTOM>},
    {"HF_SKIP", s_skip},             {"HF_BOF", s_test<HF_BOF>},
    {"HF_EOF", s_test<HF_EOF>},      {"HF_FILTER", s_filter},
    {"HF_HILITE", s_hilite},         {"HF_DEHILITE", s_dehilite},
    {"H_FEQNE", s_feqne},            {"H_FNAME", s_fname},
    {"H_FNUM", s_fnum},              {"H_FDOT", s_fdot},
    {"H_FDATE", s_fdate},            {"H_FCAR", s_fcar},
    {"H_NEXTSTR", s_nextstr},        {"H_CODENAME", s_codename},
    {"H_SUMCOL", s_sumcol},          {"H_CONTCOL", s_contcol},
};

}  // namespace

// Adds the whole table to the registry in one call.
XB_REGISTRATION void register_browse_functions(xb::Registry& r) { r.add(kBrowseFunctions); }

}  // namespace vd
