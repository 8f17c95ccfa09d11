// The xBase value: NIL, logical, numeric, date, character, array, hash,
// code block, object, and the by-reference cell that "@var" passes.
//
// Character values are raw bytes in code page 852 (memo fields included);
// nothing in this layer translates them.  Arrays, hashes, blocks and objects
// have reference semantics, as in every xBase dialect: copying a Value copies
// the handle, not the contents.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <new>
#include <variant>
#include <vector>

namespace xb {

class Runtime;
class Value;

enum class Type : uint8_t {
  Nil,
  Logical,
  Number,
  Date,
  String,
  Array,
  Hash,
  Block,
  Object,
  Ref,  // a variable cell passed by reference; callers normally see through it
};

// A numeric keeps the display width and decimals that STR() and the "?"
// command use.  width == 0 means "not fixed yet": the display rules pick it.
struct Number {
  double v = 0;
  int16_t width = 0;
  int16_t dec = 0;
};

// A calendar date as a Julian day number; 0 is the empty date.
struct Date {
  int32_t jd = 0;
  bool empty() const { return jd == 0; }
  static Date from_ymd(int y, int m, int d);  // empty date when invalid
  void to_ymd(int& y, int& m, int& d) const;  // 0,0,0 when empty
  std::string dtos() const;                   // "YYYYMMDD" or 8 blanks
  // "YYYYMMDD" written at out; false, nothing written, for the empty date
  // or a year outside 0..9999 (dtos() shows those).
  bool write_dtos(char* out) const;
  static Date from_dtos(std::string_view s);  // empty date when invalid
  int dow() const;                            // 1 = Sunday .. 7, 0 when empty
  friend bool operator==(Date a, Date b) { return a.jd == b.jd; }
  friend auto operator<=>(Date a, Date b) { return a.jd <=> b.jd; }
};

using Array = std::vector<Value>;
using ArrayPtr = std::shared_ptr<Array>;
using Ref = std::shared_ptr<Value>;

class Hash;
using HashPtr = std::shared_ptr<Hash>;

// Something callable: a compiled code block from the evaluator, or a native
// block built in C++ (tests, sort comparators).
class Block {
 public:
  virtual ~Block() = default;
  virtual Value call(Runtime& rt, std::span<Value> args) = 0;
  // Runs it for its effects alone (AEVAL, DBEVAL): nobody takes the value,
  // so a compiled block leaves a text result in its slot, buffer and all,
  // for the next call to write into.
  virtual void perform(Runtime& rt, std::span<Value> args);
  // The source text as written ("{|x| x+1}"), for error reports and listings.
  virtual std::string text() const { return "{||...}"; }
};
using BlockPtr = std::shared_ptr<Block>;

// Objects answer messages: obj:name(args) sends "NAME"; obj:name := v sends
// "_NAME" with one argument (the xBase convention for assignments).
class Object {
 public:
  virtual ~Object() = default;
  virtual std::string class_name() const = 0;
  virtual Value send(Runtime& rt, std::string_view message, std::span<Value> args) = 0;
  // Whether the object answers a message; used by __objHasMsg-style checks.
  virtual bool has_message(std::string_view message) const = 0;
};
using ObjectPtr = std::shared_ptr<Object>;

class Value {
 public:
  Value() noexcept { u_.raw = Raw{}; }
  Value(bool b) noexcept : t_(Type::Logical) {
    u_.raw = Raw{};
    u_.b = b;
  }
  Value(Number n) noexcept : t_(Type::Number) { u_.n = n; }
  Value(Date d) noexcept : t_(Type::Date) {
    u_.raw = Raw{};
    u_.d = d;
  }
  // Out of line: inlined into every caller, the string's construction sets
  // off false buffer-overread warnings in some compilers.
  Value(std::string s) noexcept;
  Value(std::string_view s);
  Value(const char* s);
  Value(ArrayPtr a) noexcept : t_(Type::Array) { new (&u_.a) ArrayPtr(std::move(a)); }
  Value(HashPtr h) noexcept : t_(Type::Hash) { new (&u_.h) HashPtr(std::move(h)); }
  Value(BlockPtr b) noexcept : t_(Type::Block) { new (&u_.bl) BlockPtr(std::move(b)); }
  Value(ObjectPtr o) noexcept : t_(Type::Object) { new (&u_.o) ObjectPtr(std::move(o)); }
  Value(Ref r) noexcept : t_(Type::Ref) { new (&u_.r) Ref(std::move(r)); }

  // NIL, logicals, numbers and dates are plain bytes, and strings the
  // other common case: both are copied, moved and dropped inline.  The
  // rest take the out-of-line paths.
  Value(const Value& o) : t_(o.t_) {
    if (o.plain()) u_.raw = o.u_.raw;
    else if (o.t_ == Type::String) new (&u_.s) std::string(o.u_.s);
    else construct_from(o);
  }
  Value(Value&& o) noexcept : t_(o.t_) {
    if (o.plain()) u_.raw = o.u_.raw;
    else if (o.t_ == Type::String) new (&u_.s) std::string(std::move(o.u_.s));
    else construct_from(std::move(o));
  }
  ~Value() {
    if (t_ == Type::String) u_.s.~basic_string();
    else if (!plain()) release();
  }
  // A plain value owns nothing, so it is simply overwritten.
  Value& operator=(const Value& o) {
    if (plain()) {
      if (o.plain()) u_.raw = o.u_.raw;
      else if (o.t_ == Type::String) new (&u_.s) std::string(o.u_.s);
      else construct_from(o);
      t_ = o.t_;
    } else if (t_ == Type::String && o.t_ == Type::String) {
      u_.s = o.u_.s;
    } else if (t_ == Type::String && o.plain()) {
      u_.s.~basic_string();
      u_.raw = o.u_.raw;
      t_ = o.t_;
    } else if (this != &o) {
      assign(o);
    }
    return *this;
  }
  Value& operator=(Value&& o) noexcept {
    if (plain()) {
      if (o.plain()) u_.raw = o.u_.raw;
      else if (o.t_ == Type::String) new (&u_.s) std::string(std::move(o.u_.s));
      else construct_from(std::move(o));
      t_ = o.t_;
    } else if (t_ == Type::String && o.t_ == Type::String) {
      u_.s = std::move(o.u_.s);
    } else if (t_ == Type::String && o.plain()) {
      u_.s.~basic_string();
      u_.raw = o.u_.raw;
      t_ = o.t_;
    } else if (this != &o) {
      assign(std::move(o));
    }
    return *this;
  }

  // A numeric with explicit display width and decimals.
  static Value num(double v, int width, int dec) {
    return Value(Number{v, int16_t(width), int16_t(dec)});
  }
  // A numeric whose width the display rules choose (integers: 10 wide).
  static Value num(double v, int dec = 0) { return Value(Number{v, 0, int16_t(dec)}); }
  static Value array(size_t n = 0) { return Value(std::make_shared<Array>(n)); }
  static Value array(Array items) { return Value(std::make_shared<Array>(std::move(items))); }
  static Value hash();
  // A text of n fill bytes made in place, for a function to write its
  // result into: a short text moved into a Value would be copied again.
  static Value text(size_t n, char fill);

  Type type() const { return t_; }
  bool is_nil() const { return type() == Type::Nil; }
  bool is_logical() const { return type() == Type::Logical; }
  bool is_number() const { return type() == Type::Number; }
  bool is_date() const { return type() == Type::Date; }
  bool is_string() const { return type() == Type::String; }
  bool is_array() const { return type() == Type::Array; }
  bool is_hash() const { return type() == Type::Hash; }
  bool is_block() const { return type() == Type::Block; }
  bool is_object() const { return type() == Type::Object; }
  bool is_ref() const { return type() == Type::Ref; }

  // Accessors: call only after testing the type (a wrong one throws
  // std::bad_variant_access).
  bool logical() const { return want(Type::Logical).u_.b; }
  const Number& number() const { return want(Type::Number).u_.n; }
  Number& number() { return want(Type::Number).u_.n; }
  double n() const { return want(Type::Number).u_.n.v; }
  Date date() const { return want(Type::Date).u_.d; }
  const std::string& str() const { return want(Type::String).u_.s; }
  std::string& str() { return want(Type::String).u_.s; }
  const ArrayPtr& array_ptr() const { return want(Type::Array).u_.a; }
  Array& arr() const { return *want(Type::Array).u_.a; }
  const HashPtr& hash_ptr() const { return want(Type::Hash).u_.h; }
  const BlockPtr& block() const { return want(Type::Block).u_.bl; }
  const ObjectPtr& object() const { return want(Type::Object).u_.o; }
  const Ref& ref() const { return want(Type::Ref).u_.r; }

  // The value itself, or what a by-reference cell holds.
  const Value& deref() const { return is_ref() ? *u_.r : *this; }
  Value& deref() { return is_ref() ? *u_.r : *this; }

  // The xBase type letter: "U" "L" "N" "D" "C" "A" "H" "B" "O".
  char type_letter() const;

  // The xBase EMPTY() test.
  bool empty() const;

 private:
  struct Raw {
    uint64_t w[2] = {0, 0};
  };
  union U {
    U() {}
    ~U() {}
    Raw raw;
    bool b;
    Number n;
    Date d;
    std::string s;
    ArrayPtr a;
    HashPtr h;
    BlockPtr bl;
    ObjectPtr o;
    Ref r;
  };
  static_assert(sizeof(Number) <= sizeof(Raw) && sizeof(Date) <= sizeof(Raw));

  bool plain() const { return t_ <= Type::Date; }
  const Value& want(Type t) const {
    if (t_ != t) [[unlikely]] bad_access();
    return *this;
  }
  Value& want(Type t) {
    if (t_ != t) [[unlikely]] bad_access();
    return *this;
  }
  [[noreturn]] static void bad_access();
  // Makes o's contents in u_ (t_ is set by the caller).
  void construct_from(const Value& o);
  void construct_from(Value&& o) noexcept;  // the same, taking o's contents
  void assign(const Value& o);
  void assign(Value&& o) noexcept;
  void release() noexcept;  // drops the contents, leaves t_ stale

  U u_;
  Type t_ = Type::Nil;
};

// An associative array that keeps insertion order (xBase hashes do, and
// scripts print their keys in that order).  Keys are strings, numbers, dates
// or logicals; string keys compare exactly (case-sensitive).
class Hash {
 public:
  bool has(const Value& key) const;
  const Value* get(const Value& key) const;
  void set(const Value& key, Value v);
  bool del(const Value& key);
  size_t size() const { return keys_.size(); }
  const std::vector<Value>& keys() const { return keys_; }
  std::vector<Value> values() const;
  void clear() {
    keys_.clear();
    items_.clear();
  }

 private:
  static std::string key_of(const Value& key);
  std::vector<Value> keys_;
  std::map<std::string, std::pair<size_t, Value>> items_;  // key -> (position, value)
};

inline Value Value::hash() { return Value(std::make_shared<Hash>()); }

}  // namespace xb
