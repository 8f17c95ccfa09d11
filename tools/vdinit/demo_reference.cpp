// The demo database's reference tables: stock units, departments,
// countries, counties, localities, firms and persons of a small company.
#include "reference/pattern/ref_schema.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

Value num(double v) { return Value::num(v); }

// Fills the tables in this order, stops at the first add_records that fails and returns that
// status.
dbf::Status fill(const std::string& dir, const Options&) {
  namespace s = vd::schema;
  // D1 and M1 are the GEST codes that the demo receipts and their lots use.
  dbf::Status st = add_records(dir, s::gest(), {
      {{"COD", Value("D1")}, {"DENUM", Value("Depozit central")}, {"DESCR", Value("Depozitul de marfa din Bucuresti")}},
      {{"COD", Value("M1")}, {"DENUM", Value("Magazin Unirii")}, {"DESCR", Value("Magazinul de desfacere")}},
  });
  if (st.ok()) st = add_records(dir, s::sect(), {
      {{"COD", Value("ADM")}, {"DENUM", Value("Administratie")}},
      {{"COD", Value("VNZ")}, {"DENUM", Value("Vanzari")}},
  });
  // Country codes are padded to three characters, and the localities' TARA values repeat them with
  // the padding; Moldova has no CODEU.
  if (st.ok()) st = add_records(dir, s::tari(), {
      {{"COD", Value("RO ")}, {"DENUM", Value("Romania")}, {"PREFIX", Value("0040")}, {"CODEU", Value("RO")}},
      {{"COD", Value("HU ")}, {"DENUM", Value("Ungaria")}, {"PREFIX", Value("0036")}, {"CODEU", Value("HU")}},
      {{"COD", Value("MD ")}, {"DENUM", Value("Moldova")}, {"PREFIX", Value("00373")}, {"DECORA", num(0)}},
  });
  // County codes are padded to two characters ("B "), and the localities' JUD values repeat them
  // exactly.
  if (st.ok()) st = add_records(dir, s::jud(), {
      {{"COD", Value("B ")}, {"DENUM", Value("Bucuresti")}, {"RES", Value("Bucuresti")}, {"CODN_S", num(40)}},
      {{"COD", Value("CJ")}, {"DENUM", Value("Cluj")}, {"RES", Value("Cluj-Napoca")}, {"CODN_S", num(12)}},
  });
  // These DENUM values are the LOCALITATE names that the firms and persons below use; Budapesta
  // carries no JUD.
  if (st.ok()) st = add_records(dir, s::loc(), {
      {{"DENUM", Value("Bucuresti")}, {"TARA", Value("RO ")}, {"JUD", Value("B ")}, {"CODPOSTAL", Value("010011")},
       {"PREFIX", Value("021")}},
      {{"DENUM", Value("Cluj-Napoca")}, {"TARA", Value("RO ")}, {"JUD", Value("CJ")}, {"CODPOSTAL", Value("400001")},
       {"PREFIX", Value("0264")}},
      {{"DENUM", Value("Budapesta")}, {"TARA", Value("HU ")}, {"PREFIX", Value("1")}},
  });
  // Both codes are partners of the demo receipts; TIP marks 1001 as a client and 1002 as a
  // supplier.
  if (st.ok()) st = add_records(dir, s::firm(), {
      {{"COD", Value("1001")}, {"INITIALE", Value("ALFA COM SRL")}, {"TIP", Value("C")},
       {"DENUM", Value("Alfa Com Societate cu Raspundere Limitata")}, {"COD1", Value("RO12345674")},
       {"LOCALITATE", Value("Bucuresti")}, {"ADRS1", Value("Str. Lunga nr. 1")}, {"TEL1", Value("0211234567")}},
      {{"COD", Value("1002")}, {"INITIALE", Value("BETA IMPEX SA")}, {"TIP", Value("F")},
       {"COD1", Value("RO23456783")}, {"LOCALITATE", Value("Cluj-Napoca")}, {"ADRS1", Value("Bd. Eroilor nr. 5")}},
  });
  // P0001 is linked to firm 1001 and holds the Functia term "Director" from the dictionary rows.
  if (st.ok()) st = add_records(dir, s::per(), {
      {{"MARCA", Value("P0001")}, {"NUME", Value("Popescu Ion")}, {"LOCALITATE", Value("Bucuresti")},
       {"CODFIRMA", Value("1001")}, {"FUNCTIA", Value("Director")}},
      {{"MARCA", Value("P0002")}, {"NUME", Value("Ionescu Maria")}, {"LOCALITATE", Value("Cluj-Napoca")}},
  });
  return st;
}

}  // namespace

DemoPart reference_demo() {
  DemoPart part;
  // Lists each table that reference_tables() returns, each with an empty second member.
  for (const vd::schema::TableLayout* t : vd::schema::reference_tables()) part.tables.push_back({t, ""});
  part.fill = fill;
  return part;
}

}  // namespace vdinit
