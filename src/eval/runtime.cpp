// Runtime core: symbols, object ownership, binding, errors and the protected-call boundary.
#include "eval/runtime.h"

#include <cctype>
#include <cstdio>
#include <iterator>
#include <new>

#include "eval/text.h"

namespace maskfmt::script {

namespace {

// Lowercases byte by byte. `intern` uses it to build the case-insensitive key for a name.
std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// The steps run in a fixed order. Symbols are interned first, then the global context is created
// and filled with constants, datatypes and typesets. Native registration runs last, since it
// relies on both.
Runtime::Runtime() {
  stack.reserve(1 << 16);
  // Symbol 0 is the empty name and is its own canonical form, so real symbols start at 1.
  // `current_function` and `ErrorObj::where` use 0 to mean no function.
  names_.emplace_back("");
  canon_.push_back(0);
  sym.none = intern("none");
  sym.true_ = intern("true");
  sym.false_ = intern("false");
  sym.local = intern("local");
  sym.extern_ = intern("extern");
  sym.return_ = intern("return");
  sym.self = intern("self");
  sym.type = intern("type");
  sym.id = intern("id");
  sym.arg1 = intern("arg1");
  sym.arg2 = intern("arg2");
  sym.arg3 = intern("arg3");
  sym.where = intern("where");
  sym.script = intern("script");
  sym.math = intern("math");
  sym.user = intern("user");
  sym.syntax = intern("syntax");
  sym.throw_ = intern("throw");
  sym.internal = intern("internal");
  sym.break_ = intern("break");
  sym.continue_ = intern("continue");
  sym.message = intern("message");
  out = [](std::string_view s) { std::fwrite(s.data(), 1, s.size(), stdout); };

  global_ = new_context();
  set_global("none", none_value());
  set_global("true", logic_value(true));
  set_global("false", logic_value(false));
  set_global("on", logic_value(true));
  set_global("off", logic_value(false));
  set_global("yes", logic_value(true));
  set_global("no", logic_value(false));
  // Every kind gets a global named by `kind_name_of`, whose value is its datatype.
  for (int k = 0; k < kind_count; ++k) {
    Kind kind = static_cast<Kind>(k);
    set_global(kind_name_of(kind), datatype_value(kind));
  }
  set_global("number!", typeset_value(number_kinds()));
  set_global("any-string!", typeset_value(any_string_kinds()));
  set_global("series!", typeset_value(series_kinds()));
  set_global("any-list!", typeset_value(any_list_kinds()));
  // `any-block!` is bound to the same set of kinds as `any-list!`.
  set_global("any-block!", typeset_value(any_list_kinds()));
  set_global("any-word!", typeset_value(any_word_kinds()));
  set_global("any-path!", typeset_value(any_path_kinds()));
  set_global("any-function!", typeset_value(any_function_kinds()));
  set_global("any-type!", typeset_value(any_type_kinds() | kind_bit(Kind::unset)));
  set_global("any-object!", typeset_value(kind_bit(Kind::object) | kind_bit(Kind::error)));
  set_global("scalar!",
             typeset_value(number_kinds() | kind_bit(Kind::char_) | kind_bit(Kind::pair) |
                           kind_bit(Kind::time) | kind_bit(Kind::tuple) | kind_bit(Kind::date)));
  // The infix operators (math) refer to natives of comparison; the kind predicates and the to-*
  // shortcuts (convert) are script functions that call natives of every other file.
  register_compare_natives(*this);
  register_math_natives(*this);
  register_control_natives(*this);
  register_functions_natives(*this);
  register_errors_natives(*this);
  register_io_natives(*this);
  register_series_natives(*this);
  register_context_natives(*this);
  register_convert_natives(*this);
  register_memory_natives(*this);
  register_help_natives(*this);
  // The first safe point looks at the heap, so that a stress setting made after construction
  // takes effect at once, however many objects the start-up made since its last look.
  gc_look_ = true;
}

// Every object created through `adopt` is listed in `objects_` and is deleted here.
Runtime::~Runtime() {
  for (Obj* o : objects_) delete o;
}

// Registers this holder's values as roots for as long as the holder lives.
HeldValues::HeldValues(Runtime& rt) : rt_(rt) {
  rt_.held_roots.push_back(&items);
}

HeldValues::~HeldValues() {
  auto& roots = rt_.held_roots;
  // The search runs from the back, so holders that end in the reverse order of their creation are
  // found at once.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    if (*it == &items) {
      // `std::next(it).base()` is the forward iterator for the same element that `it` points at.
      roots.erase(std::next(it).base());
      break;
    }
  }
}

// ---- symbols

std::uint32_t Runtime::intern(std::string_view name) {
  // Every distinct spelling gets its own id. `canon_` maps each id to the id of the first spelling
  // with the same lowercase form. If "foo" is id 5, then interning "Foo" gives 6, with `canon_[6]`
  // = 5.
  auto it = exact_.find(std::string(name));
  if (it != exact_.end()) return it->second;
  auto id = static_cast<std::uint32_t>(names_.size());
  names_.emplace_back(name);
  std::string low = lower_ascii(name);
  auto lit = lower_.find(low);
  if (lit == lower_.end()) {
    lower_.emplace(low, id);
    canon_.push_back(id);
  } else {
    canon_.push_back(lit->second);
  }
  exact_.emplace(std::string(name), id);
  return id;
}

const std::string& Runtime::name_of(std::uint32_t s) const {
  return names_[s];
}

// ---- objects

Series* Runtime::new_series() {
  // The runtime takes ownership of the new object, and callers keep only the raw pointer.
  return adopt(std::make_unique<Series>());
}

Value Runtime::make_series(Kind kind, Series* s, std::int32_t index) {
  Value v;
  v.kind = kind;
  v.b.ser = s;
  v.index = index;
  return v;
}

Value Runtime::make_list(Kind kind, std::vector<Value> items) {
  Series* s = new_series();
  s->cells = std::move(items);
  return make_series(kind, s);
}

Value Runtime::make_string(std::string_view utf8, Kind kind) {
  Series* s = new_series();
  s->chars = utf8_decode(utf8);
  return make_series(kind, s);
}

Value Runtime::make_word(std::string_view name, Kind kind) {
  return make_word(intern(name), kind);
}

Value Runtime::make_word(std::uint32_t s, Kind kind) {
  Value v;
  v.kind = kind;
  v.a.sym = s;
  return v;
}

Context* Runtime::new_context() {
  return adopt(std::make_unique<Context>());
}

Value Runtime::object_value(Context* c) {
  Value v;
  v.kind = Kind::object;
  v.b.ctx = c;
  return v;
}

MapObj* Runtime::new_map() {
  return adopt(std::make_unique<MapObj>());
}

Function* Runtime::new_function() {
  return adopt(std::make_unique<Function>());
}

// Slots are keyed by canonical symbol, so "Foo" and "foo" share one slot. An existing slot is
// returned unchanged. A new one keeps the given spelling and starts out unset.
int Runtime::add_field(Context* c, std::uint32_t s) {
  std::uint32_t key = canon(s);
  int slot = c->find(key);
  if (slot >= 0) return slot;
  return c->add(s, key, unset_value());
}

// ---- binding

namespace {

// Changes the cells in place. Each word whose canonical name is in `c` gets `c` and the slot
// index. With `add_new`, missing words are added first, or only set-words when `set_only` is set.
// Words not found keep whatever binding they had. Nested blocks are walked recursively, up to
// `max_value_depth`.
void bind_cells(Runtime& rt, Series* s, Context* c, bool add_new, bool set_only, int depth) {
  if (depth > rt.max_value_depth) rt.raise("too-deep", {integer_value(rt.max_value_depth)});
  for (Value& v : s->cells) {
    if (is_word(v.kind)) {
      int slot = c->find(rt.canon(v.symbol()));
      if (slot < 0 && add_new && (!set_only || v.kind == Kind::set_word))
        slot = rt.add_field(c, v.symbol());
      if (slot >= 0) {
        v.b.ctx = c;
        v.index = slot;
      }
    } else if (is_block(v.kind)) {
      bind_cells(rt, v.series(), c, add_new, set_only, depth + 1);
    }
  }
}

}  // namespace

void Runtime::bind(const Value& list, Context* c, bool add_new, bool set_words_only) {
  // Values other than blocks are left as they are.
  if (is_block(list.kind)) bind_cells(*this, list.series(), c, add_new, set_words_only, 0);
}

void Runtime::bind_global(const Value& list) {
  // Every word in the list becomes a global field, so names that are only read also get an unset
  // slot.
  bind(list, global_, true, false);
}

// The given names are added before binding, so they take the first slots in order.
Context* Runtime::bind_fresh(const Value& list, const std::vector<std::uint32_t>& names) {
  Context* c = new_context();
  for (std::uint32_t n : names) add_field(c, n);
  bind(list, c);
  return c;
}

Value Runtime::get(const Value& word) {
  Context* c = word.binding();
  int slot = word.index;
  // An unbound word is looked up in the global context by canonical name and raises "not-defined"
  // if it is absent. A bound word reads its slot directly, which may hold unset.
  if (!c) {
    c = global_;
    slot = c->find(canon(word.symbol()));
    if (slot < 0) raise("not-defined", {make_word(word.symbol())});
  }
  return c->values[slot];
}

void Runtime::set(const Value& word, const Value& v) {
  Context* c = word.binding();
  int slot = word.index;
  // Assigning to an unbound word creates the global field if needed.
  if (!c) {
    c = global_;
    slot = add_field(c, word.symbol());
  }
  Value stored = v;
  // The line-start mark describes the value's layout in the source text, so it is dropped before
  // storing.
  stored.flags &= static_cast<std::uint8_t>(~Value::line_start);
  c->values[slot] = stored;
}

Value Runtime::get_global(std::string_view name) {
  // A missing name gives unset instead of raising, although its spelling is still interned.
  int slot = global_->find(canon(intern(name)));
  return slot < 0 ? unset_value() : global_->values[slot];
}

void Runtime::set_global(std::string_view name, const Value& v) {
  int slot = add_field(global_, intern(name));
  global_->values[slot] = v;
}

// ---- errors

Value Runtime::make_error(std::string_view id, std::vector<Value> args) {
  auto e = std::make_unique<ErrorObj>();
  e->type = intern(catalog_category(id));
  e->id = intern(id);
  e->args = std::move(args);
  e->where = current_function();
  Value v;
  v.kind = Kind::error;
  v.b.err = adopt(std::move(e));
  return v;
}

Value Runtime::make_user_error(std::string_view message) {
  return make_error("message", {make_string(message)});
}

Value Runtime::from_core_error(const maskfmt::Error& err) {
  auto e = std::make_unique<ErrorObj>();
  switch (err.category()) {
    case Category::script:
      e->type = sym.script;
      break;
    case Category::math:
      e->type = sym.math;
      break;
    case Category::user:
      e->type = sym.user;
      break;
    case Category::syntax:
      e->type = sym.syntax;
      break;
    case Category::throw_:
      e->type = sym.throw_;
      break;
  }
  // An empty id becomes "message". The text is kept both as `message` and as the sole argument.
  e->id = intern(err.id().empty() ? "message" : std::string_view(err.id()));
  e->message = err.message();
  e->args.push_back(make_string(err.message()));
  e->where = current_function();
  Value v;
  v.kind = Kind::error;
  v.b.err = adopt(std::move(e));
  return v;
}

std::uint32_t Runtime::current_function() const {
  return call_stack.empty() ? 0 : call_stack.back();
}

void Runtime::raise(std::string_view id, std::vector<Value> args) {
  throw ScriptError{make_error(id, std::move(args))};
}

void Runtime::raise_value(const Value& error) {
  // `where` is filled in only when it is still 0, so an error raised again keeps the function
  // where it was first made.
  if (error.kind == Kind::error && error.error()->where == 0)
    error.error()->where = current_function();
  throw ScriptError{error};
}

void Runtime::raise_user(std::string_view message) {
  throw ScriptError{make_user_error(message)};
}

std::string Runtime::message_of(const Value& error) {
  const ErrorObj* e = error.error();
  // For user errors, an explicit message comes first, then a lone string argument. All other
  // errors use the catalog message.
  if (same_word(e->type, sym.user)) {
    if (!e->message.empty()) return e->message;
    if (e->args.size() == 1 && is_string(e->args[0].kind)) return form(e->args[0]);
  }
  return error_message(error);
}

void Runtime::rethrow(const Value& error) {
  ErrorObj* e = error.error();
  // Errors of type throw whose id is break, continue, return or throw become the matching control
  // signal again, with their arguments. Return's second field is true when there is no value.
  // Every other error is thrown on as a script error.
  if (same_word(e->type, sym.throw_)) {
    Value arg1 = e->args.size() > 0 ? e->args[0] : unset_value();
    Value arg2 = e->args.size() > 1 ? e->args[1] : none_value();
    if (same_word(e->id, sym.break_)) throw BreakSignal{arg1};
    if (same_word(e->id, sym.continue_)) throw ContinueSignal{};
    if (same_word(e->id, sym.return_)) throw ReturnSignal{arg1, arg1.kind == Kind::unset};
    if (same_word(e->id, sym.throw_)) throw ThrowSignal{arg1, arg2};
  }
  throw ScriptError{error};
}

// Saves the sizes of the value stack and the call stack, and the depth. On any failure it restores
// them, clears `ok` and stores the error in the outcome. `bad_alloc` is caught before
// `std::exception`, which it derives from, so running out of memory gets its own id. Control
// signals become errors only with `capture_exits`; otherwise they propagate, and nothing is
// restored here.
Outcome Runtime::protect(const std::function<Value()>& f, bool capture_exits) {
  Outcome r;
  std::size_t stack_size = stack.size();
  std::size_t calls = call_stack.size();
  int saved_depth = depth;
  auto restore = [&] {
    stack.resize(stack_size);
    call_stack.resize(calls);
    depth = saved_depth;
    r.ok = false;
  };
  try {
    r.value = f();
  } catch (const ScriptError& e) {
    restore();
    r.error = e.error;
  } catch (const maskfmt::Error& e) {
    restore();
    r.error = from_core_error(e);
  } catch (const std::bad_alloc&) {
    restore();
    r.error = make_error("no-memory");
  } catch (const std::exception& e) {
    // A fault of the runtime itself (a library exception that no native turned into a script
    // error) still ends as an error text, never as an abort.
    restore();
    r.error = make_error("internal-fault", {make_string(e.what())});
  } catch (const BreakSignal& b) {
    if (!capture_exits) throw;
    restore();
    r.error = make_error("break", {b.value});
  } catch (const ContinueSignal&) {
    if (!capture_exits) throw;
    restore();
    r.error = make_error("continue");
  } catch (const ReturnSignal& s) {
    if (!capture_exits) throw;
    restore();
    r.error = make_error("return", {s.value});
  } catch (const ThrowSignal& t) {
    if (!capture_exits) throw;
    restore();
    r.error = make_error("throw", {t.value, t.name});
  }
  return r;
}

}  // namespace maskfmt::script
