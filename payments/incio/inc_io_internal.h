// What the cash packages' files share.
#pragma once

#include <string>

#include "documents/family/buffer_vars.h"
#include "goods/packages/pac.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/text.h"

namespace vd::incio {

// inc and the tables around it, recorded in save; false on any failure.
bool open_tables(const xb::Value& save);
using docbuf::pad;  // cut or blank-filled to n
using xb::text::rtrim;

// The check and store of one imported record; false when the record is of
// a journal outside the limit.  Refuses through pac::refuse.
bool store_cash_record(const std::string& limit);
// How refusals name a document and the fields its form upper-cases.
void judged_like_the_forms(pac::ImportKind& kind);

}  // namespace vd::incio
