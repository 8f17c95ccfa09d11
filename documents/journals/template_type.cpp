// Printed forms of document types: preparing a type's form into the
// caller's one-entry cache, section requests and the form's syntax check.
//
// The cache is a script array {type key, page state, compiled form}; a
// request for another type key replaces the entry, so printing many
// documents of one type compiles its form once and its page state runs on
// from one request to the next.
#include "documents/journals/template.h"
#include "framework/session/hend.h"
#include "framework/data/submemo.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

// The compiled form as the cache holds it: opaque to scripts.
class FormHandle : public xb::Object {
 public:
  explicit FormHandle(std::shared_ptr<const CompiledForm> f) : form(std::move(f)) {}
  std::string class_name() const override { return "TDOC_FORM"; }
  xb::Value send(xb::Runtime&, std::string_view, std::span<xb::Value>) override { return {}; }
  bool has_message(std::string_view) const override { return false; }
  std::shared_ptr<const CompiledForm> form;
};

struct TypeRecord {
  std::string status;
  std::string descriptor;
};

// The type through SR_TDOC (which leaves `tdoc` on it); nullopt when the
// search is not there or finds nothing.
std::optional<TypeRecord> find_type(xb::Runtime& rt, const std::string& key) {
  if (!rt.registry().find("SR_TDOC") || !rt.fields()) return std::nullopt;
  std::vector<xb::Value> args{xb::Value(key), xb::Value(std::make_shared<xb::Value>("")),
                              xb::Value(std::make_shared<xb::Value>(xb::Value::num(0))),
                              xb::Value(false)};
  xb::Value found = rt.call("SR_TDOC", std::span<xb::Value>(args));
  if (!found.is_logical() || !found.logical()) return std::nullopt;
  xb::Value ok, descr;
  if (!rt.fields()->get_field("TDOC", "OK", ok) || !rt.fields()->get_field("TDOC", "DESCR", descr))
    return std::nullopt;
  return TypeRecord{ok.is_string() ? ok.str() : "", descr.is_string() ? descr.str() : ""};
}

bool blank_at(const std::string& s, size_t i) { return i >= s.size() || s[i] == ' '; }

// Text lines per page and text width from the page format; the defaults
// unless the format holds ten or eleven numbers.
std::pair<int, int> text_area(const std::string& descriptor) {
  std::string pg = H_GETSUBMEMO(descriptor, "PgDescr:");
  if (pg.size() != 33 && pg.size() != 30) return {56, 78};
  auto num = [&](size_t at) { return std::atoi(pg.substr(at, 3).c_str()); };
  return {num(6), num(9)};
}

std::string where(const FormError& e) {
  std::string s = " pag:" + pos3(page_of_line(e.line)) + " linia:" + pos3(line_of_line(e.line));
  if (e.expr) s += ", expr:" + pos3(e.expr);
  return s;
}

}  // namespace

std::optional<TemplateEntry> cached_template(const std::string& key, const xb::Value& cache) {
  if (!cache.is_array() || cache.arr().size() < 3) return std::nullopt;
  const xb::Array& c = cache.arr();
  if (!c[0].is_string() || c[0].str() != key || !c[2].is_object()) return std::nullopt;
  auto* h = dynamic_cast<FormHandle*>(c[2].object().get());
  if (!h) return std::nullopt;
  return TemplateEntry{h->form, PageState(c[1])};
}

std::optional<TemplateEntry> prepare_template(xb::Runtime& rt, const std::string& key,
                                              xb::Value& cache) {
  if (auto entry = cached_template(key, cache)) return entry;
  std::optional<TypeRecord> type = find_type(rt, key);
  if (!type) {
    H_MESERR("Tip document inexistent:" + key, 0);
    return std::nullopt;
  }
  if (!blank_at(type->status, 2) || !blank_at(type->status, 3))
    H_END(kEndConfig, "descriptor formular/formule incorect. Document: " + key);
  auto [lines, width] = text_area(type->descriptor);
  auto form = std::make_shared<CompiledForm>();
  FieldList fields = read_field_list(rt, H_GETSUBMEMO(type->descriptor, "FORMULE"));
  if (auto e = compile_form(H_GETSUBMEMO(type->descriptor, "MODEL"), std::move(fields), *form))
    H_END(kEndConfig, e->compile_text() + " Tip doc:" + key + where(*e));
  TemplateEntry entry{form, PageState::create(field_list_value(form->fields), lines, width)};
  if (cache.is_array()) {
    cache.arr().assign({xb::Value(key), entry.page.value(),
                        xb::Value(xb::ObjectPtr(std::make_shared<FormHandle>(form)))});
  }
  return entry;
}

std::string TDOC_FRMPROCESS(xb::Runtime& rt, const std::string& key,
                            const std::vector<std::string>& sections, xb::Value& cache) {
  if (sections.empty()) return {};
  std::optional<TemplateEntry> entry = prepare_template(rt, key, cache);
  if (!entry) return {};
  StringSink sink;
  TemplatePrinter printer(rt, *entry->form, entry->page, sink);
  printer.section(sections[0], sections.size() > 1 ? sections[1] : "",
                  sections.size() > 2 ? sections[2] : "");
  return sink.text;
}

bool TDOC_VFMSINTAX(xb::Runtime& rt, const std::string&, std::string_view model,
                    std::string_view formule, int, int, int tab_width) {
  CompiledForm form;
  auto e = compile_form(model, read_field_list(rt, formule, false), form, true,
                        tab_width > 0 ? tab_width : 4);
  if (!e) return true;
  std::string msg = "EROARE: " + e->check_text() + " Formular, pag:" + pos3(page_of_line(e->line)) +
                    ", lin:" + pos3(line_of_line(e->line));
  if (e->expr) msg += ", expr:" + pos3(e->expr);
  H_MESERR(msg);
  return false;
}

}  // namespace vd
