// Deleting a partner that a document names: firms, persons, stock units
// and departments look for themselves in the receipts and the issue
// documents by their partner order, on the demo's own indexes and on a
// receipts' partner order keyed with the "-" between kind and code.
#include "issues/fac/fac_schema.h"
#include "issues/functions.h"
#include "receipts/tran/tran_schema.h"
#include "reference/pattern/ref_schema.h"
#include "tests/receipts/tranx/tranx_fixture.h"

namespace vd::doctest {
namespace {

struct Kind {
  const char* letter;      // the documents' partner kind
  const char* code;        // the table's ("OP_" + code)
  const char* alias;
  const schema::TableLayout& (*layout)();
  const char* key_field;
  const char* key;         // a partner of the test's own
  const char* entity;      // the refusal's first words
};

const Kind kKinds[] = {
    {"F", "FIRM", "firm", schema::firm, "COD", "9901", "Firma existenta"},
    {"P", "PER", "per", schema::per, "MARCA", "P9901", "Persoana existenta"},
    {"G", "GEST", "gest", schema::gest, "COD", "Z9", "Gestiune existenta"},
    {"S", "SECT", "sect", schema::sect, "COD", "Z9", "Sectie existenta"},
};

enum class Where { kReceipt, kIssue, kNone };

class PartnerDeleteTest : public DocPackageTest {
 protected:
  void register_more(xb::Registry& r) override { register_issues_functions(r); }

  // A new partner of the kind, named by one document (or none).
  void give(const Kind& k, Where where) {
    ASSERT_TRUE(reftest::append(dir_, k.layout(), {{{k.key_field, Value(k.key)}, {"NB_UPD", Value::num(0)}}}).ok());
    if (where == Where::kReceipt) {
      ASSERT_TRUE(reftest::append(dir_, schema::tran(),
                                  {{{"NRJUR", Value("MRF  ")}, {"NRTRAN", Value("269901")},
                                    {"DATAINT", Value(day(2026, 3, 20))}, {"TIPFURN", Value(k.letter)},
                                    {"FURNIZOR", Value(k.key)}, {"NB_UPD", Value::num(0)}}})
                      .ok());
    }
    if (where == Where::kIssue) {
      ASSERT_TRUE(reftest::append(dir_, schema::fac(),
                                  {{{"NRJUR", Value("MVF  ")}, {"TIP", Value("FACT ")}, {"NRFAC", Value("699901")},
                                    {"DATAFAC", Value(day(2026, 3, 20))}, {"TIPBENEF", Value(k.letter)},
                                    {"CODBENEF", Value(k.key)}, {"NB_UPD", Value::num(0)}}})
                      .ok());
    }
  }

  // The delete of the partner through its table's entry, confirmed.
  void remove(const Kind& k) {
    ASSERT_TRUE(H_USEALIAS(k.alias));
    dbf::Table* t = areas().table(areas().area_of(k.alias));
    ASSERT_TRUE(t->set_order(1).ok() && t->seek(Value(k.key), false).ok() && t->found()) << k.key;
    H_SETBAT(false);
    run(std::string("OP_") + k.code + "(\"D\")", "\"D\"", {});
    H_CLOSEALIAS({k.alias});
  }

  bool still_there(const Kind& k) {
    return !rows(k.layout().file.c_str(), {k.key_field},
                 [&](dbf::Table& t) { return field(t, k.key_field) == k.key; })
                .empty();
  }

  // The receipts' partner order rebuilt as kind, "-", code and entry date.
  void dashed_receipts_order() {
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + "TRAN", {true, false}, &t).ok());
    ASSERT_TRUE(t->create_index({dir_ + "TRANF", "TIPFURN+\"-\"+FURNIZOR+DTOS(DATAINT)"}).ok());
    ASSERT_TRUE(t->close().ok());
  }
};

TEST_F(PartnerDeleteTest, DISABLED_APartnerNamedByADocumentIsNotDeleted) {
  struct Case {
    Where where;
    const char* plural;  // "" deleted
  };
  const Case cases[] = {{Where::kReceipt, "Receptii"}, {Where::kIssue, "Facturi/Iesiri"}, {Where::kNone, ""}};
  for (bool dashed : {false, true}) {
    for (const Kind& k : kKinds) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(k.code) + (dashed ? " dashed order " : " demo order ") + (*c.plural ? c.plural : "none"));
        restart();
        if (dashed) {
          ASSERT_NO_FATAL_FAILURE(dashed_receipts_order());
        }
        ASSERT_NO_FATAL_FAILURE(give(k, c.where));
        ASSERT_NO_FATAL_FAILURE(remove(k));
        if (*c.plural) {
          EXPECT_TRUE(still_there(k));
          const std::string refusal = std::string(k.entity) + " in " + c.plural + ". STERGERE ABANDONATA !";
          EXPECT_NE(seen_.find(refusal), std::string::npos) << seen_;
        } else {
          EXPECT_FALSE(still_there(k)) << seen_;
        }
      }
    }
  }
}

// The supplier's latest earlier validated receipt gives its VAT-on-receipt
// mark, on either form of the partner order.
TEST_F(PartnerDeleteTest, TheEarlierReceiptsVatMarkIsFoundOnEitherOrder) {
  for (bool dashed : {false, true}) {
    SCOPED_TRACE(dashed ? "dashed order" : "demo order");
    restart();
    if (dashed) {
      ASSERT_NO_FATAL_FAILURE(dashed_receipts_order());
    }
    ASSERT_TRUE(reftest::append(dir_, schema::tran(),
                                {{{"NRJUR", Value("MRF  ")}, {"NRTRAN", Value("269901")},
                                  {"DATAINT", Value(day(2026, 3, 2))}, {"TIPFURN", Value("F")},
                                  {"FURNIZOR", Value("9901")}, {"STARE", Value("V  ")}, {"TVAIFURN", Value("D")},
                                  {"NB_UPD", Value::num(0)}}})
                    .ok());
    ASSERT_TRUE(H_USEALIAS(AliasList{"tran"}));
    nl::set_public("TRAN_TIPFURN", Value("F"));
    nl::set_public("TRAN_FURNIZOR", Value("9901"));
    nl::set_public("TRAN_DATAINT", Value(day(2026, 3, 20)));
    rt().make_public("X_MARK");
    rt().assign("X_MARK", Value(""));
    EXPECT_TRUE(rt().eval("GET_TVAIRECPREC(@X_MARK)").logical());
    EXPECT_EQ(nl::var_text("X_MARK"), "D");
    H_CLOSEALIAS({"tran"});
  }
}

}  // namespace
}  // namespace vd::doctest
