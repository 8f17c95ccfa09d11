// The catalogue's listings over the articles the browse shows, in its
// order: 1 the catalogue with its tax data, 2 the price catalogue in lei,
// 3 the same with the currency prices.  Lists 2 and 3 from a browse in
// group order print one group per article group; otherwise a light line
// follows every five articles.
#pragma once

namespace vd::nomm {

// NOMM_PRINT(nKind): access letter "P"; true (false when nomm is not open).
bool NOMM_PRINT(int kind);

}  // namespace vd::nomm
