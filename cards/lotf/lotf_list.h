// The stock-card listings of both layouts and what they share: the rows
// the browse shows, the names of articles, locations, groups and
// accounts, and the tolerances of the parameters.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/value.h"

namespace vd::lotf {

// Simple layout.
bool LOTF_PMS(int months);
bool LOTF_PRINT(int months);
bool LOTF_PRBAL0();
bool LOTF_PRSIN();
bool LOTF_PRINV0();
// Keyed layout.
bool LOTF_PRSBAL();
bool LOTF_PRBAL1(bool a4);
bool LOTF_PRINV1();
// Both: the user report forms.
bool LOTF_REPO();
bool LIST_STOC();

// The rows the browse shows, in its order (the whole table in its order
// without a browse).
std::vector<uint32_t> browse_rows();
bool keyed_layout();

std::string article_name(const std::string& codmat);  // "???" when missing
std::string article_text(const std::string& codmat, const char* field);
bool article_exists(const std::string& codmat);
std::string location_name(const std::string& gest);
std::string group_name(const std::string& grupa);
std::string account_title(const std::string& cont);  // "" when unknown
bool account_known(const std::string& cont);

// The access test with letter "P"; false on refusal.
bool print_allowed();
// The year and month dialog; the first day of the month chosen.
std::optional<xb::Date> ask_month(const std::string& title);
// A number key of FISE_MAGAZIE (def when missing or not a number).
double number_param(const char* key, double def);
// The date as "zz l..l aaaa".
std::string long_date(xb::Date d);

}  // namespace vd::lotf
