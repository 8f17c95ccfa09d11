// Block writes of the monthly average run, the card key and field access.
#include <algorithm>
#include <cmath>

#include "cards/lotf/lotf.h"
#include "cards/lotf/lotf_cmp_internal.h"
#include "cards/lotf/lotf_schema.h"
#include "framework/data/journal.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "ui/window/messages.h"

namespace vd::lotfcmp {

using xb::Value;
using xb::text::padr;

namespace {

size_t width_of(const char* field) {
  const schema::TableLayout& t = schema::lotf1();
  return static_cast<size_t>(t.fields[static_cast<size_t>(t.field_index(field))].len);
}

}  // namespace

// The issue line's key as the extraction builds it: account and group
// (a missing lot's "???" among them) at the card table's widths.
std::string card_key(const std::string& flags, const std::string& account, const std::string& location,
                     const std::string& group, const std::string& article, double price, const std::string& lot) {
  return lotf::card_key(flags, padr(account, width_of("CONT")), location, padr(group, width_of("GRUPA")), article,
                        price, lot);
}

Column::Column(dbf::Table& t, const char* name) : index(t.field_index(name)) {
  if (index >= 0) dec = t.fields()[static_cast<size_t>(index)].dec;
}

Value Column::get(dbf::Table& t) const {
  Value v;
  if (index >= 0) (void)t.get(index, &v);
  return v;
}

std::string Column::text(dbf::Table& t) const {
  const Value v = get(t);
  return v.is_string() ? v.str() : std::string();
}

double Column::number(dbf::Table& t) const {
  const Value v = get(t);
  return v.is_number() ? v.n() : 0;
}

xb::Date Column::date(dbf::Table& t) const {
  const Value v = get(t);
  return v.is_date() ? v.date() : xb::Date{};
}

bool differs(const Column& c, dbf::Table& t, double v) {
  return xb::round_decimal(c.number(t), c.dec) != xb::round_decimal(v, c.dec);
}

bool BlockWriter::stage(dbf::Table& t, const char* alias, uint32_t recno, Fields fields) {
  pending_.push_back(Change{&t, alias, recno, std::move(fields)});
  return pending_.size() < std::max<size_t>(options_.block, 1) || flush();
}

// The images of each table's records in one journal block, then the
// writes; each table goes back to the record it stood on.
bool BlockWriter::flush() {
  if (pending_.empty()) return true;
  std::vector<std::pair<dbf::Table*, uint32_t>> places;
  for (const Change& c : pending_) {
    if (std::none_of(places.begin(), places.end(), [&](const auto& p) { return p.first == c.table; }))
      places.emplace_back(c.table, c.table->recno());
  }
  for (const auto& [table, place] : places) {
    std::vector<uint32_t> recnos;
    const char* alias = nullptr;
    for (const Change& c : pending_)
      if (c.table == table) recnos.push_back(c.recno), alias = c.alias;
    H_WRITETRANSACTION_BLOCK(alias, recnos);
  }
  bool ok = true;
  for (const Change& c : pending_) {
    ok = ok && c.table->go_to(c.recno).ok();
    for (const auto& [column, v] : c.fields)
      ok = ok && c.table->put(column->index, Value::num(xb::round_decimal(v, column->dec), column->dec)).ok();
    // A value too wide for its field, or a write the disk refused: the
    // run stops and goes back whole, and says why.
    if (!ok) {
      H_MESERR(std::string("Scriere nereusita in fisierul: ") + c.alias + " !", 0);
      break;
    }
  }
  for (const auto& [table, place] : places) ok = table->go_to(place).ok() && ok;
  pending_.clear();
  if (options_.progress) options_.progress(CmplProgress{phase_, done_});
  return ok;
}

void BlockWriter::progress(double done) {
  done_ = std::clamp(done, 0.0, 1.0);
  const int percent = static_cast<int>(std::floor(done_ * 100));
  if (percent == percent_) return;
  percent_ = percent;
  if (options_.progress) options_.progress(CmplProgress{phase_, done_});
  else H_MESHLP("Asteptati ! " + std::to_string(phase_ == 1 ? percent / 2 : 50 + percent / 2) + "%");
}

}  // namespace vd::lotfcmp
