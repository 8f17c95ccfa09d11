// Partner cards: the functions scripts and menus call, registered under
// their names (client side FACF_ and the card helpers FLDC_/GRC_, supplier
// side FURF_ and FLDF_/GRF_).
#include "cards/facf/facf.h"
#include "cards/facf/facf_dialog.h"
#include "platform/xbase/runtime.h"
#include "framework/data/journal_gate.h"
#include "framework/data/tables.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;
using facf::Side;


template <Side S>
Value fn_selectie(Args&) {
  facf::Criteria c;
  return Value(facf::stored_criteria(S, &c) ? facf::selection_text(c, S) : std::string());
}

template <Side S>
Value fn_fld_cheie(Args& a) {
  return Value(facf::row_key(nl::table_of(facf::alias_of(S)), opt_text(a, 1)));
}

Value fn_gr_cheie0(Args& a) {
  std::string label;
  const facf::HeadingFields levels_fields = facf::heading_fields(opt_text(a, 1), a[2].is_logical() && a[2].logical(), &label);
  xb::Array levels;
  for (const auto& fields : levels_fields) {
    xb::Array names;
    for (const std::string& f : fields) names.push_back(Value(f));
    levels.push_back(Value::array(std::move(names)));
  }
  a.set_ref(3, Value(label));
  a.set_ref(4, Value::array(std::move(levels)));
  return Value(label);
}

template <Side S>
Value fn_gr_cheie(Args& a) {
  facf::HeadingFields levels_fields;
  if (a[1].is_array())
    for (const Value& level : a[1].arr()) {
      std::vector<std::string> fields;
      if (level.deref().is_array())
        for (const Value& f : level.deref().arr())
          if (f.deref().is_string()) fields.push_back(f.deref().str());
      levels_fields.push_back(std::move(fields));
    }
  return Value(facf::heading_value(nl::table_of(facf::alias_of(S)), levels_fields));
}

template <Side S>
Value fn_extrage(Args& a) {
  return Value(facf::extraction_dialog(S, opt_text(a, 1), opt_text(a, 2), opt_text(a, 3)));
}

template <Side S>
Value fn_op(Args& a) {
  return Value(facf::open_cards(S, opt_text(a, 1)));
}

template <Side S>
Value fn_all(Args&) {
  (void)facf::browse_cards(S);
  return Value(true);
}

template <Side S>
Value fn_filt(Args&) {
  return Value(facf::row_shows(S));
}

template <Side S>
Value fn_view(Args&) {
  return Value(facf::view_row(S));
}

const xb::FunctionEntry kFacfFunctions[] = {
    {"FACF_SELECTIE", fn_selectie<Side::kClient>},  {"FURF_SELECTIE", fn_selectie<Side::kSupplier>},
    {"FLDC_CHEIE", fn_fld_cheie<Side::kClient>},    {"FLDF_CHEIE", fn_fld_cheie<Side::kSupplier>},
    {"GRC_CHEIE0", fn_gr_cheie0},                   {"GRF_CHEIE0", fn_gr_cheie0},
    {"GRC_CHEIE", fn_gr_cheie<Side::kClient>},      {"GRF_CHEIE", fn_gr_cheie<Side::kSupplier>},
    {"FACF_EXTRAGE", fn_extrage<Side::kClient>},    {"FURF_EXTRAGE", fn_extrage<Side::kSupplier>},
    {"OP_FACF", fn_op<Side::kClient>},              {"OP_FURF", fn_op<Side::kSupplier>},
    {"FACF_ALL", fn_all<Side::kClient>},            {"FURF_ALL", fn_all<Side::kSupplier>},
    {"FACF_FILT", fn_filt<Side::kClient>},          {"FURF_FILT", fn_filt<Side::kSupplier>},
    {"FACF_VIEW", fn_view<Side::kClient>},          {"FURF_VIEW", fn_view<Side::kSupplier>},
};

}  // namespace

// The partner cards are emptied and rebuilt from the invoices and the
// payments by each extraction; the revaluation's mark on them only says
// the extraction was used, and goes with the next one.  Nothing a clerk
// typed lives only there.
XB_REGISTRATION void register_facf_functions(xb::Registry& r) {
  for (const char* alias : {"facf", "furf"})
    gate::mark_unjournaled(alias, "the partner cards are rebuilt from the invoices and payments by each extraction");
  r.add(kFacfFunctions);
}

}  // namespace vd
