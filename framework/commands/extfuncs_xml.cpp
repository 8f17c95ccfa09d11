// XML documents for scripts: TXMLDOCUMENT() makes a document object that
// reads text or a file, hands out its nodes, finds elements by name or by a
// regular expression on names, and writes itself back as text.
//
//   oDoc := TXmlDocument():New(cText)      // oDoc:nError 0 when it parsed
//   oNode := oDoc:FindFirst("item")        // then oDoc:FindNext() ...
//   oNode:cName, oNode:cData, oNode:aAttributes, oNode:GetAttribute("id")
//   oNode:oChild, oNode:oNext, oNode:oPrev, oNode:oParent (NIL at the end)
//   oNode:AddBelow("name", [data]), oNode:SetAttribute(name, value)
//   oDoc:ToString([lIndent]), oDoc:Write(cFile)
//
// Node objects keep their document alive, so a node outlives a new Read()
// of the document it came from.
#include <pugixml.hpp>

#include <memory>
#include <sstream>

#include "framework/commands/extfuncs.h"
#include "platform/xbase/classes.h"

namespace vd {
namespace {

using xb::Args;
using xb::Value;
using DocPtr = std::shared_ptr<pugi::xml_document>;

// --- Nodes --------------------------------------------------------------------

const xb::ClassPtr& node_class();

struct XmlNode : xb::Instance {
  using Instance::Instance;
  DocPtr doc;
  pugi::xml_node node;
};

XmlNode& as_node(xb::Instance& self) { return static_cast<XmlNode&>(self); }

// A node as a script object; NIL for the empty node at a list's end.
Value node_value(const DocPtr& doc, pugi::xml_node n) {
  if (!n) return Value();
  auto obj = std::make_shared<XmlNode>(node_class());
  obj->doc = doc;
  obj->node = n;
  return Value(xb::ObjectPtr(obj));
}

// The text of an element: its first text or CDATA child.
Value node_cname(xb::Instance& self, Args&) { return Value(as_node(self).node.name()); }
Value node_cdata(xb::Instance& self, Args&) { return Value(as_node(self).node.child_value()); }

Value node_attributes(xb::Instance& self, Args&) {
  Value h = Value::hash();
  for (pugi::xml_attribute at : as_node(self).node.attributes())
    h.hash_ptr()->set(Value(at.name()), Value(at.value()));
  return h;
}

// GetAttribute(name) -> the value, NIL when the node has no such attribute
Value node_getattribute(xb::Instance& self, Args& a) {
  pugi::xml_attribute at = as_node(self).node.attribute(a.str(1).c_str());
  return at ? Value(at.value()) : Value();
}

// SetAttribute(name, value) -> .T. (elements only)
Value node_setattribute(xb::Instance& self, Args& a) {
  pugi::xml_node n = as_node(self).node;
  const std::string& name = a.str(1);
  const std::string& value = a.str(2);
  if (n.type() != pugi::node_element || name.empty()) return Value(false);
  pugi::xml_attribute at = n.attribute(name.c_str());
  if (!at) at = n.append_attribute(name.c_str());
  return Value(at.set_value(value.c_str()));
}

// AddBelow(name, [data]) -> the new last child element
Value node_addbelow(xb::Instance& self, Args& a) {
  XmlNode& me = as_node(self);
  const std::string& name = a.str(1);
  std::string data = a.str(2, "");
  if (name.empty()) a.fail();
  pugi::xml_node child = me.node.append_child(name.c_str());
  if (child && !data.empty()) child.text().set(data.c_str());
  return node_value(me.doc, child);
}

Value node_child(xb::Instance& self, Args&) {
  return node_value(as_node(self).doc, as_node(self).node.first_child());
}
Value node_next(xb::Instance& self, Args&) {
  return node_value(as_node(self).doc, as_node(self).node.next_sibling());
}
Value node_prev(xb::Instance& self, Args&) {
  return node_value(as_node(self).doc, as_node(self).node.previous_sibling());
}
Value node_parent(xb::Instance& self, Args&) {
  return node_value(as_node(self).doc, as_node(self).node.parent());
}

// nType: 1 element, 2 text, 3 CDATA, 4 comment, 5 processing instruction,
// 6 declaration, 7 document type, 0 the document itself.
Value node_type(xb::Instance& self, Args&) {
  static const int kTypes[] = {0, 0, 1, 2, 3, 4, 5, 6, 7};
  unsigned t = as_node(self).node.type();
  return Value::num(t < std::size(kTypes) ? kTypes[t] : 0);
}

std::string node_text(pugi::xml_node n, bool indent) {
  std::ostringstream out;
  n.print(out, "  ", indent ? pugi::format_indent : pugi::format_raw);
  return out.str();
}

Value node_tostring(xb::Instance& self, Args& a) {
  return Value(node_text(as_node(self).node, a.log(1, false)));
}

const xb::ClassPtr& node_class() {
  static const xb::ClassPtr cls = xb::ClassDef::create("TXMLNODE")
                                      ->method("cName", node_cname)
                                      .method("cData", node_cdata)
                                      .method("aAttributes", node_attributes)
                                      .method("GetAttribute", node_getattribute)
                                      .method("SetAttribute", node_setattribute)
                                      .method("AddBelow", node_addbelow)
                                      .method("oChild", node_child)
                                      .method("oNext", node_next)
                                      .method("oPrev", node_prev)
                                      .method("oParent", node_parent)
                                      .method("nType", node_type)
                                      .method("ToString", node_tostring)
                                      .shared();
  return cls;
}

// --- Documents ------------------------------------------------------------------

const xb::ClassPtr& doc_class();

// What FindFirst / FindFirstRegex asked, for FindNext to go on with.  The
// patterns are the runtime's own compiled regular expressions, which keep
// their matching bounded whatever the document holds.
struct Search {
  xb::Runtime* rt = nullptr;
  std::string name, attribute, value, data;
  bool regex = false;
  Value name_re, attribute_re, value_re, data_re;
};

struct XmlDocument : xb::Instance, std::enable_shared_from_this<XmlDocument> {
  using Instance::Instance;
  DocPtr doc = std::make_shared<pugi::xml_document>();
  Search search;
  pugi::xml_node last;  // the last node found
  Value self() { return Value(xb::ObjectPtr(shared_from_this())); }
};

XmlDocument& as_doc(xb::Instance& self) { return static_cast<XmlDocument&>(self); }

// A fresh document each time, so nodes handed out before stay valid.
// A text that does not parse leaves an empty document, never half a tree.
bool load(XmlDocument& d, const pugi::xml_parse_result& r, DocPtr doc) {
  d.doc = r ? std::move(doc) : std::make_shared<pugi::xml_document>();
  d.last = pugi::xml_node();
  *d.field("NERROR") = Value::num(r ? 0 : int(r.status));
  *d.field("CERROR") = Value(r ? "" : std::string(r.description()) + " at offset " + std::to_string(r.offset));
  return bool(r);
}

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments;

// Read(text) -> .T. when the text is a well-formed document
Value doc_read(xb::Instance& self, Args& a) {
  auto doc = std::make_shared<pugi::xml_document>();
  const std::string& text = a.str(1);
  return Value(load(as_doc(self), doc->load_buffer(text.data(), text.size(), kParseOptions), doc));
}

// ReadFile(name) -> .T. when the file could be read and parsed
Value doc_readfile(xb::Instance& self, Args& a) {
  auto doc = std::make_shared<pugi::xml_document>();
  return Value(load(as_doc(self), doc->load_file(a.str(1).c_str(), kParseOptions), doc));
}

// New([text]) -> the document, read from the text when one is given
Value doc_new(xb::Instance& self, Args& a) {
  if (a[1].is_string()) doc_read(self, a);
  return as_doc(self).self();
}

Value doc_root(xb::Instance& self, Args&) { return node_value(as_doc(self).doc, *as_doc(self).doc); }

Value doc_tostring(xb::Instance& self, Args& a) { return Value(node_text(*as_doc(self).doc, a.log(1, false))); }

// Write(name, [lIndent]) -> .T. when written
Value doc_write(xb::Instance& self, Args& a) {
  unsigned fmt = a.log(2, false) ? pugi::format_indent : pugi::format_raw;
  return Value(as_doc(self).doc->save_file(a.str(1).c_str(), "  ", fmt));
}

// The node after n in document order (depth first), the empty node at the end.
pugi::xml_node after(pugi::xml_node n) {
  if (n.first_child()) return n.first_child();
  for (; n; n = n.parent())
    if (n.next_sibling()) return n.next_sibling();
  return pugi::xml_node();
}

bool text_matches(const Search& s, const std::string& want, const Value& re, const char* have) {
  if (want.empty()) return true;
  if (!s.regex) return want == have;
  std::vector<Value> args{re, Value(have)};
  Value v = s.rt->call("HB_REGEXHAS", args);
  return v.is_logical() && v.logical();
}

// An element matches when its name, one attribute (the named one, or any)
// with its value, and its data match what was asked; empty asks match all.
bool matches(const Search& s, pugi::xml_node n) {
  if (n.type() != pugi::node_element) return false;
  if (!text_matches(s, s.name, s.name_re, n.name())) return false;
  if (!text_matches(s, s.data, s.data_re, n.child_value())) return false;
  if (s.attribute.empty() && s.value.empty()) return true;
  for (pugi::xml_attribute at : n.attributes())
    if (text_matches(s, s.attribute, s.attribute_re, at.name()) &&
        text_matches(s, s.value, s.value_re, at.value()))
      return true;
  return false;
}

Value find_from(XmlDocument& d, pugi::xml_node start) {
  pugi::xml_node n = start;
  while (n && !matches(d.search, n)) n = after(n);
  d.last = n;
  return node_value(d.doc, n);
}

// A search pattern compiled once; a malformed one is the runtime's error.
Value pattern(Args& a, const std::string& text) {
  if (text.empty()) return Value();
  std::vector<Value> args{Value(text)};
  return a.rt().call("HB_REGEXCOMP", args);
}

Search search_args(Args& a, bool regex) {
  Search s;
  s.name = a.str(1, "");
  s.attribute = a.str(2, "");
  s.value = a.str(3, "");
  s.data = a.str(4, "");
  s.regex = regex;
  s.rt = &a.rt();
  if (regex) {
    s.name_re = pattern(a, s.name), s.attribute_re = pattern(a, s.attribute);
    s.value_re = pattern(a, s.value), s.data_re = pattern(a, s.data);
  }
  return s;
}

// FindFirst([name], [attribute], [value], [data]) -> the first matching
// element in document order, NIL when none
Value doc_findfirst(xb::Instance& self, Args& a) {
  as_doc(self).search = search_args(a, false);
  return find_from(as_doc(self), *as_doc(self).doc);
}

// FindFirstRegex: the same with regular expressions (found anywhere in the
// text; anchor them with ^ and $ for whole names)
Value doc_findfirstregex(xb::Instance& self, Args& a) {
  as_doc(self).search = search_args(a, true);
  return find_from(as_doc(self), *as_doc(self).doc);
}

// FindNext() -> the next element matching the last FindFirst, NIL when none
Value doc_findnext(xb::Instance& self, Args&) {
  XmlDocument& d = as_doc(self);
  if (!d.last) return Value();
  return find_from(d, after(d.last));
}

const xb::ClassPtr& doc_class() {
  static const xb::ClassPtr cls = xb::ClassDef::create("TXMLDOCUMENT")
                                      ->data("nError", Value::num(0))
                                      .data("cError", Value(""))
                                      .method("New", doc_new)
                                      .method("Read", doc_read)
                                      .method("ReadFile", doc_readfile)
                                      .method("oRoot", doc_root)
                                      .method("FindFirst", doc_findfirst)
                                      .method("FindFirstRegex", doc_findfirstregex)
                                      .method("FindNext", doc_findnext)
                                      .method("FindNextRegex", doc_findnext)
                                      .method("ToString", doc_tostring)
                                      .method("Write", doc_write)
                                      .shared();
  return cls;
}

// TXMLDOCUMENT([text]) -> a new document, read from the text when given
Value s_TXMLDOCUMENT(Args& a) {
  auto obj = std::make_shared<XmlDocument>(doc_class());
  if (a[1].is_string()) doc_read(*obj, a);
  return obj->self();
}

const xb::FunctionEntry kXmlFunctions[] = {
    {"TXMLDOCUMENT", s_TXMLDOCUMENT},
};

}  // namespace

XB_REGISTRATION void register_extfuncs_xml(xb::Registry& r) { r.add(kXmlFunctions); }

}  // namespace vd
