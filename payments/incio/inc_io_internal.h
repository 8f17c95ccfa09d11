// What the cash packages' files share.
#pragma once

#include <string>

#include "platform/xbase/runtime.h"

namespace vd::incio {

// inc and the tables around it, recorded in save; false on any failure.
bool open_tables(const xb::Value& save);
std::string rtrim(std::string s);
std::string pad(std::string s, size_t n);  // cut or blank-filled to n

// The check and store of one imported record; false when the record is of
// a journal outside the limit.  Refuses through pac::refuse.
bool store_cash_record(const std::string& limit);

}  // namespace vd::incio
