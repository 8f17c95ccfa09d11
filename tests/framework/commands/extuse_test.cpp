// Tables of another application's database through h_ExtUse.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "framework/commands/extuse.h"
#include "tests/framework/data/catalog_fixture.h"

namespace vd::test {
namespace {

// There are three folders: ours is the program's own database, started with H_BEGIN; other is the
// external database whose catalogue is read; local holds a second catalogue.
class ExtUseTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    build_database(ours_.dir(), standard_records());
    H_BEGIN(ours_.dir());
    // The other database: articles in a sub-folder, partners absent from
    // the disk, a table of another application, and a local catalogue.
    std::filesystem::create_directories(other_.path("art"));
    // The external articles sit in a sub-folder of other, and the local catalogue's table sits in
    // local.
    create_articles(other_.path("art/"), {"X1", "X2"});
    create_articles(local_.dir(), {"L1"});
    // art has two indexes and key COD. part has no folder and no file on disk. cont carries
    // application code C, so an object built for M refuses it. fil0 points at the local folder.
    ASSERT_TRUE(schema::write_catalog(other_.dir(), {rec("art", "ART", "art", "Articole", {"ART1", "ART2"}, "COD"),
                                                     rec("part", "PART", "", "Parteneri"),
                                                     rec("cont", "ART", "art", "Conturi", {}, "", "C"),
                                                     rec("fil0", "FILES", local_.dir(), "Local")})
                    .ok());
    ASSERT_TRUE(schema::write_catalog(local_.dir(), {rec("loc", "ART", "art", "Local")}).ok());
  }

  // fil0 is "NUL" by default so no local catalogue is consulted unless a case sets it. set_afis
  // runs after Init.
  h_ExtUse ext(std::vector<h_ExtUse::Wanted> afis, const std::string& code = "M") {
    h_ExtUse e;
    e.Init(other_.dir(), code, "", 0);
    e.fil0 = "NUL";
    e.set_afis(afis);
    return e;
  }

  TempDir ours_, other_, local_;
};

TEST_F(ExtUseTest, OpensEachTableInAFreeAreaUnderItsExternalAlias) {
  // Three entries with one internal name keep only the first.
  h_ExtUse e = ext({{"art", ""}, {"art", "dup"}, {"art", "again"}});
  ASSERT_EQ(e.afis.size(), 1u);  // duplicates ignored
  EXPECT_EQ(e.afis[0].internal, "art ");
  // set_afis replaces the whole list, now asking for alias xart.
  e.set_afis({{"art", "xart"}});
  ASSERT_TRUE(e.open()) << e.serrmsg;
  ASSERT_EQ(e.afisl.size(), 1u);
  // The table goes to a free area numbered 201 or above and becomes current. It is opened under
  // the upper-cased alias, with both indexes open and the first one in control.
  int area = e.afisl[0].area;
  EXPECT_GE(area, 201);
  EXPECT_EQ(areas().current(), area);
  EXPECT_EQ(areas().alias(area), "XART");
  EXPECT_EQ(areas().table(area)->order_count(), 2);
  EXPECT_EQ(areas().table(area)->order(), 1);
  EXPECT_EQ(areas().area_of("filExt"), 0);  // the catalogues are closed again
  // close frees the area and empties afisl.
  e.close();
  EXPECT_FALSE(areas().used(area));
  EXPECT_TRUE(e.afisl.empty());
}

TEST_F(ExtUseTest, FailuresLeaveTheirMessageAndNothingOpen) {
  struct Case {
    std::vector<h_ExtUse::Wanted> afis;
    std::string code, path, message;
  };
  // part's file is expected at the top of the external folder, and it does not exist there.
  const std::string missing = other_.dir() + "PART.DBF";
  const Case cases[] = {
      {{{"art", ""}}, "", other_.dir(), "h_ExtUse() -cod aplicatie nedefinit!"},
      {{{"art", ""}}, "M", ours_.path("nowhere"), "Catalogul fisierelor (extern) nu exista!"},
      {{{"art", ""}, {"zz", ""}}, "M", other_.dir(), "Fisierul extern nu este definit: zz"},
      {{{"cont", ""}}, "M", other_.dir(), "Fisierul extern nu este definit: cont"},  // another application's
      {{{"art", ""}, {"part", ""}}, "M", other_.dir(), "Nu exista fisierul: " + missing + " !"},
  };
  // Every case must fail with exactly its message and leave area 201 free. In the last case art is
  // opened before part fails, which shows the opened table is closed again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    h_ExtUse e = ext(c.afis, c.code);
    e.sPath = c.path;
    EXPECT_FALSE(e.open());
    EXPECT_EQ(e.serrmsg, c.message);
    EXPECT_TRUE(e.afisl.empty());
    EXPECT_EQ(areas().first_free(201), 201);
  }
}

TEST_F(ExtUseTest, TableHeldExclusivelyElsewhere) {
  std::unique_ptr<dbf::Table> held;
  // The table is opened directly and kept in held for the whole test, so the object's own open
  // fails.
  ASSERT_TRUE(dbf::Table::open(other_.path("art/ART"), {true, false}, &held).ok());
  h_ExtUse e = ext({{"art", ""}});
  EXPECT_FALSE(e.open());
  EXPECT_EQ(e.serrmsg, "Deschidere fisier nereusita: art/" + other_.dir() + "art/ART.DBF !");
  EXPECT_EQ(areas().first_free(201), 201);
}

TEST_F(ExtUseTest, LocalCatalogueComesFromTheObjectTheEnvironmentOrTheCatalogue) {
  struct Case {
    std::optional<std::string> fil0;
    const char* env;
    bool found;
  };
  const Case cases[] = {
      {std::nullopt, nullptr, true},         // the external catalogue's fil0 entry
      {std::nullopt, "NUL", false},          // H_FIL0 says none
      {"NUL", nullptr, false},               // the object says none
      {local_.dir(), "NUL", true},           // the object wins over H_FIL0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fil0.value_or("NIL") + "/" + (c.env ? c.env : "unset"));
    // The variable is set or cleared in every case so one case does not carry over into the next.
    if (c.env) ::setenv("H_FIL0", c.env, 1);
    else ::unsetenv("H_FIL0");
    h_ExtUse e = ext({{"loc", ""}});
    e.fil0 = c.fil0;
    // loc is found only when some local catalogue is consulted. fil0 set on the object is used
    // even when H_FIL0 is "NUL".
    EXPECT_EQ(e.open(), c.found) << e.serrmsg;
    // close runs after a failed open as well.
    e.close();
  }
}

TEST_F(ExtUseTest, ScriptsUseTheObject) {
  rt().make_public("OEXT");
  rt().assign("OEXT", rt().eval("H_EXTUSE(\"" + other_.dir() + "\", \"M\", \"R\", 0)"));
  rt().eval("OEXT:fil0 := \"NUL\"");
  // A bare name and a {name, alias} pair both name art, so only the bare entry is kept. The area
  // is therefore aliased ART rather than ZART.
  rt().eval("OEXT:set_afis({\"art\", {\"art\", \"ZART\"}})");
  EXPECT_EQ(rt().eval("LEN(OEXT:afis)").n(), 1);
  EXPECT_TRUE(rt().eval("OEXT:open()").logical()) << rt().eval("OEXT:serrmsg").str();
  EXPECT_EQ(rt().eval("ALIAS()").str(), "ART");
  EXPECT_TRUE(areas().table()->read_only());
  // The second column of each afisl row is the internal name.
  EXPECT_EQ(rt().eval("OEXT:afisl[1][2]").str(), "art");
  rt().eval("OEXT:close()");
  EXPECT_EQ(rt().eval("LEN(OEXT:afisl)").n(), 0);
  // Clearing ApplCode after Init gives the same refusal as an empty code given at Init.
  rt().eval("OEXT:ApplCode := \"\"");
  EXPECT_FALSE(rt().eval("OEXT:open()").logical());
  EXPECT_EQ(rt().eval("OEXT:serrmsg").str(), "h_ExtUse() -cod aplicatie nedefinit!");
}

}  // namespace
}  // namespace vd::test
