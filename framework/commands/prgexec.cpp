// The script runner: reads a script statement by statement and runs it.
//
// The reader streams: a statement is read when the run reaches it, so the
// statements before a structural fault have run when it is found, and a
// loop goes back to the line after its #WHILE for every pass.  Statements
// of a branch or loop that does not run are read all the same (inactive),
// which keeps the nesting checked.  Parsed statements and their compiled
// expressions are kept per line, so loops do not parse twice.
//
// The syntax check (TDOC_VFPSINTAX) is the same walk with nothing active:
// every expression is compiled instead of run, and faults are reported
// instead of ending the program.
#include "framework/commands/prgexec.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "framework/data/disk_status.h"
#include "framework/session/hend.h"
#include "framework/session/prompts.h"
#include "platform/console/console.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/format.h"

namespace vd {

namespace {

using script::Kind;
using script::Statement;

constexpr size_t kMaxCallDepth = 64;   // #DO/#SDO inside one another
constexpr int kMaxBlockDepth = 256;    // #IF/#WHILE inside one another
constexpr int kMaxRunDepth = 64;       // scripts started from scripts

bool g_escape_allowed = false;
int g_run_depth = 0;

// A fault found by the syntax check (the run ends the program instead).
struct CheckFault {
  std::string text;
};

enum class Pending { None, Exit, Loop };

struct LoopState {
  Pending pending = Pending::None;
};

// A statement as read, with its expressions compiled on first use.
struct Parsed {
  Statement st;
  std::vector<std::string> pieces;
  std::vector<xb::CompiledPtr> code;  // per piece
  xb::CompiledPtr cond;
};

// How a block of statements ended: at the end of the text, or at a
// closing statement (#ELSEIF, #ELSE, #ENDIF, #ENDDO, #RETURN).
struct Closer {
  bool end = true;
  Kind kind = Kind::Exec;
  Parsed* stmt = nullptr;
};

const char* keyword(Kind k) {
  switch (k) {
    case Kind::Return: return "#RETURN";
    case Kind::EndDo: return "#ENDDO";
    case Kind::ElseIf: return "#ELSEIF";
    case Kind::Else: return "#ELSE";
    case Kind::EndIf: return "#ENDIF";
    case Kind::Exit: return "#EXIT";
    case Kind::Loop: return "#LOOP";
    default: return "";
  }
}

std::string pad4(int n) {
  std::string s = std::to_string(n);
  return s.size() < 4 ? std::string(4 - s.size(), ' ') + s : s;
}

std::unique_ptr<Parsed> parse(Statement st) {
  auto p = std::make_unique<Parsed>();
  p->st = std::move(st);
  if (p->st.kind == Kind::Exec) p->pieces = script::split_pieces(p->st.arg);
  p->code.resize(p->pieces.size());
  return p;
}

class Runner {
 public:
  enum class Mode { Run, Check };
  Runner(xb::Runtime& rt, std::shared_ptr<ScriptPosition> pos, Mode mode)
      : rt_(rt), pos_(std::move(pos)), mode_(mode) {}

  void top(const std::string& text);

 private:
  struct Source {  // pushes a script on the position object
    Runner& r;
    Source(Runner& runner, std::string text, std::optional<std::string> file);
    ~Source();
  };

  Parsed* next();
  Closer block(bool active, LoopState* loop);
  bool statement(Parsed& p, bool active, LoopState* loop, Closer* out);
  void conditional(Parsed& head, bool active, LoopState* loop);
  void repeat(Parsed& head, bool active);
  void execute(Parsed& p);
  bool condition(Parsed& p, const char* what);
  void call_file(Parsed& p);
  void call_text(Parsed& p);
  void run_called(std::string text, std::string file);
  void check(Parsed& p);
  void escape();
  [[noreturn]] void fault(const std::string& text);
  std::string where() const { return PRG_EXEC_POBJ_LINIA(*pos_); }
  static bool live(bool active, const LoopState* loop) {
    return active && !(loop && loop->pending != Pending::None);
  }

  xb::Runtime& rt_;
  std::shared_ptr<ScriptPosition> pos_;
  Mode mode_;
  std::vector<std::vector<std::unique_ptr<Parsed>>> parsed_;  // per source, per line
  size_t frame_ = rt_.frames().size();  // frames up to ours (PRG_EXEC pushes it first)
  int depth_ = 0;
};

Runner::Source::Source(Runner& runner, std::string text, std::optional<std::string> file)
    : r(runner) {
  ScriptSource& s = r.pos_->push(std::move(text), std::move(file));
  r.parsed_.emplace_back(s.lines.size());
}

Runner::Source::~Source() {
  r.parsed_.pop_back();
  r.pos_->pop();
}

void Runner::fault(const std::string& text) {
  if (mode_ == Mode::Check) throw CheckFault{text};
  H_END(kEndSequence, text);
}

void Runner::top(const std::string& text) {
  Source src(*this, text, std::nullopt);
  Closer c = block(mode_ == Mode::Run, nullptr);
  if (!c.end && c.kind != Kind::Return)
    fault(std::string("model, ") + keyword(c.kind) + " fara pereche, " + where());
}

// The next statement of the innermost script; nullptr at its end.
Parsed* Runner::next() {
  ScriptSource& src = *pos_->current();
  auto& slots = parsed_.back();
  std::optional<Statement> st;
  if (src.next < slots.size() && !slots[src.next]) st = script::read_statement(src.lines, src.next);
  if (src.next >= slots.size() || (!slots[src.next] && !st)) {
    src.next = src.lines.size();
    src.at_end = true;
    return nullptr;
  }
  auto& slot = slots[src.next];
  if (!slot) slot = parse(std::move(*st));
  src.next = slot->st.next;
  src.statement = slot->st.text;
  src.statement_line = static_cast<int>(slot->st.line) + 1;
  src.at_end = false;
  if (mode_ == Mode::Run && rt_.frames().size() == frame_)
    rt_.top_frame()->line = src.first_line + src.statement_line;
  return slot.get();
}

// Runs (inactive: only reads) statements up to the closing one.
Closer Runner::block(bool active, LoopState* loop) {
  if (++depth_ > kMaxBlockDepth) fault("model, prea multe #IF/#WHILE imbricate " + where());
  struct Depth {
    int& d;
    ~Depth() { --d; }
  } guard{depth_};
  Closer out;
  while (Parsed* p = next()) {
    if (mode_ == Mode::Run && g_escape_allowed) escape();
    if (!statement(*p, active, loop, &out)) return out;
  }
  return out;
}

// One statement; false when it closes the block (out says which).
bool Runner::statement(Parsed& p, bool active, LoopState* loop, Closer* out) {
  bool on = live(active, loop);
  if (mode_ == Mode::Check) check(p);
  switch (p.st.kind) {
    case Kind::Exec:
      if (on) execute(p);
      return true;
    case Kind::If: conditional(p, on, loop); return true;
    case Kind::While: repeat(p, on); return true;
    case Kind::Exit:
    case Kind::Loop:
      if (!loop) fault(std::string("model, ") + keyword(p.st.kind) + " fara pereche, " + where());
      if (on) loop->pending = p.st.kind == Kind::Exit ? Pending::Exit : Pending::Loop;
      return true;
    case Kind::Do: if (on) call_file(p); return true;
    case Kind::Sdo: if (on) call_text(p); return true;
    case Kind::Declare: return true;
    default: *out = Closer{false, p.st.kind, &p}; return false;
  }
}

// #IF ... [#ELSEIF ...] [#ELSE ...] #ENDIF: the first true branch runs; the
// conditions after it are not evaluated.
void Runner::conditional(Parsed& head, bool active, LoopState* loop) {
  bool done = active && condition(head, "#IF");
  Closer c = block(done, loop);
  while (!c.end && c.kind == Kind::ElseIf) {
    bool take = active && !done && condition(*c.stmt, "#ELSEIF");
    done = done || take;
    c = block(take, loop);
  }
  if (!c.end && c.kind == Kind::Else) c = block(active && !done, loop);
  if (c.end || c.kind != Kind::EndIf) fault("model, trebuia sa urmeze #ENDIF " + where());
}

// #WHILE ... #ENDDO: the body is read again from the line after the
// #WHILE for every pass.
void Runner::repeat(Parsed& head, bool active) {
  ScriptSource& src = *pos_->current();
  size_t body = src.next;
  LoopState loop;
  for (;;) {
    bool run = active && condition(head, "#WHILE");
    Closer c = block(run, &loop);
    if (c.end || c.kind != Kind::EndDo) fault("model, trebuia sa urmeze #ENDDO " + where());
    if (!run || loop.pending == Pending::Exit) return;
    loop.pending = Pending::None;
    src.next = body;
  }
}

void Runner::execute(Parsed& p) {
  for (size_t i = 0; i < p.pieces.size(); ++i) {
    if (!p.code[i]) p.code[i] = rt_.compile(p.pieces[i], true);
    rt_.run(*p.code[i]);
  }
}

// A condition that is not logical is an argument error; what the error
// handler substitutes is taken when it is logical, else false.
bool Runner::condition(Parsed& p, const char* what) {
  if (!p.cond) p.cond = rt_.compile(script::up_to_semicolon(p.st.arg), false);
  xb::Value v = rt_.run(*p.cond);
  if (v.is_logical()) return v.logical();
  xb::Error e;
  e.gencode = xb::EG_ARG;
  e.subcode = 1066;  // as the evaluator's own conditionals
  e.description = xb::gencode_description(xb::EG_ARG);
  e.operation = what;
  e.args.push_back(v);
  e.can_substitute = true;
  xb::Value r = rt_.raise(std::move(e));
  return r.is_logical() && r.logical();
}

// --- Called scripts ----------------------------------------------------------

bool valid_path(const std::string& path) {
  if (path.empty()) return false;
  for (char c : path)
    if (static_cast<unsigned char>(c) < 32 || std::string_view("*?\"<>|").find(c) != std::string_view::npos)
      return false;
  return true;
}

// The file a #DO names: ".TXT" when it has no extension, relative paths
// under the folder in HOMEPATH.
std::string do_file_path(xb::Runtime& rt, const std::string& arg) {
  std::string path = arg;
  size_t name = path.find_last_of("/\\");
  name = name == std::string::npos ? 0 : name + 1;
  if (path.find('.', name) == std::string::npos) path += ".TXT";
  if (path[0] == '/') return path;
  const xb::Value* home = rt.var("HOMEPATH");
  std::string dir = home && home->is_string() ? script::trim(home->str()) : "";
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir + path;
}

bool read_whole(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  return true;
}

// Reads a #DO file (also under its upper-case name, as the tables are
// stored); path becomes the file read.  A missing one is an open error for
// the error handler.
bool read_script_file(xb::Runtime& rt, std::string& path, std::string* text) {
  if (read_whole(path, text)) return true;
  int os = errno;
  size_t name = path.find_last_of('/');
  name = name == std::string::npos ? 0 : name + 1;
  std::string upper = path;
  for (size_t i = name; i < upper.size(); ++i)
    upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
  if (upper != path && read_whole(upper, text)) {
    path = upper;
    return true;
  }
  xb::Error e;
  e.gencode = xb::EG_OPEN;
  e.description = xb::gencode_description(xb::EG_OPEN);
  e.operation = "#DO";
  e.filename = path;
  e.oscode = os ? os : ENOENT;
  e.can_default = true;
  rt.raise(std::move(e));
  return false;
}

void Runner::call_file(Parsed& p) {
  std::string arg = script::up_to_semicolon(p.st.arg);
  if (!valid_path(arg)) fault("argument #DO: " + arg);
  std::string path = do_file_path(rt_, arg);
  std::string text;
  if (read_script_file(rt_, path, &text)) run_called(std::move(text), path);
}

void Runner::call_text(Parsed& p) {
  std::string arg = script::up_to_semicolon(p.st.arg);
  if (!p.cond) p.cond = rt_.compile(arg, false);
  xb::Value v = rt_.run(*p.cond);
  if (!v.is_string()) fault("argument #SDO: " + arg);
  run_called(v.str(), "");
}

// A called script ends with its text or #RETURN; the caller goes on after
// the #DO/#SDO.
void Runner::run_called(std::string text, std::string file) {
  if (pos_->depth() >= kMaxCallDepth) fault("model, prea multe #DO/#SDO imbricate " + where());
  Source src(*this, std::move(text), std::move(file));
  Closer c = block(true, nullptr);
  if (!c.end && c.kind != Kind::Return) fault("model, trebuia sa urmeze #RETURN " + where());
}

// --- Syntax check and interruption ------------------------------------------

void Runner::check(Parsed& p) {
  std::vector<std::string> exprs;
  bool stmt = p.st.kind == Kind::Exec;
  if (stmt) exprs = p.pieces;
  else if (p.st.kind == Kind::If || p.st.kind == Kind::ElseIf || p.st.kind == Kind::While ||
           p.st.kind == Kind::Sdo)
    exprs.push_back(script::up_to_semicolon(p.st.arg));
  const ScriptSource& src = *pos_->current();
  for (size_t i = 0; i < exprs.size(); ++i) {
    if (!rt_.check(exprs[i], stmt)) continue;
    throw CheckFault{"de sintaxa. Linia:" + pad4(src.first_line + src.statement_line) +
                     ", expresia:" + pad4(static_cast<int>(i) + 1)};
  }
}

void Runner::escape() {
  con::Console* c = con::current_console();
  if (!c || c->nextkey(con::INKEY_KEYBOARD) != 27) return;
  c->inkey(con::Wait::none(), con::INKEY_KEYBOARD);
  prompt::error("Executie intrerupta", 2);
  throw ScriptAbandon{"C"};
}

// GCMD_VOPT, when it holds a code block, vets every script before it runs.
void precheck(xb::Runtime& rt, const std::string& text) {
  const xb::Value* vopt = rt.var("GCMD_VOPT");
  if (!vopt || !vopt->is_block()) return;
  xb::Value arg(text);
  xb::Value answer = rt.call(*vopt, std::span<xb::Value>(&arg, 1));
  if (answer.empty()) return;
  H_END(kEndConfig, answer.is_string() ? answer.str() : xb::display(answer, rt.settings()));
}

struct RunDepth {
  RunDepth() {
    if (g_run_depth >= kMaxRunDepth) H_END(kEndSequence, "model, prea multe scripturi imbricate");
    ++g_run_depth;
  }
  ~RunDepth() { --g_run_depth; }
};

xb::Value place_field(const ScriptPlace& p, std::string_view m) {
  if (m == "CODE") return xb::Value(p.code);
  if (m == "SECTION") return xb::Value(p.section);
  return xb::Value::num(p.first_line);
}

xb::Value source_field(const ScriptSource* s, std::string_view m) {
  if (!s) return xb::Value();
  if (m == "TEXT") return xb::Value(s->text);
  if (m == "LINE") return xb::Value::num(static_cast<double>(s->next));
  if (m == "LINES") return xb::Value::num(static_cast<double>(s->lines.size()));
  if (m == "OFFSET")
    return xb::Value::num(static_cast<double>(s->next < s->lines.size() ? s->lines[s->next].offset
                                                                        : s->text.size()));
  if (m == "STATEMENT") return xb::Value(s->statement);
  if (m == "STATEMENTLINE") return xb::Value::num(s->statement_line);
  return s->file ? xb::Value(*s->file) : xb::Value();
}

constexpr std::array<std::string_view, 10> kPositionFields{
    "TEXT", "LINE", "LINES", "OFFSET", "STATEMENT", "STATEMENTLINE", "CODE", "SECTION",
    "FIRSTLINE", "FILE"};

}  // namespace

// --- The position object -------------------------------------------------------

ScriptSource& ScriptPosition::push(std::string text, std::optional<std::string> file) {
  auto s = std::make_unique<ScriptSource>();
  s->lines = script::split_lines(text);
  s->text = std::move(text);
  s->first_line = sources_.empty() ? place_.first_line : 0;
  s->file = std::move(file);
  sources_.push_back(std::move(s));
  return *sources_.back();
}

bool ScriptPosition::has_message(std::string_view message) const {
  std::string m = xb::upper_name(message);
  for (auto f : kPositionFields)
    if (m == f) return true;
  return m == "CLASSNAME";
}

xb::Value ScriptPosition::send(xb::Runtime& rt, std::string_view message, std::span<xb::Value> args) {
  std::string m = xb::upper_name(message);
  if (m == "CLASSNAME") return xb::Value(class_name());
  if (m == "CODE" || m == "SECTION" || m == "FIRSTLINE") return place_field(place_, m);
  if (has_message(m)) return source_field(current(), m);
  xb::Error e;
  e.gencode = xb::EG_NOMETHOD;
  e.description = xb::gencode_description(xb::EG_NOMETHOD);
  e.operation = m;
  for (const auto& a : args) e.args.push_back(a.deref());
  e.can_substitute = true;
  return rt.raise(std::move(e));
}

std::string PRG_EXEC_POBJ_LINIA(const ScriptPosition& pos) {
  const ScriptSource* s = pos.current();
  if (!s || s->at_end) return "sfarsit script";
  return "linia " + std::to_string(s->first_line + s->statement_line) + ": " + s->statement;
}

std::string PRG_EXEC_POBJ_PLACE(const ScriptPosition& pos) {
  std::string out;
  std::string code = script::trim(pos.place().code);
  if (!code.empty()) out = "Comanda generala: " + code;
  if (!pos.place().section.empty())
    out += (out.empty() ? "" : " ") + std::string("Sectiunea: ") + pos.place().section;
  const ScriptSource* s = pos.current();
  if (s && s->file) out += s->file->empty() ? " Comanda memorata in sir de caractere"
                                            : " Fisier comanda: " + *s->file;
  out += " " + PRG_EXEC_POBJ_LINIA(pos);
  return script::trim(out);
}

const ScriptPosition* running_script(xb::Runtime& rt) {
  const xb::Value* v = rt.var("PRG_EXEC_POBJ");
  if (!v || !v->deref().is_object()) return nullptr;
  return dynamic_cast<const ScriptPosition*>(v->deref().object().get());
}

bool script_escape_allowed() { return g_escape_allowed; }
void set_script_escape_allowed(bool on) { g_escape_allowed = on; }

// --- Running -------------------------------------------------------------------

bool PRG_EXEC(const std::string& script, std::string& result, const ScriptPlace& place) {
  xb::Runtime& rt = xb::Runtime::current();
  RunDepth depth;
  xb::Runtime::PrivateScope scope(rt);
  for (char d = '0'; d <= '9'; ++d) rt.make_private(std::string("V") + d);
  auto pos = std::make_shared<ScriptPosition>(place);
  rt.make_private("PRG_EXEC_POBJ", xb::Value(xb::ObjectPtr(pos)));
  precheck(rt, script);
  xb::Runtime::FrameGuard frame(rt, "PRG_EXEC");
  try {
    Runner(rt, pos, Runner::Mode::Run).top(script);
  } catch (const ScriptAbandon& a) {
    result = a.code;
    return false;
  }
  result = "R";
  return true;
}

std::string script_syntax_problem(const std::string& script) {
  xb::Runtime& rt = xb::Runtime::current();
  auto pos = std::make_shared<ScriptPosition>(ScriptPlace{});
  try {
    Runner(rt, pos, Runner::Mode::Check).top(script);
  } catch (const CheckFault& f) {
    return f.text;
  }
  return "";
}

bool TDOC_VFPSINTAX(const std::string& script) {
  std::string problem = script_syntax_problem(script);
  if (problem.empty()) return true;
  prompt::error("EROARE: " + problem, 0);
  return false;
}

xb::Value H_MB(const std::string& expression) { return xb::Runtime::current().eval(expression); }

}  // namespace vd

namespace vd {

void ABANDON(const std::string& close_mode, const std::string& code, bool close_window) {
  xb::Runtime& rt = xb::Runtime::current();
  if (xb::upper_name(close_mode).find('C') != std::string::npos) {
    if (auto* areas = dynamic_cast<dbf::WorkAreas*>(rt.fields())) {
      (void)nl::disk_ok(areas->close_all());
      areas->select(1);
    }
  }
  if (close_window) ENDMSG();
  // Outside any script there is nothing to leave but the operation.
  if (g_run_depth == 0) throw xb::BreakSignal{xb::Value()};
  throw ScriptAbandon{code};
}

// --- Script bindings -------------------------------------------------------------

namespace {

using xb::Args;
using xb::Value;

ScriptPlace place_arg(Args& a, size_t i) {
  ScriptPlace p;
  if (!a[i].is_array()) return p;
  const xb::Array& v = a[i].arr();
  if (v.size() > 0 && v[0].deref().is_string()) p.code = v[0].deref().str();
  if (v.size() > 1 && v[1].deref().is_string()) p.section = v[1].deref().str();
  if (v.size() > 2 && v[2].deref().is_number()) p.first_line = static_cast<int>(v[2].deref().n());
  return p;
}

const ScriptPosition& position_arg(Args& a, size_t i) {
  const ScriptPosition* p = a[i].is_object() ? dynamic_cast<const ScriptPosition*>(a[i].object().get())
                                             : nullptr;
  if (!p) a.fail();
  return *p;
}

Value s_prg_exec(Args& a) {
  std::string result;
  bool ok = PRG_EXEC(a.str(1), result, place_arg(a, 3));
  a.set_ref(2, Value(result));
  return Value(ok);
}

Value s_abandon(Args& a) {
  ABANDON(a.str(1, ""), a.str(2, "R"), a.log(3, true));
}

Value s_h_mb(Args& a) { return H_MB(a.str(1)); }
Value s_tdoc_vfpsintax(Args& a) { return Value(TDOC_VFPSINTAX(a.str(1))); }
Value s_pobj_place(Args& a) { return Value(PRG_EXEC_POBJ_PLACE(position_arg(a, 1))); }
Value s_pobj_linia(Args& a) { return Value(PRG_EXEC_POBJ_LINIA(position_arg(a, 1))); }

const xb::FunctionEntry kPrgExecFunctions[] = {
    {"PRG_EXEC", s_prg_exec},
    {"ABANDON", s_abandon},
    {"H_MB", s_h_mb},
    {"TDOC_VFPSINTAX", s_tdoc_vfpsintax},
    {"PRG_EXEC_POBJ_PLACE", s_pobj_place},
    {"PRG_EXEC_POBJ_LINIA", s_pobj_linia},
};

}  // namespace

XB_REGISTRATION void register_prgexec_functions(xb::Registry& r) { r.add(kPrgExecFunctions); }

}  // namespace vd
