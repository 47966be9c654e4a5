// `composite` is a native: it reads the embedded expressions with the runtime's own reader and
// evaluates them with `with` and Runtime::protect, so a call costs one read and one evaluation
// per expression and nothing else.
#include "util/composite.h"

#include <string>

#include "eval/natives.h"
#include "util/capture.h"
#include "util/with.h"

namespace maskfmt::util {

using script::Kind;
using script::Outcome;
using script::Runtime;
using script::Value;

namespace {

// Splits `text` into pieces: text runs as strings, embedded expressions as groups read by the
// reader (which raises its syntax error for an unbalanced "("). The first piece is an empty
// string. "(" followed by "\" is the text "(".
Value split_pieces(Runtime& rt, const std::string& text) {
  // The pieces are kept in a list value, which the garbage collector sees through this local.
  Value pieces = rt.make_list(Kind::list, {rt.make_string("")});
  std::string run;
  auto flush = [&] {
    if (run.empty()) return;
    pieces.series()->cells.push_back(rt.make_string(run));
    run.clear();
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('(', pos);
    if (open == std::string::npos) {
      run.append(text, pos, std::string::npos);
      break;
    }
    run.append(text, pos, open - pos);
    if (open + 1 < text.size() && text[open + 1] == '\\') {
      run += '(';
      pos = open + 2;
      continue;
    }
    flush();
    pos = open;
    const Value group = rt.read_next(text, pos);
    pieces.series()->cells.push_back(group);
  }
  flush();
  return pieces;
}

// Appends the display form of an expression's value: nothing for no value, a tag with its
// angle brackets, anything else as `form` shows it (an empty list shows as nothing).
void append_display(Runtime& rt, std::string& out, const Value& v) {
  if (v.kind == Kind::unset) return;
  if (v.kind == Kind::tag) {
    out += '<';
    out += rt.form(v);
    out += '>';
    return;
  }
  out += rt.form(v);
}

Value n_composite(Runtime& rt, Value* a) {
  return composite(rt, a[0], a[1], a[2].truthy() ? a[3] : script::unset_value());
}

constexpr script::NativeDef composite_natives[] = {
    {"composite",
     R"spec(["Return STR with parenthesized expressions evaluated and formed"
         ctx [list! object! function! any-word!]
           "Bind expressions to CTX - in any format accepted by WITH function"
         str [any-string!] "String to interpolate"
         /trap "Trap evaluation errors and insert text instead"
         on-err [any-string! any-function!] "A string, or a function of the error"])spec",
     n_composite},
};

}  // namespace

Value composite(Runtime& rt, const Value& ctx, const Value& str, const Value& on_err) {
  const bool trapping = on_err.kind != Kind::unset;
  if (script::is_function(on_err.kind) && rt.arity(on_err) != 1)
    rt.raise_user("composite/trap takes a string or a function of one argument, not " +
                  rt.mold(on_err, {true, false, 60}));
  const Value pieces = split_pieces(rt, script::string_text(str));
  with(rt, ctx, pieces, "composite");

  std::string out;
  for (std::size_t k = 0; k < pieces.series()->cells.size(); ++k) {
    const Value piece = pieces.series()->cells[k];
    if (piece.kind != Kind::group) {
      out += rt.form(piece);
      continue;
    }
    if (!trapping) {
      append_display(rt, out, rt.do_list(piece));
      continue;
    }
    Outcome r = rt.protect([&rt, &piece] { return rt.do_list(piece); }, false);
    if (r.ok) {
      append_display(rt, out, r.value);
    } else if (script::is_string(on_err.kind)) {
      append_display(rt, out, on_err);
    } else {
      const Value error = r.error;
      CaughtValue scope(rt, error);
      append_display(rt, out, rt.call(on_err, {error}));
    }
  }
  return rt.make_string(out, str.kind);
}

void install_composite(Runtime& rt) {
  rt.define_natives(composite_natives, std::size(composite_natives));
}

}  // namespace maskfmt::util
