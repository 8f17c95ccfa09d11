// Article groups: the configuration of table grm on the reference-table
// component.  A group names its default unit (a related record, locked on
// save) and its income account in the accounting product's chart.  The
// wholesale and retail mark-ups exist only in databases whose table has
// the field ADCG: the form, the browse and the listing test for it.
#include "documents/accounts/account.h"
#include "goods/catalog/umgrm_internal.h"
#include "platform/xbase/format.h"
#include "reference/pattern/refconfig.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"

namespace vd::umgrm {

using namespace ref;
using namespace ref::detail;

namespace {

constexpr int kFieldCol = 26;
constexpr int kNameCol = 31;  // "--> " + the unit's name

bool has_marks() {
  dbf::Table* t = table_of("grm");
  return t && t->field_index("ADCG") >= 0;
}

std::string buffer_of(const std::string& field) {
  const RefTable* t = find_reference_table("GRM");
  return t ? buffer_text(*t, field) : std::string();
}

// "@Z 999.9 %": blanks for zero.
std::string mark_text(const xb::Value& v) {
  const double n = v.is_number() ? v.n() : 0;
  return n == 0 ? std::string(7, ' ') : xb::str_number(n, 5, 1) + " %";
}

std::function<xb::Value()> mark_of(const std::string& field) {
  return [field] { return xb::Value(mark_text(field_of(table_of("grm"), field))); };
}

std::string unit_rule(const std::string& v) {
  return note_related("um", v) ? "" : "Unitate de masura INEXISTENTA !";
}

Window grm_gets(Operation& op) {
  FormBuilder b{*op.table, op.op, {}};
  const bool adding = op.op == "A";
  const RefTable* tp = op.table;
  b.say(1, 2, "Cod grupa:");
  b.field(1, kFieldCol, "COD", "@!",
          rule_check([tp, adding](const std::string& v) { return adding ? new_key_refusal(*tp, v) : ""; }), {}, true);
  b.say(2, 2, "Denumire:");
  b.field(2, kFieldCol, "DENUM", "", native_block([](xb::Runtime&, std::span<xb::Value>) {
            return xb::Value(H_VALNAME());
          }));
  b.say(3, 2, "Unit.masura:");
  xb::Value unit_name = b.shown(3, kNameCol, [] {
    const std::string name = name_in("um", buffer_of("UM"), "DENUM");
    return pad(name.empty() ? "" : "--> " + name, 34);
  });
  b.field(3, kFieldCol, "UM", "@!", rule_check([unit_name](const std::string& v) {
            std::string refusal = unit_rule(v);
            X_REFRESH({unit_name});
            return refusal;
          }), picker_at("HLP_UM", 30));
  b.say(4, 2, "Cont venit:");
  b.field(4, kFieldCol, "CONTV", X_CONTPICTURE(), {}, picker_at("HLP_CONT", 2));
  if (has_marks()) {
    b.say(6, 2, "Adaos com.cu ridicata:         %");
    b.field(6, kFieldCol, "ADCG", "999.9", {});
    b.say(7, 2, "Adaos com.cu amanuntul:        %");
    b.field(7, kFieldCol, "ADCD", "999.9", {});
  }
  return b.window();
}

// The unit's name beside the group, as the read leaves it.
void read_unit(Operation& op) {
  rt().assign("UM_DENUM", xb::Value(pad(name_in("um", buffer_text(*op.table, "UM"), "DENUM"), 30)));
}

// The browse and the listing of a database without the mark-ups.
const RefTable& without_marks() {
  static const RefTable t = [] {
    RefTable r = grm_table();
    r.browse = nullptr;
    r.print = nullptr;
    std::erase_if(r.columns, [](const Column& c) { return c.field == "ADCG" || c.field == "ADCD"; });
    std::erase_if(r.print_columns, [](const PrintColumn& c) { return c.field == "ADCG" || c.field == "ADCD"; });
    return r;
  }();
  return t;
}

const RefTable& with_marks() {
  static const RefTable t = [] {
    RefTable r = grm_table();
    r.browse = nullptr;
    r.print = nullptr;
    return r;
  }();
  return t;
}

const RefTable& for_this_database() { return has_marks() ? with_marks() : without_marks(); }

Column mark_column(const std::string& heading, const std::string& field) {
  Column c = column(heading, field, Filter::kNumber);
  c.picture = "@Z 999.9 %";
  return c;
}

}  // namespace

RefTable grm_table() {
  RefTable t;
  t.code = "GRM";
  t.alias = "grm";
  t.title = "Grupe de articole";
  t.entity = "GRUPA DE ARTICOLE";
  t.entity_word = "Grupa";
  t.exists_text = "Grupa de articole EXISTENTA !";
  t.also_open = {"um"};
  t.also_open_catalogued = {"cont"};
  t.form_rows = 12;
  t.form_cols = 72;
  Column unit = column("U.M", "UM");
  unit.filter_help = picker_at("HLP_UM", 30);
  Column account = column("Cont venit ", "CONTV");
  account.filter_help = picker_at("HLP_CONT", 2);
  t.columns = {column(" Cod  ", "COD", Filter::kCode, 1), column("           Denumire           ", "DENUM", Filter::kName),
               unit, account, mark_column("Adc.ridicata", "ADCG"), mark_column("Adc.amanunt", "ADCD")};
  t.picker_columns = {column(" Cod  ", "COD", Filter::kCode, 1),
                      column("           Denumire           ", "DENUM", Filter::kName)};
  t.print_columns = {print_column(" Cod  ", "COD"), print_column("Denumire", "DENUM", 30), print_column("U.M", "UM"),
                     print_column("Ad.com.ridicata", "ADCG", 0, mark_of("ADCG")),
                     print_column("Ad.com.amanunt", "ADCD", 0, mark_of("ADCD")), print_column("Cont venit ", "CONTV")};
  t.related = {{"UM", "um", ""}};
  t.delete_checks = {{"nomm", "Nomenclatorul de articole", DeleteCheck::How::kScan, "GRUPA", 0, "", "", "", ""},
                     {"cnts", "Functii de conturi", DeleteCheck::How::kScan, "GRUPA", 0, "", "", "", ""}};
  t.view_key_word = "grupa de articole";
  t.picker_edits = true;
  t.delete_answer = "D";
  // The accounting product's tables are verified once they are open; a
  // chart missing from the catalogue ends the program there.
  t.dispatch = [](const RefTable&, const std::string&, const std::string&) { return !VPLAXVER(); };
  t.gets = grm_gets;
  t.after_read = read_unit;
  t.browse = [](const RefTable&, const std::string& op) { return ref_all(for_this_database(), op); };
  t.print = [](const RefTable&, int kind) { return ref_print(for_this_database(), kind); };
  return t;
}

}  // namespace vd::umgrm
