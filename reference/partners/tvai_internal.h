// What the partner VAT-status files share: reading the service's answer
// objects and the one HTTP exchange with the service.
#pragma once

#include <string>
#include <string_view>

#include "platform/xbase/runtime.h"

namespace vd::tvai {

// The value of a key of an answer object, the key compared without regard
// to case; nullptr when absent.
const xb::Value* answer_field(const xb::Value& object, std::string_view key);

// The date as the service writes it, "yyyy-mm-dd".
std::string iso_date(xb::Date d);

// One POST of a JSON body to the address, ending within `seconds`.
struct HttpReply {
  bool answered = false;  // a complete answer with status 200
  bool retry = false;     // not reached, timed out or a server error
  std::string body;
  std::string reason;     // why there is no answer
};
HttpReply post_json(const std::string& address, const std::string& body, double seconds);

// Forget the web service's run state and the company's cached month.
void reset_ws();
void reset_soc();

}  // namespace vd::tvai
