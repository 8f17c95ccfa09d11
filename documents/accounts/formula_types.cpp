// The scripts of a document type: found through SR_TDOC, compiled once
// into the caller's cache, run by section.
#include "documents/accounts/formula.h"
#include "documents/accounts/formula_reader.h"
#include "framework/session/hend.h"
#include "framework/data/submemo.h"
#include "ui/window/messages.h"

namespace vd {

namespace formula {

namespace {

// The compiled sections as an xBase value, so that they can sit in the
// caller's cache array.
class CompiledFormula : public xb::Object {
 public:
  explicit CompiledFormula(ScriptPtr s) : script(std::move(s)) {}
  std::string class_name() const override { return "TDOC_FORMULA"; }
  bool has_message(std::string_view) const override { return false; }
  // Any message sent from a script raises a substitutable no-method error. The object is only
  // carried inside the cache and read back through dynamic_cast in cache_find.
  xb::Value send(xb::Runtime& rt, std::string_view message, std::span<xb::Value>) override {
    xb::Error e;
    e.gencode = xb::EG_NOMETHOD;
    e.description = xb::gencode_description(xb::EG_NOMETHOD);
    e.operation = std::string(message);
    e.can_substitute = true;
    return rt.raise(std::move(e));
  }
  ScriptPtr script;
};

}  // namespace

// Entries are scanned in order. Any entry that is not an array of at least two elements, a string
// key and an object is skipped. The first entry whose key matches and whose script has the
// requested kind is returned, so one key can hold one script per kind.
ScriptPtr cache_find(const xb::Value& cache, std::string_view key, FormulaKind kind) {
  const xb::Value& c = cache.deref();
  if (!c.is_array()) return nullptr;
  for (const xb::Value& item : c.arr()) {
    const xb::Value& pair = item.deref();
    if (!pair.is_array() || pair.arr().size() < 2) continue;
    const xb::Value& k = pair.arr()[0].deref();
    const xb::Value& v = pair.arr()[1].deref();
    if (!k.is_string() || k.str() != key || !v.is_object()) continue;
    auto* f = dynamic_cast<const CompiledFormula*>(v.object().get());
    if (f && f->script->kind == kind) return f->script;
  }
  return nullptr;
}

void cache_store(const xb::Value& cache, std::string_view key, ScriptPtr script) {
  const xb::Value& c = cache.deref();
  // A NIL or other non-array cache keeps nothing, so the script is compiled again on every call.
  if (!c.is_array()) return;
  xb::Value pair = xb::Value::array(
      {xb::Value(key), xb::Value(xb::ObjectPtr(std::make_shared<CompiledFormula>(std::move(script))))});
  xb::Array& a = c.arr();
  // Below kMaxCacheEntries the pair is appended. At the limit it is put in front and the array is
  // cut to kCacheCut entries, dropping those at the back.
  if (a.size() < kMaxCacheEntries) {
    a.push_back(std::move(pair));
    return;
  }
  a.insert(a.begin(), std::move(pair));
  a.resize(kCacheCut);
}

// Each element becomes an array: first its op's marker (the header's own name, "" for a plain
// line), then the text of each of its expressions.
xb::Value section_value(const Section& section) {
  xb::Value out = xb::Value::array();
  for (const Element& e : section.list) {
    xb::Array item;
    switch (e.op) {
      case Op::Header: item.emplace_back(e.name); break;
      case Op::If: item.emplace_back("#DACA "); break;
      case Op::Exec: item.emplace_back("#EXECUTA "); break;
      case Op::Line: item.emplace_back(""); break;
      case Op::Abandon: item.emplace_back("#ABANDON"); break;
      case Op::End: item.emplace_back("END"); break;
    }
    for (const Expr& x : e.exprs) item.emplace_back(x.text);
    out.arr().push_back(xb::Value::array(std::move(item)));
  }
  return out;
}

}  // namespace formula

namespace {

using formula::ScriptPtr;
using formula::Section;

// Shared by VALIDARE and INITIALIZARE runs. process() clears it before each run, and the run sets
// it through the pointer it is given.
bool g_abandoned = false;  // "#ABANDON" ran in the last VALIDARE or INITIALIZARE run

xb::Value field(xb::Runtime& rt, const char* name) {
  xb::Value v;
  xb::FieldResolver* f = rt.fields();
  // Reads the field from the TDOC alias. With no resolver or no such field, a substitutable
  // no-alias error is raised and the raise's result is returned.
  if (f && f->get_field("TDOC", name, v)) return v;
  xb::Error e;
  e.gencode = xb::EG_NOALIAS;
  e.description = xb::gencode_description(xb::EG_NOALIAS);
  e.operation = std::string("TDOC->") + name;
  e.can_substitute = true;
  return rt.raise(std::move(e));
}

std::string field_text(xb::Runtime& rt, const char* name) {
  xb::Value v = field(rt, name);
  // A field value that is not a string reads as "".
  return v.is_string() ? v.str() : "";
}

bool find_type(xb::Runtime& rt, const std::string& key) {
  // SR_TDOC gets the key, two by-reference slots holding "" and 0, and false. Only a logical true
  // result counts as found.
  std::vector<xb::Value> args{xb::Value(key), xb::Value(std::make_shared<xb::Value>("")),
                              xb::Value(std::make_shared<xb::Value>(xb::Value::num(0))), xb::Value(false)};
  xb::Value found = rt.call("SR_TDOC", std::span<xb::Value>(args));
  return found.is_logical() && found.logical();
}

// The type's compiled script: from the cache, else found, checked for its
// status, compiled and stored.  null when the type does not exist.
ScriptPtr load(FormulaKind kind, const std::string& key, const xb::Value& cache) {
  if (ScriptPtr hit = formula::cache_find(cache, key, kind)) return hit;
  xb::Runtime& rt = xb::Runtime::current();
  if (!find_type(rt, key)) {
    H_MESERR("Tip document inexistent:" + key, 0);
    return nullptr;
  }
  std::string ok = field_text(rt, "OK");
  // The OK field holds one status character per kind at a 1-based position: 5 for CONTARE, 2 for
  // VALIDARE, 6 for INITIALIZARE. A non-blank character there ends the session. An OK text shorter
  // than the position is not checked.
  size_t at = static_cast<size_t>(formula_status_position(kind));
  if (ok.size() >= at && ok[at - 1] != ' ')
    H_END(kEndConfig, "structura sau sintaxa incorecta. Document: " + key);
  // The script source is the DESCR memo's sub-memo named after the kind, e.g. "VALIDARE".
  std::string text = H_GETSUBMEMO(field_text(rt, "DESCR"), formula_name(kind));
  formula::Fault fault;
  ScriptPtr script = formula::compile(rt, text, kind, &fault);
  // A failed compile ends the session with the compiler's message. Only scripts that compiled are
  // stored in the cache.
  if (!script) H_END(kEndConfig, formula::compile_message(fault, kind, key));
  formula::cache_store(cache, key, script);
  return script;
}

struct Found {
  ScriptPtr script;  // keeps the section alive while it runs
  const Section* section = nullptr;
};

Found find(FormulaKind kind, const std::string& key, const std::string& name, const xb::Value& cache,
           xb::Value* list) {
  Found f;
  f.script = load(kind, key, cache);
  // INITIALIZARE always runs "#RIND", whatever name is given. The other kinds fall back to "#RIND"
  // only when the name is empty.
  std::string wanted = kind == FormulaKind::Initializare || name.empty() ? "#RIND" : name;
  if (f.script) f.section = f.script->find(wanted);
  // When a listing is asked for, a missing type or section writes an empty array into it.
  if (list) *list = f.section ? formula::section_value(*f.section) : xb::Value::array();
  return f;
}

bool process(FormulaKind kind, const std::string& key, const std::string& name, const xb::Value& cache) {
  // Cleared first, so a missing type or section returns true.
  g_abandoned = false;
  Found f = find(kind, key, name, cache, nullptr);
  if (f.section) formula::run(xb::Runtime::current(), *f.script, *f.section, &g_abandoned);
  return !g_abandoned;
}

}  // namespace

const char* formula_name(FormulaKind kind) {
  switch (kind) {
    case FormulaKind::Contare: return "CONTARE";
    case FormulaKind::Validare: return "VALIDARE";
    case FormulaKind::Initializare: return "INITIALIZARE";
  }
  return "";
}

std::optional<FormulaKind> formula_kind(std::string_view name) {
  std::string n = xb::upper_name(name);
  // upper_name folds case and the blanks on both sides are dropped, so " validare " maps to
  // VALIDARE. An all-blank name becomes empty and matches no kind.
  n.erase(0, n.find_first_not_of(' '));
  n.erase(n.find_last_not_of(' ') + 1);
  for (FormulaKind k : {FormulaKind::Contare, FormulaKind::Validare, FormulaKind::Initializare})
    if (n == formula_name(k)) return k;
  return std::nullopt;
}

int formula_status_position(FormulaKind kind) {
  switch (kind) {
    case FormulaKind::Contare: return 5;
    case FormulaKind::Validare: return 2;
    case FormulaKind::Initializare: return 6;
  }
  return 0;
}

bool TDOC_CNTEXISTS(const std::string& key, const std::string& section, const xb::Value& cache,
                    xb::Value* list) {
  return find(FormulaKind::Contare, key, section, cache, list).section != nullptr;
}

// The lines go to the posting run's work table; the caller's work area is
// selected again afterwards, also when the run fails.
int TDOC_CNTPROCESS(const std::string& key, const std::string& section, const xb::Value& cache) {
  Found f = find(FormulaKind::Contare, key, section, cache, nullptr);
  // A missing type or section appends nothing and returns 0.
  if (!f.section) return 0;
  xb::Runtime& rt = xb::Runtime::current();
  int appended = 0;
  bool abandoned = false;
  auto body = [&] { appended = formula::run(rt, *f.script, *f.section, &abandoned); };
  // The run happens inside with_alias("cexp1"). If there is no field resolver or with_alias
  // returns false, a no-alias error is raised and then thrown as ScriptError, so this never
  // returns normally without running on that alias.
  if (rt.fields() && rt.fields()->with_alias("cexp1", body)) return appended;
  xb::Error e;
  e.gencode = xb::EG_NOALIAS;
  e.description = xb::gencode_description(xb::EG_NOALIAS);
  e.operation = "cexp1";
  rt.raise(e);
  throw xb::ScriptError(e);
}

bool TDOC_VALEXISTS(const std::string& key, const std::string& section, const xb::Value& cache,
                    xb::Value* list) {
  return find(FormulaKind::Validare, key, section, cache, list).section != nullptr;
}

bool TDOC_VALPROCESS(const std::string& key, const std::string& section, const xb::Value& cache) {
  return process(FormulaKind::Validare, key, section, cache);
}

bool TDOC_INIEXISTS(const std::string& key, const std::string& section, const xb::Value& cache,
                    xb::Value* list) {
  return find(FormulaKind::Initializare, key, section, cache, list).section != nullptr;
}

bool TDOC_INIPROCESS(const std::string& key, const std::string& section, const xb::Value& cache) {
  return process(FormulaKind::Initializare, key, section, cache);
}

bool TDOC_VFSINTAX(const std::string& text, FormulaKind kind) {
  std::optional<formula::Fault> fault = formula::check(xb::Runtime::current(), text, kind);
  if (!fault) return true;
  H_MESERR(formula::check_message(*fault), 0);
  return false;
}

xb::Value H_GETCONTFLD(const std::string& text, size_t& pos, std::string_view mode) {
  // pos is 1-based. A piece runs from pos up to the next ';' or the end of text, and pos then
  // moves past that ';'. Example: "A;BC" from pos 1 gives "A" and pos 3. From 3 it gives "BC" and
  // pos 6. From 6 (beyond the text) it gives NIL.
  if (pos < 1) pos = 1;
  if (pos > text.size()) return xb::Value();
  size_t semi = text.find(';', pos - 1);
  if (semi == std::string::npos) semi = text.size();
  std::string piece = text.substr(pos - 1, semi - (pos - 1));
  pos = semi + 2;
  // Mode "F", in any case, returns the raw text. Otherwise a blank piece gives NIL and any other
  // piece is evaluated as an expression.
  if (xb::upper_name(mode) == "F") return xb::Value(std::move(piece));
  if (formula::blank(piece)) return xb::Value();
  return xb::Runtime::current().eval(piece);
}

}  // namespace vd
