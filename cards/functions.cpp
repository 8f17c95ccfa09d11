/*
 * Gathers the four card families' registration functions into register_cards_functions, which
 * calls each on the same registry. Stock cards come first, then average cost, partner cards and
 * partner lists.
 */
#include "cards/functions.h"

namespace vd {

// Each family registers its own table of functions.
XB_REGISTRATION void register_lotf_functions(xb::Registry& r);
XB_REGISTRATION void register_lotf_cmp_functions(xb::Registry& r);
XB_REGISTRATION void register_facf_functions(xb::Registry& r);
XB_REGISTRATION void register_facf_list_functions(xb::Registry& r);

XB_REGISTRATION void register_cards_functions(xb::Registry& r) {
  register_lotf_functions(r);
  register_lotf_cmp_functions(r);
  register_facf_functions(r);
  register_facf_list_functions(r);
}

}  // namespace vd
