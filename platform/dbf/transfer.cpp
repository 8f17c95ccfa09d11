// Copying records between tables, and out to SDF and delimited text.
//
// SDF: every field at its stored width, no separators, memos left out;
// lines end in CR LF and the file in 0x1A.  Delimited: text fields without
// their trailing blanks between delimiters, numbers without leading blanks,
// dates as YYYYMMDD (nothing for an empty date), logicals T/F, fields
// separated by the separator; CR LF lines and a final 0x1A as well.
#include <algorithm>

#include "platform/dbf/table.h"
#include "platform/xbase/text.h"

namespace dbf {

namespace {

// Restores a table's position when a copy is done with it.
class PositionGuard {
 public:
  explicit PositionGuard(Table& t) : t_(t), recno_(t.recno()), eof_(t.eof()) {}
  // The copy's own result is the caller's; a position that cannot be
  // given back leaves the table at its end, which every walk stops on.
  ~PositionGuard() {
    if (eof_) (void)t_.go_bottom(), (void)t_.skip(1);
    else (void)t_.go_to(recno_);
  }

 private:
  Table& t_;
  uint32_t recno_;
  bool eof_;
};

struct Column {
  int src;
  int dst;
};

std::vector<Column> common_fields(Table& dst, Table& src) {
  std::vector<Column> cols;
  for (size_t i = 0; i < dst.fields().size(); ++i) {
    int j = src.field_index(dst.fields()[i].name);
    if (j >= 0 && src.fields()[j].type == dst.fields()[i].type) cols.push_back({j, int(i)});
  }
  return cols;
}

Status copy_record(Table& dst, Table& src, const std::vector<Column>& cols) {
  Status s = dst.append_blank(true);
  xb::Value v;
  for (const auto& c : cols) {
    if (s.ok()) s = src.get(c.src, &v);
    if (s.ok()) s = dst.put(c.dst, v);
  }
  if (s.ok() && src.deleted()) s = dst.mark_deleted();
  return s;
}

Status wanted(Table& src, const CopyOptions& opt, bool* ok) {
  *ok = opt.include_deleted || !src.deleted();
  if (!*ok || !opt.for_cond) return Status::Ok();
  xb::Value v;
  Status s = opt.for_cond->eval(&v);
  *ok = s.ok() && v.deref().is_logical() && v.deref().logical();
  return s;
}

Status selected_fields(Table& src, const CopyOptions& opt, bool text, std::vector<int>* out) {
  if (opt.fields.empty()) {
    for (size_t i = 0; i < src.fields().size(); ++i)
      if (!text || src.fields()[i].type != 'M') out->push_back(int(i));
    return Status::Ok();
  }
  for (const auto& name : opt.fields) {
    int i = src.field_index(name);
    if (i < 0) return Status::NotFound("no field " + name + " in " + src.path());
    if (!text || src.fields()[i].type != 'M') out->push_back(i);
  }
  return Status::Ok();
}

using xb::text::rtrim;

std::string text_line(Table& src, const std::vector<int>& cols, const CopyOptions& opt, const std::string& image) {
  std::vector<size_t> offsets(src.fields().size() + 1, 1);
  for (size_t i = 0; i < src.fields().size(); ++i) offsets[i + 1] = offsets[i] + src.fields()[i].len;
  std::string line;
  for (size_t k = 0; k < cols.size(); ++k) {
    const Field& f = src.fields()[cols[k]];
    std::string raw = image.substr(offsets[cols[k]], f.len);
    if (opt.format == CopyOptions::kSdf) {
      line += raw;
      continue;
    }
    if (k) line += opt.separator;
    if (f.type == 'C') {
      std::string d = opt.delimiter ? std::string(1, opt.delimiter) : std::string();
      line += d + rtrim(raw) + d;
    } else {
      size_t a = raw.find_first_not_of(' ');
      line += a == std::string::npos ? std::string() : rtrim(raw.substr(a));
    }
  }
  return line + "\r\n";
}

Status copy_to_text(Table& src, const std::string& path, const CopyOptions& opt) {
  std::vector<int> cols;
  Status s = selected_fields(src, opt, true, &cols);
  std::unique_ptr<File> f;
  if (s.ok()) s = src.env()->open(path, OpenMode{true, true, true}, &f);
  uint64_t at = 0;
  std::string image, buf;
  for (s = s.ok() ? src.go_top() : s; s.ok() && !src.eof(); s = src.skip(1)) {
    bool ok = false;
    if (!(s = wanted(src, opt, &ok)).ok() || !ok) continue;
    if (!(s = src.get_image(&image)).ok()) break;
    buf += text_line(src, cols, opt, image);
    if (buf.size() > 65536 && (s = f->write_at(at, buf.data(), buf.size())).ok()) at += buf.size(), buf.clear();
  }
  buf += '\x1a';
  return s.ok() ? f->write_at(at, buf.data(), buf.size()) : s;
}

Status copy_to_dbf(Table& src, const std::string& path, const CopyOptions& opt) {
  std::vector<int> cols;
  Status s = selected_fields(src, opt, false, &cols);
  std::vector<Field> fields;
  for (int i : cols) fields.push_back(src.fields()[i]);
  if (s.ok()) s = Table::create(path, fields, src.env());
  std::unique_ptr<Table> dst;
  if (s.ok()) s = Table::open(path, TableMode{true, false}, &dst, src.env());
  if (!s.ok()) return s;
  std::vector<Column> map = common_fields(*dst, src);
  for (s = src.go_top(); s.ok() && !src.eof(); s = src.skip(1)) {
    bool ok = false;
    if (!(s = wanted(src, opt, &ok)).ok() || !ok) continue;
    if (!(s = copy_record(*dst, src, map)).ok()) break;
  }
  Status c = dst->close();
  return s.ok() ? c : s;
}

}  // namespace

Status append_from(Table& dst, Table& src, bool include_deleted) {
  PositionGuard keep(src);
  std::vector<Column> cols = common_fields(dst, src);
  uint32_t n = 0;
  Status s = src.lastrec(&n);
  for (uint32_t r = 1; r <= n && s.ok(); ++r) {
    if (!(s = src.go_to(r)).ok()) break;
    if (src.deleted() && !include_deleted) continue;
    s = copy_record(dst, src, cols);
  }
  return s;
}

Status copy_to(Table& src, const std::string& path, const CopyOptions& opt) {
  PositionGuard keep(src);
  if (opt.format == CopyOptions::kDbf) return copy_to_dbf(src, table_file_name(path, ".DBF"), opt);
  return copy_to_text(src, table_file_name(path, ".TXT"), opt);
}

}  // namespace dbf
