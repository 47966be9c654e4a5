// The script runtime: symbols, heap objects, the reader, the evaluator, source/display forms,
// errors and natives, all reached through one Runtime object.
//
// API overview
//   Runtime rt;                                   // global context with every native defined
//   Value code = rt.read("x: 1 + 2\nprint x");    // list!, line-start flags set, words unbound
//   rt.bind_global(code);                         // bind every word (deep) to the global context
//   Value v = rt.do_list(code);                   // value of the last expression (unset if empty)
//   std::size_t pos = 0;
//   Value one = rt.do_next(code, pos);            // one expression; pos moves just after it
//   std::size_t end = rt.static_end(code, 0);     // extent of the next expression, nothing run
//   std::string s = rt.mold(v, {.flat = true, .only = true, .limit = 30});
//   std::string t = rt.form(v);
//   rt.define_native("twice", "[\"Doubles\" n [integer!]]", fn);   // same spec text as func
//   Outcome r = rt.protect([&] { return rt.do_list(code); });      // captures errors / exits
//   if (!r.ok) std::string text = rt.error_text(r.error);          // "*** Math Error: ..."
//   if (!r.ok) rt.rethrow(r.error);               // pass on what was not meant to be captured
//   rt.raise("zero-divide");                                     // throw a catalog error
//
// Values are plain 24-byte structs (value.h); series values share buffers (Series) and see them
// from their index. Every heap object belongs to the runtime; the garbage collector frees what
// nothing reachable refers to (see gc.cpp for the roots, and HeldValues below).
// Errors travel as ScriptError exceptions, exits as BreakSignal / ContinueSignal / ReturnSignal /
// ThrowSignal (errors.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "eval/errors.h"
#include "eval/value.h"

namespace maskfmt::script {

struct MoldOptions {
  bool flat = false;      // everything on one line (line-start flags ignored)
  bool only = false;      // a list without its outer brackets
  std::size_t limit = 0;  // cut to this many characters (0: no cut)
  bool elide = false;     // nesting past the depth limit (or a cycle of objects) written as
                          // "..." instead of raising too-deep
};

// The source form of a string given as UTF-8: in double quotes, or in braces when it holds a
// double quote, more than two line breaks or more than 49 characters; carets, control characters
// and unbalanced braces escaped. mold_string("boom") → "\"boom\""; mold_string("a \"b\"") →
// "{a \"b\"}". Messages of errors quote their string arguments this way.
std::string mold_string(std::string_view utf8);

// The result of a protected evaluation: the value, or the error value standing for the error or
// non-local exit that ended it.
struct Outcome {
  bool ok = true;
  Value value;
  Value error;
};

// Values that C++ code keeps outside the machine stack (in a std::vector, a member of a C++ object)
// while it calls anything that may evaluate script code. The garbage collector runs only while
// script code is evaluated; it scans the machine stack, so Values in local variables and
// arguments need nothing, but values in heap storage must sit in a HeldValues for as long as
// they are used:
//   HeldValues out(rt);
//   for (...) out.items.push_back(rt.do_next(code, pos));   // each result stays alive
class HeldValues {
 public:
  explicit HeldValues(Runtime& rt);
  ~HeldValues();
  HeldValues(const HeldValues&) = delete;
  HeldValues& operator=(const HeldValues&) = delete;
  std::vector<Value> items;

 private:
  Runtime& rt_;
};

// One native of a registration table: name, spec text (as written for func), function.
struct NativeDef {
  const char* name;
  const char* spec;
  NativeFn fn;
};

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // ---- limits (checked, failing with a script error "stack-overflow" / "too-deep")
  int max_depth = 1000;       // nested evaluations (calls, groups, arguments)
  int max_read_depth = 512;   // nested lists in source text
  int max_value_depth = 512;  // nested lists when copying, comparing or molding
  // Evaluation steps (terms evaluated, calls, items made in bulk by natives) allowed before the
  // error "too-many-steps"; 0: no limit. A host that runs untrusted code sets it; `steps`
  // counts from the runtime's creation (reset it to start a new budget).
  std::uint64_t max_steps = 0;
  std::uint64_t steps = 0;
  void count_steps(std::uint64_t n = 1) {
    steps += n;
    if (max_steps != 0 && steps > max_steps)
      raise("too-many-steps", {integer_value(static_cast<std::int64_t>(max_steps))});
  }

  // ---- symbols: interned names; canonical ids ignore letter case
  std::uint32_t intern(std::string_view name);
  const std::string& name_of(std::uint32_t sym) const;
  std::uint32_t canon(std::uint32_t sym) const { return canon_[sym]; }
  bool same_word(std::uint32_t a, std::uint32_t b) const { return canon_[a] == canon_[b]; }

  // ---- making values (the runtime owns every object)
  Series* new_series();
  Value make_series(Kind kind, Series* s, std::int32_t index = 0);
  Value make_list(Kind kind = Kind::list, std::vector<Value> items = {});
  Value make_string(std::string_view utf8, Kind kind = Kind::string);
  Value make_word(std::string_view name, Kind kind = Kind::word);
  Value make_word(std::uint32_t sym, Kind kind = Kind::word);
  Value make_error(std::string_view id, std::vector<Value> args = {});
  Value make_user_error(std::string_view message);
  Value from_core_error(const maskfmt::Error& e);
  Context* new_context();
  Value object_value(Context* c);
  MapObj* new_map();
  Function* new_function();
  // Takes a new object over: the collector frees it once nothing reachable refers to it.
  template <class T>
  T* adopt(std::unique_ptr<T> p) {
    T* raw = p.release();
    raw->size = static_cast<std::uint32_t>(sizeof(T));
    objects_.push_back(raw);
    if (objects_.size() >= gc_next_look_) gc_look_ = true;
    return raw;
  }

  // ---- contexts and binding
  Context* global() { return global_; }
  // The slot of `sym` in `c`, added (holding no value) when absent.
  int add_field(Context* c, std::uint32_t sym);
  // Binds the words of `list` (deep: nested lists, groups and paths too) found in `c`;
  // with add_new, words missing from `c` are added first (only set-words when set_words_only).
  void bind(const Value& list, Context* c, bool add_new = false, bool set_words_only = false);
  // Binds every word of `list` (deep) to the global context, adding missing names.
  void bind_global(const Value& list);
  // A fresh context holding `names` (no value each), with `list` bound to it (deep).
  Context* bind_fresh(const Value& list, const std::vector<std::uint32_t>& names);
  Value get(const Value& word);  // value of a word (raises no-value / not-defined)
  void set(const Value& word, const Value& v);
  Value get_global(std::string_view name);
  void set_global(std::string_view name, const Value& v);

  // ---- reader
  // Reads script text into a list! (words unbound). Syntax errors are raised as ScriptError with
  // category syntax. `read_value` gives the single value, or the list when there are 0 or 2+.
  Value read(std::string_view text);
  Value read_value(std::string_view text);
  // The next value of `text` from byte offset `pos` (blanks and comments skipped), with `pos`
  // moved just after it; unset at the end. read_next("(1 + 2) x", pos = 0) → (1 + 2), pos 7.
  Value read_next(std::string_view text, std::size_t& pos);

  // ---- evaluator
  Value do_list(const Value& list);  // value of the last expression
  // One expression from `pos`, an index into the list's buffer (not relative to the list's own
  // position); `pos` moves just after the expression. An empty remainder yields no value.
  Value do_next(const Value& list, std::size_t& pos);
  std::vector<Value> reduce(const Value& list);  // every value in turn
  Value do_text(std::string_view text);          // read + bind_global + do_list
  // The index just past the next expression from `pos` without evaluating anything.
  std::size_t static_end(const Value& list, std::size_t pos);
  // Arity of a function: mandatory arguments, and the arguments of one option (-1: no such).
  int arity(const Value& fn) const;
  int option_arity(const Value& fn, std::uint32_t option) const;
  // Calls a function value with evaluated arguments (options off).
  Value call(const Value& fn, const std::vector<Value>& args);
  // The function value a word or call path starts with, or unset.
  Value function_of(const Value& term);
  bool is_infix_word(const Value& term);

  // ---- source and display forms
  std::string mold(const Value& v, MoldOptions opt = {});
  std::string form(const Value& v);

  // ---- errors and exits
  [[noreturn]] void raise(std::string_view id, std::vector<Value> args = {});
  [[noreturn]] void raise_value(const Value& error);
  [[noreturn]] void raise_user(std::string_view message);
  // "*** Script Error: message\n*** Where: fn" (+ "\n*** Stack: ..." when recorded). Never
  // raises: arguments nested too deep for their source form are written with "..." inside.
  std::string error_text(const Value& error);
  // The message line alone, as error_text shows it: raise "boom" → "\"boom\"".
  std::string error_message(const Value& error);
  // The message as text, the `message` field of an error: a user error's own text (raise "boom"
  // → "boom"), any other error's message line.
  std::string message_of(const Value& error);
  // Runs `f`, turning an error (and, with capture_exits, a non-local exit) into an Outcome.
  // An exit becomes an error of category throw whose id is break, continue, return (also for
  // exit) or throw, with the break/return/thrown value in arg1 and a throw's name in arg2.
  Outcome protect(const std::function<Value()>& f, bool capture_exits = true);
  // Raises again what an Outcome captured: a throw-category error of protect as the original
  // non-local exit, any other error value as that error.
  [[noreturn]] void rethrow(const Value& error);

  // ---- natives
  Value define_native(std::string_view name, std::string_view spec, NativeFn fn,
                      Kind kind = Kind::native);
  void define_natives(const NativeDef* table, std::size_t count);
  Value make_function(Kind kind, const Value& spec, const Value& body);
  Value make_op(const Value& fn);

  // ---- garbage collection (gc.cpp)
  // Collects now; returns the bytes that live objects hold afterwards.
  std::size_t collect_garbage();
  // Called by the evaluator before each expression: collects when enough has been allocated
  // since the last collection. Natives reach it only by evaluating script code.
  void safe_point() {
    if (gc_look_) consider_collection();
  }
  // Containers of values registered by HeldValues (roots of the collector).
  std::vector<const std::vector<Value>*> held_roots;
  struct GcStats {
    std::size_t collections = 0;
    std::size_t live_objects = 0;   // after the last collection
    std::size_t live_bytes = 0;     // after the last collection
    std::size_t freed_objects = 0;  // in all collections
  };
  GcStats gc_stats() const;
  std::size_t object_count() const { return objects_.size(); }
  // Debug setting: when not 0, collect at the first safe point after every gc_stress new
  // objects; 1 collects at every safe point that follows an allocation (slow; finds roots that
  // C++ code forgot to register).
  std::size_t gc_stress = 0;
  // Collection starts once this many bytes were allocated since the last one, or as much as
  // lived after it, whichever is more.
  std::size_t gc_min_bytes = std::size_t{8} << 20;

  // ---- output of print/probe (stdout by default; tests may capture)
  std::function<void(std::string_view)> out;

  // ---- comparison and copying services shared by natives
  bool equal(const Value& a, const Value& b, bool strict);
  bool same(const Value& a, const Value& b);
  int compare(const Value& a, const Value& b);  // <0, 0, >0; raises for incomparable kinds
  Value copy(const Value& v, bool deep, std::int64_t part = -1);

  // ---- evaluator internals used by natives
  Value eval_one(Series* s, std::size_t& i, std::size_t end);
  Value do_series(Series* s, std::size_t from);
  Value path_get(const Value& path, bool call_functions);
  // Assigns the field, key or item that a path of any kind addresses, as `a/b: value` does.
  void path_set(const Value& path, const Value& value);
  std::uint32_t current_function() const;
  std::vector<std::uint32_t> call_stack;  // names of active calls (innermost last)
  int depth = 0;

  // Well-known symbols.
  struct Syms {
    std::uint32_t none, true_, false_, local, extern_, return_, self, type, id, arg1, arg2, arg3,
        where, script, math, user, syntax, throw_, internal, break_, continue_, message;
  } sym{};

 private:
  friend class Reader;
  friend class Evaluator;
  void consider_collection();
  std::vector<Obj*> objects_;       // every live heap object, oldest first
  std::size_t gc_next_look_ = 256;  // objects_.size() at which the next safe point looks
  bool gc_look_ = false;
  std::size_t gc_measured_ = 0;        // objects_ below this index are counted in gc_new_bytes_
  std::size_t gc_new_bytes_ = 0;       // estimated bytes allocated since the last collection
  std::size_t gc_new_objects_at_ = 0;  // objects_.size() after the last collection
  GcStats gc_stats_;
  std::vector<std::string> names_;
  std::vector<std::uint32_t> canon_;
  std::unordered_map<std::string, std::uint32_t> exact_;
  std::unordered_map<std::string, std::uint32_t> lower_;
  Context* global_ = nullptr;

 public:
  // Value stack for call frames: reserved once, so frame pointers stay valid.
  std::vector<Value> stack;
};

// Registers the natives of each theme (natives_<theme>.cpp; called by the constructor).
void register_compare_natives(Runtime& rt);
void register_math_natives(Runtime& rt);
void register_control_natives(Runtime& rt);
void register_functions_natives(Runtime& rt);
void register_errors_natives(Runtime& rt);
void register_io_natives(Runtime& rt);
void register_series_natives(Runtime& rt);
void register_context_natives(Runtime& rt);
void register_convert_natives(Runtime& rt);
void register_memory_natives(Runtime& rt);
void register_help_natives(Runtime& rt);

}  // namespace maskfmt::script
