#include "ui/functions.h"

#include "ui/browse/browse.h"
#include "ui/browse/filemgr.h"
#include "framework/data/recbuf.h"
#include "ui/form/form.h"
#include "ui/browse/helplists.h"
#include "ui/input/keys.h"
#include "ui/browse/list.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"
#include "ui/window/prompts.h"
#include "ui/input/touch.h"
#include "ui/window/window.h"

namespace vd {

XB_REGISTRATION void register_xtools_functions(xb::Registry& r);

XB_REGISTRATION void register_ui_functions(xb::Registry& r) {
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
