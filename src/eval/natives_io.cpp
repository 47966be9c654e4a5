// Natives of output and stopping: print, prin, probe, halt.
#include "eval/natives.h"

namespace maskfmt::script {

namespace {

Value n_print(Runtime& rt, Args a) {
  Value v = a[0];
  // A block is reduced first, so its expressions are evaluated and their values formed, not the
  // block's source.
  if (is_block(v.kind)) v = rt.make_list(Kind::list, rt.reduce(v));
  rt.out(rt.form(v) + "\n");
  return unset_value();
}

Value n_prin(Runtime& rt, Args a) {
  Value v = a[0];
  if (is_block(v.kind)) v = rt.make_list(Kind::list, rt.reduce(v));
  rt.out(rt.form(v));
  return unset_value();
}

// Writes the source form but returns the value unchanged, so probe can wrap any expression.
Value n_probe(Runtime& rt, Args a) {
  rt.out(rt.mold(a[0]) + "\n");
  return a[0];
}

Value n_halt(Runtime& rt, Args) {
  // halt stops by raising a user error with the text halted.
  rt.raise_user("halted");
}

const NativeDef io_natives[] = {
    {"print", "[\"Writes the display form and a line break\" value [any-type!]]", n_print},
    {"prin", "[\"Writes the display form\" value [any-type!]]", n_prin},
    {"probe", "[\"Writes the source form and returns the value\" value [any-type!]]", n_probe},
    {"halt", "[\"Stops with an error\"]", n_halt},
};

}  // namespace

void register_io_natives(Runtime& rt) {
  rt.define_natives(io_natives, std::size(io_natives));
}

}  // namespace maskfmt::script
