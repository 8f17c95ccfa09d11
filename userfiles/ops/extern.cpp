// The export file written out: where the outside file goes, which fields
// and records it takes, and the fixed-width text, DBF and spreadsheet XML
// forms (the delimited form has a file of its own).
#include "userfiles/ops/extern.h"

#include <filesystem>

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/paths/paths.h"
#include "output/view/xmlexp.h"
#include "ui/window/messages.h"
#include "userfiles/ops/opfilter.h"
#include "platform/xbase/file_rights.h"

namespace vd::salops {

namespace {

using xb::Value;
namespace fs = std::filesystem;

// A name is refused when it is absolute, carries a drive colon, has a ".." part or holds a
// backslash, so it can only point below the entry's folder; for example "sub/a.txt" passes and
// "../a.txt" does not. An empty name passes because outside_path then builds the default name.
bool wrong_name(const std::string& name) {
  if (name.empty()) return false;
  if (name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return true;
  for (const fs::path& part : fs::path(name)) {
    if (part == "..") return true;
  }
  return name.find('\\') != std::string::npos;
}

std::string date_text(const xb::Date& d) {
  const std::string s = d.dtos();
  // dtos gives eight digits, year then month then day, and these are rearranged into
  // day/month/year.
  return s.substr(6, 2) + "/" + s.substr(4, 2) + "/" + s.substr(0, 4);
}

// A field of the current kind's first record ("" or NIL when absent).
Value first_record_value(const std::string& code) {
  dbf::Table* t = sal::current_table();
  // NIL stands for a missing table, a field the kind does not have, an empty file or a failed
  // read.
  if (!t || t->field_index(sal::CMPS_FLD(code)) < 0) return Value();
  nl::KeepOrder keep(t);
  (void)t->go_top();
  Value v;
  if (t->eof() || !t->get(sal::CMPS_FLD(code), &v).ok()) return Value();
  return v;
}

std::string export_stamp(const std::string& p) {
  const Value e1 = first_record_value(p + "08E1");
  if (e1.is_string() || e1.is_date()) {
    // A date field is shown as day/month/year and a character field is right-trimmed; 08E2 is
    // added after a space only when it is character.
    std::string s = "Extras la: " + (e1.is_date() ? date_text(e1.date()) : nl::rtrim(e1.str()));
    const Value e2 = first_record_value(p + "08E2");
    if (e2.is_string()) s += " " + nl::rtrim(e2.str());
    return s;
  }
  // Without a stored extraction moment, the current DATE() and TIME() are used; the first five
  // characters of TIME() keep the hours and minutes.
  const Value today = rt().eval("DATE()").deref();
  const Value now = rt().eval("TIME()").deref();
  return "Exportat la: " + (today.is_date() ? date_text(today.date()) : "") + " " +
         (now.is_string() ? now.str().substr(0, 5) : "");
}

std::string period_text(const std::string& p) {
  const Value v = first_record_value(p + "01");
  // A blank or non-character period field falls back to the text of the NUMEPERIOADA variable.
  if (v.is_string() && !nl::trim(v.str()).empty()) return nl::rtrim(v.str());
  return nl::var_text("NUMEPERIOADA");
}

Value cell_titles(const sal::Field& f) {
  xb::Array head;
  for (const std::string& t : f.list_titles)
    if (!t.empty()) head.push_back(Value(t));
  // Every column gets at least one heading line: its non-empty list titles, otherwise its label,
  // otherwise its trimmed code.
  if (head.empty()) head.push_back(Value(f.label.empty() ? f.trimmed_code() : f.label));
  return Value::array(std::move(head));
}

bool write_xlsxml(const Selection& s, const std::string& path) {
  const std::string p = s.prefix;
  xb::Array titles;
  // The company line comes first and is added only when X_SOCDATA is registered and returns
  // non-blank text; each title row pairs its text with an alignment letter.
  const Value company = nl::registered("X_SOCDATA") ? call_named("X_SOCDATA", {}).deref() : Value();
  if (company.is_string() && !nl::trim(company.str()).empty())
    titles.push_back(Value::array({Value(nl::rtrim(company.str())), Value("L")}));
  titles.push_back(Value::array({Value(export_stamp(p)), Value("L")}));
  titles.push_back(Value::array({Value(s.title), Value("C")}));
  titles.push_back(Value::array({Value(period_text(p)), Value("C")}));
  xb::Array cols;
  bool totals = false;
  for (const sal::Field* f : s.fields) {
    const bool total = s.list > 0 && f->list_flag(s.list) == 'T';
    totals = totals || total;
    // Types T and F are written as character columns, and the other types pass through as they
    // are.
    const char type = f->type == 'T' || f->type == 'F' ? 'C' : f->type;
    cols.push_back(Value::array({cell_titles(*f), Value("F"), Value(f->table_field()), Value(std::string(1, type)),
                                 Value::num(f->width), Value::num(f->decimals), Value(""), Value(false),
                                 total ? Value(true) : Value()}));
  }
  // When any column totals and the first column has no total of its own, the first column carries
  // the "TOTAL:" label in that slot. For example, with fields A and B where only B totals, cols[0]
  // slot 8 becomes "TOTAL:".
  if (totals && !cols.empty() && cols[0].arr()[8].is_nil()) cols[0].arr()[8] = Value("TOTAL:");
  std::string err;
  // The writer is driven in three phases: "<" opens the file with the titles and columns, "-"
  // writes each selected record, and ">" closes it. The first failure stops the remaining calls,
  // and its message is shown once.
  bool ok = H_EXPXLSXML("<", Value::array(std::move(titles)), Value::array(std::move(cols)), Value(path), err);
  for (walk_first(s); ok && !sal::XOP_EOF(); walk_next(s)) ok = H_EXPXLSXML("-", Value(), Value(), Value(), err);
  ok = ok && H_EXPXLSXML(">", Value(), Value(), Value(), err);
  if (!ok) H_MESERR(err, 0);
  return ok;
}

bool write_txt(const Selection& s, const std::string& path) {
  dbf::Table* t = sal::current_table();
  dbf::CopyOptions o;
  o.format = dbf::CopyOptions::kSdf;
  // Only the selected fields are copied, and deleted records are left out. Each record copy_to
  // considers is tested through record_selected, so both the operation's filter and the list's
  // filter apply.
  o.include_deleted = false;
  for (const sal::Field* f : s.fields) o.fields.push_back(f->table_field());
  o.for_cond = dbf::native_expr(".T.", [&s] { return Value(record_selected(s)); });
  const nl::KeepOrder keep(t);
  const dbf::Status st = dbf::copy_to(*t, path, o);
  if (!st.ok()) H_MESERR("Fisier extern inaccesibil ! " + st.message(), 0);
  return st.ok();
}

std::string column_name(const sal::Field& f) {
  std::string n = nl::upper(nl::trim(f.name));
  std::replace(n.begin(), n.end(), ' ', '_');
  // The name is upper-cased, its spaces become underscores, and it is cut to the dBase limit of
  // ten characters; for example "Cod client" becomes "COD_CLIENT".
  return n.substr(0, 10);
}

bool write_dbf(const Selection& s, const std::string& path) {
  std::vector<dbf::Field> columns;
  for (const sal::Field* f : s.fields) {
    // The column names come from the field names, so one blank name refuses the whole export
    // before any file is created.
    if (nl::trim(f->name).empty()) {
      H_MESERR(f->trimmed_code() + " denumire cimp vid !", 0);
      return false;
    }
    const char type = f->type == 'T' || f->type == 'F' ? 'C' : f->type;
    // Date columns are eight wide and memo columns ten wide; the rest keep the field's width, and
    // only numeric columns keep decimals.
    const int width = type == 'D' ? 8 : type == 'M' ? 10 : f->width;
    columns.push_back({column_name(*f), type, static_cast<uint16_t>(width),
                       static_cast<uint8_t>(type == 'N' ? f->decimals : 0)});
  }
  dbf::Table* t = sal::current_table();
  if (!t || !dbf::Table::create(path, columns).ok()) {
    H_MESERR("Fisier extern inaccesibil !", 0);
    return false;
  }
  // The area selected on entry comes back at return, because H_NEWSELECT and H_NETUSE change the
  // current area.
  const nl::AreaRestore area;
  (void)H_NEWSELECT();
  // The output area is remembered right after the free area is chosen, so the new table can be
  // reached and closed by number while the walk moves the source's records.
  const int out_area = nl::areas().current();
  if (!H_NETUSE(path, "E", kDefaultWait, "", "extdbf")) {
    H_MESERR("Fisier extern inaccesibil !", 0);
    return false;
  }
  dbf::Table* out = nl::areas().table(out_area);
  bool written = true;
  for (walk_first(s); written && !sal::XOP_EOF(); walk_next(s)) {
    written = vd::nl::disk_ok(out->append_blank(false));
    for (size_t i = 0; written && i < s.fields.size(); ++i) {
      Value v;
      // The output column number i matches the order in which the columns were built; a field
      // whose read fails leaves that column blank.
      if (t->get(s.fields[i]->table_field(), &v).ok()) written = vd::nl::disk_ok(out->put(static_cast<int>(i), v));
    }
  }
  // The export succeeds only if every append and put succeeded, the table commits, and the close
  // is also accepted by the disk.
  const bool committed = vd::nl::disk_committed(*out) && written;
  return vd::nl::disk_ok(nl::areas().close(out_area)) && committed;
}

}  // namespace

std::optional<std::string> outside_path(const std::string& prefix, const std::string& ext, const Value& file) {
  // The folder belongs to the catalog entry named by the lower-case prefix followed by "x".
  const int entry = catalog_entry(nl::lower(prefix) + "x");
  const std::string folder = catalog_path(entry);
  const std::string name = file.is_string() ? nl::trim(file.str()) : std::string();
  // A name the caller gives stays inside the entry's folder.
  if (wrong_name(name)) {
    H_MESERR("Parametrul nume fisier export eronat in OpExport() !", 0);
    return std::nullopt;
  }
  std::string path;
  // Without a name, the entry's file stem takes the export's extension. A name with its own
  // extension is kept as it is, and any other name gets the extension; for example "lista" with
  // "TXT" becomes folder + "lista.TXT".
  if (name.empty()) path = folder + fs::path(catalog_file_name(entry)).stem().string() + "." + ext;
  else if (fs::path(name).has_extension()) path = folder + name;
  else path = folder + name + "." + ext;
  // The system's files have upper-case names (the table engine makes them so).
  const std::string dir = fs::path(path).parent_path().string();
  // Only the file name is upper-cased, so the example becomes "LISTA.TXT" while the directory part
  // stays as given.
  path = (fs::path(dir) / nl::upper(fs::path(path).filename().string())).string();
  if (!dir.empty() && !fs::is_directory(dir)) {
    H_MESERR("Nu exista catalogul: " + dir, 0);
    return std::nullopt;
  }
  return path;
}

bool record_selected(const Selection& s) {
  // The operation's filter is tested first, and a record it rejects never has the list's filter
  // run on it.
  if (!sal::XOP_FILTER()) return false;
  if (s.filter.is_nil()) return true;
  const Value r = sal::run_formula(s.filter).deref();
  // Any filter result that is not a logical true, NIL included, excludes the record.
  return r.is_logical() && r.logical();
}

void walk_first(const Selection& s) {
  sal::XOP_GOTOP();
  while (!sal::XOP_EOF() && !record_selected(s)) sal::XOP_SKIP();
}

void walk_next(const Selection& s) {
  // The loop always moves at least one record, so the record just written is never taken again.
  do sal::XOP_SKIP();
  while (!sal::XOP_EOF() && !record_selected(s));
}

namespace {

bool write_outside(const Selection& s, const std::string& path, const std::string& kind) {
  // The previous area comes back at return, and the kind's file is the one the writers read.
  const nl::AreaRestore area;
  (void)nl::areas().select(sal::X_FIL());
  const nl::KeepOrder keep(sal::current_table());
  if (kind == "TXT") return write_txt(s, path);
  if (kind == "DBF") return write_dbf(s, path);
  if (kind == "XLSXML") return write_xlsxml(s, path);
  // X_EXTERN only lets "DEL..." kinds reach this fallback.
  return write_delimited(s, path, kind);
}

}  // namespace

bool X_EXTERN(const std::string& given_kind, const Value& file, const Value& list) {
  // The kind is trimmed and upper-cased, so " dbf" is taken as "DBF".
  const std::string kind = nl::upper(nl::trim(given_kind));
  const std::optional<sal::Kind> k = sal::current_kind();
  if (!k || !sal::current_table()) return false;
  if (kind == "XLS") {
    H_MESERR("Utilizati program " + nl::upper(running_program_name()) + " varianta Windows", 0);
    return false;
  }
  // Any kind starting with "DEL" counts as delimited; the whole kind names the parameters'
  // section.
  const bool del = kind.rfind("DEL", 0) == 0;
  if (kind != "TXT" && kind != "DBF" && kind != "XLSXML" && !del) {
    H_MESERR(kind + " - optiune incorecta/absenta in OpExport()", 0);
    return false;
  }
  // The extensions are XML for XLSXML and TXT for every delimited kind; TXT and DBF keep their own
  // names.
  const std::string ext = kind == "XLSXML" ? "XML" : del ? "TXT" : kind;
  const std::optional<std::string> path = outside_path(k->prefix, ext, file);
  if (!path) return false;
  std::optional<Selection> s = selection(k->prefix, list);
  if (!s) return false;
  // The file written anew keeps the rights of the one it replaces.
  const mode_t replaced = xb::rights::rights_of(*path);
  // A file that cannot be erased stops the export before anything is written; the rights are put
  // back even when writing fails.
  if (!H_SAFEERASE(*path)) return false;
  const bool written = write_outside(*s, *path, kind);
  xb::rights::set_rights(*path, replaced);
  return written;
}

std::optional<Selection> selection(const std::string& prefix, const Value& list) {
  Selection s;
  s.prefix = prefix;
  const std::optional<sal::Kind> k = sal::current_kind();
  s.title = k ? k->list_name : prefix;
  // A number becomes two digits and a string is trimmed. Empty, "0" and "00" mean no list, and
  // then every open field is taken.
  const std::string nr = list.is_number() ? two_digits(static_cast<int>(list.n()))
                         : list.is_string() ? nl::trim(list.str()) : std::string();
  if (!nr.empty() && nr != "0" && nr != "00") {
    // One digit is padded, so "5" and 5 both look up list "05".
    const std::string nn = nr.size() == 1 ? "0" + nr : nr;
    const std::optional<sal::Definition> d = definition_of(prefix, '5', nn);
    if (!d) {
      H_MESERR("Lista " + nn + " referita din OpExport() nu este definita pentru " + prefix + " !", 0);
      return std::nullopt;
    }
    s.list = d->num();
    s.title = d->name;
    // One leading "<" and one trailing ">" are removed from the list name, so "<Vinzari>" becomes
    // "Vinzari".
    if (!s.title.empty() && s.title[0] == '<') s.title.erase(0, 1);
    if (!s.title.empty() && s.title.back() == '>') s.title.pop_back();
    // The list's filter is compiled over table fields once and is run for each record by
    // record_selected.
    if (!nl::trim(d->filter).empty()) s.filter = sal::BLDCB(sal::CMPS_EXPR(d->filter, sal::Rule::kTableField));
  }
  for (const sal::Field& f : sal::fields()) {
    // Closed fields and fields whose name starts with "<" are never exported.
    if (!f.open || (!f.name.empty() && f.name[0] == '<')) continue;
    // Inside a list, a field whose flag for that list is blank is left out.
    if (s.list > 0 && f.list_flag(s.list) == ' ') continue;
    s.fields.push_back(&f);
  }
  return s;
}

}  // namespace vd::salops
