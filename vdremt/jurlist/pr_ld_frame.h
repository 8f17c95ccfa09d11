// The framed columns of the layout listing: each column five heading
// lines (top rule, group heading, two centred lines, bottom rule) between
// single-line separators whose junctions follow the grouping.
#pragma once

#include <string>
#include <vector>

#include "vdremt/jurlist/jur_columns.h"

namespace vd::vdremt::jurlist {

struct FramedHeadings {
  // One entry per printed column, separators included: the border first,
  // then each column followed by its separator.
  std::vector<std::vector<std::string>> lines;
  // For each entry, whether it is a separator (its value is the bar).
  std::vector<bool> separator;
};

// cols: the listed columns ("C", "N", "D"), at least one.
FramedHeadings framed_headings(const std::vector<LayoutColumn>& cols);

// The bar of the body lines.
inline constexpr const char* kBar = "\xB3";

}  // namespace vd::vdremt::jurlist
