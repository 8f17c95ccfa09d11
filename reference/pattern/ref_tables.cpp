// The configurations of the reference tables on the common component.
// Each member gives its texts, form, columns, listing, related records and
// the tables that may still name one of its keys.
#include "reference/pattern/ref_tables.h"

#include "reference/partners/partner_print.h"
#include "reference/pattern/ref_checks.h"
#include "reference/pattern/refconfig.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"

namespace vd::ref {

using namespace detail;

namespace {

using How = DeleteCheck::How;

// The documents that name a partner: receipts and issues, in order 3.
std::vector<DeleteCheck> partner_checks(const std::string& kind) {
  // Both checks use order 3 and the same kind letter, which the tables below pass as G, S, P or F.
  // tran names the partner through TIPFURN and FURNIZOR, fac through TIPBENEF and CODBENEF.
  DeleteCheck tran{"tran", "Receptii", How::kPartner, "", 3, kind, "Recepti", "TIPFURN", "FURNIZOR"};
  DeleteCheck fac{"fac", "Facturi/Iesiri", How::kPartner, "", 3, kind, "", "TIPBENEF", "CODBENEF"};
  return {tran, fac};
}

// A check that names only the field, with order 0; by_order below gives an order number instead.
DeleteCheck scan(std::string alias, std::string plural, std::string field) {
  return {std::move(alias), std::move(plural), How::kScan, std::move(field), 0, "", "", "", ""};
}

DeleteCheck by_order(std::string alias, std::string plural, std::string field, int order) {
  return {std::move(alias), std::move(plural), How::kOrder, std::move(field), order, "", "", "", ""};
}

// The time offset: strictly between -24 and 24.
xb::Value offset_valid() {
  // A missing or non-numeric first argument counts as 0 and passes. Because the bounds are strict,
  // 23 and -23 pass while 24 and -24 show the message.
  return native_block([](xb::Runtime&, std::span<xb::Value> a) {
    double v = !a.empty() && a[0].is_number() ? a[0].n() : 0;
    return xb::Value(H_VALID(v > -24 && v < 24, "Decalaj orar eronat !"));
  });
}

// The name of a code in another open table ("???" when unknown).
std::function<xb::Value()> name_in(std::string own_alias, std::string own_field, std::string alias,
                                   std::string name_field) {
  return [=] {
    dbf::Table* own = table_of(own_alias);
    dbf::Table* tb = table_of(alias);
    std::string code = text_of(own, own_field);
    if (!tb || rtrim(code).empty()) return xb::Value(std::string(rtrim(code).empty() ? "" : "???"));
    // The looked-up table's record and order are saved before the exact seek on order 1 and
    // restored afterwards, so whatever else walks that table finds it where it was. Unlike
    // looked_up, this lookup does not test the deleted mark.
    const uint32_t at = tb->recno();
    const int order = tb->order();
    (void)tb->set_order(1);
    (void)tb->seek(xb::Value(code), false);
    xb::Value name = tb->found() ? field_of(tb, name_field) : xb::Value(std::string("???"));
    (void)tb->set_order(order);
    (void)tb->go_to(at);
    return name;
  };
}

// The field of the record of alias whose order-1 key is key ("" when
// none); the table stays where it was.
std::string looked_up(const char* alias, const std::string& key, const char* field) {
  // A missing table or a blank key gives "" without touching the table.
  dbf::Table* tb = table_of(alias);
  if (!tb || rtrim(key).empty()) return "";
  return nl::keeping(tb, [&] {
    (void)tb->set_order(1);
    // Order 1 is the table's first key: COD for tari, jud and firm, DENUM for loc. A failed seek,
    // a miss or a deleted record gives "", and a found value is right-trimmed.
    const bool found = tb->seek(xb::Value(key), false).ok() && tb->found() && !tb->deleted();
    return found ? rtrim(text_of(tb, field)) : std::string();
  });
}

// Reads the form's variable by name, following a reference through deref; a missing or non-text
// variable gives "".
std::string buffered_text(const std::string& name) {
  const xb::Value* v = rt().var(name);
  return v && v->deref().is_string() ? v->deref().str() : std::string();
}

// Beside a locality: its country with the telephone prefix in brackets,
// "/" and its county, and its own prefix.  A part its table does not hold
// is left out with its brackets and its "/".
std::string locality_beside(const std::string& loc) {
  // For example, take country RO named Romania with prefix 40, county CJ named Cluj and the
  // locality's own prefix 264. The text grows from "Romania" to "Romania (40)", then "Romania
  // (40)/Cluj", then "Romania (40)/Cluj 264". With no country name it would start "(40)".
  const std::string country = looked_up("loc", loc, "TARA"), county = looked_up("loc", loc, "JUD");
  const std::string phone = looked_up("tari", country, "PREFIX");
  std::string text = looked_up("tari", country, "DENUM");
  if (!phone.empty()) text += (text.empty() ? "(" : " (") + phone + ")";
  const std::string county_name = looked_up("jud", county, "DENUM");
  if (!county_name.empty()) text += (text.empty() ? "" : "/") + county_name;
  const std::string own = looked_up("loc", loc, "PREFIX");
  if (!own.empty()) text += (text.empty() ? "" : " ") + own;
  return text;
}

FormItem locality_line(int row, int col, const std::string& alias) {
  FormItem f = form_item(row, col, "", "");
  f.follows = "LOCALITATE";
  // For alias per the variable is PER_LOCALITATE. The line is computed from that variable, not
  // from the table, and the block's text names the same variable.
  const std::string var = upper(alias) + "_LOCALITATE";
  f.shows = native_block([var](xb::Runtime&, std::span<xb::Value>) {
    const std::string loc = buffered_text(var);
    // A blank locality gives 43 blanks, and any other text is padded to 43, so the line always
    // keeps the same width.
    return xb::Value(padr(rtrim(loc).empty() ? std::string() : locality_beside(loc), 43));
  }, "{|| " + var + "}");
  return f;
}

// Beside a person's firm: "--> " and the firm's short name.
FormItem person_firm_line(int row, int col) {
  FormItem f = form_item(row, col, "", "");
  f.follows = "CODFIRMA";
  f.shows = native_block([](xb::Runtime&, std::span<xb::Value>) {
    // PER_CODFIRMA is looked up on firm's order 1 (COD). A code ALFA1 with initials ALFA shows
    // "--> ALFA" padded to 34; an unknown or blank code shows only blanks.
    const std::string name = looked_up("firm", buffered_text("PER_CODFIRMA"), "INITIALE");
    return xb::Value(padr(name.empty() ? std::string() : "--> " + name, 34));
  }, "{|| PER_CODFIRMA}");
  return f;
}

// The person's firm's telephones: its country's prefix, "-", the two
// telephones and the fax.
FormItem person_firm_phones(int row, int col) {
  FormItem f = form_item(row, col, "Telefoane firma:", "");
  f.follows = "CODFIRMA";
  f.shows = native_block([](xb::Runtime&, std::span<xb::Value>) {
    const std::string firm = buffered_text("PER_CODFIRMA");
    // An unknown firm leaves 60 blanks. Otherwise the prefix comes from the country of the firm's
    // locality. With prefix 40, TEL1 0264111, an empty TEL2 and FAX 0264222, the text is
    // "40-0264111   fax: 0264222".
    if (looked_up("firm", firm, "COD").empty()) return xb::Value(std::string(60, ' '));
    const std::string country = looked_up("loc", looked_up("firm", firm, "LOCALITATE"), "TARA");
    const std::string text = looked_up("tari", country, "PREFIX") + "-" + looked_up("firm", firm, "TEL1") + " " +
                             looked_up("firm", firm, "TEL2") + "  fax: " + looked_up("firm", firm, "FAX");
    return xb::Value(padr(text, 60));
  }, "{|| PER_CODFIRMA}");
  return f;
}

// The persons' listing by firm: "short name - code" over each firm's persons.
std::function<std::string()> person_firm_heading() {
  auto name = name_in("per", "CODFIRMA", "firm", "INITIALE");
  return [name] {
    const xb::Value n = name();
    const std::string shown = n.is_string() ? xb::text::trim(n.str()) : std::string();
    return (shown.empty() ? std::string("???") : shown) + " - " + xb::text::trim(text_of(table_of("per"), "CODFIRMA"));
  };
}

// The persons' listing by locality: its name in capitals over its persons.
std::function<std::string()> person_locality_heading() {
  auto name = name_in("per", "LOCALITATE", "loc", "DENUM");
  return [name] {
    const xb::Value n = name();
    const std::string shown = n.is_string() ? xb::text::trim(n.str()) : std::string();
    return shown.empty() ? std::string("???") : upper(shown);
  };
}

// Shared by the person and firm locality fields; checks::picker is called here, when the
// configuration is built.
xb::Value locality_picker() {
  return checks::picker("HLP_LOC", {xb::Value::num(5), xb::Value(), xb::Value::num(20), xb::Value(false)});
}

// The chart of accounts' picker, when the chart is catalogued.
xb::Value account_picker() {
  // The test runs each time the block is called, not when the configuration is built. Without a
  // catalogued chart or a registered HLP_CONT, the block gives false.
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    if (!catalogued("cont") || !registered("HLP_CONT")) return xb::Value(false);
    return call_named("HLP_CONT", {xb::Value::num(5), xb::Value::num(2), xb::Value::num(20), xb::Value(false)});
  });
}

}  // namespace

// Neither gest nor sect sets operations, so both keep the RefTable default. The key's @! picture
// turns typed letters to capitals.
RefTable gest_table() {
  RefTable t;
  t.code = "GEST";
  t.alias = "gest";
  t.title = "Gestiuni";
  t.entity = "GESTIUNE";
  t.entity_word = "Gestiune";
  t.exists_text = "Gestiune EXISTENTA !";
  t.form_rows = 9;
  t.form_cols = 76;
  t.form = {key_item(1, 2, "Cod:", "COD", "@!"), name_item(3, 2, "Denumire:", "DENUM"),
            shown_as(form_item(5, 2, "Descriere:", "DESCR"), 58)};
  t.columns = {column("Cod ", "COD", Filter::kCode, 1), column("           Denumire           ", "DENUM", Filter::kName),
               column(padr("Descriere", 41), "DESCR", Filter::kName)};
  t.print_columns = {print_column("Cod ", "COD"), print_column("           Denumire           ", "DENUM"),
                     print_column("Descrire", "DESCR", 100)};
  t.delete_checks = partner_checks("G");
  // After the two partner checks, one scan check on the GEST field is added for each named table.
  for (auto [alias, plural] : {std::pair{"cnts", "Functii de conturi"}, {"facr", "Loturi de iesire"},
                               {"lotm", "Loturi de intrare/stoc"}})
    t.delete_checks.push_back(scan(alias, plural, "GEST"));
  t.view_key_word = "gestiune";
  return t;
}

// The department's description, 100 characters, is typed as two lines
// of 50 over a ruler.
const char* const kRuler = "12345678901234567890123456789012345678901234567890";

FormItem description_line(int row, int col, const std::string& label, int half) {
  // Half 0 is DESC1 and shows characters 1 to 50 of SECT_DESCR; half 1 is DESC2 and shows
  // characters 51 to 100.
  FormItem f = form_item(row, col, label, half == 0 ? "DESC1" : "DESC2");
  // The block both reads and writes. Given a text argument, it pads the line to 50, puts it into
  // its half of SECT_DESCR padded to 100, and assigns the whole text back; in every case it
  // returns its half. For example, with SECT_DESCR "abc", setting half 1 to "xyz" gives "abc", 47
  // blanks, "xyz" and 47 blanks.
  f.data = native_block([half](xb::Runtime& r, std::span<xb::Value> a) {
    const xb::Value* held = r.var("SECT_DESCR");
    std::string whole = held && held->deref().is_string() ? held->deref().str() : std::string();
    // An unset variable starts as 100 blanks, so substr and replace never run past the end.
    whole.resize(100, ' ');
    if (!a.empty() && a[0].deref().is_string()) {
      std::string line = a[0].deref().str();
      line.resize(50, ' ');
      whole.replace(static_cast<size_t>(half) * 50, 50, line);
      r.assign("SECT_DESCR", xb::Value(whole));
    }
    return xb::Value(whole.substr(static_cast<size_t>(half) * 50, 50));
  }, half == 0 ? "{|x| SUBSTR(SECT_DESCR, 1, 50)}" : "{|x| SUBSTR(SECT_DESCR, 51, 50)}");
  return f;
}

RefTable sect_table() {
  RefTable t;
  t.code = "SECT";
  t.alias = "sect";
  t.title = "Sectii";
  t.entity = "SECTIE";
  t.entity_word = "Sectie";
  t.exists_text = "Sectie EXISTENTA !";
  t.also_open_catalogued = {"dict"};
  t.form_rows = 13;
  t.form_cols = 73;
  // The fiscal code is checked with duplicates off, so another department holding the same code is
  // not reported. The item at row 9 has no field and only shows the ruler under the two
  // description lines.
  t.form = {key_item(1, 2, "Cod:", "COD", "@!"), name_item(3, 2, "Denumire:", "DENUM"),
            checked(form_item(5, 2, "Cod id.fiscala:", "CIF", "@!"), checks::fiscal_code("sect", "CIF", false)),
            description_line(7, 2, "Descriere:", 0), description_line(8, 12, "", 1),
            form_item(9, 13, kRuler, "")};
  t.columns = {column("Cod ", "COD", Filter::kCode, 1), column("           Denumire           ", "DENUM", Filter::kName),
               column("                Descriere               ", "DESCR", Filter::kName)};
  t.own_layout = "Cod, denumire";
  // Indexes into columns: 2 is Descriere, 1 is Denumire.
  t.supl_drop = {2, 1};
  t.supl_listing_item = "Listare sel. ";
  t.supl_leave_item = "Esc-rev.";
  t.print_columns = {print_column("Cod ", "COD"), print_column("           Denumire           ", "DENUM"),
                     print_column("   Cod fiscal  ", "CIF"),
                     print_column("                   Descriere                     ", "DESCR")};
  t.read_form = checks::read_department;
  t.delete_checks = partner_checks("S");
  t.view_key_word = "sectie";
  return t;
}

RefTable jud_table() {
  RefTable t;
  t.code = "JUD";
  t.alias = "jud";
  t.title = "Judete";
  t.entity = "JUDET";
  t.entity_word = "Judet";
  t.exists_text = "Judet EXISTENT !";
  t.used_word = "existent";
  t.operations = "VA";
  t.also_open = {"loc", "tari"};
  t.form_rows = 10;
  t.form_cols = 41;
  t.form = {key_item(1, 2, "Cod judet:", "COD", "@!"), name_item(3, 2, "Denumire:", "DENUM"),
            form_item(5, 2, "Resedinta:", "RES")};
  t.columns = {column("Cod", "COD", Filter::kCode, 1), column("     Judet     ", "DENUM", Filter::kName),
               column("     Resedinta      ", "RES", Filter::kCode)};
  t.print_columns = {print_column("Cod", "COD"), print_column("     Judet     ", "DENUM"),
                     print_column("     Resedinta      ", "RES")};
  t.total_digits = 3;
  t.menu_items = {"Vizualizare", "Modificare", "Adaugare", "Stergere", "Listare selectiva", "Esc-revenire"};
  // RES, the county's seat, names a record of loc.
  t.related = {{"RES", "loc", ""}};
  t.delete_checks = {scan("loc", "Localitati", "JUD")};
  // Order 2 of jud is JUDD on DENUM, the order the picker's name column also uses.
  t.picker_order = 2;
  t.picker_columns = {column("Cod", "COD"), column("     Judet     ", "DENUM", Filter::kName, 2)};
  t.view_key_word = "judet";
  return t;
}

RefTable tari_table() {
  RefTable t;
  t.code = "TARI";
  t.alias = "tari";
  t.title = "Tari";
  t.entity = "TARA";
  t.entity_word = "Tara";
  t.exists_text = "Tara EXISTENTA !";
  t.operations = "VA";
  t.form_rows = 19;
  t.form_cols = 73;
  t.form = {key_item(1, 2, "Cod:", "COD", "@!"), name_item(3, 2, "Denumire:", "DENUM"),
            form_item(5, 2, "Prefix:", "PREFIX"),
            form_item(7, 2, "Decalaj orar:", "DECORA", "999", Editable::kAlways, offset_valid())};
  t.memo_field = "OBS";
  t.memo_row = 9;
  t.columns = {column(" Cod ", "COD", Filter::kCode, 1), column("        Tara        ", "DENUM", Filter::kName),
               column(" Prefix ", "PREFIX", Filter::kCode), column("Decalaj orar", "DECORA", Filter::kNumber)};
  t.print_columns = {print_column("Cod ", "COD"), print_column("        Tara        ", "DENUM"),
                     print_column("Prefix", "PREFIX"), print_column("Decalaj orar", "DECORA")};
  t.total_digits = 3;
  t.menu_items = {"Vizualizare", "Modificare", "Adaugare", "Stergere", "Lista selectiva", "Esc-revenire"};
  // Order 2 of loc is LOCT on TARA, so a country still named by a locality is found through that
  // order.
  t.delete_checks = {by_order("loc", "Localitati", "TARA", 2)};
  t.picker_order = 2;
  t.picker_columns = {column("Cod", "COD"), column("        Tara        ", "DENUM", Filter::kName, 2)};
  return t;
}

RefTable loc_table() {
  RefTable t;
  t.code = "LOC";
  t.alias = "loc";
  // Localities have no separate code, and DENUM is both key and name, so place is marked required.
  t.key_field = "DENUM";
  t.name_field = "";
  t.title = "Localitati";
  t.entity = "LOCALITATE";
  t.entity_word = "Localitate";
  t.exists_text = "Localitate EXISTENTA !";
  t.operations = "VA";
  t.also_open = {"jud", "tari"};
  t.also_open_catalogued = {"dict"};
  t.form_rows = 20;
  t.form_cols = 73;
  FormItem place = key_item(1, 2, "Denumire:", "DENUM");
  place.required = true;
  t.form = {place, form_item(3, 2, "Tara:", "TARA", "@!"),
            form_item(5, 2, "Judetul:", "JUD", "@!"), form_item(7, 2, "Cod postal:", "CODPOSTAL"),
            form_item(9, 2, "Prefix:", "PREFIX"),
            form_item(11, 2, "Decalaj orar:", "DECORA", "999", Editable::kAlways, offset_valid())};
  t.memo_field = "OBS";
  t.memo_row = 13;
  t.columns = {column("     Localitate     ", "DENUM", Filter::kCode, 1), column("Tara", "TARA", Filter::kCode, 2),
               column("Judet", "JUD"), column("Prefix", "PREFIX"), column("Cod postal", "CODPOSTAL")};
  t.own_layout = "Denumire";
  // Indexes into columns: Cod postal, Prefix, Judet, then Tara.
  t.supl_drop = {4, 3, 2, 1};
  PrintColumn country = print_column("        Tara        ", "TARA");
  country.value = name_in("loc", "TARA", "tari", "DENUM");
  PrintColumn county = print_column("     Judet     ", "JUD");
  county.value = name_in("loc", "JUD", "jud", "DENUM");
  t.print_columns = {print_column("     Localitate     ", "DENUM"), country, county,
                     print_column("Cod postal", "CODPOSTAL"), print_column("Prefix", "PREFIX")};
  t.menu_items = {"Vizualizare", "Modificare", "Adaugare", "Stergere", "Lista selectiva", "Esc-revenire"};
  // "RO " is 3 wide, the width of TARA.
  t.related = {{"JUD", "jud", ""}, {"TARA", "tari", "RO "}};
  // The orders match the referring fields: firm's order 3 is FIRML and per's order 4 is PERL, both
  // on LOCALITATE. jud has no order on RES, so it is scanned.
  t.delete_checks = {by_order("firm", "Firme", "LOCALITATE", 3), scan("jud", "Judete", "RES"),
                     by_order("per", "Persoane", "LOCALITATE", 4),
                     by_order("tel", "Adrese/telefoane", "LOCALITATE", 2)};
  t.picker_columns = {column("     Localitate     ", "DENUM", Filter::kCode, 1), column("Tara", "TARA"),
                      column("Judet", "JUD")};
  t.view_key_word = "localitate";
  return t;
}

RefTable per_table() {
  RefTable t;
  t.code = "PER";
  t.alias = "per";
  t.key_field = "MARCA";
  t.name_field = "NUME";
  t.title = "Persoane";
  t.entity = "PERSOANA";
  t.entity_word = "Persoana";
  t.exists_text = "Persoana EXISTENTA !";
  t.empty_key_text = "Marca vida !";
  t.operations = "VEA";
  t.also_open = {"jud", "loc", "tari"};
  t.also_open_catalogued = {"dict", "firm"};
  t.form_rows = 23;
  t.form_cols = 80;
  // The mark's picture !XX!X turns the first and fourth characters to capitals and takes any
  // character in the other three, five in all as MARCA is wide.
  t.form = {key_item(0, 1, "Marca:", "MARCA", "!XX!X"),
            name_item(0, 15, "Numele si prenumele:", "NUME"),
            checked(form_item(2, 1, "Localitatea:", "LOCALITATE"), checks::locality("per"), locality_picker()),
            locality_line(2, 35, "per"),
            form_item(3, 1, "Adresa:", "ADR1"),
            form_item(4, 9, "", "ADR2"),
            form_item(4, 52, "Cod postal", "CODPOSTAL"),
            form_item(5, 1, "Telefon acasa:", "TEL"),
            checked(form_item(7, 1, "Firma:", "CODFIRMA", "@!"), checks::firm(),
                    checks::picker("HLP_FIRM", {xb::Value::num(5), xb::Value(), xb::Value::num(20), xb::Value(false)})),
            person_firm_line(7, 16),
            with_help(form_item(7, 56, "Funct:", "FUNCTIA"), checks::dictionary("Functia     ")),
            person_firm_phones(8, 1),
            form_item(9, 1, "Telefoane pers.:", "TELF1"),
            form_item(9, 34, "", "TELF2"),
            form_item(9, 50, "", "TELF3"),
            form_item(10, 1, "E-mail:", "EMAIL")};
  t.memo_field = "OBS";
  t.memo_row = 11;
  // The firm and locality columns use orders 3 (PERF) and 4 (PERL) of the person table.
  t.columns = {column("Marca", "MARCA", Filter::kCode, 1),
               column("      Nume si prenume      ", "NUME", Filter::kName),
               column(" Firma ", "CODFIRMA", Filter::kCode, 3), column("    Localitatea     ", "LOCALITATE", Filter::kCode, 4),
               column("  Functia      ", "FUNCTIA", Filter::kCode)};
  t.own_layout = "Nume, localitate, functia";
  t.supl_drop = {4, 3, 2, 1};
  t.supl_listing_item = "Listare sel. ";
  t.supl_leave_item = "Esc-rev.";
  PrintColumn firm = print_column("             Firma            ", "CODFIRMA");
  firm.value = name_in("per", "CODFIRMA", "firm", "INITIALE");
  // In order 3 the group heading already names the firm, and in order 4 the locality, so each of
  // those columns is left out in its own order.
  firm.left_out_in_order = 3;
  PrintColumn locality = print_column("    Localitatea     ", "LOCALITATE");
  locality.left_out_in_order = 4;
  t.print_columns = {print_column("Marca", "MARCA"), print_column("       Nume si prenume        ", "NUME"),
                     locality, firm, print_column("    Functia    ", "FUNCTIA")};
  // Each group pairs an order with the field whose value marks the group and the heading built
  // from that value's record.
  t.print_groups = {{3, [] { return field_of(table_of("per"), "CODFIRMA"); }, person_firm_heading()},
                    {4, [] { return field_of(table_of("per"), "LOCALITATE"); }, person_locality_heading()}};
  t.total_digits = 5;
  t.listing_kinds = {{"Simpla  ", 1}, {"Completa", 2}};
  t.print = per_print;
  t.operations_prefix = "O";
  t.operations_alias = "per_";
  t.related = {{"CODFIRMA", "firm", ""}, {"LOCALITATE", "loc", ""}};
  t.delete_checks = partner_checks("P");
  t.delete_checks.push_back(scan("dcm", "Documente", "PERS"));
  t.delete_checks.push_back(scan("reg", "Registrul de I/E", "MARCA"));
  t.picker_order = 2;
  t.picker_columns = {column("Marca", "MARCA"), column("       Nume si prenume        ", "NUME", Filter::kName, 2)};
  t.view_key_word = "persoana";
  t.name_order_field = "NUME";
  return t;
}

// No key_field is set, so firms keep the RefTable default. INITIALE is the name, and picker_order
// 2 is FIRMI on INITIALE.
RefTable firm_table() {
  RefTable t;
  t.code = "FIRM";
  t.alias = "firm";
  t.name_field = "INITIALE";
  t.title = "Firme";
  t.entity = "FIRMA";
  t.entity_word = "Firma";
  t.exists_text = "Firma EXISTENTA !";
  t.operations = "VEA";
  t.also_open = {"jud", "loc", "tari"};
  t.also_open_catalogued = {"cont", "dict"};
  t.form_rows = 19;
  t.form_cols = 80;
  // Only COD1 is checked with duplicates, so a fiscal code that another firm already has gives a
  // warning. Both account fields offer the chart's picker only when the chart is catalogued.
  t.form = {key_item(0, 1, "Cod:", "COD", "@!"),
            name_item(0, 15, "Initiale:", "INITIALE", "@!"),
            with_help(form_item(0, 57, "Tip:", "TIP", "@!"), checks::dictionary("Tip firma   ")),
            shown_as(form_item(1, 1, "Denumire lunga:", "DENUM"), 50),
            checked(form_item(2, 1, "CIF/CNP/NIF/0:", "COD1", "@!"), checks::fiscal_code("firm", "COD1", true)),
            form_item(2, 36, "Nr.Reg.Com.:", "COD2", "@!"),
            checked(form_item(3, 1, "Cont creanta:", "CONTDB"), checks::account(), account_picker()),
            checked(form_item(3, 36, "Cont datorie:", "CONTCR"), checks::account(), account_picker()),
            checked(form_item(5, 1, "Localitatea:", "LOCALITATE"), checks::locality("firm"), locality_picker()),
            locality_line(5, 35, "firm"),
            form_item(6, 1, "Adresa sediu:", "ADRS1"),
            form_item(7, 15, "", "ADRS2"),
            form_item(8, 1, "Adresa postala:", "ADRP1"),
            form_item(9, 17, "", "ADRP2"),
            form_item(10, 1, "Cod postal:", "CODPOSTAL"),
            form_item(11, 1, "Tel.:", "TEL1"),
            form_item(11, 23, "sau", "TEL2"),
            form_item(11, 44, "Fax:", "FAX"),
            form_item(12, 1, "E-mail:", "TELEX"),
            form_item(13, 1, "Web:", "WEB"),
            form_item(14, 1, "Banca:", "BANCA"),
            checked(form_item(14, 43, "Cont:", "CONT", "@!"), checks::iban())};  // 29 wide: up to the frame
  t.read_form = checks::read_firm;
  t.columns = {
      column("  Cod  ", "COD", Filter::kCode, 1), column("           Initiale           ", "INITIALE", Filter::kName),
      column("   Tip    ", "TIP", Filter::kName), column("     Localitate     ", "LOCALITATE", Filter::kCode, 3)};
  t.menu_items = {"Vizual.", "Modif.", "Adaugare", "Stergere", "Lista sel.", "Esc-revenire"};
  t.print_columns = {print_column("  Cod  ", "COD"),
                     print_column("             Firma            ", "INITIALE"),
                     print_column("   Cod fiscal  ", "COD1"),
                     print_column("   Tip    ", "TIP"),
                     print_column("     Localitate     ", "LOCALITATE"),
                     print_column("               Banca               ", "BANCA"),
                     print_column("             Cont            ", "CONT")};
  t.listing_kinds = {{"Simpla  ", 1}, {"Completa", 2}};
  t.print = firm_print;
  t.excel_item = "Export in Excel";
  t.operations_prefix = "O";
  t.operations_alias = "firm";
  t.related = {{"LOCALITATE", "loc", ""}};
  // Order 3 of per is PERF on CODFIRMA, so persons still belonging to the firm are found through
  // it.
  t.delete_checks = partner_checks("F");
  t.delete_checks.push_back(by_order("per", "Persoane", "CODFIRMA", 3));
  t.delete_checks.push_back(scan("dcm", "Documente", "FIRMA"));
  t.delete_checks.push_back(scan("reg", "Registrul de I/E", "FIRMA"));
  t.picker_order = 2;
  t.picker_columns = {column("  Cod  ", "COD"), column("           Initiale           ", "INITIALE", Filter::kName, 2),
                      column("   Cod fiscal  ", "COD1"), column("     Localitate     ", "LOCALITATE")};
  t.view_key_word = "firma";
  t.name_order_field = "INITIALE";
  t.name_order_section = "FIRME";
  return t;
}

// Builds a fresh copy on each call, in the same order as schema::reference_tables.
std::vector<RefTable> member_tables() {
  return {gest_table(), sect_table(), jud_table(), tari_table(), loc_table(), per_table(), firm_table()};
}

// An unknown code gives false without calling ref_vf.
bool vf(std::string_view code, const xb::Value& key, xb::Value* name, xb::Value* nb_upd) {
  const RefTable* t = find_reference_table(code);
  return t && ref_vf(*t, key, name, nb_upd);
}

// An unknown code gives false without calling ref_op.
bool op(std::string_view code, const std::string& operation, const std::string& sub) {
  const RefTable* t = find_reference_table(code);
  return t && ref_op(*t, operation, sub);
}

}  // namespace vd::ref
