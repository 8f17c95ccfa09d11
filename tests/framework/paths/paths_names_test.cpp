// Path texts: validation, parts, joining, resolving, environment prefixes,
// separator translation, the desktop's view and file-name placeholders.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "framework/paths/paths.h"
#include "tests/framework/test_support.h"

namespace vd {
namespace {

using test::A;
using test::N;
using test::run_rows;
using test::S;
using test::show;
using xb::Value;

// Sets environment variables for one case and puts them back afterwards.
class EnvScope {
 public:
  // Records the old value, or the fact that the variable was absent, before changing it. A null
  // value unsets the variable.
  void set(const std::string& name, const char* value) {
    const char* old = std::getenv(name.c_str());
    saved_.push_back({name, old ? std::string(old) : std::string(), old != nullptr});
    if (value) ::setenv(name.c_str(), value, 1);
    else ::unsetenv(name.c_str());
  }
  // Restores in reverse order, so a name set twice in one scope ends with the value it had before
  // the first set.
  ~EnvScope() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had) ::setenv(it->name.c_str(), it->value.c_str(), 1);
      else ::unsetenv(it->name.c_str());
    }
  }

 private:
  struct Saved {
    std::string name, value;
    // had tells an unset variable from one set to an empty text, so each is put back exactly as it
    // was.
    bool had;
  };
  std::vector<Saved> saved_;
};

TEST(PathValid, ComponentsDepthAndWildcards) {
  // Each row gives a path, whether a pattern is allowed, whether H_PATHVALID should accept it and
  // the depth it should report. The depth is the count of named levels once '.' and '..' are
  // applied: '/srv/date/../alt' is 2 and '../../date' is -1.
  struct {
    const char* path;
    bool wild;
    bool valid;
    int depth;
  } cases[] = {
      {"/srv/date/firma", false, true, 3},
      {"/srv/date/firma/", false, true, 3},
      {"date/firma", false, true, 2},
      {"/", false, true, 0},
      {".", false, true, 0},
      {"/srv/./date", false, true, 2},
      {"/srv/date/../alt", false, true, 2},
      {"../../date", false, true, -1},  // a relative path may climb
      {"/srv/../..", false, false, 0},  // not above the root
      {"/..", false, false, 0},
      {"/srv/Date Firma/an 2024", false, true, 3},
      {"/srv/\"citat\"/'x'", false, true, 3},
      {"/srv/c:d", false, true, 2},  // ":" is an ordinary character here
      {"", false, false, 0},
      {"//server/share", false, false, 0},  // no network resources
      {"/srv//date", false, false, 0},
      {"/srv/a\\b", false, false, 0},
      {"/srv/*.dbf", false, false, 0},
      {"/srv/*.dbf", true, true, 2},
      {"/srv/fis?.txt", true, true, 2},
      {"/s*v/a.dbf", true, false, 0},  // only the file name may be a pattern
  };
  test::ScriptEnv env;
  for (const auto& c : cases) {
    // depth starts at 99, so a call that never writes it fails the check.
    int depth = 99;
    EXPECT_EQ(H_PATHVALID(c.path, &depth, c.wild), c.valid) << c.path;
    if (c.valid) {
      EXPECT_EQ(depth, c.depth) << c.path;
    }
    // The script form takes the depth by reference. The cell starts at -7 and must keep that value
    // when the path is refused.
    xb::Ref cell;
    std::vector<Value> args{S(c.path), test::ScriptEnv::ref(cell, N(-7))};
    // A third argument "G" allows a pattern in the script form.
    if (c.wild) args.push_back(S("G"));
    EXPECT_EQ(show(env.call("H_PATHVALID", args)), c.valid ? ".T." : ".F.") << c.path;
    EXPECT_EQ(show(*cell), c.valid ? std::to_string(c.depth) : "-7") << c.path;
  }
}

TEST(PathParts, SplitJoinAndTrailingSeparators) {
  // Each row names the case, the script function, its arguments and the shown result. The
  // extension is what follows the last dot of the name, and a leading dot does not start one.
  // H_CUTSL keeps a lone root separator. H_ADDPATH leaves an absolute name alone and adds a
  // trailing separator when its third argument is true. GETSHORTFILENAME returns the path
  // unchanged. H_TRPATH turns backslashes into slashes by default and slashes into backslashes for
  // W.
  run_rows({
      {"drive", "H_DRIVE", {S("/srv/a.dbf")}, "\"\""},
      {"path", "H_PATH", {S("/srv/date/a.dbf")}, "\"/srv/date/\""},
      {"path-bare", "H_PATH", {S("a.dbf")}, "\"\""},
      {"filename", "H_FILENAME", {S("/srv/date/a.b.dbf")}, "\"a.b.dbf\""},
      {"file", "H_FILE", {S("/srv/date/a.dbf")}, "\"a.dbf\""},
      {"fname", "H_FILEFNAME", {S("/srv/date/a.b.dbf")}, "\"a.b\""},
      {"ext", "H_FILEEXT", {S("/srv/date/a.b.dbf")}, "\".dbf\""},
      {"ext-none", "H_FILEEXT", {S("/srv/date.d/README")}, "\"\""},
      {"ext-dotfile", "H_FILEEXT", {S("/home/u/.profile")}, "\"\""},
      {"fname-dotfile", "H_FILEFNAME", {S("/home/u/.profile")}, "\".profile\""},
      {"addsl", "H_ADDSL", {S("/srv/date")}, "\"/srv/date/\""},
      {"addsl-has", "H_ADDSL", {S("/srv/date/")}, "\"/srv/date/\""},
      {"addsl-empty", "H_ADDSL", {S("")}, "\"\""},
      {"cutsl", "H_CUTSL", {S("/srv/date/")}, "\"/srv/date\""},
      {"cutsl-root", "H_CUTSL", {S("/")}, "\"/\""},
      {"addpath", "H_ADDPATH", {S("a.dbf"), S("/srv/date")}, "\"/srv/date/a.dbf\""},
      {"addpath-sl", "H_ADDPATH", {S("a.dbf"), S("/srv/date/")}, "\"/srv/date/a.dbf\""},
      {"addpath-empty", "H_ADDPATH", {S("a.dbf"), S("")}, "\"a.dbf\""},
      {"addpath-absolute", "H_ADDPATH", {S("/etc/a.dbf"), S("/srv/date")}, "\"/etc/a.dbf\""},
      {"addpath-trailing", "H_ADDPATH", {S("sub"), S("/srv"), Value(true)}, "\"/srv/sub/\""},
      {"valfname", "H_VALFNAME", {S("fact 12:30.txt")}, ".T."},
      {"valfname-sep", "H_VALFNAME", {S("a/b")}, ".F."},
      {"valfname-back", "H_VALFNAME", {S("a\\b")}, ".F."},
      {"valfname-wild", "H_VALFNAME", {S("a*")}, ".F."},
      {"valfname-empty", "H_VALFNAME", {S("")}, ".F."},
      {"resource", "H_RESOURCE", {S("//server/share")}, ".F."},
      {"allf", "H_ALLF", {}, "\"*\""},
      {"curdrive", "H_CURDRIVE", {}, "\"\""},
      {"shortname", "GETSHORTFILENAME", {S("/srv/Nume Lung De Fisier.txt")}, "\"/srv/Nume Lung De Fisier.txt\""},
      {"deltodigit", "H_DELTODIGIT", {S("RO 1234567")}, "\"1234567\""},
      {"deltodigit-none", "H_DELTODIGIT", {S("RO")}, "\"\""},
      {"trpath-default", "H_TRPATH", {S("a\\b/c")}, "\"a/b/c\""},
      {"trpath-W", "H_TRPATH", {S("/srv/a"), S("W")}, "\"\\srv\\a\""},
  });
}

TEST(PathResolve, AbsoluteAndTruePaths) {
  char buf[4096];
  ASSERT_NE(::getcwd(buf, sizeof buf), nullptr);
  const std::string here = buf;
  // H_ABSPATH prefixes a relative path with the working folder and leaves an absolute one as
  // written.
  EXPECT_EQ(H_ABSPATH("date/a.dbf"), here + "/date/a.dbf");
  EXPECT_EQ(H_ABSPATH("/srv/a.dbf"), "/srv/a.dbf");
  EXPECT_EQ(H_ABSPATH("/srv/../a.dbf"), "/srv/../a.dbf");  // nothing resolved
  // H_TRUEPATH applies '.' and '..', keeps a trailing separator, reduces a climb to the root to
  // '/' and makes a relative path absolute from the working folder.
  struct {
    const char* path;
    std::string expected;
  } cases[] = {
      {"/srv/date/../alt/./x.dbf", "/srv/alt/x.dbf"},
      {"/srv/date/", "/srv/date/"},
      {"/srv/..", "/"},
      {"/srv/Date Firma/../\"q\"", "/srv/\"q\""},
      {"sub/../x", here + "/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(H_TRUEPATH(c.path), c.expected) << c.path;
  int level = 0;
  // end_message catches the end of the program and returns its text and level. Climbing above the
  // root ends the program at level 2.
  EXPECT_EQ(test::end_message([] { H_TRUEPATH("/srv/../../x"); }, &level), "Catalog eronat /srv/../../x ! ");
  EXPECT_EQ(level, 2);
  EXPECT_EQ(test::end_message([] { H_TRUEPATH("/srv/a*b"); }), "Catalog eronat /srv/a*b ! ");
  // level is reused here: an unknown target letter for H_TRPATH also ends the program at level 2.
  EXPECT_EQ(test::end_message([] { H_TRPATH("/srv", "X"); }, &level), "h_TrPath() -targetOS -parametru eronat !");
  EXPECT_EQ(level, 2);
}

TEST(PathMapping, EnvironmentPrefixes) {
  EnvScope env;
  env.set("VDDATE", "/srv/date");
  // VDGOL is set but empty and VDLIPSA is unset; both later count as not defined.
  env.set("VDGOL", "");
  env.set("VDLIPSA", nullptr);
  EXPECT_EQ(H_MAPPATH("%VDDATE%/firma/a.dbf"), "/srv/date/firma/a.dbf");
  EXPECT_EQ(H_MAPPATH("/fara/prefix"), "/fara/prefix");
  env.set("VDSL", "/srv/cu/");
  // When the value already ends in a separator, the one after the name is not doubled. On its own,
  // the name gives the value with its own trailing separator.
  EXPECT_EQ(H_MAPPATH("%VDSL%/a.dbf"), "/srv/cu/a.dbf");
  EXPECT_EQ(H_MAPPATH("%VDSL%"), "/srv/cu/");
  EXPECT_EQ(H_MAPPATH("x%VDDATE%"), "x%VDDATE%");  // only a leading name is mapped
  // H_OSPATH maps the prefix and also turns the backslash into a slash.
  EXPECT_EQ(H_OSPATH("%VDDATE%\\firma"), "/srv/date/firma");
  // The bad prefixes are an unset or empty variable, a name with a space, an empty name and a
  // missing closing percent sign. In the last case the message shows the rest of the path closed
  // with a percent sign.
  struct {
    const char* path;
    const char* message;
  } failures[] = {
      {"%VDLIPSA%/a", "variabila de mediu: VDLIPSA nu este definita !"},
      {"%VDGOL%/a", "variabila de mediu: VDGOL nu este definita !"},
      {"%VD DATE%/a", "variabila de mediu incorecta la mapare: %VD DATE%"},
      {"%%/a", "variabila de mediu incorecta la mapare: %%"},
      {"%VDDATE/a", "variabila de mediu incorecta la mapare: %VDDATE/a%"},
  };
  test::ScriptEnv script;
  for (const auto& f : failures) {
    int level = 0;
    // Without the soft flag, every failure ends the program at level 1.
    EXPECT_EQ(test::end_message([&] { H_MAPPATH(f.path); }, &level), f.message) << f.path;
    EXPECT_EQ(level, 1) << f.path;
    xb::Ref error;
    // With true as the second argument, the call returns an empty text and hands the message back
    // through the reference. Every message here starts with a lower-case v, which the soft form
    // capitalises.
    Value out = script.call("H_MAPPATH", {S(f.path), Value(true), test::ScriptEnv::ref(error)});
    std::string soft = f.message;
    soft[0] = 'V';
    EXPECT_EQ(show(out), "\"\"") << f.path;
    EXPECT_EQ(show(*error), "\"" + soft + "\"") << f.path;
  }
  // On success, the reference cell, preset to x, is cleared to an empty text.
  xb::Ref error;
  EXPECT_EQ(show(script.call("H_MAPPATH", {S("%VDDATE%/b"), Value(true), test::ScriptEnv::ref(error, S("x"))})),
            "\"/srv/date/b\"");
  EXPECT_EQ(show(*error), "\"\"");
}

TEST(PathMapping, DesktopViewThroughDriveMappings) {
  EnvScope env;
  // Every variable named by a single letter from A to Z is unset first, so no drive mapping from
  // the outer environment can match.
  for (char d = 'A'; d <= 'Z'; ++d) env.set(std::string(1, d), nullptr);
  // G lies inside F's folder. H is a prefix of F's text but names a different folder.
  env.set("F", "/srv/date");
  env.set("G", "/srv/date/firma1/");
  env.set("H", "/srv/dat");
  env.set("H_STOS", nullptr);
  // The innermost matching folder picks the drive letter, and the rest of the path uses
  // backslashes, or slashes for linux. An unmapped path is given with backslashes, or left as it
  // is for LINUX_TS, and '..' is applied before matching.
  struct {
    const char* path;
    const char* stos;
    const char* expected;
  } cases[] = {
      {"/srv/date/firma1/an/x.dbf", "", "G:\\an\\x.dbf"},  // the inner mapping wins
      {"/srv/date/firma2/x.dbf", "", "F:\\firma2\\x.dbf"},
      {"/srv/date/firma1", "", "G:"},
      {"/srv/dat/x", "", "H:\\x"},
      {"/srv/datex/x", "", "\\srv\\datex\\x"},  // a mapping is a whole folder
      {"/srv/date/firma1/../firma2/x", "WINDOWS_NT", "F:\\firma2\\x"},
      {"/srv/date/x", "linux", "F:/x"},
      {"/opt/y", "LINUX_TS", "/opt/y"},
  };
  for (const auto& c : cases) {
    env.set("H_STOS", c.stos);
    EXPECT_EQ(H_STPATH(c.path), c.expected) << c.path << " " << c.stos;
  }
}

TEST(FileNames, PlaceholdersTakeCompanyPeriodAndStation) {
  // The pairs come from the tax-code text, the period and the station text. cif takes the code's
  // digits, ss the station without its trailing space, aaaa the four-digit year and ll the
  // two-digit month.
  NamePairs pairs = default_name_pairs("RO 7654321", xb::Date::from_ymd(2024, 3, 15), "A ");
  EXPECT_EQ(H_TRSFFNAME("D394_cif_aaaall_ss.xml", pairs), "D394_7654321_202403_A.xml");
  // aall gives the last two digits of the year followed by the month.
  EXPECT_EQ(H_TRSFFNAME("jurnal_aall.txt", pairs), "jurnal_2403.txt");
  EXPECT_EQ(H_TRSFFNAME("fara.txt", pairs), "fara.txt");
  // Pairs passed as an array of {placeholder, value} replace the defaults. An empty array leaves
  // the name unchanged.
  run_rows({
      {"own-pairs", "H_TRSFFNAME", {S("rap_xx_yy.txt"), A({A({S("xx"), S("01")}), A({S("yy"), S("B")})})},
       "\"rap_01_B.txt\""},
      {"no-pairs", "H_TRSFFNAME", {S("rap_xx.txt"), A({})}, "\"rap_xx.txt\""},
  });
  // Without pairs, the script form takes the period from the public DATAMARFA and the station from
  // the STATION variable.
  test::ScriptEnv env;
  env.rt.make_public("DATAMARFA");
  env.rt.assign("DATAMARFA", test::D(2023, 11, 1));
  EnvScope station;
  station.set("STATION", "07");
  EXPECT_EQ(show(env.call("H_TRSFFNAME", {S("f_aaaa_ll_ss")})), "\"f_2023_11_07\"");
}

}  // namespace
}  // namespace vd
