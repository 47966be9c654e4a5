// The native `help`: shows what a function's spec says about it (its help text, its arguments
// with their kinds and help texts, its options) or what a name holds.
//
//   help trap   prints
//     trap code /all /catch handler
//       Try to DO a block and return its value or an error
//     Arguments:
//       code [list!]
//     Options:
//       /all - Catch also BREAK, CONTINUE, RETURN, EXIT and THROW exceptions
//       /catch - If provided, called upon exceptiontion and handler's value is returned
//         handler [list! any-function!] - A function of the error, or a list that uses THROWN
#include <string>
#include <vector>

#include "eval/natives.h"

namespace maskfmt::script {

namespace {

// One line of the description: an argument or an option, with its kinds and help text.
struct SpecLine {
  std::string head;   // "code", "'word", "/all"
  std::string kinds;  // "[list!]" or empty
  std::string help;
  bool option = false;
  bool option_arg = false;
};

// The lines of a spec list, in the order written, and the names for the usage line.
std::vector<SpecLine> spec_lines(Runtime& rt, const Value& spec, std::string& usage) {
  std::vector<SpecLine> lines;
  const std::vector<Value>& cells = spec.series()->cells;
  bool in_option = false;
  for (auto k = static_cast<std::size_t>(spec.index); k < cells.size(); ++k) {
    const Value& t = cells[k];
    switch (t.kind) {
      case Kind::string:
        if (!lines.empty() && lines.back().help.empty()) lines.back().help = rt.form(t);
        break;
      case Kind::word:
      case Kind::lit_word:
      case Kind::get_word: {
        std::string head = rt.mold(t, {true});
        usage += " " + head;
        lines.push_back({head, "", "", false, in_option});
        break;
      }
      case Kind::list:
        if (!lines.empty() && lines.back().kinds.empty()) lines.back().kinds = rt.mold(t, {true});
        break;
      case Kind::refinement:
        if (rt.same_word(t.symbol(), rt.sym.local)) return lines;
        in_option = true;
        usage += " /" + rt.name_of(t.symbol());
        lines.push_back({"/" + rt.name_of(t.symbol()), "", "", true, false});
        break;
      case Kind::set_word:
        // return: [kinds] "help" describes the result; it is not an argument.
        if (k + 1 < cells.size() && cells[k + 1].kind == Kind::list) ++k;
        if (k + 1 < cells.size() && cells[k + 1].kind == Kind::string) ++k;
        break;
      default:
        break;
    }
  }
  return lines;
}

std::string describe_function(Runtime& rt, const std::string& name, const Value& fn) {
  const Function* f = fn.function();
  std::string usage;
  std::vector<SpecLine> lines;
  if (f->spec) lines = spec_lines(rt, rt.make_series(Kind::list, f->spec), usage);
  std::string out;
  if (fn.kind == Kind::op && f->args.size() == 2) {
    out = rt.name_of(f->args[0].sym) + " " + name + " " + rt.name_of(f->args[1].sym) + "\n";
  } else {
    out = name + usage + "\n";
  }
  if (!f->help.empty()) out += "  " + f->help + "\n";
  bool args_shown = false, options_shown = false;
  for (const SpecLine& l : lines) {
    bool option_part = l.option || l.option_arg;
    if (!option_part && !args_shown) {
      out += "Arguments:\n";
      args_shown = true;
    }
    if (option_part && !options_shown) {
      out += "Options:\n";
      options_shown = true;
    }
    out += l.option_arg ? "    " : "  ";
    out += l.head;
    if (!l.kinds.empty()) out += " " + l.kinds;
    if (!l.help.empty()) out += " - " + l.help;
    out += "\n";
  }
  return out;
}

// help 'name
Value n_help(Runtime& rt, Value* a) {
  const Value name = a[0];
  const std::string shown = rt.mold(name, {true});
  Value v;
  if (is_path(name.kind)) {
    Value path = name;
    path.kind = Kind::path;
    Outcome r = rt.protect([&rt, &path] { return rt.path_get(path, true); }, false);
    if (r.ok) v = r.value;
  } else if (name.binding()) {
    v = name.binding()->values[static_cast<std::size_t>(name.index)];
  } else {
    v = rt.get_global(rt.name_of(name.symbol()));
  }
  if (v.kind == Kind::unset) {
    rt.out(shown + " has no value\n");
  } else if (is_function(v.kind)) {
    rt.out(describe_function(rt, shown, v));
  } else {
    rt.out(shown + " is a value of kind " + std::string(kind_name_of(v.kind)) + ": " +
           rt.mold(v, {true, false, 60}) + "\n");
  }
  return unset_value();
}

const NativeDef help_natives[] = {
    {"help",
     "[\"Shows the help text, arguments and options of a function, or what a name holds\" "
     "'name [any-word! any-path!]]",
     n_help},
};

}  // namespace

void register_help_natives(Runtime& rt) {
  rt.define_natives(help_natives, std::size(help_natives));
}

}  // namespace maskfmt::script
