// XML documents as scripts use them: reading, walking nodes, finding by
// name and by pattern, building and writing back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "tests/framework/test_support.h"

namespace vd::test {
namespace {

// The sibling order matters to the walks below: declaration, then order; inside order come line,
// comment, line, total.
const char* kOrder =
    "<?xml version=\"1.0\"?>"
    "<order id=\"7\"><line code=\"A1\" qty=\"2\">Pen</line><!-- note -->"
    "<line code=\"B2\">Ink</line><total>3</total></order>";

class XmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names are made public first so scripts can refer to them. Each test starts with ODOC
    // parsed from kOrder.
    for (const char* name : {"ODOC", "O", "OLINE"}) env_.rt.make_public(name);
    env_.rt.assign("ODOC", env_.call("TXMLDOCUMENT", {S(kOrder)}));
  }
  std::string shown(const std::string& text) { return show(env_.rt.eval(text)); }
  // Rows run in order on one runtime, so the state of a FindFirst carries over to the FindNext
  // rows that follow it.
  void run(const std::vector<std::pair<std::string, std::string>>& rows) {
    for (const auto& [text, want] : rows) EXPECT_EQ(shown(text), want) << text;
  }
  ScriptEnv env_;
};

// The root's first child is the declaration (type 6), and order comes after it. The comment
// between the lines has type 4, whether reached by oNext or back by oPrev.
TEST_F(XmlTest, NodesWalkTheTree) {
  run({
      {"oDoc:nError", "0"},
      {"oDoc:oRoot:oChild:nType", "6"},  // the declaration
      {"oDoc:oRoot:oChild:oNext:cName", "\"order\""},
      {"oDoc:oRoot:oChild:oNext:GetAttribute('id')", "\"7\""},
      {"oDoc:oRoot:oChild:oNext:GetAttribute('none')", "NIL"},
      {"oDoc:oRoot:oChild:oNext:oChild:cData", "\"Pen\""},
      {"oDoc:oRoot:oChild:oNext:oChild:oNext:nType", "4"},
      {"oDoc:oRoot:oChild:oNext:oChild:oNext:oNext:oPrev:nType", "4"},
      {"oDoc:oRoot:oChild:oNext:oChild:oParent:cName", "\"order\""},
      {"HB_HKEYS(oDoc:FindFirst('line'):aAttributes)", "{\"code\",\"qty\"}"},
      {"oDoc:FindFirst('total'):oNext", "NIL"},
      {"oDoc:FindFirst('total'):oChild:oChild", "NIL"},
  });
}

// FindNext continues the last search and keeps giving NIL past the end. Name matching is
// case-sensitive. The pattern search walks in document order, so order matches before total.
TEST_F(XmlTest, FindByNameAttributeDataAndPattern) {
  run({
      {"oDoc:FindFirst('line'):cData", "\"Pen\""},
      {"oDoc:FindNext():cData", "\"Ink\""},
      {"oDoc:FindNext()", "NIL"},
      {"oDoc:FindNext()", "NIL"},
      {"oDoc:FindFirst('line', 'code', 'B2'):cData", "\"Ink\""},
      {"oDoc:FindFirst(NIL, 'qty'):cData", "\"Pen\""},
      {"oDoc:FindFirst(NIL, NIL, NIL, '3'):cName", "\"total\""},
      {"oDoc:FindFirst('Line')", "NIL"},
      {"oDoc:FindFirstRegex('^(total|order)$'):cName", "\"order\""},
      {"oDoc:FindNext():cName", "\"total\""},
      {"oDoc:FindFirstRegex('in', 'code', '^B'):cData", "\"Ink\""},
  });
  // An invalid pattern raises a ScriptError rather than returning NIL.
  EXPECT_THROW(env_.rt.eval("oDoc:FindFirstRegex('(')"), xb::ScriptError);
}

TEST_F(XmlTest, AHeavyPatternOnLongDataEndsWithoutACrash) {
  // 200000 characters give the nested pattern below a very large number of ways to backtrack.
  env_.rt.assign("ODOC", env_.call("TXMLDOCUMENT", {S("<a>" + std::string(200000, 'a') + "</a>")}));
  // Either a NIL result or a reported ScriptError passes; only a crash or a hang fails.
  try {
    EXPECT_EQ(shown("oDoc:FindFirstRegex(NIL, NIL, NIL, '^(a|aa)*b')"), "NIL");
  } catch (const xb::ScriptError&) {
    SUCCEED() << "the match limit was reported";
  }
}

TEST_F(XmlTest, BuildAndWriteBack) {
  // SetAttribute returns .T. ToString escapes < in text and " and & in attribute values, and
  // parsing that text restores the raw value.
  run({
      {"(o := TXmlDocument(), o:oRoot:AddBelow('a'):AddBelow('b', 'x<y'):SetAttribute('k', '\"1&'))", ".T."},
      {"o:ToString()", "\"<a><b k=\"&quot;1&amp;\">x&lt;y</b></a>\""},
      {"TXmlDocument(o:ToString()):FindFirst('b'):GetAttribute('k')", "\"\"1&\""},
      {"oDoc:FindFirst('total'):ToString()", "\"<total>3</total>\""},
  });
  // An empty element name raises an error.
  EXPECT_THROW(env_.rt.eval("TXmlDocument():oRoot:AddBelow('')"), xb::ScriptError);
}

TEST_F(XmlTest, BadInputGivesAnErrorNotACrash) {
  const char* bad[] = {"<a><b></a>", "", "<a", "</a>", "\x01\xFF<", "<a>text"};
  // Each bad text replaces ODOC. It must leave a nonzero nError, a message and no findable node.
  for (const char* text : bad) {
    env_.rt.assign("ODOC", env_.call("TXMLDOCUMENT", {S(text)}));
    EXPECT_NE(shown("oDoc:nError"), "0") << text;
    EXPECT_NE(shown("oDoc:cError"), "\"\"") << text;
    EXPECT_EQ(shown("oDoc:FindFirst('a')"), "NIL") << text;
  }
  // ReadFile on a missing path returns .F.
  EXPECT_EQ(shown("TXmlDocument():ReadFile('/nonexistent/x.xml')"), ".F.");
}

TEST_F(XmlTest, NodesOutliveARereadDocument) {
  // oLine comes from the old tree. After Read replaces the document, it still answers with its own
  // data.
  env_.rt.eval("oLine := oDoc:FindFirst('line')");
  EXPECT_EQ(shown("oDoc:Read('<other/>')"), ".T.");
  EXPECT_EQ(shown("oLine:cData"), "\"Pen\"");
  EXPECT_EQ(shown("oDoc:oRoot:oChild:cName"), "\"other\"");
  // The round trip through Write and ReadFile uses a temporary file named by process id, removed
  // at the end.
  std::string file = (std::filesystem::temp_directory_path() / ("xml_" + std::to_string(::getpid()))).string();
  EXPECT_EQ(shown("oDoc:Write('" + file + "')"), ".T.");
  EXPECT_EQ(shown("TXmlDocument():ReadFile('" + file + "')"), ".T.");
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace vd::test
