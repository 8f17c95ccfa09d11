// VDREMO's main menu: the goods program's title, palette and keys over a
// reduced set of bars; the simplified mode leaves out the receipts and
// the payments and opens on the issues.
#include "vdremi/vdremi_menu.h"
#include "vdremo/vdremo.h"
#include "ui/form/block.h"

namespace vd::vdremo {

namespace {

using xb::Value;

MainMenuBar catalogues() {
  return menu_bar("Cataloage", {menu_item("Nomenclator articole", "OP_NOMM"), menu_item("Grupe de articole", "OP_GRM"),
                                menu_item("Cursuri de schimb", "OP_CSCH")});
}

MainMenuBar receipts() {
  return menu_bar("Intrari", {menu_item("Receptii/Intrari", "OP_TRAN"),
                              menu_item("Loturi de intrare", "OP_LOTM", {Value(), Value("I")})});
}

MainMenuBar stocks() { return menu_bar("Stocuri", {menu_item("Loturi de stoc", "OP_LOTM", {Value(), Value("S")})}); }

MainMenuBar issues() {
  return menu_bar("Iesiri", {menu_item("Facturi/Iesiri", "OP_FAC"), menu_item("Loturi de iesire", "OP_FACR")});
}

MainMenuBar end_bar() { return plain_menu_bar("Terminare", constant_block(Value(false))); }

}  // namespace

MainMenuSpec vdremo_main_menu() {
  if (X_FSIMPL()) return {kMainMenuTitle, {catalogues(), stocks(), issues(), end_bar()}, 3};
  return {kMainMenuTitle,
          {catalogues(), receipts(), stocks(), issues(), plain_menu_bar("Incasari/Plati", late_action("OP_INC")),
           end_bar()},
          1};
}

}  // namespace vd::vdremo
