#include "framework/functions.h"

#include "framework/session/access.h"
#include "framework/data/docnum.h"
#include "framework/commands/extfuncs.h"
#include "framework/commands/extuse.h"
#include "framework/commands/gcmd.h"
#include "framework/session/hend.h"
#include "framework/session/herror.h"
#include "framework/data/hlog.h"
#include "framework/commands/htools_dates.h"
#include "framework/commands/htools_numbers.h"
#include "framework/commands/htools_texts.h"
#include "framework/commands/xtools_outside.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/commands/prgexec.h"
#include "framework/data/submemo.h"
#include "framework/data/textfile.h"
#include "framework/session/vsolbeg.h"
#include "framework/session/xparam.h"
#include "framework/commands/xsales.h"
#include "framework/paths/paths.h"

namespace vd {

XB_REGISTRATION void register_mapw_functions(xb::Registry& r);
XB_REGISTRATION void register_wwwrund_functions(xb::Registry& r);

XB_REGISTRATION void register_framework_functions(xb::Registry& r) {
  register_date_helpers(r);
  register_calendar_helpers(r);
  register_number_helpers(r);
  register_word_helpers(r);
  register_docnum_helpers(r);
  register_text_helpers(r);
  register_charset_helpers(r);
  register_submemo_functions(r);
  register_textfile_functions(r);
  register_vsolbeg_functions(r);
  register_hend_functions(r);
  register_netlib_functions(r);
  register_extuse_functions(r);
  register_hlog_functions(r);
  register_journal_functions(r);
  register_xparam_functions(r);
  register_outside_program_functions(r);  // outside programs, e-mail
  register_xsales_functions(r);
  register_herror_functions(r);
  register_prgexec_functions(r);
  register_prgexec_msg_functions(r);
  register_gcmd_functions(r);
  register_wwwrund_functions(r);
  register_access_functions(r);
  register_mapw_functions(r);
  register_extfuncs_misc(r);
  register_extfuncs_table(r);
  register_extfuncs_xml(r);
  register_extfuncs_text(r);
  register_extfuncs_net(r);

  register_paths_functions(r);
}

}  // namespace vd
