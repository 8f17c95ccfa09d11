// Script adaptors of the path and file functions.
#include <string>
#include <vector>

#include "framework/commands/xsales.h"
#include "framework/data/netlib.h"
#include "framework/paths/paths.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

Value B(bool b) { return Value(b); }
Value S(std::string s) { return Value(std::move(s)); }

// Script arguments: 1 the path, 2 a variable passed by reference for the depth, 3 "G" or "g" to
// allow wildcards in the file name; any other third argument, or none, means no wildcards.
Value s_pathvalid(Args& a) {
  int depth = 0;
  bool wild = a[3].is_string() && (a.str(3) == "G" || a.str(3) == "g");
  bool ok = H_PATHVALID(a.str(1, ""), &depth, wild);
  // The reference is written only when the path is valid, so the caller's variable keeps its old
  // value when the answer is false.
  if (ok) a.set_ref(2, Value::num(depth));
  return B(ok);
}

// Argument 2 chooses the soft form, which is off by default, and argument 3 is a reference for the
// message.
Value s_mappath(Args& a) {
  std::string error;
  std::string out = H_MAPPATH(a.str(1, ""), a.log(2, false), &error);
  // Written on every call: "" after a successful mapping, because H_MAPPATH clears the text first,
  // and the capitalised message after a soft failure.
  a.set_ref(3, S(error));
  return S(out);
}

// The period the placeholders take: the program's working month, else
// today.
xb::Date naming_period(Args& a) {
  // DATAMARFA is read through deref, so a reference variable works too; an empty date falls
  // through to today.
  const Value* m = a.rt().var("DATAMARFA");
  if (m && m->deref().is_date() && !m->deref().date().empty()) return m->deref().date();
  std::vector<Value> none;
  // Today comes from the script's own DATE function called with no arguments; a result that is not
  // a date gives an empty Date, and default_name_pairs then leaves the year and the month blank.
  Value today = a.rt().call("DATE", std::span<Value>(none));
  return today.is_date() ? today.date() : xb::Date{};
}

// Each element of array argument i must itself be an array whose first two items are strings
// (placeholder, value); anything else calls a.fail(), and items past the second are ignored.
NamePairs pairs_of(Args& a, size_t i) {
  NamePairs out;
  for (const Value& v : *a.array(i)) {
    const Value& p = v.deref();
    if (!p.is_array() || p.arr().size() < 2 || !p.arr()[0].deref().is_string() || !p.arr()[1].deref().is_string())
      a.fail();
    out.emplace_back(p.arr()[0].deref().str(), p.arr()[1].deref().str());
  }
  return out;
}

Value s_trsffname(Args& a) {
  // With a second argument the caller's pairs are used exactly as given and nothing is read from
  // the company data.
  if (a.has(2)) return S(H_TRSFFNAME(a.str(1, ""), pairs_of(a, 2)));
  Value cif = X_SOCDATA("COD_FISCAL");
  // Without pairs, the company's COD_FISCAL (if it is a string), the naming period and the station
  // code build the defaults; a fiscal code "RO123" becomes "123" for "cif".
  NamePairs pairs = default_name_pairs(cif.is_string() ? cif.str() : "", naming_period(a), H_STATID());
  return S(H_TRSFFNAME(a.str(1, ""), pairs));
}

Value s_directory(Args& a) {
  // H_DIRECTORY forwards every argument unchanged to the script's DIRECTORY function and returns
  // its answer.
  std::vector<Value> args(a.all().begin(), a.all().end());
  return a.rt().call("DIRECTORY", std::span<Value>(args));
}

Value s_dirrec(Args& a) {
  xb::Array rows;
  // Each row becomes a five-item array {path, size, date, time, attributes}; the size is carried
  // as a double.
  for (const DirRow& r : H_DIRREC(a.str(1, "")))
    rows.push_back(Value::array({S(r.path), Value::num(static_cast<double>(r.size)), Value(r.date), S(r.time),
                                 S(r.attributes)}));
  return Value::array(std::move(rows));
}

// Defaults match the header: mode 2 (upper case) and no forcing; the answer is the previous mode.
Value s_setfilecase(Args& a) { return Value::num(H_SETFILECASE(a.int_num(1, 2), a.log(2, false))); }

Value s_fdexist(Args& a) { return S(H_FDEXIST(a.str(1, ""))); }
Value s_isdir(Args& a) { return B(H_ISDIR(a.str(1, ""))); }
Value s_fileex(Args& a) { return B(H_FILEEX(a.str(1, ""))); }
Value s_md(Args& a) { return B(H_MD(a.str(1, ""))); }
Value s_abspath(Args& a) { return S(H_ABSPATH(a.str(1, ""))); }
Value s_truepath(Args& a) { return S(H_TRUEPATH(a.str(1, ""))); }
Value s_addpath(Args& a) { return S(H_ADDPATH(a.str(1, ""), a.str(2, ""), a.log(3, false))); }
Value s_addsl(Args& a) { return S(H_ADDSL(a.str(1, ""))); }
Value s_cutsl(Args& a) { return S(H_CUTSL(a.str(1, ""))); }
Value s_trpath(Args& a) { return S(H_TRPATH(a.str(1, ""), a.str(2, "L"))); }
Value s_ospath(Args& a) { return S(H_OSPATH(a.str(1, ""))); }
Value s_stpath(Args& a) { return S(H_STPATH(a.str(1, ""))); }
Value s_drive(Args& a) { return S(H_DRIVE(a.str(1, ""))); }
Value s_path(Args& a) { return S(H_PATH(a.str(1, ""))); }
Value s_filename(Args& a) { return S(H_FILENAME(a.str(1, ""))); }
Value s_filefname(Args& a) { return S(H_FILEFNAME(a.str(1, ""))); }
Value s_fileext(Args& a) { return S(H_FILEEXT(a.str(1, ""))); }
Value s_resource(Args& a) { return B(H_RESOURCE(a.str(1, ""))); }
Value s_valfname(Args& a) { return B(H_VALFNAME(a.str(1, ""))); }
Value s_allf(Args&) { return S(H_ALLF()); }
Value s_curdrive(Args&) { return S(H_CURDRIVE()); }
Value s_diskchange(Args& a) { return B(H_DISKCHANGE(a.str(1, ""))); }
Value s_dirchange(Args& a) { return B(H_DIRCHANGE(a.str(1, ""))); }
Value s_dirremove(Args& a) { return B(H_DIRREMOVE(a.str(1, ""))); }
Value s_pushd(Args& a) { return B(H_PUSHD(a.str(1, ""))); }
Value s_popd(Args&) { return B(H_POPD()); }
Value s_copyfile(Args& a) { return B(H_COPYFILE(a.str(1, ""), a.str(2, ""))); }
Value s_hfdattrib(Args& a) { return B(H_HFDATTRIB(a.str(1, ""))); }
Value s_deltodigit(Args& a) { return S(H_DELTODIGIT(a.str(1, ""))); }
Value s_fileonpath(Args& a) { return S(H_FILEONPATH(a.str(1, ""))); }
Value s_deltree(Args& a) { return B(X_DELTREE(a.str(1, ""))); }
Value s_chmod(Args& a) { return Value::num(H_CHMOD(a.str(1, ""), a.int_num(2))); }
Value s_rattrib(Args& a) { return Value::num(H_RATTRIB(a.str(1, ""))); }
Value s_shortname(Args& a) { return S(GETSHORTFILENAME(a.str(1, ""))); }
Value s_progtype(Args& a) { return S(H_PROGTYPE(a.str(1, ""))); }
// Arguments are ignored; the program name always comes from the running process.
Value s_numeprogram(Args&) { return S(X_NUMEPROGRAM(running_program_name())); }

// "H_FILE" is a second script name for the same adaptor as "H_FILENAME".
const xb::FunctionEntry kFunctions[] = {
    {"H_PATHVALID", s_pathvalid},   {"H_FDEXIST", s_fdexist},       {"H_ISDIR", s_isdir},
    {"H_DIRECTORY", s_directory},   {"H_FILEEX", s_fileex},         {"H_MD", s_md},
    {"H_ABSPATH", s_abspath},       {"H_TRUEPATH", s_truepath},     {"H_ADDPATH", s_addpath},
    {"H_ADDSL", s_addsl},           {"H_CUTSL", s_cutsl},           {"H_MAPPATH", s_mappath},
    {"H_TRPATH", s_trpath},         {"H_OSPATH", s_ospath},         {"H_STPATH", s_stpath},
    {"H_DRIVE", s_drive},           {"H_PATH", s_path},             {"H_FILENAME", s_filename},
    {"H_FILE", s_filename},         {"H_FILEFNAME", s_filefname},   {"H_FILEEXT", s_fileext},
    {"H_RESOURCE", s_resource},     {"H_VALFNAME", s_valfname},     {"H_ALLF", s_allf},
    {"H_CURDRIVE", s_curdrive},     {"H_DISKCHANGE", s_diskchange}, {"H_DIRCHANGE", s_dirchange},
    {"H_DIRREMOVE", s_dirremove},   {"H_PUSHD", s_pushd},           {"H_POPD", s_popd},
    {"H_COPYFILE", s_copyfile},     {"H_HFDATTRIB", s_hfdattrib},   {"H_SETFILECASE", s_setfilecase},
    {"H_TRSFFNAME", s_trsffname},   {"H_DELTODIGIT", s_deltodigit}, {"H_DIRREC", s_dirrec},
    {"H_FILEONPATH", s_fileonpath}, {"X_DELTREE", s_deltree},       {"H_CHMOD", s_chmod},
    {"H_RATTRIB", s_rattrib},       {"GETSHORTFILENAME", s_shortname}, {"H_PROGTYPE", s_progtype},
    {"X_NUMEPROGRAM", s_numeprogram},
};

}  // namespace

XB_REGISTRATION void register_paths_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
