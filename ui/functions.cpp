#include "ui/functions.h"

#include "ui/browse.h"
#include "ui/filemgr.h"
#include "framework/recbuf.h"
#include "ui/form.h"
#include "ui/helplists.h"
#include "ui/keys.h"
#include "ui/list.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "ui/mouse.h"
#include "ui/palette.h"
#include "ui/prompts.h"
#include "ui/touch.h"
#include "ui/window.h"

namespace vd {

void register_xtools_functions(xb::Registry& r);

void register_ui_functions(xb::Registry& r) {
  install_ui_prompts();
  register_palette_functions(r);
  register_window_functions(r);
  register_key_functions(r);
  register_mouse_functions(r);
  register_message_functions(r);
  register_menu_functions(r);
  register_form_functions(r);
  register_recbuf_functions(r);
  register_browse_functions(r);
  register_list_functions(r);
  register_helplist_functions(r);
  register_filemgr_functions(r);
  register_touch_functions(r);
  register_xtools_functions(r);
}

}  // namespace vd
