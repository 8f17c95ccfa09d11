// The existence tests on the register and on document numbers, and the
// dictionary rubrics the second explanation line may take its terms from.
#include "framework/data/catalog.h"
#include "framework/session/hend.h"
#include "framework/data/netlib_util.h"
#include "payments/inc/inc.h"
#include "payments/inc/inc_internal.h"
#include "reference/dict/dict.h"
#include "framework/data/tables.h"

namespace vd {

using namespace inc;
using nl::nb_upd_of;
using nl::rt;
using nl::select_alias;

namespace {

// Both outputs are reset before the search, and text is never filled beyond that reset. A key that
// is not a string is sought as "".
bool seek_checked(int order, const xb::Value& key, xb::Value* text, xb::Value* nb_upd) {
  if (text) *text = xb::Value(std::string());
  if (nb_upd) *nb_upd = xb::Value::num(0);
  dbf::Table* tb = table();
  if (!tb) return false;
  nl::AreaRestore area;
  (void)select_alias("inc");
  const uint32_t before = tb->recno();
  const int previous = tb->order();
  const std::string sought = key.deref().is_string() ? key.deref().str() : std::string();
  const bool soft = rt().settings().softseek;
  (void)tb->set_order(order);
  (void)tb->seek(xb::Value(sought), soft);
  const bool found = tb->found();
  // On an exact search, a hit whose key does not start with the sought text, or that is deleted,
  // ends the program as damaged indexes.
  if (found && !soft) {
    std::string here;
    (void)tb->order_key(order, &here);
    if (here.rfind(sought, 0) != 0 || tb->deleted())
      H_END(kEndConfig, "Indecsii fisierului " + catalog_user_name(catalog_entry("inc")) + " distrusi !");
  }
  if (found && nb_upd) *nb_upd = xb::Value::num(nb_upd_of(tb));
  // An exact miss goes back to the starting record. A soft miss stays where the seek landed. The
  // order is restored either way.
  if (!found && !soft) (void)tb->go_to(before);
  (void)tb->set_order(previous);
  return found;
}

struct ObsRubric {
  bool exists = false;
  int len = 0;
  bool upper = false;
};

// Two static rubrics: "I" selects collections and any other kind selects payments.
ObsRubric& rubric(const std::string& kind) {
  static ObsRubric collections, payments;
  return kind == "I" ? collections : payments;
}

ObsRubric learn(const char* name) {
  const std::optional<Rubric> r = dict_rubric(name);
  return r ? ObsRubric{true, r->width, r->codes} : ObsRubric{};
}

}  // namespace

bool VF_INC(const xb::Value& key, xb::Value* text, xb::Value* nb_upd) { return seek_checked(1, key, text, nb_upd); }

bool VF_INC2(const xb::Value& key, xb::Value* text, xb::Value* nb_upd) { return seek_checked(2, key, text, nb_upd); }

bool INC_LOBSFAC(const std::string& kind, int* len, bool* upper) {
  // An empty kind relearns both rubrics and returns true.
  if (kind.empty()) {
    rubric("I") = learn("Tip incasare");
    rubric("P") = learn("Tip plata   ");
    return true;
  }
  const ObsRubric& r = rubric(kind);
  // len is set only when the rubric exists. upper is always set.
  if (len && r.exists) *len = r.len;
  if (upper) *upper = r.upper;
  return r.exists;
}

}  // namespace vd
