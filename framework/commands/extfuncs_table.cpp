// Table families stored scripts call by their usual xBase names: COPY TO /
// APPEND FROM in SDF and delimited text (__DBSDF, __DBDELIM), LOCATE and
// CONTINUE (__DBLOCATE, __DBCONTINUE), the index-order lists (ORDNAME,
// ORDCOUNT, ORDNUMBER, ORDFOR, ORDBAGNAME, ORDSETFOCUS) and TOTAL ON
// (__DBTOTAL).
//
// The scope arguments follow the usual order: FOR block, WHILE block, NEXT
// count, RECORD number, REST flag.  Without WHILE, NEXT, RECORD or REST the
// walk starts at the top; otherwise at the current record.
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "framework/commands/extfuncs.h"
#include "platform/dbf/fn_support.h"
#include "platform/dbf/locate.h"
#include "platform/xbase/operators.h"
#include "platform/xbase/text.h"

namespace vd {
namespace {

using dbf::Status;
using dbf::Table;
using xb::Args;
using xb::Value;

// Where the scope arguments start (1-based) in a call.
struct Scope {
  Args& a;
  size_t first;  // the FOR block
  bool block_true(size_t i) const {
    if (!a[i].is_block()) return true;
    Value v = a.rt().call(a[i], {});
    return v.is_logical() && v.logical();
  }
  bool for_ok() const { return block_true(first); }
  bool while_ok() const { return block_true(first + 1); }
  long long next() const { return a[first + 2].is_number() ? a.integer(first + 2) : 0; }
  bool has_record() const { return a[first + 3].is_number(); }
  bool from_top() const {
    return !a[first + 1].is_block() && next() <= 0 && !has_record() && !a.log(first + 4, false);
  }
};

// Walks the scope and calls fn on every record the FOR block accepts; fn
// gives false to stop.  Engine failures raise and end the walk.
bool walk(Scope sc, Table* t, const std::function<bool()>& fn) {
  Args& a = sc.a;
  if (sc.has_record()) {
    if (!dbf::fn::ok(a, t->go_to(uint32_t(a.integer(sc.first + 3))), xb::EG_READ, t)) return false;
    if (!t->eof() && sc.for_ok()) fn();
    return true;
  }
  long long next = sc.next();
  Status s = sc.from_top() ? t->go_top() : Status::Ok();
  for (long long n = 0; dbf::fn::ok(a, s, xb::EG_READ, t) && !t->eof(); ++n) {
    if ((next > 0 && n >= next) || !sc.while_ok()) return true;
    if (sc.for_ok() && !fn()) return true;
    s = t->skip(1);
  }
  return s.ok();
}

std::vector<std::string> field_names(Args& a, size_t i) {
  std::vector<std::string> out;
  if (!a[i].is_array()) return out;
  for (const Value& v : a[i].arr())
    if (v.deref().is_string() && !v.deref().str().empty()) out.push_back(v.deref().str());
  return out;
}

// --- COPY TO ... SDF / DELIMITED -----------------------------------------

// The records of the scope go out through the engine's own writer: the
// walk picks them, the writer keeps the format in one place.
void export_text(Args& a, Table* t, dbf::CopyOptions opt, const std::string& file, size_t scope) {
  std::set<uint32_t> picked;
  if (!walk(Scope{a, scope}, t, [&] { return picked.insert(t->recno()).second; })) return;
  opt.for_cond = dbf::native_expr("", [t, &picked] { return Value(picked.count(t->recno()) > 0); });
  dbf::fn::ok(a, dbf::copy_to(*t, file, opt), xb::EG_CREATE, t);
}

// --- APPEND FROM ... SDF / DELIMITED -------------------------------------

constexpr uint64_t kMaxImport = uint64_t(256) << 20;

// The lines of a text file read through the table's environment, up to
// the end-of-file mark; CR LF and LF both end a line.
Status text_lines(Table* t, const std::string& file, std::vector<std::string>* lines) {
  std::unique_ptr<dbf::File> f;
  uint64_t size = 0;
  Status s = t->env()->open(file, dbf::OpenMode{}, &f);
  if (s.ok()) s = f->size(&size);
  if (s.ok() && size > kMaxImport) s = Status::Invalid(file + " is too large to append from");
  std::string all(size_t(size), '\0');
  size_t got = 0;
  if (s.ok() && size) s = f->read_at(0, all.data(), all.size(), &got);
  if (!s.ok()) return s;
  all.resize(got);
  std::istringstream ls(all.substr(0, all.find('\x1A')));
  for (std::string line; std::getline(ls, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines->push_back(line);
  }
  return Status::Ok();
}

using xb::text::trim;

// One piece of text as a value for the field; text that does not read as
// the field's type gives the field's empty value.
Value field_value(const dbf::Field& f, const std::string& text) {
  std::string s = trim(text);
  switch (f.type) {
    case 'N': {
      char* end = nullptr;
      double v = std::strtod(s.c_str(), &end);
      return Value::num(end && *end == '\0' ? v : 0, f.dec);
    }
    case 'D': {
      xb::Date d = xb::Date::from_dtos(s);
      return Value(d);
    }
    case 'L': return Value(!s.empty() && std::string("TtYy").find(s[0]) != std::string::npos);
    default: return Value(text.substr(0, f.len));
  }
}

std::vector<std::string> sdf_pieces(const std::string& line, const std::vector<int>& cols, Table* t) {
  std::vector<std::string> out;
  size_t pos = 0;
  for (int c : cols) {
    size_t len = t->fields()[c].len;
    out.push_back(pos < line.size() ? line.substr(pos, len) : "");
    pos += len;
  }
  return out;
}

std::vector<std::string> delim_pieces(const std::string& line, char delim, char sep) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (char ch : line) {
    if (delim && ch == delim) quoted = !quoted;
    else if (ch == sep && !quoted) out.emplace_back();
    else out.back() += ch;
  }
  return out;
}

std::vector<int> import_columns(Table* t, const std::vector<std::string>& names) {
  std::vector<int> cols;
  for (size_t i = 0; i < t->fields().size(); ++i) {
    const dbf::Field& f = t->fields()[i];
    bool named = names.empty() || std::any_of(names.begin(), names.end(), [&](const std::string& n) {
                   return t->field_index(n) == int(i);
                 });
    if (named && f.type != 'M') cols.push_back(int(i));
  }
  return cols;
}

struct ImportFormat {
  bool sdf = true;
  char delim = '"';
  char sep = ',';
};

// While the FOR and WHILE conditions of APPEND FROM run, the table's field
// names stand for the values of the line being read, as if the text file
// were the source table; everything else goes to the installed resolver.
class LineFields : public xb::FieldResolver {
 public:
  LineFields(xb::Runtime& rt, Table* t, const std::vector<int>& cols, const std::vector<Value>& vals)
      : rt_(rt), t_(t), cols_(cols), vals_(vals), outer_(rt.fields()) {
    rt_.set_fields(this);
  }
  ~LineFields() override { rt_.set_fields(outer_); }

  bool get_field(std::string_view alias, std::string_view name, Value& out) override {
    int i = alias.empty() ? t_->field_index(name) : -1;
    for (size_t k = 0; i >= 0 && k < cols_.size() && k < vals_.size(); ++k) {
      if (cols_[k] != i) continue;
      out = vals_[k];
      return true;
    }
    return outer_ && outer_->get_field(alias, name, out);
  }
  bool put_field(std::string_view alias, std::string_view name, const Value& v) override {
    return outer_ && outer_->put_field(alias, name, v);
  }
  bool with_alias(std::string_view alias, const std::function<void()>& fn) override {
    return outer_ && outer_->with_alias(alias, fn);
  }

 private:
  xb::Runtime& rt_;
  Table* t_;
  const std::vector<int>& cols_;
  const std::vector<Value>& vals_;
  xb::FieldResolver* outer_;
};

// APPEND FROM text: each line (the first NEXT ones) becomes a record when
// the FOR condition holds; the first line failing WHILE ends the import.
void import_text(Args& a, Table* t, const ImportFormat& fmt, const std::string& file,
                 const std::vector<std::string>& names, size_t scope) {
  std::vector<std::string> lines;
  if (!dbf::fn::ok(a, text_lines(t, file, &lines), xb::EG_OPEN, t)) return;
  std::vector<int> cols = import_columns(t, names);
  Scope sc{a, scope};
  long long next = sc.next(), n = 0;
  for (const std::string& line : lines) {
    if (next > 0 && n++ >= next) return;
    auto pieces = fmt.sdf ? sdf_pieces(line, cols, t) : delim_pieces(line, fmt.delim, fmt.sep);
    std::vector<Value> vals;
    for (size_t i = 0; i < cols.size() && i < pieces.size(); ++i)
      vals.push_back(field_value(t->fields()[cols[i]], pieces[i]));
    {
      LineFields fields(a.rt(), t, cols, vals);
      if (!sc.while_ok()) return;
      if (!sc.for_ok()) continue;
    }
    if (!dbf::fn::ok(a, t->append_blank(true), xb::EG_APPENDLOCK, t)) return;
    for (size_t i = 0; i < vals.size(); ++i)
      if (!dbf::fn::ok(a, t->put(cols[i], vals[i]), xb::EG_WRITE, t)) return;
  }
}

// The file name gets ".TXT" when it has no extension, as COPY TO writes it.
std::string text_file(Args& a, size_t i) { return dbf::table_file_name(a.str(i), ".TXT"); }

// __DBSDF(export, file, [fields], [for], [while], [next], [record], [rest])
Value s_DBSDF(Args& a) {
  Table* t = dbf::fn::need(a);
  if (!t) return Value();
  if (a.log(1, false)) {
    dbf::CopyOptions opt;
    opt.format = dbf::CopyOptions::kSdf;
    opt.fields = field_names(a, 3);
    export_text(a, t, opt, a.str(2), 4);
  } else {
    import_text(a, t, ImportFormat{}, text_file(a, 2), field_names(a, 3), 4);
  }
  return Value();
}

// The DELIMITED WITH argument: "BLANK" separates by one blank and puts no
// delimiters; other text gives the delimiter; none keeps the double quote.
ImportFormat delim_format(Args& a, size_t i) {
  ImportFormat f;
  f.sdf = false;
  std::string d = a[i].is_string() ? trim(a.str(i)) : "";
  std::transform(d.begin(), d.end(), d.begin(), ::toupper);
  if (d == "BLANK") f.delim = '\0', f.sep = ' ';
  else if (!d.empty()) f.delim = a.str(i).front();
  return f;
}

// __DBDELIM(export, file, [delimiter], [fields], [for], [while], [next],
// [record], [rest])
Value s_DBDELIM(Args& a) {
  Table* t = dbf::fn::need(a);
  if (!t) return Value();
  ImportFormat f = delim_format(a, 3);
  if (a.log(1, false)) {
    dbf::CopyOptions opt;
    opt.format = dbf::CopyOptions::kDelimited;
    opt.fields = field_names(a, 4);
    opt.delimiter = f.delim;
    opt.separator = f.sep;
    export_text(a, t, opt, a.str(2), 5);
  } else {
    import_text(a, t, f, text_file(a, 2), field_names(a, 4), 5);
  }
  return Value();
}

// --- LOCATE / CONTINUE ----------------------------------------------------

// What CONTINUE goes on with: the blocks of the last LOCATE in each work
// area, kept with the table they were given for (a table opened since
// then in the area starts afresh).
struct LocateState {
  const Table* table = nullptr;
  Value for_block;
  Value while_block;
};
std::map<std::pair<const xb::Runtime*, int>, LocateState>& locates() {
  static std::map<std::pair<const xb::Runtime*, int>, LocateState> m;
  return m;
}

// Moves to the first record of the scope the FOR block accepts; .T. when
// one was found, else the table is left where the walk ended.
bool locate(Args& a, Table* t, size_t scope) {
  bool found = false;
  if (!walk(Scope{a, scope}, t, [&] { return !(found = true); })) return false;
  return found;
}

// __DBLOCATE([for], [while], [next], [record], [rest]) -> .T. when found;
// FOUND() tells the same until the next move.
Value s_DBLOCATE(Args& a) {
  Table* t = dbf::fn::need(a);
  if (!t) return Value(false);
  locates()[{&a.rt(), dbf::fn::areas(a).current()}] = LocateState{t, a[1], a[2]};
  bool found = locate(a, t, 1);
  dbf::set_found(*t, found);
  return Value(found);
}

// __DBCONTINUE() -> .T. when a further record matches the last LOCATE
Value s_DBCONTINUE(Args& a) {
  Table* t = dbf::fn::need(a);
  if (!t) return Value(false);
  dbf::set_found(*t, false);
  auto it = locates().find({&a.rt(), dbf::fn::areas(a).current()});
  if (it == locates().end() || it->second.table != t || t->eof()) return Value(false);
  if (!dbf::fn::ok(a, t->skip(1), xb::EG_READ, t)) return Value(false);
  std::vector<Value> args{it->second.for_block, it->second.while_block, Value(), Value(), Value(true)};
  Args scoped(a.rt(), a.function(), args);
  bool found = locate(scoped, t, 1);
  dbf::set_found(*t, found);
  return Value(found);
}

// --- Orders ---------------------------------------------------------------

// An order's name is its index file's name without folder and extension.
std::string order_name(Table* t, int order) {
  if (order < 1 || order > t->order_count()) return "";
  return std::filesystem::path(t->order_info(order).path).stem().string();
}

// An order argument: a number, or a name (any case); 0 when none matches.
int order_arg(Args& a, Table* t, size_t i) {
  if (a[i].is_number()) return int(a.integer(i));
  if (!a[i].is_string()) return t->order();
  std::string want = a.str(i);
  for (int n = 1; n <= t->order_count(); ++n)
    if (strcasecmp(order_name(t, n).c_str(), want.c_str()) == 0) return n;
  return 0;
}

// ORDNAME([order]) -> the order's name ("" for none or the natural order)
Value s_ORDNAME(Args& a) {
  Table* t = dbf::fn::current(a);
  return Value(t ? order_name(t, order_arg(a, t, 1)) : "");
}

// ORDCOUNT() -> the number of orders open in the work area
Value s_ORDCOUNT(Args& a) {
  Table* t = dbf::fn::current(a);
  return dbf::fn::number(t ? t->order_count() : 0);
}

// ORDNUMBER([name]) -> the order's position (0 when none)
Value s_ORDNUMBER(Args& a) {
  Table* t = dbf::fn::current(a);
  if (!t) return dbf::fn::number(0);
  int n = order_arg(a, t, 1);
  return dbf::fn::number(n >= 0 && n <= t->order_count() ? n : 0);
}

// ORDFOR([order]) -> the order's FOR condition text
Value s_ORDFOR(Args& a) {
  Table* t = dbf::fn::current(a);
  if (!t) return Value("");
  int n = order_arg(a, t, 1);
  return Value(n >= 1 && n <= t->order_count() ? t->order_info(n).for_cond : "");
}

// ORDBAGNAME([order]) -> the order's index file name without the folder
Value s_ORDBAGNAME(Args& a) {
  Table* t = dbf::fn::current(a);
  if (!t) return Value("");
  int n = order_arg(a, t, 1);
  if (n < 1 || n > t->order_count()) return Value("");
  return Value(std::filesystem::path(t->order_info(n).path).filename().string());
}

// ORDSETFOCUS([order]) -> the name of the order selected before the call;
// an unknown name or number selects the natural order.
Value s_ORDSETFOCUS(Args& a) {
  Table* t = dbf::fn::need(a);
  if (!t) return Value("");
  Value old(order_name(t, t->order()));
  if (a.has(1)) {
    int n = order_arg(a, t, 1);
    n = n >= 0 && n <= t->order_count() ? n : 0;
    dbf::fn::ok(a, t->set_order(n), xb::EG_NOORDER, t);
  }
  return old;
}

// --- TOTAL ON --------------------------------------------------------------

// One group of records with the same key: the first record's values, the
// numeric fields to total summed over the group.
struct TotalGroup {
  bool open = false;
  Value key;
  std::vector<Value> values;
};

class Totaller {
 public:
  Totaller(Args& a, Table* src, Table* out, std::vector<int> sums)
      : a_(a), src_(src), out_(out), sums_(std::move(sums)) {}

  bool add(const Value& key) {
    bool ok = true;
    bool same = false;
    if (g_.open) same = xb::ops::exact_equal(key, g_.key, ok) && ok;
    if (!same) return flush() && start(key);
    for (int c : sums_) {
      Value v;
      if (!read(c, &v)) return false;
      g_.values[c] = Value::num(g_.values[c].n() + v.n(), out_->fields()[c].dec);
    }
    return true;
  }

  // Writes the open group as one record of the output.
  bool flush() {
    if (!g_.open) return true;
    g_.open = false;
    if (!dbf::fn::ok(a_, out_->append_blank(true), xb::EG_APPENDLOCK, out_)) return false;
    for (size_t c = 0; c < g_.values.size(); ++c)
      if (!dbf::fn::ok(a_, out_->put(int(c), g_.values[c]), xb::EG_DATAWIDTH, out_)) return false;
    return true;
  }

 private:
  bool read(int out_col, Value* v) {
    int c = src_->field_index(out_->fields()[out_col].name);
    return dbf::fn::ok(a_, src_->get(c, v), xb::EG_READ, src_);
  }
  bool start(const Value& key) {
    g_.values.assign(out_->fields().size(), Value());
    for (size_t c = 0; c < g_.values.size(); ++c)
      if (!read(int(c), &g_.values[c])) return false;
    g_.key = key;
    g_.open = true;
    return true;
  }
  Args& a_;
  Table* src_;
  Table* out_;
  std::vector<int> sums_;
  TotalGroup g_;
};

// The fields to total: numeric fields of the output named in the array.
std::vector<int> total_columns(Args& a, Table* out) {
  std::vector<int> cols;
  for (const std::string& name : field_names(a, 3)) {
    int c = out->field_index(name);
    if (c < 0 || out->fields()[c].type != 'N') a.fail();
    cols.push_back(c);
  }
  return cols;
}

Status create_total_table(Table* src, const std::string& file, std::unique_ptr<Table>* out) {
  std::vector<dbf::Field> fields;
  for (const dbf::Field& f : src->fields())
    if (f.type != 'M') fields.push_back(f);
  Status s = Table::create(file, fields, src->env());
  return s.ok() ? Table::open(file, dbf::TableMode{true, false}, out, src->env()) : s;
}

// __DBTOTAL(file, key block, [fields], [for], [while], [next], [record],
// [rest]): one record in the new table for each run of records with the
// same key (in the current order), the named numeric fields summed.
Value s_DBTOTAL(Args& a) {
  Table* t = dbf::fn::need(a);
  if (!t) return Value();
  if (!a[2].is_block()) a.fail();
  std::unique_ptr<Table> out;
  std::string file = dbf::table_file_name(a.str(1), ".DBF");
  if (!dbf::fn::ok(a, create_total_table(t, file, &out), xb::EG_CREATE, t)) return Value();
  Totaller tot(a, t, out.get(), total_columns(a, out.get()));
  if (walk(Scope{a, 4}, t, [&] { return tot.add(a.rt().call(a[2], {})); })) tot.flush();
  dbf::fn::ok(a, out->close(), xb::EG_CLOSE, nullptr);
  return Value();
}

// --- Registration ----------------------------------------------------------

const xb::FunctionEntry kTableFunctions[] = {
    {"__DBSDF", s_DBSDF},
    {"__DBDELIM", s_DBDELIM},
    {"__DBLOCATE", s_DBLOCATE},
    {"__DBCONTINUE", s_DBCONTINUE},
    {"ORDNAME", s_ORDNAME},
    {"ORDCOUNT", s_ORDCOUNT},
    {"ORDNUMBER", s_ORDNUMBER},
    {"ORDFOR", s_ORDFOR},
    {"ORDBAGNAME", s_ORDBAGNAME},
    {"ORDSETFOCUS", s_ORDSETFOCUS},
    {"__DBTOTAL", s_DBTOTAL},
};

}  // namespace

XB_REGISTRATION void register_extfuncs_table(xb::Registry& r) { r.add(kTableFunctions); }

}  // namespace vd
