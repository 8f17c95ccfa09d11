/*
 * Rewrites the engine's English damage messages in Romanian by running them through an ordered
 * list of regular-expression rules that are compiled once. Rules for where the damage lies (an
 * index, a record, a page) rewrite the leading part of the text. Rules for the damage itself
 * rewrite what went wrong and mark the message as understood. Capture groups carry numbers and
 * file names across unchanged. A message that no damage rule matched keeps its translated place,
 * and a general phrase replaces the rest.
 */
#include "framework/data/damage_text.h"

#include <regex>
#include <vector>

namespace vd::nl {

namespace {

// The capture groups of from fill the $1, $2 of to; names_damage decides whether a match counts as
// understanding the message.
struct Rule {
  std::regex from;
  const char* to;
  bool names_damage;  // false: a part that only says where
};

const std::vector<Rule>& rules() {
  // Built by the lambda on the first call; as a function-local static it is initialised once, even
  // when several callers arrive first at the same time.
  static const std::vector<Rule> all = [] {
    const std::pair<const char*, const char*> damage[] = {
        {R"(points to record (\d+) past the table'?s? end)", "indica articolul $1, dincolo de sfarsitul tabelei"},
        {R"(header counts (\d+) records, the file holds (\d+))", "antetul numara $1 articole, fisierul contine $2"},
        {R"(not an NTX index \(signature (\d+)\))", "nu este un index NTX (semnatura $1)"},
        {R"(not an NTX index \(shorter than its header\))", "nu este un index NTX (mai scurt decat antetul)"},
        {R"(record (\d+) has no key )", "articolul $1 nu are cheia "},
        {R"(record (\d+) has a key though its FOR condition excludes it)",
         "articolul $1 are o cheie desi conditia FOR il exclude"},
        {R"(record (\d+) is indexed under (.*) but holds )", "articolul $1 este indexat sub $2 dar contine "},
        {R"(lists record (\d+) twice)", "contine articolul $1 de doua ori"},
        {R"(page at (\d+) is cut short)", "pagina de la $1 este trunchiata"},
        {R"(page at (\d+) holds (\d+) keys, more than a page can)",
         "pagina de la $1 are $2 chei, mai multe decat incap intr-o pagina"},
        {R"(page links form a loop)", "legaturile paginilor formeaza un ciclu"},
        {R"(the file holds (\d+) of the (\d+) records its header counts; reindex it to repair)",
         "fisierul contine $1 din cele $2 articole numarate in antet"},
        {R"(the file lacks (\d+) of the (\d+) records its header counts)",
         "fisierului ii lipsesc $1 din cele $2 articole numarate in antet"},
        {R"(record (\d+) lies past the end of the file)", "articolul $1 este dincolo de sfarsitul fisierului"},
        {R"(memo block (\d+) past the end of the file)", "blocul memo $1 este dincolo de sfarsitul fisierului"},
        {R"(memo at block (\d+) runs past the end of the file)",
         "memo-ul din blocul $1 trece de sfarsitul fisierului"},
        {R"(memo at block (\d+) cut short)", "memo-ul din blocul $1 este trunchiat"},
        {R"(memo block (\d+) inside the header)", "blocul memo $1 cade in antet"},
        {R"(memo header truncated)", "antetul fisierului memo este trunchiat"},
        {R"(memo block size is 0)", "marimea blocului memo este 0"},
        {R"(next free memo block inside the header)", "urmatorul bloc memo liber cade in antet"},
        {R"(table header truncated( \(\d+ bytes\))?)", "antetul tabelei este trunchiat"},
        {R"(memo pointer is not a number)", "referinta memo nu este un numar"},
        {R"(bad deleted flag)", "marcaj de stergere invalid"},
        {R"(unknown table version byte (\S+))", "versiune de tabela necunoscuta ($1)"},
        {R"x(field (\S+) holds "(.*)", not a number)x", "campul $1 contine \"$2\", nu un numar"},
        {R"x(field (\S+) holds "(.*)", not a date)x", "campul $1 contine \"$2\", nu o data"},
        {R"(page at (\d+) mixes leaf and branch items)", "pagina de la $1 amesteca frunze si ramuri"},
        {R"(page at (\d+) points to record 0)", "pagina de la $1 indica articolul 0"},
        {R"(page at (\d+) holds its keys out of order)", "pagina de la $1 are cheile in dezordine"},
        {R"(page at (\d+) item offset (\d+) is damaged)", "pagina de la $1 are pozitia $2 a unui element deteriorata"},
        {R"((?:page at (\d+) )?(?:child |root |free )?page offset (\d+) is outside the file)",
         "legatura spre pagina $2 este in afara fisierului"},
    };
    // The \b keeps a word from matching inside a longer one. The index rule's second group takes
    // an optional colon and the space, so both "index A.NTX: " and "index A.NTX " keep what
    // follows them.
    const std::pair<const char*, const char*> where[] = {
        {R"(\bindex (\S*\.\w{3})(:? ))", "indexul $1$2"},
        {R"(\brecord (\d+) field (\S+):)", "articolul $1 campul $2:"},
        {R"(\brecord (\d+):)", "articolul $1:"},
        {R"(^check stopped: )", "verificare oprita: "},
        {R"(\bpage (\d+): key )", "pagina $1: cheia "},
    };
    // Where first: the Romanian of the damage must not be read again.
    std::vector<Rule> r;
    for (const auto& [from, to] : where) r.push_back({std::regex(from), to, false});
    for (const auto& [from, to] : damage) r.push_back({std::regex(from), to, true});
    return r;
  }();
  return all;
}

}  // namespace

std::string damage_text(const std::string& engine_text) {
  std::string text = engine_text;
  bool known = false;
  // For "index A.NTX: header counts 11 records, the file holds 9", the index rule gives "indexul
  // A.NTX: ", then the damage rule gives "antetul numara 11 articole, fisierul contine 9", and
  // known turns true.
  for (const Rule& r : rules()) {
    // The search comes first so that known is set only by a rule that matched; each rule sees the
    // text as earlier rules left it, and regex_replace rewrites every match.
    if (!std::regex_search(text, r.from)) continue;
    text = std::regex_replace(text, r.from, r.to);
    known = known || r.names_damage;
  }
  if (known) return text;
  // The last ": " is taken: "index A.NTX: odd thing" ends as "indexul A.NTX: structura interna
  // invalida", and a text with no ": " becomes the general phrase alone.
  const size_t colon = text.rfind(": ");
  return (colon == std::string::npos ? std::string() : text.substr(0, colon + 2)) + "structura interna invalida";
}

}  // namespace vd::nl
