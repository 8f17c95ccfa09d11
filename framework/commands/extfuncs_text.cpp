// Text helpers stored scripts call by name: HTML pages as plain text
// (HB_HTMLTOTEXT), escaping text for HTML (HB_HTMLENCODE), appending to a
// file (HB_FILEAPPEND) and the language of the program's own messages
// (HB_LANGSELECT, HB_LANGNAME, HB_LANGMESSAGE, HB_LANGERRMSG).
#include <strings.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "framework/commands/extfuncs.h"
#include "platform/codepage/codepage.h"
#include "platform/xbase/file_rights.h"

namespace vd {
namespace {

using xb::Args;
using xb::Value;

// --- HTML to text -------------------------------------------------------------

void append_utf8(std::string& out, unsigned long cp) {
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = '?';
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6)), out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12)), out += char(0x80 | ((cp >> 6) & 0x3F)), out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18)), out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F)), out += char(0x80 | (cp & 0x3F));
  }
}

struct Entity {
  const char* name;
  unsigned long cp;
};
constexpr Entity kEntities[] = {
    {"amp", '&'},     {"lt", '<'},      {"gt", '>'},      {"quot", '"'},   {"apos", '\''},
    {"nbsp", ' '},    {"copy", 0xA9},   {"reg", 0xAE},    {"euro", 0x20AC}, {"ndash", 0x2013},
    {"mdash", 0x2014}, {"laquo", 0xAB}, {"raquo", 0xBB},  {"deg", 0xB0},   {"hellip", 0x2026},
};

// Decodes the entity at text[i] ('&') into out; returns the characters used
// (1 when it is no entity: the '&' stands as written).
size_t entity(std::string_view text, size_t i, std::string& out) {
  size_t end = text.find(';', i);
  if (end == std::string_view::npos || end - i > 10) return out += '&', 1;
  std::string name(text.substr(i + 1, end - i - 1));
  if (name.size() > 1 && name[0] == '#') {
    bool hex = name[1] == 'x' || name[1] == 'X';
    std::string digits = name.substr(hex ? 2 : 1);
    char* stop = nullptr;
    unsigned long cp = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
    if (digits.empty() || *stop) return out += '&', 1;
    return append_utf8(out, cp), end - i + 1;
  }
  for (const Entity& e : kEntities)
    if (name == e.name) return append_utf8(out, e.cp), end - i + 1;
  return out += '&', 1;
}

// Tags that start a new line in the text.
bool block_tag(const std::string& tag) {
  static const char* kBlocks[] = {"p",  "div", "br", "tr", "li", "h1", "h2", "h3",    "h4",
                                  "h5", "h6",  "hr", "ul", "ol", "dl", "dt", "dd",    "table",
                                  "pre", "title", "blockquote", "section", "article", "header", "footer"};
  for (const char* b : kBlocks)
    if (tag == b) return true;
  return false;
}

// The tag's name in lower case, without the '/' of a closing tag.
std::string tag_name(std::string_view text, size_t i) {
  size_t j = i + 1;
  if (j < text.size() && text[j] == '/') ++j;
  std::string name;
  for (; j < text.size() && std::isalnum(static_cast<unsigned char>(text[j])); ++j)
    name += char(std::tolower(static_cast<unsigned char>(text[j])));
  return name;
}

// Where the tag at i ends (after its '>'), quoted attribute values skipped.
size_t tag_end(std::string_view text, size_t i) {
  char quote = 0;
  for (size_t j = i + 1; j < text.size(); ++j) {
    char c = text[j];
    if (quote) quote = c == quote ? 0 : quote;
    else if (c == '"' || c == '\'') quote = c;
    else if (c == '>') return j + 1;
  }
  return text.size();
}

size_t find_nocase(std::string_view text, std::string_view what, size_t from) {
  for (size_t i = from; i + what.size() <= text.size(); ++i)
    if (strncasecmp(text.data() + i, what.data(), what.size()) == 0) return i;
  return text.size();
}

class HtmlText {
 public:
  std::string run(std::string_view html) {
    for (size_t i = 0; i < html.size();) i = step(html, i);
    return finish();
  }

 private:
  size_t step(std::string_view html, size_t i) {
    char c = html[i];
    if (c == '&') return space_pending(), i + entity(html, i, out_);
    if (c != '<') {
      if (std::isspace(static_cast<unsigned char>(c))) pending_space_ = !out_.empty() && out_.back() != '\n';
      else space_pending(), out_ += c;
      return i + 1;
    }
    if (html.substr(i, 4) == "<!--") {
      size_t end = html.find("-->", i + 4);
      return end == std::string_view::npos ? html.size() : end + 3;
    }
    return tag(html, i);
  }
  size_t tag(std::string_view html, size_t i) {
    std::string name = tag_name(html, i);
    size_t end = tag_end(html, i);
    bool closing = html.substr(i, 2) == "</";
    if (!closing && (name == "script" || name == "style")) {
      size_t close = find_nocase(html, "</" + name, end);
      return close >= html.size() ? html.size() : tag_end(html, close);
    }
    if (block_tag(name)) newline(name == "br");
    else if (name == "td" || name == "th") pending_space_ = !out_.empty() && out_.back() != '\n';
    return end;
  }
  void space_pending() {
    if (pending_space_) out_ += ' ';
    pending_space_ = false;
  }
  // A block ends the line it follows; a <br> also makes empty lines, at
  // most one in a row.
  void newline(bool forced) {
    pending_space_ = false;
    while (!out_.empty() && out_.back() == ' ') out_.pop_back();
    if (out_.empty() || out_.ends_with("\n\n")) return;
    if (forced || out_.back() != '\n') out_ += '\n';
  }
  std::string finish() {
    while (!out_.empty() && (out_.back() == '\n' || out_.back() == ' ')) out_.pop_back();
    return out_;
  }
  std::string out_;
  bool pending_space_ = false;
};

// A code-page argument; an unknown name is an argument error.
codepage::CodePage page_arg(Args& a, size_t i, codepage::CodePage def) {
  if (!a.has(i)) return def;
  auto cp = codepage::parse_codepage(a.str(i));
  if (!cp) a.fail();
  return *cp;
}

// HB_HTMLTOTEXT(html, [page of the html]) -> plain text in the program's
// code page: tags, scripts, styles and comments left out, entities decoded,
// block tags as line breaks (LF), runs of blanks as one.  The page is
// UTF-8 unless given.
Value s_HB_HTMLTOTEXT(Args& a) {
  const std::string& html = a.str(1);
  codepage::CodePage from = page_arg(a, 2, codepage::CodePage::Utf8);
  std::string utf8 = codepage::cp_to_utf8(html, from);
  return Value(codepage::utf8_to_cp(HtmlText().run(utf8), codepage::settings().host));
}

// HB_HTMLENCODE(text) -> the text with & < > " ' written as entities, safe
// inside HTML elements and quoted attribute values
Value s_HB_HTMLENCODE(Args& a) {
  std::string out;
  for (char c : a.str(1)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return Value(out);
}

// --- Appending to a file ------------------------------------------------------

// HB_FILEAPPEND(name, text) -> .T. when the text was added at the file's
// end (the file is made when missing)
Value s_HB_FILEAPPEND(Args& a) {
  const std::string& name = a.str(1);
  const std::string& text = a.str(2);
  std::FILE* f = xb::rights::open_file(name, "ab");
  if (!f) return Value(false);
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fclose(f) == 0 && ok;
  return Value(ok);
}

// --- Message language -----------------------------------------------------------

// The program's own texts in English or Romanian.  HB_LANGMESSAGE numbers
// them: 0 the language's id, 1 its name, 6..17 the months, 18..24 the days
// from Sunday.
struct Language {
  const char* id;
  const char* name;
  std::array<const char*, 12> months;
  std::array<const char*, 7> days;
};

constexpr Language kEnglish = {
    "EN", "English",
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
     "November", "December"},
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}};
constexpr Language kRomanian = {
    "RO", "Romana",
    {"Ianuarie", "Februarie", "Martie", "Aprilie", "Mai", "Iunie", "Iulie", "August", "Septembrie",
     "Octombrie", "Noiembrie", "Decembrie"},
    {"Duminica", "Luni", "Marti", "Miercuri", "Joi", "Vineri", "Sambata"}};

struct ErrorText {
  int gencode;
  const char* text;
};
constexpr ErrorText kRomanianErrors[] = {
    {1, "Eroare de argument"},          {2, "Eroare de limite"},
    {3, "Depasire de sir"},             {4, "Depasire numerica"},
    {5, "Impartire la zero"},           {6, "Eroare numerica"},
    {7, "Eroare de sintaxa"},           {8, "Operatie prea complexa"},
    {11, "Memorie insuficienta"},       {12, "Functie nedefinita"},
    {13, "Nu exista metoda exportata"}, {14, "Variabila inexistenta"},
    {15, "Alias inexistent"},           {16, "Nu exista variabila exportata"},
    {17, "Alias incorect"},             {18, "Alias deja folosit"},
    {20, "Eroare la creare"},           {21, "Eroare la deschidere"},
    {22, "Eroare la inchidere"},        {23, "Eroare la citire"},
    {24, "Eroare la scriere"},          {25, "Eroare la tiparire"},
    {30, "Operatie neacceptata"},       {31, "Limita depasita"},
    {32, "Fisier deteriorat"},          {33, "Tip de date gresit"},
    {34, "Latime de date gresita"},     {35, "Zona de lucru nefolosita"},
    {36, "Zona de lucru neindexata"},   {37, "Necesita folosire exclusiva"},
    {38, "Necesita blocare"},           {39, "Scriere nepermisa"},
    {40, "Blocare esuata la adaugare"}, {41, "Blocare esuata"},
};

const Language*& selected_language() {
  static const Language* lang = &kEnglish;
  return lang;
}

// HB_LANGSELECT([id]) -> the id selected before; "RO..." and "EN..." select,
// other ids leave the language as it is
Value s_HB_LANGSELECT(Args& a) {
  Value old(selected_language()->id);
  std::string id = a.str(1, "");
  if (strncasecmp(id.c_str(), "RO", 2) == 0) selected_language() = &kRomanian;
  if (strncasecmp(id.c_str(), "EN", 2) == 0) selected_language() = &kEnglish;
  return old;
}

Value s_HB_LANGNAME(Args&) { return Value(selected_language()->name); }

// HB_LANGMESSAGE(n) -> the text numbered n ("" for numbers without one)
Value s_HB_LANGMESSAGE(Args& a) {
  const Language& l = *selected_language();
  long long n = a.integer(1);
  if (n == 0) return Value(l.id);
  if (n == 1) return Value(l.name);
  if (n >= 6 && n < 18) return Value(l.months[size_t(n - 6)]);
  if (n >= 18 && n < 25) return Value(l.days[size_t(n - 18)]);
  return Value("");
}

// HB_LANGERRMSG(gencode) -> the description of a generic error code
Value s_HB_LANGERRMSG(Args& a) {
  long long code = a.integer(1);
  if (selected_language() == &kEnglish) return Value(xb::gencode_description(int(code)));
  for (const ErrorText& e : kRomanianErrors)
    if (e.gencode == code) return Value(e.text);
  return Value("");
}

const xb::FunctionEntry kTextFunctions[] = {
    {"HB_HTMLTOTEXT", s_HB_HTMLTOTEXT},   {"HB_HTMLENCODE", s_HB_HTMLENCODE},
    {"HB_FILEAPPEND", s_HB_FILEAPPEND},   {"HB_LANGSELECT", s_HB_LANGSELECT},
    {"HB_LANGNAME", s_HB_LANGNAME},       {"HB_LANGMESSAGE", s_HB_LANGMESSAGE},
    {"HB_LANGERRMSG", s_HB_LANGERRMSG},
};

}  // namespace

XB_REGISTRATION void register_extfuncs_text(xb::Registry& r) { r.add(kTextFunctions); }

}  // namespace vd
