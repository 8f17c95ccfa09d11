// The text-file classes as script objects, and the program-wide current
// input and output files.
#include <memory>

#include "framework/data/textfile.h"
#include "platform/xbase/classes.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// Only a string gives an end; NIL or any other value gives the default end (CR LF for PutLine,
// Ctrl Z for Close), while "" writes none.
std::optional<std::string_view> end_of(const Value& v) {
  if (v.is_string()) return std::string_view(v.str());
  return std::nullopt;
}

// Script numbers are doubles, so sizes and handles are converted.
Value num(size_t n) { return Value::num(static_cast<double>(n)); }

// --- h_InpFile objects --------------------------------------------------------
// The data fields mirror the C++ file after every method, for scripts to read.

struct InpFileObject : xb::Instance, std::enable_shared_from_this<InpFileObject> {
  using Instance::Instance;
  // Owned by the object; its destructor closes an open file when the script's last reference to
  // the object goes.
  h_InpFile file;
  // Copies the file's state into the script-visible fields and returns the object itself, so
  // h_InpFile():New(cFile) yields the object.
  Value sync() {
    *field("I_HANDLE") = num(static_cast<size_t>(file.i_handle()));
    *field("I_TEXTF") = Value(file.i_textf());
    *field("BUFF") = Value(file.buff());
    *field("BUFF_LEN") = num(file.buff_len());
    *field("BUFF_P") = num(file.buff_p());
    // shared_from_this needs the object to be held by a shared_ptr, which fn_h_inpfile guarantees
    // through make_shared.
    return Value(xb::ObjectPtr(shared_from_this()));
  }
};

// The cast holds because inp_class's methods run only on objects fn_h_inpfile makes as
// InpFileObject.
InpFileObject& inp(xb::Instance& self) { return static_cast<InpFileObject&>(self); }

// New and Init are the same method: they take the file name but do not open it.
Value inp_init(xb::Instance& self, Args& a) {
  inp(self).file.Init(a.str(1));
  return inp(self).sync();
}

Value inp_open(xb::Instance& self, Args&) {
  inp(self).file.Open();
  return inp(self).sync();
}

Value inp_getline(xb::Instance& self, Args& a) {
  std::string line, eol;
  bool ok = inp(self).file.GetLine(line, eol);
  // The line and its end go back through by-reference arguments 1 and 2; the result is GetLine's
  // flag.
  a.set_ref(1, Value(line));
  a.set_ref(2, Value(eol));
  // Synced so BUFF and BUFF_P show the read position after each line; the returned object is not
  // needed here.
  inp(self).sync();
  return Value(ok);
}

Value inp_close(xb::Instance& self, Args&) {
  inp(self).file.Close();
  return inp(self).sync();
}

const xb::ClassPtr& inp_class() {
  // Built once, on first use; the defaults match an unopened file: handle 0 and BUFF_P 1, the
  // 1-based form of position 0.
  static const xb::ClassPtr cls = xb::ClassDef::create("H_INPFILE")
                                      ->data("i_handle", Value::num(0))
                                      .data("i_textf", Value(""))
                                      .data("buff", Value(""))
                                      .data("buff_len", Value::num(0))
                                      .data("buff_p", Value::num(1))
                                      .method("New", inp_init)
                                      .method("Init", inp_init)
                                      .method("Open", inp_open)
                                      .method("GetLine", inp_getline)
                                      .method("Close", inp_close)
                                      .shared();
  return cls;
}

// --- h_OutFile objects ------------------------------------------------------

struct OutFileObject : xb::Instance, std::enable_shared_from_this<OutFileObject> {
  using Instance::Instance;
  h_OutFile file;
  Value sync() {
    *field("O_HANDLE") = num(static_cast<size_t>(file.o_handle()));
    *field("O_TEXTF") = Value(file.o_textf());
    *field("LAPPEND") = Value(file.lAppend());
    return Value(xb::ObjectPtr(shared_from_this()));
  }
};

// The cast holds because out_class's methods run only on objects fn_h_outfile makes as
// OutFileObject.
OutFileObject& out(xb::Instance& self) { return static_cast<OutFileObject&>(self); }

Value out_init(xb::Instance& self, Args& a) {
  // Argument 2 is the append flag, false when absent.
  out(self).file.Init(a.str(1), a.log(2, false));
  return out(self).sync();
}

Value out_open(xb::Instance& self, Args&) {
  out(self).file.Open();
  return out(self).sync();
}

Value out_putline(xb::Instance& self, Args& a) {
  out(self).file.PutLine(a.str(1), end_of(a[2]));
  return out(self).sync();
}

Value out_close(xb::Instance& self, Args& a) {
  out(self).file.Close(end_of(a[1]));
  return out(self).sync();
}

const xb::ClassPtr& out_class() {
  // Built once, on first use; the defaults match an unopened, non-appending file.
  static const xb::ClassPtr cls = xb::ClassDef::create("H_OUTFILE")
                                      ->data("o_handle", Value::num(0))
                                      .data("o_textf", Value(""))
                                      .data("lAppend", Value(false))
                                      .method("New", out_init)
                                      .method("Init", out_init)
                                      .method("Open", out_open)
                                      .method("PutLine", out_putline)
                                      .method("Close", out_close)
                                      .shared();
  return cls;
}

// --- The current input and output files ------------------------------------

h_InpFile& current_input() {
  // The one input shared by H_OPENINP, H_GETLINE, H_GETCHAR and H_CLOSEINP; it stays open until
  // H_CLOSEINP or the next H_OPENINP.
  static h_InpFile file;
  return file;
}

h_OutFile& current_output() {
  static h_OutFile file;
  return file;
}

// h_InpFile() and h_OutFile() make a new object; :New(...) initialises it.
Value fn_h_inpfile(Args&) { return std::make_shared<InpFileObject>(inp_class())->sync(); }
// Each call gives a fresh, unopened object, its fields already synced.
Value fn_h_outfile(Args&) { return std::make_shared<OutFileObject>(out_class())->sync(); }

Value fn_h_openinp(Args& a) {
  // Init first closes any file the previous H_OPENINP left open.
  current_input().Init(a.str(1));
  current_input().Open();
  return Value(true);
}

Value fn_h_getline(Args& a) {
  std::string line, eol;
  bool ok = current_input().GetLine(line, eol);
  a.set_ref(1, Value(line));
  a.set_ref(2, Value(eol));
  return Value(ok);
}

// From the end of the text on this returns Ctrl Z.
Value fn_h_getchar(Args&) { return Value(std::string(1, current_input().GetChar())); }
Value fn_h_closeinp(Args&) { return current_input().Close(), Value(true); }

Value fn_h_openout(Args& a) {
  // As with the input, Init drops any output file still open.
  current_output().Init(a.str(1), a.log(2, false));
  current_output().Open();
  return Value(true);
}

Value fn_h_putline(Args& a) { return current_output().PutLine(a.str(1), end_of(a[2])), Value(true); }
Value fn_h_closeout(Args& a) { return current_output().Close(end_of(a[1])), Value(true); }

// Scripts check their own FOPEN/FREAD/FWRITE: the error is the runtime's FERROR().
Value fn_h_fileerr(Args& a) {
  // FERROR is called with no arguments; a non-numeric result counts as 0, which H_FILEERR accepts.
  Value code = a.rt().call(std::string_view("FERROR"), std::span<Value>());
  int dos = code.is_number() ? static_cast<int>(code.n()) : 0;
  return Value(H_FILEERR(a.str(1, ""), dos));
}

Value fn_h_memoread(Args& a) { return Value(H_MEMOREAD(a.str(1))); }
// A missing text creates an empty file.
Value fn_h_memowrit(Args& a) { return Value(H_MEMOWRIT(a.str(1), a.str(2, ""))); }

// The script names these functions answer to; H_INPFILE and H_OUTFILE make the objects, the rest
// use the current files or whole files.
const xb::FunctionEntry kTextfileFunctions[] = {
    {"H_INPFILE", fn_h_inpfile},   {"H_OUTFILE", fn_h_outfile},   {"H_OPENINP", fn_h_openinp},
    {"H_GETLINE", fn_h_getline},   {"H_GETCHAR", fn_h_getchar},   {"H_CLOSEINP", fn_h_closeinp},
    {"H_OPENOUT", fn_h_openout},   {"H_PUTLINE", fn_h_putline},   {"H_CLOSEOUT", fn_h_closeout},
    {"H_FILEERR", fn_h_fileerr},   {"H_MEMOREAD", fn_h_memoread}, {"H_MEMOWRIT", fn_h_memowrit},
};

}  // namespace

XB_REGISTRATION void register_textfile_functions(xb::Registry& r) { r.add(kTextfileFunctions); }

}  // namespace vd
