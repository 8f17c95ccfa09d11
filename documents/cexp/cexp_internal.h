// Shared pieces of the buffer's screens.
#pragma once

#include <string>
#include <vector>

#include "reference/pattern/refpattern.h"

namespace vd::cexp {

inline constexpr int kViews = 8;

// The menu text of a view (1..8).
std::string view_text(int view);
// The browse columns of a view, the explanation column in prefix-search
// mode (order 5) when by_order is true.
std::vector<ref::Column> view_columns(int view, int screen_cols, bool by_order);
// The quantity views list and show three decimals.
bool quantity_view(int view);
bool centre_view(int view);

// The buffer's month kept by the entry (XX_AN, XX_LUNA) and whether it has one.
std::string buffer_an();
std::string buffer_luna();
bool has_month();
// Reads XX_AN and XX_LUNA from the buffer's current record.
void read_month();

// The cost centres' dictionary rubric (12 characters).
std::string centre_rubric();

// The table's configuration and its form.
ref::RefTable cexp_table();
Window cexp_gets(ref::Operation& op);

// The browse and the listing of a view.
bool cexp_browse(const ref::RefTable& t, const std::string& op);
bool cexp_print(int view);

}  // namespace vd::cexp
