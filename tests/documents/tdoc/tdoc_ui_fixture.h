// The document-type screens on a throw-away database seen through the
// virtual console: journals of this and of another application, types of
// every model, and fakes of the record operations, the section editor and
// the section files that note how they were called.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/functions.h"
#include "documents/tdoc/tdoc.h"
#include "documents/tdoc/tdoc_ui.h"
#include "documents/journals/tjur.h"
#include "framework/commands/gcmd.h"
#include "tests/reference/console_db_fixture.h"

namespace vd::reftest {

struct TdocJournal {
  const char* code;
  const char* aplic;
};

struct TdocType {
  const char* journal;
  const char* code;
  const char* model;
  bool open = true;
  std::string ok = "";
  std::string descr = "";
};

// The calls the fakes received, as "NAME(arg, arg)".
inline std::vector<std::string>& fake_calls() {
  static std::vector<std::string> calls;
  return calls;
}

inline xb::Value fake_operation(xb::Args& a) {
  std::string call = std::string(a.function()) + "(";
  for (size_t i = 1; i <= a.count(); ++i) {
    if (i > 1) call += ", ";
    call += a[i].is_string() ? a[i].str() : a[i].is_logical() ? (a[i].logical() ? ".T." : ".F.") : "?";
  }
  const xb::Value* op = a.rt().var("X_OPER");
  if (op && op->deref().is_string() && std::string(a.function()) == "TDOC_OPFORM") call += ") X_OPER=" + op->deref().str();
  else call += ")";
  fake_calls().push_back(call);
  return xb::Value(true);
}

class TdocUiTest : public ConsoleDbTest {
 protected:
  // A type's name: "MV-FACT-A", "MVF-AVIZ- ".
  static std::string name(const TdocType& t) {
    auto trim = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
    return trim(t.journal) + "-" + trim(t.code) + "-" + t.model;
  }

  // The database: journals, types, and (when tdoc_e) the outside editor's
  // general command.
  void open(const std::vector<TdocJournal>& journals, const std::vector<TdocType>& types, bool tdoc_e = false,
            const char* application = "M") {
    journals_ = journals;
    types_ = types;
    tdoc_e_ = tdoc_e;
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdtdocui-XXXXXX", [this](const std::string& d) { return build(d); }));
    rt().assign("H_APPLCODE", xb::Value(application));
    register_documents_functions(rt().registry());
    for (const char* name : {"TDOC_VIEW", "TDOC_EDIT", "TDOC_ADD", "TDOC_DELETE", "TDOC_DESINC", "TDOC_OPFORM",
                             "TDOC_EXP", "TDOC_IMP"})
      rt().registry().add(name, fake_operation);
    fake_calls().clear();
  }
  void TearDown() override {
    reset_gcmd_state();
    close_program();
  }

  // Scripts given one at each wait, "?" keeping the screen seen then;
  // afterwards Esc until the program leaves.
  void steps(std::vector<std::string> script) {
    script_ = std::move(script);
    step_ = 0;
    vb_->set_idle_hook([this](con::VirtualBackend& vb) {
      while (step_ < script_.size() && script_[step_] == "?") {
        seen_ += screen();
        ++step_;
      }
      if (step_ < script_.size()) vb.push_script(script_[step_++]);
      else if (++idles_ < 12) vb.push_script("Esc");
    });
  }

  size_t beeps() const { return vb_->tones().size(); }

  // The text of the screen rows from..to, trailing blanks removed.
  std::vector<std::string> rows(int from, int to) const {
    std::vector<std::string> out;
    for (int r = from; r <= to; ++r) {
      std::string s = con::console().screen().row_text(r);
      s.erase(s.find_last_not_of(' ') + 1);
      out.push_back(s);
    }
    return out;
  }

 private:
  dbf::Status build(const std::string& dir) {
    std::vector<const schema::TableLayout*> layouts = {&schema::comp(), &schema::apl(), &schema::lst(),
                                                       &schema::hlog(), &schema::stat(), &schema::tjur(),
                                                       &schema::tdoc(), &schema::dict(), &schema::gcmd()};
    dbf::Status s = build_layouts(dir, layouts);
    using V = xb::Value;
    if (s.ok()) s = append(dir, schema::apl(), {{{"CODE", V("M")}, {"NAME", V("Gestiune marfa")}},
                                                {{"CODE", V("t")}, {"NAME", V("Rapoarte")}}});
    if (s.ok()) s = append(dir, schema::stat(), {{{"STARE", V("")}}});
    std::vector<std::vector<std::pair<const char*, V>>> rows;
    for (const TdocJournal& j : journals_)
      rows.push_back({{"NRJUR", V(tjur_key(j.code))}, {"DENUM", V(std::string("J ") + j.code)},
                      {"APLIC", V(j.aplic)}, {"REZ", V("N")}});
    if (s.ok()) s = append(dir, schema::tjur(), rows);
    rows.clear();
    for (const TdocType& t : types_)
      rows.push_back({{"NRJUR", V(t.journal)}, {"COD", V(t.code)}, {"MODEL", V(t.model)},
                      {"DENUM", V(name(t))}, {"DESCH", V(t.open)},
                      {"OK", V(t.ok)}, {"DESCR", V(t.descr)}, {"EXP", V("F  ")}, {"DEST", V("G  ")}});
    if (s.ok()) s = append(dir, schema::tdoc(), rows);
    if (s.ok() && tdoc_e_)
      s = append(dir, schema::gcmd(), {{{"COD", V("TDOC_E")}, {"NUME", V("Editor extern")}, {"DESCH", V(true)},
                                        {"CMD", V("[EXECUTE]\r\n.T.\r\n")}}});
    return s;
  }

  std::vector<std::string> script_;
  size_t step_ = 0;
  std::vector<TdocJournal> journals_;
  std::vector<TdocType> types_;
  bool tdoc_e_ = false;
};

}  // namespace vd::reftest
