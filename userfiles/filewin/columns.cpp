// The browse columns of a file window: the window's filter column, then one
// column per field flagged for the window, each with the filter, index
// order and F1 help its type calls for.
#include <algorithm>

#include "documents/family/doc_columns.h"
#include "framework/data/netlib_util.h"
#include "framework/session/prompts.h"
#include "platform/xbase/format.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "userfiles/filewin/columns.h"

namespace vd::filewin {

namespace {

using xb::Value;

Value read_field(int area, const std::string& table_field) {
  dbf::Table* t = nl::areas().table(area);
  Value v;
  if (!t || !t->get(table_field, &v).ok()) return {};
  return v;
}

std::string date_text(const Value& v) {
  const std::string s = v.deref().is_date() ? v.deref().date().dtos() : std::string(8, ' ');
  return s.substr(0, 4) + "." + s.substr(4, 2) + "." + s.substr(6, 2);
}

std::string centred(const std::string& text, size_t width) {
  if (text.size() >= width) return text;
  const size_t left = (width - text.size()) / 2;
  return std::string(left, ' ') + text + std::string(width - text.size() - left, ' ');
}

bool status_field(const sal::Field& f, const std::string& p) {
  const std::string code = f.trimmed_code();
  return (f.type == 'C' || f.type == 'T') && f.col_title == "?" && code.size() == 4 && code.substr(0, 3) == p + "Z" &&
         std::isdigit(static_cast<unsigned char>(code[3]));
}

Value value_block(const sal::Field& f, bool status) {
  const int area = sal::X_FIL();
  const std::string tf = f.table_field();
  const char type = f.type;
  return native_block([area, tf, type, status](xb::Runtime&, std::span<Value>) {
    Value v = read_field(area, tf);
    if (status) return Value(v.is_string() && !xb::text::trim(v.str()).empty() ? "?" : " ");
    if (type == 'D') return Value(date_text(v));
    if (type == 'M') return Value(v.is_string() ? xb::text::rtrim(v.str().substr(0, v.str().find_first_of("\r\n"))) : "");
    return v;
  }, "{|| " + tf + "}");
}

using FilterFn = bool (*)(const Value&, const std::string&);

Value filter_block(FilterFn fn, bool upper) {
  return native_block([fn, upper](xb::Runtime&, std::span<Value> a) {
    if (a.size() < 2 || !a[1].is_string()) return Value(true);
    const Value v = upper && a[0].is_string() ? Value(nl::upper(a[0].str())) : a[0];
    return Value(fn(v, a[1].str()));
  });
}

// The goods programs' code lists keep a capitals copy of their long
// descriptions; the description column is searched in that copy.
const char* search_copy(const std::string& code) {
  if (code == "U3A21") return "SU3M";
  if (code == "U4A21") return "SU4A2";
  if (code == "U5A21") return "SU5A2";
  return nullptr;
}

Value search_filter(const char* copy) {
  const int area = sal::X_FIL();
  return native_block([area, copy](xb::Runtime&, std::span<Value> a) {
    if (a.size() < 2 || !a[1].is_string()) return Value(true);
    const Value v = read_field(area, copy);
    return Value(H_FNAME(Value(v.is_string() ? nl::upper(v.str()) : std::string()), a[1].str()));
  });
}

// F1 on a column: the browse-side pick lists of the field's reference;
// a program without them still has the plain filter helps.
Value pick_help(int position) {
  return native_block([position](xb::Runtime&, std::span<Value>) {
    if (registered("SAL_HLPF")) return call_named("SAL_HLPF", {Value::num(position)});
    const std::vector<sal::Field>& fs = sal::fields();
    if (position < 1 || position > static_cast<int>(fs.size())) return Value();
    const sal::Field& f = fs[static_cast<size_t>(position - 1)];
    if (f.type == 'C' || (f.type == 'T' && f.index_order > 0)) H_HCODE();
    else H_HNAME();
    return Value(true);
  });
}

// F1 on a status column: its two values.
Value status_help() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    const Value items = Value::array({Value::array({Value("?   - eronat"), Value("?"), Value(), Value::num(0)}),
                                      Value::array({Value("' ' - corect"), Value(" "), Value(), Value::num(0)})});
    int chosen = 0;
    return Value(H_HLIST({}, {}, a.empty() ? Value() : a[0], Value("Stare articol"), items, chosen));
  });
}

Value field_column(const sal::Field& f, int position, const std::string& p) {
  const bool status = status_field(f, p);
  const size_t width = status ? 1 : static_cast<size_t>(f.width);
  const Value heading(centred(f.col_title, std::max(width, f.col_title.size())));
  const Value order = f.index_order > 0 ? Value::num(f.index_order) : Value();
  const Value picture = status || f.type == 'D' || f.type == 'M' ? Value() : Value(sal::SAL_PICTURE(f, '2'));
  Value filter, help = pick_help(position);
  switch (status ? 'S' : f.type) {
    case 'S':
      filter = filter_block(H_FEQNE, false);
      help = status_help();
      break;
    case 'C': filter = filter_block(H_FEQNE, true); break;
    case 'T':
      if (const char* copy = search_copy(f.trimmed_code())) {
        filter = search_filter(copy);
        break;
      }
      [[fallthrough]];
    case 'F': filter = f.index_order > 0 ? filter_block(H_FEQNE, true) : filter_block(H_FNAME, true); break;
    case 'N':
      filter = filter_block(H_FNUM, false);
      help = filter_help_block(H_HNUM, "H_HNUM");
      break;
    case 'D':
      filter = filter_block(H_FEQNE, false);
      help = docbrowse::calendar_help("aaaa.ll.zz");  // the dates as the column shows them
      break;
    default: return H_NEWFCOLUMN(heading, value_block(f, false), picture);
  }
  return H_NEWFCOLUMN(heading, value_block(f, status), picture, {}, filter, {},
                      f.type == 'N' || status ? Value() : order, help);
}

std::string value_text(const Value& v) {
  const Value& d = v.deref();
  if (d.is_string()) return xb::text::rtrim(d.str());
  if (d.is_number()) return xb::text::trim(xb::str_number(d.n(), 20, 6));
  if (d.is_date()) return date_text(d);
  return "";
}

// The window's filter column, starting filtered on the value; nullopt when
// the field is missing or closed.
std::optional<Value> filter_column(const sal::Definition& d, Layout& l) {
  const sal::Field* f = sal::field(d.filter_field);
  if (!f || !f->open) {
    prompt::error("Cimpul:" + d.filter_field + " absent sau inchis", 0.0);
    return std::nullopt;
  }
  const Value v = sal::run_formula(sal::compile_formula(d.filter_value));
  l.filter_text = f->type == 'N' && v.deref().is_number() ? "=" + value_text(v) : value_text(v);
  // A description without an index is searched anywhere in its text, in capitals.
  const bool anywhere = f->type == 'T' && f->index_order == 0;
  if (anywhere) l.filter_text = nl::upper(l.filter_text);
  const FilterFn fn = f->type == 'N' ? H_FNUM : anywhere ? H_FNAME : H_FEQNE;
  // A message field's "?" titles its one-letter status column; shown whole
  // here, it goes by its label.
  const std::string& title = status_field(*f, prefix()) ? f->label : f->col_title;
  return H_NEWFCOLUMN(Value(centred(title, std::max<size_t>(f->width, title.size()))),
                      value_block(*f, false), {}, Value("L"), filter_block(fn, f->type == 'T'),
                      Value(l.filter_text), f->index_order > 0 ? Value::num(f->index_order) : Value());
}

// Where the browse starts: on the window's filter value when the record
// does not pass it, at the bottom of a T_ file's date order, else at the
// top of the first indexed column.
void place(const sal::Definition* d, Layout& l, const std::string& p) {
  dbf::Table* t = sal::current_table();
  if (!t) return;
  if (d && !d->filter_field.empty() && l.has_filter_column) {
    const sal::Field* f = sal::field(d->filter_field);
    if (f && f->index_order > 0) {
      (void)t->set_order(f->index_order);
      (void)t->seek(Value(l.filter_text), true);
    } else {
      (void)t->go_top();
    }
    l.order = f ? f->index_order : 0;
    return;
  }
  const sal::Field* date = sal::field(p + "08");
  if (p == "T_" && date && date->index_order > 0 && date->open) {
    l.order = date->index_order;
    l.line = 11;
    (void)t->set_order(l.order);
    (void)t->go_bottom();
    return;
  }
  if (l.order > 0) {
    (void)t->set_order(l.order);
    (void)t->go_top();
  }
}

}  // namespace

Layout build_layout(int window, bool opening) {
  Layout l;
  const std::string p = prefix();
  std::optional<sal::Definition> d = sal::find_definition(p, '2', two_digits(window));
  xb::Array cols;
  if (d && !d->filter_field.empty()) {
    l.filter_field = d->filter_field;
    l.filter_value = d->filter_value;
    if (std::optional<Value> c = filter_column(*d, l)) {
      cols.push_back(*c);
      l.positions.push_back(0);
      l.has_filter_column = true;
    }
  }
  const std::vector<sal::Field>& fs = sal::fields();
  int navigable = 0;
  // A kind without any file window shows every open field.
  const bool every = !d && std::none_of(fs.begin(), fs.end(), [window](const sal::Field& f) {
    return f.open && f.file_flag(window) == 'X';
  });
  for (size_t i = 0; i < fs.size(); ++i) {
    const sal::Field& f = fs[i];
    if (!f.open || (!every && f.file_flag(window) != 'X')) continue;
    cols.push_back(field_column(f, static_cast<int>(i + 1), p));
    l.positions.push_back(static_cast<int>(i + 1));
    ++navigable;
    if (l.active == 0 && f.index_order > 0 && f.type != 'N') {
      l.active = static_cast<int>(cols.size());
      l.order = f.index_order;
    }
    if (d && d->nflut > 0 && navigable == d->nflut) l.nflut_column = static_cast<int>(cols.size());
  }
  if (l.nflut_column > 0) l.active = l.nflut_column;
  if (l.active == 0) l.active = l.has_filter_column && cols.size() > 1 ? 2 : 1;
  l.columns = Value::array(std::move(cols));
  if (opening) place(d ? &*d : nullptr, l, p);
  return l;
}

Value SAL_BLDCOLO(int window, bool opening, std::string& filter_field, std::string& filter_value) {
  Layout l = build_layout(window, opening);
  filter_field = l.filter_field;
  filter_value = l.filter_value;
  return l.columns;
}

}  // namespace vd::filewin
