// Natives and helpers for errors as values: raising catalog and user errors, and making an
// error value from a spec (make error!).
#include "eval/natives.h"

namespace maskfmt::script {

namespace {

// The id names a catalog entry that make_error builds from; the err-type word then replaces the
// error's type before the error is raised.
Value n_cause_error(Runtime& rt, Args a) {
  std::vector<Value> args;
  // A block argument spreads its items, from its current position, as separate error arguments;
  // any other value is the one argument.
  if (is_block(a[2].kind)) {
    for (std::size_t k = static_cast<std::size_t>(a[2].index); k < a[2].series()->cells.size(); ++k)
      args.push_back(a[2].series()->cells[k]);
  } else {
    args.push_back(a[2]);
  }
  Value e = rt.make_error(rt.name_of(a[1].symbol()), std::move(args));
  e.error()->type = a[0].symbol();
  rt.raise_value(e);
}

Value n_raise(Runtime& rt, Args a) {
  // An error value is raised as it stands; a string's text becomes a user error.
  if (a[0].kind == Kind::error) rt.raise_value(a[0]);
  rt.raise_user(string_text(a[0]));
}

const NativeDef errors_natives[] = {
    {"cause-error", "[\"Raises an error of the catalog\" err-type [word!] err-id [word!] args]",
     n_cause_error},
    {"raise", "[\"Raises an error value, or a user error with the text\" error [error! string!]]",
     n_raise},
};

}  // namespace

Value error_from_spec(Runtime& rt, const Value& spec) {
  if (is_string(spec.kind)) {
    Value e = rt.make_user_error(string_text(spec));
    e.error()->where = 0;  // set when the error is raised
    return e;
  }
  if (spec.kind == Kind::error) return spec;
  // Any kind other than string, error or block is refused, with error! and the spec as the error's
  // arguments.
  if (!is_block(spec.kind)) rt.raise("bad-make-arg", {datatype_value(Kind::error), spec});
  // The block is evaluated as an object's body, and its type, id, arg1 to arg3 and where fields
  // are read from it; a field the block doesn't set reads as none.
  Value obj = make_object(rt, nullptr, spec);
  Context* c = obj.context();
  auto field = [&](std::uint32_t s) {
    int slot = c->find(rt.canon(s));
    return slot < 0 ? none_value() : c->values[static_cast<std::size_t>(slot)];
  };
  Value type = field(rt.sym.type), id = field(rt.sym.id);
  std::vector<Value> args;
  for (std::uint32_t s : {rt.sym.arg1, rt.sym.arg2, rt.sym.arg3}) {
    Value v = field(s);
    if (v.kind == Kind::unset) v = none_value();
    args.push_back(v);
  }
  while (!args.empty() && args.back().kind == Kind::none) args.pop_back();
  std::string id_name = is_word(id.kind) ? rt.name_of(id.symbol()) : "message";
  Value e = rt.make_error(id_name, args);
  if (is_word(type.kind)) e.error()->type = type.symbol();
  Value where = field(rt.sym.where);
  e.error()->where = is_word(where.kind) ? where.symbol() : 0;
  // An error with a type word and arguments but no id word gets the message id.
  if (is_word(type.kind) && !is_word(id.kind) && !args.empty()) e.error()->id = rt.sym.message;
  return e;
}

void register_errors_natives(Runtime& rt) {
  rt.define_natives(errors_natives, std::size(errors_natives));
}

}  // namespace maskfmt::script
