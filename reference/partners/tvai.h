// The partner's VAT status at the tax authority (inactive, VAT payer, VAT
// on receipt) for a document's date, and the company's own VAT-on-receipt
// status per month.
//
// A partner's status comes from the users' general command Q_ANAF, which
// receives and answers through the operation-scoped array H_QANAF:
//
//   SLOT  ON ENTRY                         THE COMMAND PUTS
//   1     {{fiscal-code digits, date}}     -
//   2     {"A", "1", "TXT"}                -
//   3     four blanks                      flags: 1 inactive, 2 VAT payer,
//                                          3 VAT on receipt ("D" / "N")
//   4     ""                               its message, when it failed
//   5     ""                               "9": the query was not done
//
// A command that asks the tax authority's web service itself, for example:
//
//   #IF GET_CIFANAFWS(H_QANAF[1][1][1], H_QANAF[1][1][2], @V0, @V1) .AND. VALTYPE(V0) == "H"
//   H_QANAF[3] := IIF(V0["statusInactivi"], "D", "N") + IIF(V0["scpTVA"], "D", "N") + ;
//                 IIF(V0["statusTvaIncasare"], "D", "N") + " "
//   #ELSE
//   H_QANAF[4] := V1
//   #ENDIF
//
// The web service is called over HTTP: the request is a JSON array of
// {"cui": digits, "data": "yyyy-mm-dd"} objects and nothing else; the
// answer is JSON read as data:
//
//   {"message": "SUCCESS...", "found": [{"cui": 123, "data": "2026-03-10",
//     "denumire": ..., "scpTVA": true, "statusTvaIncasare": false,
//     "statusInactivi": false, ...}, ...]}
//
// Settings, parameter section [ANAFWS]:
//
//   KEY        MEANING                                    DEFAULT
//   ADRESA     the service's address (http or https)      kAnafWsAddress
//   TIMP       seconds one try may take                   30
//   INCERCARI  tries when the service cannot be reached   2
//
// A parameter line's comment starts at its last "//", so the address line
// ends with one of its own:  ADRESA = "https://host/path" // the service
//
// The request and answer travel through exchange files in the temporary
// folder named after the station and the time, so stations sharing the
// folder do not collide.
#pragma once

#include <functional>
#include <string>

#include "platform/xbase/runtime.h"

namespace vd {

inline constexpr const char* kAnafWsAddress = "https://webservicesp.anaf.ro/PlatitorTvaRest/api/v2/ws/tva";
inline constexpr const char* kAnafWsDown = "Acces nereusit la pagina ANAF/Internet nefunctional!";

// A partner's status for a document: flags "D", "N" or " ".
struct AnafStatus {
  std::string active = " ", payer = " ", on_receipt = " ";
  std::string err;
  bool queried = false;  // the flags come from an answer
};

// False only on a technical failure (arguments, an unanswered query).
bool GET_ANAFWSSTATUS(const xb::Value& partner, const xb::Value& date, AnafStatus& out);
// The VAT-on-receipt mark of the current receipt's supplier on its latest
// earlier validated receipt ("D" or "N"); false when there is none.
bool GET_TVAIRECPREC(std::string* status);
// "D", "N" or "?" (unknown) through Q_ANAF.
std::string GET_RTVAI(const xb::Value& cif, const xb::Value& date);
// The company's flag for the month of a date: "D", "N", " ", or "" with
// the reason in *err.
std::string GET_TVAISOC(const xb::Value& date, std::string* err);

// Asks the web service about a list of pairs {fiscal code, date}; each pair
// gets the answer object (or NIL) as its third element.
bool GET_ANAFWS(const xb::Value& pairs, bool erase, std::string* answer_file, std::string* err);
// The answer object of one code on one date (NIL when the service knows
// none), from the run's cache when it is recent.
bool GET_CIFANAFWS(const xb::Value& cif, const xb::Value& date, xb::Value* answer, std::string* err);
// The text report of one answer object; "" with *err on a bad object.
std::string GET_ANAFWSTEXT(const xb::Value& answer, std::string* err);

// The clock the web-service queries pace themselves by and the pause they
// take (tests replace them); empty functions restore the real ones.
struct AnafWsClock {
  std::function<double()> now;         // seconds
  std::function<void(double)> pause;   // seconds
};
void set_anafws_clock(AnafWsClock clock);
// Forgets the run's state: service, failures, settings, answers, the
// company's cached month.
void reset_tvai_state();

void register_tvaiws_functions(xb::Registry& r);

}  // namespace vd
