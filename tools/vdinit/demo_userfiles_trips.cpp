// The company's vehicles (N5 "Autovehicule") and their trip sheets (N6
// "Foi de parcurs"): the pair that shows what the engine does with a
// file's description alone.
//
// N6 names its vehicle in N6A0, a reference to N5 (FISN "n5"), so N5's
// pick list serves it; the key of N5 is N5A0, hence a formula of N6 that
// names a field of N5 (N5A3 the fuel, N5A4 the consumption per 100 km) is
// an implicit lookup of the vehicle.  Distance, fuel, consumption (by the
// fuel: an electric vehicle burns none), the refuelling's value and the
// tank at arrival are calculated; N6Z1 holds the sheet's message.
#include <cmath>

#include "tools/vdinit/demo_userfiles.h"

namespace vdinit::uf {

namespace {

using xb::Value;

// One N5 row plus the odometer the generated sheets start from; the odometer itself is never
// written to N5. Order matters, because n6_records picks vehicles by position and pairs each with
// a starting tank at the same position.
struct Vehicle {
  const char *plate, *model, *fuel;
  // Litres per 100 km. It is 0 for the electric vehicle, whose sheets also force consumption to 0.
  double per_100km;
  int year;
  const char* driver;
  double odometer;
};

// clang-format off
const Vehicle kVehicles[] = {
    {"B-101-ALF", "Dacia Logan MCV 1.5 dCi", "MOT", 5.2, 2019, "P0001", 84210},
    {"B-202-ALF", "Ford Transit Custom 2.0 TDCi", "MOT", 8.9, 2021, "P0002", 61480},
    {"B-303-ALF", "Skoda Octavia 1.5 TSI", "BEN", 6.4, 2022, "P0001", 23975},
    {"CJ-10-ALF", "Renault Kangoo E-Tech", "ELE", 0.0, 2023, "P0002", 9120},
};
// clang-format on

struct Trip {
  const char* destination;
  const char* purpose;
  // Each sheet that takes this trip adds it to the vehicle's odometer.
  int km;
};

// clang-format off
const Trip kTrips[] = {
    {"Ploiesti", "Livrare marfa la client", 124}, {"Pitesti", "Aprovizionare de la furnizor", 236},
    {"Bucuresti", "Livrari in oras", 58},         {"Brasov", "Livrare marfa la client", 342},
    {"Giurgiu", "Ridicare marfa din vama", 128},  {"Bucuresti", "Deplasare la banca si la ANAF", 31},
    {"Constanta", "Livrare marfa la client", 452}, {"Targoviste", "Service autovehicul", 164},
};
// clang-format on

double round_to(double v, int decimals) {
  // Rounds half away from zero at the given decimals: round_to(6.448, 2) scales to 644.8, rounds
  // to 645 and gives 6.45.
  const double f = std::pow(10.0, decimals);
  return std::round(v * f) / f;
}

std::string sheet_number(int n) {
  // Zero-padded to six digits, so 7 gives "FP000007".
  std::string digits = std::to_string(n);
  return "FP" + std::string(6 - digits.size(), '0') + digits;
}

// An hour typed "hh:mm" (or left empty): two digits, a colon, two digits,
// at most 23:59.
std::string hour_ok(const std::string& f) {
  // The minutes are the last two characters; the hours are whatever VAL reads from the front.
  const std::string minutes = "VAL(RIGHT(" + f + ", 2))";
  // The text passes when empty, or when rebuilding it as two-digit hours, a colon and two-digit
  // minutes gives it back exactly, with hours below 24 and minutes below 60. So "08:05" passes,
  // "8:05" fails the rebuild and "24:00" fails the hour test.
  return "(EMPTY(" + f + ") .OR. (STRZERO(VAL(" + f + "), 2) + \":\" + STRZERO(" + minutes + ", 2) == " + f +
         " .AND. VAL(" + f + ") < 24 .AND. " + minutes + " < 60))";
}

}  // namespace

Kind n5_kind() {
  // Character i of a field's ff, fg or ll puts it in file window, record window or list number i.
  // N5A0's ff "XXX" shows it in file windows 01 to 03 and N5A4's "X" only in 01. N5O, with neither
  // ff nor ll, appears only in the record window.
  Kind k{.prefix = "N5", .user = "Autovehicule", .singular = "Autovehicul"};
  // clang-format off
  k.fields = {
      {.code = "N5A0", .name = "Numar de inmatriculare", .type = 'C', .width = 10, .ff = "XXX", .tf = "Nr.inmatriculare",
       .fg = "M", .tg = "Nr. inmatriculare", .ll = "XX", .tl = {"Nr.", "inmatriculare"}, .fval = ".AND. !EMPTY(N5A0)"},
      {.code = "N5A2", .name = "Marca si modelul", .type = 'T', .width = 30, .ff = "XXX", .tf = "Marca si modelul",
       .fg = "M", .tg = "Marca si modelul", .ll = "XX", .tl = {"Marca si modelul"}},
      {.code = "N5A3", .name = "Combustibil", .type = 'C', .width = 3, .ff = "XX", .tf = "Comb.", .fg = "M",
       .tg = "Combustibil", .ll = "XX", .tl = {"Comb."}, .rubr = "Tip combust", .fini = "\"MOT\""},
      {.code = "N5A4", .name = "Consum normat la 100 km", .type = 'N', .width = 5, .decimals = 1, .ff = "X",
       .tf = "l/100km", .fg = "M", .tg = "Consum l/100 km", .ll = "XX", .tl = {"Consum", "l/100km"},
       .fval = ".AND. N5A4 >= 0"},
      {.code = "N5A5", .name = "An de fabricatie", .type = 'N', .width = 4, .ff = "X", .tf = "An", .fg = "M",
       .tg = "An fabricatie", .ll = "XX", .tl = {"An", "fabr."}},
      {.code = "N5A6", .name = "Sofer titular", .type = 'C', .width = 5, .ff = "X", .tf = "Sofer", .fg = "M",
       .tg = "Sofer titular", .ll = "XX", .tl = {"Sofer"}, .fisn = "per"},
      {.code = "N5O", .name = "Observatii", .type = 'T', .width = 60, .fg = "M", .tg = "Observatii"},
  };
  // The first index, on the plate, becomes the derived layout's order key.
  k.indexes = {{"N5", "SN5A0"}, {"N5M", "SN5A2"}};
  // File windows 02 and 03 name N5A0 as their operation, the way X2's pick list names its series.
  // List 02 counts the same six list columns as list 01.
  k.defs = {
      {.ord = '2', .nr = "01", .name = "Autovehicule"},
      {.ord = '2', .nr = "02", .name = "Autovehicule", .tipf = "H", .oper = {"N5A0"}},
      {.ord = '2', .nr = "03", .name = "Autovehicule dupa marca", .tipf = "h", .oper = {"N5A0"}, .nflut = 2},
      {.ord = '3', .nr = "01", .name = "Autovehicul", .tipf = "VMAS"},
      {.ord = '5', .nr = "01", .name = "Lista autovehiculelor", .tipl = "L", .oper = {"\" - Parcul auto\""}},
      {.ord = '5', .nr = "02", .name = "Autovehicule - foaie de calcul", .tipl = "X"},
  };
  // clang-format on
  return k;
}

Kind n6_kind() {
  Kind k{.prefix = "N6", .user = "Foi de parcurs", .singular = "Foaie de parcurs"};
  // The nested IIFs give only the first problem found, so a kilometre error hides a wrong hour.
  // The two-star prefix marks errors, which file window 04 filters on, while the tank warning
  // carries a single star. An empty text means the sheet is in order.
  const std::string message =
      "IIF(N6A5 < N6A4, \"** Km la sosire mai mici decit km la plecare\", "
      "IIF(!" + hour_ok("N6B1") + ", \"** Ora plecarii eronata (hh:mm)\", "
      "IIF(!" + hour_ok("N6B2") + ", \"** Ora sosirii eronata (hh:mm)\", "
      "IIF(N6C6 < 0, \"* Rezervor negativ la sosire\", \"\"))))";
  // One vehicle's sheets are numbered apart: the vehicle and number order.
  const std::string own_number =
      ".AND. !EMPTY(N6A1) .AND. H_VALID(!SAL_CHDUBLA(N6A0 + N6A1, 4), \"Nr.foaie EXISTENT !\")";
  // clang-format off
  k.fields = {
      {.code = "N6A0", .name = "Autovehicul", .type = 'C', .width = 10, .ff = "XXXX", .tf = "Autovehicul",
       .fg = "CX", .tg = "Autovehicul", .ll = " =X", .tl = {"Autovehicul"}, .fisn = "n5"},
      {.code = "N6A1", .name = "Numar foaie de parcurs", .type = 'C', .width = 8, .ff = "XXXX", .tf = "Nr.foaie",
       .fg = "MX", .tg = "Numar foaie", .ll = "X X", .tl = {"Nr. foaie"}, .fval = own_number},
      {.code = "N6A2", .name = "Data", .type = 'D', .width = 10, .ff = "XXXX", .tf = "Data", .fg = "CX",
       .tg = "Data", .ll = "X X", .tl = {"Data"}, .fval = ".AND. !EMPTY(N6A2)", .fini = "DATE()"},
      {.code = "N6A3", .name = "Sofer", .type = 'C', .width = 5, .ff = "X", .tf = "Sofer", .fg = "C",
       .tg = "Sofer", .ll = "  X", .tl = {"Sofer"}, .fisn = "per"},
      {.code = "N6A4", .name = "Kilometraj la plecare", .type = 'N', .width = 7, .ff = "X  X", .tf = "Km plecare",
       .fg = "M", .tg = "Km la plecare", .ll = "X 1", .tl = {"Km", "plecare"}, .fval = ".AND. N6A4 >= 0"},
      {.code = "N6A5", .name = "Kilometraj la sosire", .type = 'N', .width = 7, .ff = "X  X", .tf = "Km sosire",
       .fg = "M", .tg = "Km la sosire", .ll = "X 1", .tl = {"Km", "sosire"}},
      {.code = "N6A6", .name = "Distanta parcursa", .type = 'N', .width = 6, .ff = "X", .tf = "Km",
       .fg = "X", .tg = "Distanta (km)", .ll = "TT1", .tl = {"Distanta", "km"}, .calc = {{"", "N6A5 - N6A4"}}},
      {.code = "N6A7", .name = "Combustibil", .type = 'C', .width = 3, .fg = "X", .tg = "Combustibil",
       .ll = " =2", .tl = {"Comb."}, .calc = {{"", "N5A3"}}},
      {.code = "N6A8", .name = "Consum normat", .type = 'N', .width = 8, .decimals = 2, .ff = "X",
       .tf = "Consum l", .fg = "X", .tg = "Consum normat (l)", .ll = "TT2", .tl = {"Consum", "normat", "(l)"},
       .cond = "N6A7", .calc = {{"ELE", "0"}, {"", "ROUND(N6A6 * N5A4 / 100, 2)"}}},
      {.code = "N6B1", .name = "Ora plecarii", .type = 'C', .width = 5, .fg = "M", .tg = "Ora plecarii"},
      {.code = "N6B2", .name = "Ora sosirii", .type = 'C', .width = 5, .fg = "M", .tg = "Ora sosirii"},
      {.code = "N6B3", .name = "Locul plecarii", .type = 'T', .width = 30, .fg = "M", .tg = "Locul plecarii",
       .fini = "\"Bucuresti\""},
      {.code = "N6B4", .name = "Destinatia", .type = 'T', .width = 30, .ff = "X", .tf = "Destinatie",
       .fg = "M", .tg = "Destinatia", .ll = "X", .tl = {"Destinatie"}},
      {.code = "N6B5", .name = "Scopul deplasarii", .type = 'T', .width = 50, .fg = "M", .tg = "Scopul deplasarii"},
      {.code = "N6C1", .name = "Combustibil la plecare", .type = 'N', .width = 8, .decimals = 2,
       .fg = "MM", .tg = "Rezervor plecare (l)"},
      {.code = "N6C2", .name = "Combustibil alimentat", .type = 'N', .width = 8, .decimals = 2, .ff = " X",
       .tf = "Alimentat l", .fg = "MM", .tg = "Alimentat (l)", .ll = "TT2", .tl = {"Alimentat", "(l)"}},
      {.code = "N6C3", .name = "Numar bon de alimentare", .type = 'C', .width = 10, .ff = " X", .tf = "Bon",
       .fg = "MM", .tg = "Nr. bon alimentare"},
      {.code = "N6C4", .name = "Pret carburant pe litru", .type = 'N', .width = 8, .decimals = 3, .ff = " X",
       .tf = "Pret/l", .fg = "MM", .tg = "Pret lei/l"},
      {.code = "N6C5", .name = "Valoare alimentare", .type = 'N', .width = 10, .decimals = 2, .ff = " X",
       .tf = "Valoare", .fg = "XX", .tg = "Valoare alimentare", .ll = "TT", .tl = {"Valoare", "alimentare"},
       .calc = {{"", "ROUND(N6C2 * N6C4, 2)"}}},
      {.code = "N6C6", .name = "Combustibil la sosire", .type = 'N', .width = 8, .decimals = 2,
       .fg = "XX", .tg = "Rezervor sosire (l)", .calc = {{"", "N6C1 + N6C2 - N6A8"}}},
      {.code = "N6O", .name = "Observatii", .type = 'T', .width = 60, .fg = "M", .tg = "Observatii"},
      {.code = "N6Z1", .name = "Mesaj", .type = 'C', .width = 60, .ff = "X", .tf = "?", .fg = "X",
       .tg = "Mesaj", .calc = {{"", message}}},
  };
  // The first index orders by sheet number. DTOS turns the date into sortable text, so N6V orders
  // each vehicle's sheets by date and N6D orders all sheets by date, then number.
  k.indexes = {{"N6", "SN6A1"}, {"N6V", "SN6A0+DTOS(SN6A2)"}, {"N6D", "DTOS(SN6A2)+SN6A1"},
               {"N6N", "SN6A0+SN6A1"}};
  // List 03 is of type E, so counts() gives it LAT 0 whatever its columns. Lists 01 and 03 group
  // by vehicle, and list 01 then by driver.
  k.defs = {
      {.ord = '1', .nr = "01", .name = "Recalculare foi de parcurs", .tipf = "D",
       .oper = {"", "ART_RECALCUL()"},
       .expl = {"Recalculeaza distanta, consumul, rezervorul", "si mesajele tuturor foilor de parcurs."}},
      {.ord = '2', .nr = "01", .name = "Foi de parcurs"},
      {.ord = '2', .nr = "02", .name = "Alimentari cu carburant"},
      {.ord = '2', .nr = "03", .name = "Foi de parcurs", .tipf = "H", .oper = {"N6A1"}},
      {.ord = '2', .nr = "04", .name = "Foi de parcurs cu erori", .filc = "N6Z1", .filv = "\"**\""},
      {.ord = '3', .nr = "01", .name = "Foaie de parcurs", .tipf = "VMaS"},
      {.ord = '3', .nr = "02", .name = "Alimentare cu carburant", .tipf = "VM"},
      {.ord = '5', .nr = "01", .name = "Foi de parcurs pe autovehicule", .tipl = "L",
       .oper = {"\" - Evidenta foilor de parcurs\""}, .gr1 = "N6A0", .gr2 = "N6A3"},
      // The consolidation is narrow: its title stands on a header line of
      // its own, under the company's name and the page number.
      {.ord = '5', .nr = "02", .name = "Consum pe autovehicule", .tipl = "C",
       .oper = {"\"\"; \"Centralizator consum carburant\""}},
      {.ord = '5', .nr = "03", .name = "Fise foi de parcurs", .tipl = "E", .gr1 = "N6A0", .ff1 = "D", .nflut = 2},
  };
  // clang-format on
  return k;
}

std::vector<Record> n5_records() {
  // Consumption is stored with the single decimal N5A4 declares; N5O is left unset.
  std::vector<Record> out;
  for (const Vehicle& v : kVehicles)
    out.push_back({{"SN5A0", Value(v.plate)}, {"SN5A2", Value(v.model)}, {"SN5A3", Value(v.fuel)},
                   {"SN5A4", Value::num(v.per_100km, 1)}, {"SN5A5", Value::num(v.year)},
                   {"SN5A6", Value(v.driver)}, {"NB_UPD", Value::num(0)}});
  return out;
}

// Two dozen sheets over the month's working days, the vehicles taking turns;
// each sheet starts where the vehicle's last one ended, refuels every third
// trip, and one carries a typing slip (arrival below departure) with its
// message.
std::vector<Record> n6_records(xb::Date month) {
  int y, m, d;
  // Only the year and month are used; the day of the given date is ignored.
  month.to_ymd(y, m, d);
  // Each vehicle's running odometer and tank, by position in kVehicles. The electric one starts at
  // 0 and stays there, since it neither uses nor takes fuel.
  double odometer[4], tank[4] = {32, 45, 28, 0};
  for (int v = 0; v < 4; ++v) odometer[v] = kVehicles[v].odometer;
  std::vector<Record> out;
  int n = 0;
  // Days 1 to 28 exist in every month and always hold exactly 20 weekdays, giving 40 slots for two
  // sheets a day. So the loop always writes 24 sheets and stops on the twelfth working day.
  for (int day = 1; day <= 28 && n < 24; ++day) {
    const xb::Date date = xb::Date::from_ymd(y, m, day);
    const int weekday = date.dow();  // 1 Sunday .. 7 Saturday
    if (weekday == 1 || weekday == 7) continue;
    // k 0 is the morning sheet and k 1 the afternoon one. Because n counts sheets across days, it
    // is even in the morning.
    for (int k = 0; k < 2 && n < 24; ++k, ++n) {
      // The vehicles take turns, so each gets six sheets.
      const int v = n % 4;
      const Vehicle& car = kVehicles[v];
      // Trips step by three per sheet, plus one in the afternoon. Sheet n 0 goes to Ploiesti, n 1
      // to Giurgiu (index 4) and n 2 to Constanta (index 6).
      const Trip& trip = kTrips[(n * 3 + k) % 8];
      // The slip falls on n 17, sheet FP000018. That is the Transit's afternoon trip to Giurgiu,
      // 128 km, typed 1000 km short, so its distance is −872.
      const bool slip = n == 17;
      const double start = odometer[v], end = start + trip.km;
      const double typed_end = slip ? end - 1000 : end;
      const double distance = typed_end - start;
      const bool electric = std::string(car.fuel) == "ELE";
      // Consumption follows the typed distance, rounded to two decimals: 124 km at 5.2 gives 6.45
      // l, and the slipped sheet gets −77.61 l.
      const double used = electric ? 0 : round_to(distance * car.per_100km / 100, 2);
      // Every third sheet (n 2, 5, 8 …) takes 40 l, unless the vehicle is electric.
      const double refuel = !electric && n % 3 == 2 ? 40 : 0;
      // Petrol costs 7.29 a litre and any other fuel 7.46, with 0 when nothing is taken. So n 2,
      // the Skoda, pays 40 × 7.29 = 291.60.
      const double price = refuel == 0 ? 0 : std::string(car.fuel) == "BEN" ? 7.29 : 7.46;
      // This is the same sum as N6C6's formula: the tank at departure plus the refuel minus the
      // consumption.
      const double arrival = round_to(tank[v] + refuel - used, 2);
      std::string message;
      // Only the kilometre message is written, because the fixed hours below always pass hour_ok.
      if (typed_end < start) message = "** Km la sosire mai mici decit km la plecare";
      out.push_back({{"SN6A0", Value(car.plate)}, {"SN6A1", Value(sheet_number(n + 1))}, {"SN6A2", Value(date)},
                     {"SN6A3", Value(car.driver)}, {"SN6A4", Value::num(start)}, {"SN6A5", Value::num(typed_end)},
                     {"SN6A6", Value::num(distance)}, {"SN6A7", Value(car.fuel)}, {"SN6A8", Value::num(used, 2)},
                     {"SN6B1", Value(k == 0 ? "08:00" : "13:30")}, {"SN6B2", Value(k == 0 ? "12:45" : "18:10")},
                     {"SN6B3", Value("Bucuresti")}, {"SN6B4", Value(trip.destination)},
                     {"SN6B5", Value(trip.purpose)}, {"SN6C1", Value::num(tank[v], 2)},
                     {"SN6C2", Value::num(refuel, 2)},
                     {"SN6C3", Value(refuel == 0 ? "" : "BON" + std::to_string(4100 + n))},
                     {"SN6C4", Value::num(price, 3)}, {"SN6C5", Value::num(round_to(refuel * price, 2), 2)},
                     {"SN6C6", Value::num(arrival, 2)}, {"SN6Z1", Value(message)}, {"NB_UPD", Value::num(0)}});
      // The odometer moves by the real distance, not the typed one, so the Transit's next sheet
      // starts 1000 km above the slipped sheet's typed arrival. The tank carries on from the
      // arrival as computed.
      odometer[v] = end;
      tank[v] = arrival;
    }
  }
  return out;
}

}  // namespace vdinit::uf
