// Index keys as bytes: what an NTX file stores for a key expression's value.
//
//   C  the text, cut or padded with blanks to the key size
//   N  STR(value, size, dec) with the leading blanks written as "0"; a
//      negative number has every digit complemented ("9" - d) and "," in
//      place of its first character, so that keys sort as the numbers do
//      (',' sorts before '0', and a larger magnitude gives a smaller key)
//   D  DTOS(): "YYYYMMDD", blanks for the empty date
//   L  "T" or "F"
#pragma once

#include <cstdint>
#include <string>

#include "platform/dbf/env/env.h"
#include "platform/xbase/value.h"

namespace dbf {

// The type letter a key value stands for ('C' 'N' 'D' 'L'), '\0' if none.
char key_type(const xb::Value& v);
// The key size a value asks for when an index is created on it.
void key_shape(const xb::Value& v, uint16_t* size, uint16_t* dec);
// The key bytes.  partial: a text shorter than the size stays short (a seek
// by prefix).  Invalid when the value's type is not the key's.
Status make_key(const xb::Value& v, char type, uint16_t size, uint16_t dec, bool partial, std::string* out);

}  // namespace dbf
