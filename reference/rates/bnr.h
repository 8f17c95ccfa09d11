// The central bank's exchange-rate feed: its latest-rates file and one
// file per year, downloaded by the outside program wget (or the general
// command GETWEB) into the temporary folder and kept in memory by day.
//
// Feed layout (the parts read):
//
//   <DataSet xmlns="<namespace>">
//     <Header><PublishingDate>yyyy-mm-dd</PublishingDate></Header>
//     <Body><Cube date="yyyy-mm-dd">
//       <Rate currency="EUR">4.9741</Rate>
//       <Rate currency="HUF" multiplier="100">1.2641</Rate>   (lei per 100)
//     </Cube> ...</Body>
//   </DataSet>
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/xbase/runtime.h"

namespace vd {

inline constexpr const char* kBnrNamespace = "http://www.bnr.ro/xsd";
inline constexpr const char* kBnrLatestAddress = "https://www.bnr.ro/nbrfxrates.xml";
inline constexpr const char* kBnrYearAddress = "https://www.bnr.ro/files/xml/years/nbrfxratesaaaa.xml";

// yyyymmdd -> currency -> rate
using BnrDays = std::map<std::string, std::map<std::string, double>>;

// Parses one feed text: adds the days not yet in `days`; the publishing
// date goes to *published.  false with "Eroare structura(" + address +
// ")!" in *error when the namespace or the publishing date is wrong.
bool parse_bnr_xml(const std::string& xml, const std::string& address, BnrDays& days, xb::Date* published,
                   std::string* error);

// Fetches an address into a file (the file erased first): the general
// command GETWEB when it exists, else wget started with an argument
// vector.  The file's text, or an error "Eroare acces(" + address + ") !".
bool H_GETBNRXML(const std::string& address, const std::string& file, std::string* text, std::string* error);

// Loads the bank's days of a year (and of the year before) into memory.
bool H_INITBNRCURS(int year, xb::Date* min_date, xb::Date* last_pub, std::string* error);
// The operation rate of a day: the latest publication of the five days
// before it.
double H_GETBNRCURS(xb::Date date, const std::string& currency, xb::Date* pub_date, std::string* error);
// The revaluation rate of a month "aaaa.ll": its last publication day.
double H_GETBNRREEV(const std::string& month, const std::string& currency, xb::Date* pub_date, std::string* error);

// The in-memory state (tests).
int bnr_initialised_year();
void reset_bnr_state();

void register_bnr_functions(xb::Registry& r);

}  // namespace vd
