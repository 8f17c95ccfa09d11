#include "platform/xbase/stdlib.h"

namespace xb {

XB_REGISTRATION void register_stdlib(Registry& r) {
  register_string_functions(r);
  register_transform_functions(r);
  register_memo_functions(r);
  register_number_functions(r);
  register_date_functions(r);
  register_type_functions(r);
  register_array_functions(r);
  register_hash_functions(r);
  register_env_functions(r);
  register_file_functions(r);
  register_regex_functions(r);
  register_json_functions(r);
  register_hash_extra_functions(r);
  register_text_extra_functions(r);
  register_time_extra_functions(r);
}

}  // namespace xb
