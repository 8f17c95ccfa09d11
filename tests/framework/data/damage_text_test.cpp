// What the engine says of a damaged file, as the users read it: each
// phrase the engine writes in the system's words, the file and place kept,
// and a phrase it does not know still naming the file.
#include "framework/data/damage_text.h"

#include <gtest/gtest.h>

namespace vd::nl {
namespace {

TEST(DamageText, TheEnginesPhrasesInTheSystemsWords) {
  const std::pair<const char*, const char*> cases[] = {
      {"/d/FACR.NTX: not an NTX index (signature 62911)", "/d/FACR.NTX: nu este un index NTX (semnatura 62911)"},
      {"/d/LOTM.DBF: header counts 11 records, the file holds 9",
       "/d/LOTM.DBF: antetul numara 11 articole, fisierul contine 9"},
      {"/d/FAC.DBF: index /d/FAC.NTX: points to record 10 past the table end",
       "/d/FAC.DBF: indexul /d/FAC.NTX: indica articolul 10, dincolo de sfarsitul tabelei"},
      {"/d/LOTM.DBF: record 1: field IESIRI holds \"abc   6.000\", not a number",
       "/d/LOTM.DBF: articolul 1: campul IESIRI contine \"abc   6.000\", nu un numar"},
      {"/d/LOTM.DBF: record 2: field DATA holds \"2026x101\", not a date",
       "/d/LOTM.DBF: articolul 2: campul DATA contine \"2026x101\", nu o data"},
      {"/d/FACRP.NTX: page at 1024 holds 2865 keys, more than a page can",
       "/d/FACRP.NTX: pagina de la 1024 are 2865 chei, mai multe decat incap intr-o pagina"},
      {"/d/FACRP.NTX: page at 2048 holds its keys out of order", "/d/FACRP.NTX: pagina de la 2048 are cheile in dezordine"},
      {"/d/FACRP.NTX: page at 2048 points to record 0", "/d/FACRP.NTX: pagina de la 2048 indica articolul 0"},
      {"/d/FACRP.NTX: page at 2048 child page offset 99 is outside the file",
       "/d/FACRP.NTX: legatura spre pagina 99 este in afara fisierului"},
      {"/d/STAT.FPT: memo header truncated", "/d/STAT.FPT: antetul fisierului memo este trunchiat"},
      {"/d/STAT.DBF: something the engine never said", "/d/STAT.DBF: structura interna invalida"},
  };
  for (const auto& [engine, shown] : cases) EXPECT_EQ(damage_text(engine), shown) << engine;
}

}  // namespace
}  // namespace vd::nl
