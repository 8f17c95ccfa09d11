// Supplier-article (furn) and customer-article (clie) relations: the
// configuration of both twin tables on the reference-table component and
// their form.  A relation names a firm, a group and an article, any of
// them blank; an article given brings its own group.
#include <algorithm>
#include <memory>

#include "framework/data/recbuf.h"
#include "goods/catalog/umgrm_internal.h"
#include "reference/pattern/refconfig.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"

namespace vd::umgrm {

using namespace ref;
using namespace ref::detail;

// The browse and the listing (rel_browse.cpp).
bool relation_all(const RefTable& t, const std::string& op);
std::vector<Column> relation_columns(const RefTable& t, int view);
std::vector<PrintColumn> relation_print_columns(const RefTable& t);

namespace {

constexpr int kFieldCol = 14;
constexpr int kNameCol = 31;

// The article's group ("" when the article is not in the catalogue).
std::string article_group(const std::string& article) { return name_in("nomm", article, "GRUPA"); }

// The catalogue's own lookup when the program has it, else a seek in nomm.
bool article_exists(const std::string& article) {
  if (registered("VF_NOMM")) {
    xb::Value found = call_named("VF_NOMM", {xb::Value(article)});
    return found.is_logical() && found.logical();
  }
  return note_related("nomm", article);
}

// "--> " and a name, cut to the room between its column and the window's
// right border.
std::string arrow(const RefTable& t, const std::string& name) {
  const size_t room = static_cast<size_t>(std::max(0, t.form_cols - 2 - kNameCol));
  return pad(name.empty() ? "" : "--> " + name, room).substr(0, room);
}

// The group's field and the name shown beside it, redrawn when an article
// brings its group.  Kept as the form's private variables: the blocks that
// hold Shared must not hold the form's own items, or neither is ever freed.
constexpr const char* kGroupName = "REL_GRUPA_DENUM";

void refresh_group() {
  std::vector<xb::Value> items;
  for (const std::string& name : {get_field_name("GRUPA"), std::string(kGroupName)})
    if (const xb::Value* v = rt().var(name)) items.push_back(v->deref());
  if (!items.empty()) X_REFRESH(items);
}

// What the form's blocks share; they outlive the building of the form.
struct Shared {
  const RefTable* t = nullptr;

  std::string buf(const std::string& field) const { return buffer_text(*t, field); }

  // The group follows the article whenever one is given.
  void take_article_group() const {
    const std::string article = buf("MARFA");
    if (trim(article).empty()) return;
    const std::string group = article_group(article);
    if (group.empty()) return;
    set_buffer(*t, "GRUPA", xb::Value(pad(group, 6)));
    note_related("grm", pad(group, 6));
    refresh_group();
  }
};

std::string arg_text(std::span<xb::Value> a) { return !a.empty() && a[0].is_string() ? a[0].str() : std::string(); }

void firm_row(FormBuilder& b, std::shared_ptr<Shared> s, const std::string& label) {
  b.say(1, 2, label);
  const std::string key = s->t->key_field;
  xb::Value name = b.shown(1, kNameCol, [s, key] { return arrow(*s->t, name_in("firm", s->buf(key), "INITIALE")); });
  b.field(1, kFieldCol, key, "@!", rule_check([name](const std::string& v) {
            X_REFRESH({name});
            return trim(v).empty() || note_related("firm", v) ? "" : "Firma INEXISTENTA !";
          }), picker_at("HLP_FIRM", 10), false, false);
}

void group_row(FormBuilder& b, std::shared_ptr<Shared> s) {
  b.say(2, 2, "Grupa:");
  make_private(kGroupName, b.shown(2, kNameCol, [s] { return arrow(*s->t, name_in("grm", s->buf("GRUPA"), "DENUM")); }));
  xb::Value post = native_block([s](xb::Runtime&, std::span<xb::Value> a) {
    const std::string v = arg_text(a);
    if (!trim(v).empty() && !note_related("grm", v)) return xb::Value(H_VALID(false, "Grupa de articole INEXISTENTA !"));
    s->take_article_group();
    refresh_group();
    return xb::Value(true);
  });
  b.field(2, kFieldCol, "GRUPA", "@!", post, picker_at("HLP_GRM", 10), false, false);
}

void article_row(FormBuilder& b, std::shared_ptr<Shared> s) {
  b.say(3, 2, "Articol:");
  xb::Value name = b.shown(3, kNameCol, [s] { return arrow(*s->t, name_in("nomm", s->buf("MARFA"), "DENUM")); });
  xb::Value post = native_block([s, name](xb::Runtime&, std::span<xb::Value> a) {
    const std::string v = arg_text(a);
    if (!trim(v).empty() && !article_exists(v)) return xb::Value(H_VALID(false, "Articol INEXISTENT !"));
    note_related("nomm", v);
    set_buffer(*s->t, "MARFA", xb::Value(v));
    s->take_article_group();
    X_REFRESH({name});
    return xb::Value(true);
  });
  b.field(3, kFieldCol, "MARFA", "@!", post, picker_at("HLP_NOMM", 10), false, false);
}

void remarks_rows(FormBuilder& b) {
  b.say(5, 2, "Observatii:");
  b.field(5, kFieldCol, "OBS1", "", {}, {}, false, false);
  b.field(6, kFieldCol, "OBS2", "", {}, {}, false, false);
}

// Copying ("o") starts from the current record.
void copy_current(Operation& op) {
  if (op.sub != "o") return;
  dbf::Table* tb = table_of(op.table->alias);
  if (!tb || tb->eof() || tb->recno() == 0) return;
  (void)recbuf_read(rt(), op.table->alias);
  set_buffer(*op.table, "NB_UPD", xb::Value::num(0));
  supl_load(*op.table);
}

// The names shown beside the keys, as the read leaves them.
void read_names(Operation& op) {
  const RefTable& t = *op.table;
  rt().assign("FIRM_INITIALE", xb::Value(name_in("firm", buffer_text(t, t.key_field), "INITIALE")));
  rt().assign("GRM_DENUM", xb::Value(name_in("grm", buffer_text(t, "GRUPA"), "DENUM")));
  rt().assign("NOMM_DENUM", xb::Value(name_in("nomm", buffer_text(t, "MARFA"), "DENUM")));
}

}  // namespace

Window relation_gets(Operation& op) {
  const RefTable& t = *op.table;
  FormBuilder b{t, op.op, {}};
  auto s = std::make_shared<Shared>();
  s->t = &t;
  firm_row(b, s, t.code == "FURN" ? "Furnizor:" : "Client:");
  group_row(b, s);
  article_row(b, s);
  remarks_rows(b);
  supl_items(t, op.op, b.items);
  return b.window();
}

RefTable relation_table(bool suppliers) {
  RefTable t;
  t.code = suppliers ? "FURN" : "CLIE";
  t.alias = suppliers ? "furn" : "clie";
  t.key_field = t.code;
  t.name_field = "";
  t.title = suppliers ? "Furnizori - articole" : "Clienti - articole";
  t.entity = suppliers ? "FURNIZOR DE ARTICOL" : "CLIENT ARTICOL";
  t.entity_word = "Relatie";
  t.exists_text = "";
  t.unique_key = false;
  t.delete_answer = "D";
  t.also_open = {"grm", "nomm", "firm"};
  t.also_open_catalogued = {"dict"};
  t.form_rows = 12;
  t.form_cols = 66;
  t.related = {{t.key_field, "firm", ""}, {"GRUPA", "grm", ""}, {"MARFA", "nomm", ""}};
  t.buffer_key = [](const RefTable& self) {
    return xb::Value(pad(buffer_text(self, self.key_field), 7) + pad(buffer_text(self, "GRUPA"), 6) +
                     pad(buffer_text(self, "MARFA"), 15));
  };
  // Without the index the relation is still found, record by record.
  t.vf_scans = true;
  t.record_key = [](const RefTable& self) {
    dbf::Table* tb = table_of(self.alias);
    return pad(text_of(tb, self.key_field), 7) + pad(text_of(tb, "GRUPA"), 6) + pad(text_of(tb, "MARFA"), 15);
  };
  t.columns = relation_columns(t, 1);
  t.print_columns = relation_print_columns(t);
  t.total_digits = 5;
  t.picker_operations = false;
  t.gets = relation_gets;
  t.after_init = copy_current;
  t.after_read = read_names;
  t.browse = relation_all;
  return t;
}

}  // namespace vd::umgrm
