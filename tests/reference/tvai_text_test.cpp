// The text report of one answer of the VAT-status service.
#include "tests/reference/tvai_fixture.h"

namespace vd::test {
namespace {

// Fixture for the text report: it turns JSON text into a script value and passes that value to the
// report function, so each test can start from a Found record or from hand-edited JSON.
class TvaiTextTest : public TvaiTest {
 protected:
  // The JSON is pasted between single quotes of a script expression, so it must hold no single
  // quote of its own.
  Value decoded(const std::string& json) { return program().eval("HB_JSONDECODE('" + json + "')"); }
  // The report comes back as the return value and any failure message goes into *err; the tests
  // below expect an empty report whenever the message is set.
  std::string report(const Value& answer, std::string* err) { return GET_ANAFWSTEXT(answer, err); }
};

TEST_F(TvaiTextTest, TheReportOfAnAnswer) {
  Found f{"12345674", "2026-03-10", true, true, false};
  std::string err;
  // Going through json_of and the decoder gives the report the same structure a service answer
  // would have.
  const std::string text = report(decoded(json_of(f)), &err);
  EXPECT_EQ(err, "");
  // Labels are padded to fixed widths, every line ends in CRLF, each group ends with an empty
  // line, and dates left unset show nothing after the colon.
  EXPECT_EQ(text,
            "Date ANAF\r\n"
            "CIF     :12345674\r\n"
            "Data    :2026-03-10\r\n"
            "Denumire:ALFA SRL\r\n"
            "Adresa  :STR. LUNGA 1, CLUJ\r\n"
            "\r\n"
            "PLATITOR TVA    :DA\r\n"
            "Data inceput    :2010-01-01\r\n"
            "Data sfarsit    :\r\n"
            "Data anularii   :\r\n"
            "Mesaj           :platitor\r\n"
            "\r\n"
            "APLICA TVAI     :DA\r\n"
            "Data inceput    :2014-01-01\r\n"
            "Data sfarsit    :\r\n"
            "Data actualizare:\r\n"
            "Data publicare  :\r\n"
            "Tip Act         :\r\n"
            "\r\n"
            "INACTIV         :NU\r\n"
            "Data inactivare :\r\n"
            "Data reactivare :\r\n"
            "Data publicare  :\r\n"
            "Data radiere    :\r\n"
            "\r\n");
}

// The name wraps after 68 characters, and the second line is indented by nine spaces so it sits
// under the text after "Denumire:". With 140 letters, 72 of them B, only 68 B are shown, so the
// second line is also cut at 68.
TEST_F(TvaiTextTest, LongNamesTakeASecondLine) {
  struct Case {
    size_t length;
    const char* lines;  // what follows "Denumire:"
  } cases[] = {
      {68, "A68\r\n"},
      {69, "A68\r\n         B1\r\n"},  // the 69th letter is not lost
      {140, "A68\r\n         B68\r\n"},
  };
  for (const Case& c : cases) {
    Found f{"12345674", "2026-03-10"};
    // Up to 68 'A' come first and any rest is 'B', so the wrap point shows where the letter
    // changes; for example, length 69 gives 68 A and one B.
    f.name = std::string(std::min<size_t>(c.length, 68), 'A') + std::string(c.length > 68 ? c.length - 68 : 0, 'B');
    std::string err;
    const std::string text = report(decoded(json_of(f)), &err);
    // The 9 skips "Denumire:"; the slice runs up to "Adresa", so it keeps the line breaks and the
    // indent.
    const size_t from = text.find("Denumire:") + 9;
    std::string shown = text.substr(from, text.find("Adresa") - from);
    // Runs of one letter written as letter and count.
    std::string runs;
    // Runs of A or B become letter plus count; other characters are copied as they are, for
    // example "AAA\r\n" becomes "A3\r\n" and the nine-space indent stays as spaces.
    for (size_t i = 0; i < shown.size();) {
      size_t j = shown.find_first_not_of(shown[i], i);
      // The last run reaches the end of the slice.
      if (j == std::string::npos) j = shown.size();
      runs += shown[i] == 'A' || shown[i] == 'B' ? shown[i] + std::to_string(j - i) : shown.substr(i, j - i);
      i = j;
    }
    EXPECT_EQ(runs, c.lines) << c.length;
  }
}

TEST_F(TvaiTextTest, BadAnswers) {
  const std::string good = json_of({"12345674", "2026-03-10"});
  // Removes the key's "key":value text together with the next comma, so it only works for keys
  // that are not last in the object.
  auto without = [&](const std::string& key) {
    std::string s = good;
    const size_t at = s.find("\"" + key + "\"");
    const size_t end = s.find(',', at);
    return s.erase(at, end - at + 1);
  };
  // The 3 skips the two quotes and the colon around the key, so at is the first character of the
  // value; for "cui" that is its position plus 6. The value must end at a comma.
  auto with = [&](const std::string& key, const std::string& value) {
    std::string s = good;
    const size_t at = s.find("\"" + key + "\":") + key.size() + 3;
    const size_t end = s.find(',', at);
    return s.replace(at, end - at, value);
  };
  // A non-object argument gives the argument error. A missing key or a value of the wrong type
  // (text where a logical or a number belongs, null where text belongs) gives the structure error.
  struct Case {
    Value answer;
    const char* err;
  } cases[] = {
      {Value("text"), "Functia get_ANAFWSText() argument eronat"},
      {Value(), "Functia get_ANAFWSText() argument eronat"},
      {decoded(without("denumire")), "Raspuns ANAFWS structura incorecta"},
      {decoded(without("scpTVA")), "Raspuns ANAFWS structura incorecta"},
      {decoded(with("scpTVA", "\"DA\"")), "Raspuns ANAFWS structura incorecta"},
      {decoded(with("cui", "\"12345674\"")), "Raspuns ANAFWS structura incorecta"},
      {decoded(with("mesaj_ScpTVA", "null")), "Raspuns ANAFWS structura incorecta"},
  };
  // On every failure the report is empty and only the message tells why.
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(report(c.answer, &err), "") << c.err;
    EXPECT_EQ(err, c.err);
  }
  // Keys are read without regard to case.
  std::string upper = good;
  // 8 is the length of "scpTVA" with its two quotes.
  upper.replace(upper.find("\"scpTVA\""), 8, "\"SCPTVA\"");
  std::string err;
  EXPECT_NE(report(decoded(upper), &err), "");
  EXPECT_EQ(err, "");
}

}  // namespace
}  // namespace vd::test
