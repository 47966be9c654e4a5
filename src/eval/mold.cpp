// Source form (mold) and display form (form) of values.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "eval/runtime.h"
#include "eval/text.h"

namespace maskfmt::script {

namespace {

// Writes v in uppercase hex, zero-padded to at least width digits: v = 0x7, width 2 gives "07",
// and byte 0xAB gives "AB". The 16-byte buffer holds every unsigned 32-bit value in hex plus its
// terminator.
void append_hex(std::string& out, unsigned v, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", width, v);
  out += buf;
}

// A character inside a quoted string or character literal.
void append_escaped(std::string& out, char32_t c, bool braces) {
  // NUL is caught here before the generic control-character test below, so it becomes ^@ rather
  // than ^(00). A line break stays literal only in the braced form, where the reader keeps it.
  switch (c) {
    case U'^':
      out += "^^";
      return;
    case U'\n':
      out += braces ? "\n" : "^/";
      return;
    case U'\t':
      out += "^-";
      return;
    case 0:
      out += "^@";
      return;
    default:
      break;
  }
  // Other control characters and DEL take the ^(XX) form, e.g. escape 0x1B becomes "^(1B)".
  // Anything else is written as its UTF-8 bytes.
  if (c < 0x20 || c == 0x7F) {
    out += "^(";
    append_hex(out, static_cast<unsigned>(c), 2);
    out += ")";
    return;
  }
  utf8_append(out, c);
}

// "h:mm:ss" with the fraction of the second in as few digits as read back to the same seconds
// (the reader computes (h * 60 + mm) * 60 + ss.fraction): 1:02:03.5, -0:00:00.25.
std::string time_text(double secs) {
  std::string out;
  // signbit is also true for -0.0, so a negative zero time keeps its minus sign and is written
  // "-0:00:00".
  if (std::signbit(secs)) out += '-';
  secs = std::fabs(secs);
  // Seconds that fail is_time_seconds are written as a zero time, keeping any sign already
  // written.
  if (!is_time_seconds(secs)) return out + "0:00:00";  // no such time is ever made
  const double whole = std::floor(secs);
  const double frac = secs - whole;  // exact below 2^52
  const auto w = static_cast<long long>(whole);
  // Worked example: secs = 3723.5 gives w = 3723, h = 1, m = 2, s = 3 and frac = 0.5, so the text
  // so far is "1:02:03".
  const long long h = w / 3600, m = (w / 60) % 60, s = w % 60;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", h, m, s);
  out += buf;
  if (frac == 0.0) return out;
  // Tries 1 to 17 fraction digits and keeps the first text that, spliced after the seconds and
  // recombined as the reader does, equals secs. For 3723.5, one digit gives "0.5", back =
  // (1*60+2)*60 + 3.5 = 3723.5, so ".5" is appended (buf + 1 drops the leading '0'). At 17 digits
  // the text is taken even if inexact.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*f", digits, frac);
    // When a width rounds the fraction up to "1.0…", the loop stops and the 17-digit text below is
    // used: frac 0.96 gives "1.0" at one digit and then falls through.
    if (buf[0] != '0') break;  // rounded up to a whole second
    const double back = (static_cast<double>(h) * 60 + static_cast<double>(m)) * 60 +
                        std::strtod((std::to_string(s) + (buf + 1)).c_str(), nullptr);
    if (back == secs || digits == 17) {
      out += buf + 1;
      return out;
    }
  }
  // If even 17 digits round up to a whole second, the leading '1' fails the test and no fraction
  // is written.
  std::snprintf(buf, sizeof buf, "%.17f", frac);
  if (buf[0] == '0') out += buf + 1;
  return out;
}

// "1-Feb-2024", or "1-Feb" for a date of no year.
std::string date_text(const Value& v) {
  // Months 1 to 12 map to indexes 0 to 11 via (month + 11) % 12: month 2 gives index 1, "Feb".
  static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string out = std::to_string(date_day(v));
  out += '-';
  out += months[(date_month(v) + 11) % 12];
  if (date_has_year(v)) {
    out += '-';
    out += std::to_string(date_year(v));
  }
  return out;
}

}  // namespace

// The string rule: double quotes, or braces when the text holds a double quote, more than two
// line breaks or more than 49 characters.
// With `flat`, line breaks are written as ^/ even inside braces, so the form stays on one line;
// with `quoted`, double quotes are used whatever the text (the form that file names read).
void mold_string_chars(std::string& out, const std::u32string& s, std::size_t from, bool flat,
                       bool quoted = false) {
  // A start position past the end gives len 0 and empty loops, so the result is "".
  std::size_t len = from < s.size() ? s.size() - from : 0;
  std::size_t quotes = 0, breaks = 0;
  // Braces count as unbalanced if a '}' ever closes more than were opened, even when the count
  // ends at zero. "a}b{" drops to -1 at the '}'. All braces in a braced form are then
  // caret-escaped.
  long balance = 0;
  bool unbalanced = false;
  for (std::size_t i = from; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c == U'"') ++quotes;
    if (c == U'\n') ++breaks;
    if (c == U'{') ++balance;
    if (c == U'}' && --balance < 0) unbalanced = true;
  }
  if (balance != 0) unbalanced = true;
  // With braces a double quote needs no escape. A 50-character text, or one with three line
  // breaks, is braced even without quotes.
  bool braces = !quoted && (quotes > 0 || breaks > 2 || len > 49);
  out += braces ? '{' : '"';
  for (std::size_t i = from; i < s.size(); ++i) {
    char32_t c = s[i];
    if (!braces && c == U'"') {
      out += "^\"";
    } else if (braces && unbalanced && (c == U'{' || c == U'}')) {
      out += '^';
      out += static_cast<char>(c);
    } else {
      append_escaped(out, c, braces && !flat);
    }
  }
  out += braces ? '}' : '"';
}

// Molds a whole UTF-8 text as a string literal, not flat, so a braced result keeps its line
// breaks.
std::string mold_string(std::string_view utf8) {
  std::string out;
  mold_string_chars(out, utf8_decode(utf8), 0, false);
  return out;
}

// The longest text that mold and form write, in bytes: the length of the longest string.
constexpr std::size_t max_text_bytes = std::size_t{1} << 24;

// Writes the source form of a value into out by recursion over its parts. active_ holds the lists
// being written, to cut cycles; objects_ does the same for objects. nest_ counts every level of
// nesting, while the depth argument only sets indentation.
class Molder {
 public:
  // `nest` is the nesting depth the value is written at (inside an error text, the depth of the
  // value that holds the error).
  Molder(Runtime& rt, MoldOptions opt, int nest = 0) : rt_(rt), opt_(opt), nest_(nest) {}

  std::string out;

  // Once out passes limit * 4 + 8 bytes, loops over items stop adding more. Four bytes is the
  // longest UTF-8 character, so limit 10 stops past 48 bytes. Runtime::mold then cuts the text
  // with utf8_prefix.
  bool full() const { return opt_.limit && out.size() > opt_.limit * 4 + 8; }

  // Each indent level is four spaces on a new line.
  void indent(int depth) {
    out += '\n';
    for (int i = 0; i < depth; ++i) out += "    ";
  }

  // Returns true when a line break was written before an item.
  bool cells(const std::vector<Value>& items, std::size_t from, int depth, bool lines) {
    // Items are separated by one space. An item flagged new_line instead starts a new indented
    // line, when lines are asked for and the output isn't flat. The first item gets neither
    // separator.
    bool first = true;
    bool broke = false;
    for (std::size_t i = from; i < items.size() && !full(); ++i) {
      const Value& v = items[i];
      if (lines && !opt_.flat && v.new_line()) {
        indent(depth);
        broke = true;
      } else if (!first) {
        out += ' ';
      }
      first = false;
      mold(v, depth);
    }
    return broke;
  }

  // A list already being written higher up is written as open + "..." + close, so a list holding
  // itself ends. The same form is used past max_value_depth open lists, where raising is skipped
  // only with elide.
  void block(const Value& v, const char* open, const char* close, int depth, bool top_only) {
    Series* s = v.series();
    for (Series* active : active_) {
      if (active == s) {
        out += open;
        out += "...";
        out += close;
        return;
      }
    }
    if (static_cast<int>(active_.size()) >= rt_.max_value_depth) {
      if (!opt_.elide) rt_.raise("too-deep", {integer_value(rt_.max_value_depth)});
      out += open;
      out += "...";
      out += close;
      return;
    }
    active_.push_back(s);
    // v.index is the series position; cells before it are not written.
    std::size_t from = static_cast<std::size_t>(v.index);
    if (top_only) {
      cells(s->cells, from, depth, true);
    } else {
      out += open;
      // The closing delimiter moves to its own line only when some item started a new line.
      if (cells(s->cells, from, depth + 1, true)) indent(depth);
      out += close;
    }
    active_.pop_back();
  }

  // Paths join their cells with '/' from the position on, and the kind adds its mark: a set-path
  // of a and b becomes "a/b:", a get-path ":a/b".
  void path(const Value& v, int depth) {
    Series* s = v.series();
    if (v.kind == Kind::get_path) out += ':';
    if (v.kind == Kind::lit_path) out += '\'';
    for (std::size_t i = static_cast<std::size_t>(v.index); i < s->cells.size() && !full(); ++i) {
      if (i > static_cast<std::size_t>(v.index)) out += '/';
      mold(s->cells[i], depth);
    }
    if (v.kind == Kind::set_path) out += ':';
  }

  // Writes "name: value" pairs from index first, which lets callers skip a leading self field.
  // Values are molded one level deeper.
  void fields(const std::vector<std::uint32_t>& names, const std::vector<Value>& values, int depth,
              std::size_t first) {
    for (std::size_t i = first; i < names.size() && !full(); ++i) {
      if (i > first) out += ' ';
      out += rt_.name_of(names[i]);
      out += ": ";
      mold(values[i], depth + 1);
    }
  }

  void mold(const Value& v, int depth, bool top_only = false) {
    // Every nesting (lists, paths, maps, objects, error arguments) is bounded, cycles included;
    // with `elide` what lies deeper is written as "...".
    if (nest_ >= rt_.max_value_depth) {
      if (!opt_.elide) rt_.raise("too-deep", {integer_value(rt_.max_value_depth)});
      out += "...";
      return;
    }
    if (!opt_.elide) {
      // Shared lists are written once per reference, so the text of a small value can be
      // huge: it is bounded like the strings it may become.
      rt_.count_steps();
      if (out.size() > max_text_bytes)
        rt_.raise("too-long", {integer_value(static_cast<std::int64_t>(max_text_bytes))});
    } else if (out.size() > max_text_bytes) {
      // With elide, output past max_text_bytes just stops instead of raising, so error texts can
      // still be built.
      return;
    }
    // Nest raises nest_ for the rest of this call and lowers it again on each return below.
    struct Nest {
      int& n;
      explicit Nest(int& nest) : n(nest) { ++n; }
      Nest(const Nest&) = delete;
      Nest& operator=(const Nest&) = delete;
      ~Nest() { --n; }
    } nest(nest_);
    switch (v.kind) {
      case Kind::unset:
        out += "unset";
        return;
      case Kind::none:
        out += "none";
        return;
      case Kind::logic:
        out += v.logic() ? "true" : "false";
        return;
      case Kind::integer:
        out += std::to_string(v.integer());
        return;
      case Kind::float_:
        out += float_text(v.real());
        return;
      case Kind::percent:
        out += number_text(Number(percent(v.real())));
        return;
      case Kind::money:
        out += number_text(Number(money_of(v)));
        return;
      // append_escaped doesn't handle the double quote, so it is escaped here: #"^"".
      case Kind::char_: {
        out += "#\"";
        char32_t c = v.character();
        if (c == U'"') {
          out += "^\"";
        } else {
          append_escaped(out, c, false);
        }
        out += '"';
        return;
      }
      case Kind::pair:
        out += std::to_string(v.pair().x) + "x" + std::to_string(v.pair().y);
        return;
      case Kind::time:
        out += time_text(v.real());
        return;
      case Kind::tuple:
        // v.extra holds the number of components, written dot-joined, e.g. 1.2.3.
        for (int i = 0; i < v.extra; ++i) {
          if (i) out += '.';
          out += std::to_string(v.tuple()[i]);
        }
        return;
      case Kind::date:
        out += date_text(v);
        return;
      case Kind::string:
        mold_string_chars(out, v.series()->chars, static_cast<std::size_t>(v.index), opt_.flat);
        return;
      case Kind::file: {
        std::u32string rest = v.series()->chars.substr(
            std::min(v.series()->chars.size(), static_cast<std::size_t>(v.index)));
        // An empty file name isn't plain, so it is written %"".
        bool plain = !rest.empty();
        for (char32_t c : rest) {
          // Any of these characters forces the double-quoted form, which reads back as a single
          // file value.
          if (c <= U' ' || c == 0x7F || c == 0xFEFF || c == U'"' || c == U'[' || c == U']' ||
              c == U'(' || c == U')' || c == U'{' || c == U'}' || c == U';' || c == U'^')
            plain = false;
        }
        out += '%';
        if (plain) {
          out += utf8_encode(rest);
        } else {
          mold_string_chars(out, rest, 0, opt_.flat, true);
        }
        return;
      }
      case Kind::tag:
        out += '<';
        out += tail_text(v);
        out += '>';
        return;
      case Kind::url:
      case Kind::email:
        out += tail_text(v);
        return;
      // Two hex digits per byte from the position: bytes 0x01 0xAB give #{01AB}.
      case Kind::binary: {
        out += "#{";
        const std::string& b = v.series()->bytes;
        for (std::size_t i = static_cast<std::size_t>(v.index); i < b.size(); ++i)
          append_hex(out, static_cast<unsigned char>(b[i]), 2);
        out += '}';
        return;
      }
      case Kind::vector:
        out += "make vector! ";
        block(v, "[", "]", depth, false);
        return;
      // Writes width x height, then the pixel cells if any. Cells are written without line breaks.
      case Kind::image: {
        out += "make image! [" + std::to_string(v.series()->width) + "x" +
               std::to_string(v.series()->height);
        if (!v.series()->cells.empty()) {
          out += " [";
          cells(v.series()->cells, 0, depth + 1, false);
          out += "]";
        }
        out += "]";
        return;
      }
      case Kind::list:
        block(v, "[", "]", depth, top_only);
        return;
      case Kind::group:
        block(v, "(", ")", depth, top_only);
        return;
      case Kind::hash:
        // With top_only a hash writes only its items, like a list.
        if (top_only) {
          block(v, "[", "]", depth, true);
          return;
        }
        out += "make hash! ";
        block(v, "[", "]", depth, false);
        return;
      case Kind::path:
      case Kind::set_path:
      case Kind::get_path:
      case Kind::lit_path:
        path(v, depth);
        return;
      case Kind::word:
        out += rt_.name_of(v.symbol());
        return;
      case Kind::set_word:
        out += rt_.name_of(v.symbol()) + ":";
        return;
      case Kind::get_word:
        out += ":" + rt_.name_of(v.symbol());
        return;
      case Kind::lit_word:
        out += "'" + rt_.name_of(v.symbol());
        return;
      case Kind::refinement:
        out += "/" + rt_.name_of(v.symbol());
        return;
      case Kind::map: {
        out += "#(";
        const std::vector<Value>& items = v.map()->items;
        // Items alternate key and value; a trailing odd item is never written. Word keys use the
        // set-word form when it reads back as the same word.
        for (std::size_t i = 0; i + 1 < items.size() && !full(); i += 2) {
          if (i) out += ' ';
          if (items[i].kind == Kind::word && set_word_reads_back(items[i].symbol())) {
            out += rt_.name_of(items[i].symbol()) + ":";
          } else {
            mold(items[i], depth + 1);
          }
          out += ' ';
          mold(items[i + 1], depth + 1);
        }
        out += ')';
        return;
      }
      case Kind::object: {
        Context* c = v.context();
        // enter fails for an object already open higher up, or past the depth limit. The object is
        // then written "make object! [...]", raising first unless elide is set.
        if (!enter(c)) {
          out += "make object! [...]";
          return;
        }
        out += "make object! [";
        std::size_t first = 0;
        // A self field is skipped only when it is the first name.
        if (!c->names.empty() && rt_.same_word(c->names[0], rt_.sym.self)) first = 1;
        fields(c->names, c->values, depth, first);
        out += ']';
        leave();
        return;
      }
      case Kind::native:
      case Kind::action:
      case Kind::op: {
        out += "make " + std::string(kind_name_of(v.kind)) + " [";
        Function* f = v.function();
        if (f->spec) {
          Value spec = rt_.make_series(Kind::list, f->spec);
          // The spec is written by a separate flat Molder that starts at the current nest_, so the
          // depth count carries over. Its active_ and objects_ start empty.
          Molder inner(rt_, MoldOptions{.flat = true, .elide = opt_.elide}, nest_);
          inner.mold(spec, 0);
          out += inner.out;
        }
        out += ']';
        return;
      }
      case Kind::function: {
        Function* f = v.function();
        out += "func ";
        mold(rt_.make_series(Kind::list, f->spec), depth);
        out += ' ';
        mold(rt_.make_series(Kind::list, f->body), depth);
        return;
      }
      case Kind::error: {
        ErrorObj* e = v.error();
        out += "make error! [type: '" + rt_.name_of(e->type) + " id: '" + rt_.name_of(e->id);
        // Always three argument slots: an error with one argument writes "arg2: none arg3: none".
        for (std::size_t i = 0; i < 3; ++i) {
          out += " arg" + std::to_string(i + 1) + ": ";
          if (i < e->args.size()) {
            mold(e->args[i], depth + 1);
          } else {
            out += "none";
          }
        }
        out += " where: ";
        out += e->where ? "'" + rt_.name_of(e->where) : "none";
        out += ']';
        return;
      }
      case Kind::typeset: {
        out += "make typeset! [";
        bool first = true;
        for (int k = 0; k < kind_count; ++k) {
          // Bit k set names kind k; kinds are listed in ascending order.
          if (v.typeset() & (std::uint64_t{1} << k)) {
            if (!first) out += ' ';
            first = false;
            out += kind_name_of(static_cast<Kind>(k));
          }
        }
        out += ']';
        return;
      }
      case Kind::datatype:
        out += kind_name_of(v.datatype());
        return;
      case Kind::count_:
        return;
    }
  }

 private:
  Runtime& rt_;
  MoldOptions opt_;
  std::vector<const void*> objects_;
  std::vector<Series*> active_;
  int nest_;

  // Clamps the position to the text length, so a position past the end gives "".
  std::string tail_text(const Value& v) {
    const std::u32string& c = v.series()->chars;
    std::size_t from = std::min(c.size(), static_cast<std::size_t>(v.index));
    return utf8_encode(std::u32string_view(c).substr(from));
  }
  // True when the name written with ":" reads as the set-word of that name ("a:" does; "%:" is a
  // file name, "^/:" no value at all), the form in which maps write their word keys.
  bool set_word_reads_back(std::uint32_t sym) {
    const std::string text = rt_.name_of(sym) + ":";
    // The read runs inside protect, so a name that fails to read gives false instead of raising.
    Outcome r = rt_.protect([&] { return rt_.read_value(text); }, false);
    return r.ok && r.value.kind == Kind::set_word && r.value.symbol() == sym;
  }

  // False (with elide) for an object already being written or nested too deep.
  bool enter(const void* p) {
    // Returns false for a pointer already in objects_ or once objects_ holds max_value_depth
    // entries. Only on success is the pointer pushed, and leave must pop it.
    bool ok = static_cast<int>(objects_.size()) < rt_.max_value_depth;
    for (const void* o : objects_)
      if (o == p) ok = false;
    if (!ok) {
      if (!opt_.elide) rt_.raise("too-deep", {integer_value(rt_.max_value_depth)});
      return false;
    }
    objects_.push_back(p);
    return true;
  }
  void leave() { objects_.pop_back(); }
};

std::string Runtime::mold(const Value& v, MoldOptions opt) {
  Molder m(*this, opt);
  // only drops the outer delimiters of lists, groups and hashes; other kinds mold as usual.
  m.mold(v, 0, opt.only && (v.kind == Kind::list || v.kind == Kind::group || v.kind == Kind::hash));
  if (opt.limit) return utf8_prefix(m.out, opt.limit);
  return std::move(m.out);
}

namespace {

// Declared ahead because form_into and the error-text helpers call one another.
void form_into(Runtime& rt, std::string& out, const Value& v, int depth, bool elide);

// The source form of a value written at nesting `depth` (inside an error text: never raises).
std::string mold_at(Runtime& rt, const Value& v, int depth, bool elide) {
  // Starts the new Molder at nest_ = depth, so depth limits count from the enclosing value.
  Molder m(rt, MoldOptions{.elide = elide}, depth);
  m.mold(v, 0);
  return std::move(m.out);
}

// The message line of an error value at nesting `depth`; the source or display forms of its
// arguments are written with deep parts elided, so building it never raises.
std::string message_at(Runtime& rt, const Value& error, int depth) {
  ErrorObj* e = error.error();
  // A non-empty stored message wins over the catalog template.
  if (!e->message.empty()) {
    // An error of the core comes with its finished message. A user error's message is its
    // argument, shown in its literal form like every non-syntax argument.
    return rt.same_word(e->type, rt.sym.user) ? mold_string(e->message) : e->message;
  }
  // Looks up the template by the id, then by its canonical word.
  std::string_view tpl = catalog_template(rt.name_of(e->id));
  if (tpl.empty()) tpl = catalog_template(rt.name_of(rt.canon(e->id)));
  bool plain = rt.same_word(e->type, rt.sym.syntax);
  std::string out;
  for (std::size_t i = 0; i < tpl.size(); ++i) {
    char c = tpl[i];
    // ":argN" inserts the molded argument and "@argN" the formed one; syntax errors form every
    // argument. N is 1-based, so ":arg2" reads args[1], and a missing argument is none. i += 4
    // skips past "arg2".
    if ((c == ':' || c == '@') && tpl.substr(i + 1, 3) == "arg" && i + 4 < tpl.size()) {
      std::size_t n = static_cast<std::size_t>(tpl[i + 4] - '1');
      Value arg = n < e->args.size() ? e->args[n] : none_value();
      if (plain || c == '@') {
        form_into(rt, out, arg, depth + 1, true);
      } else {
        out += mold_at(rt, arg, depth + 1, true);
      }
      i += 4;
    } else {
      out += c;
    }
  }
  // Without a template the message is the id followed by its molded arguments.
  if (tpl.empty()) {
    out = rt.name_of(e->id);
    for (const Value& a : e->args) {
      out += ' ';
      out += mold_at(rt, a, depth + 1, true);
    }
  }
  return out;
}

std::string error_text_at(Runtime& rt, const Value& error, int depth) {
  ErrorObj* e = error.error();
  std::string out =
      "*** " + category_title(rt.name_of(rt.canon(e->type))) + ": " + message_at(rt, error, depth);
  out += "\n*** Where: ";
  out += e->where ? rt.name_of(e->where) : "???";
  if (!e->stack.empty()) out += "\n*** Stack: " + e->stack;
  return out;
}

void form_into(Runtime& rt, std::string& out, const Value& v, int depth, bool elide) {
  // Depth is passed in here, one more for each nested list, not counted in the Molder.
  if (depth > rt.max_value_depth) {
    if (!elide) rt.raise("too-deep", {integer_value(rt.max_value_depth)});
    out += "...";
    return;
  }
  if (out.size() > max_text_bytes) {
    if (!elide) rt.raise("too-long", {integer_value(static_cast<std::int64_t>(max_text_bytes))});
    return;
  }
  if (!elide) rt.count_steps();
  switch (v.kind) {
    // Unset forms as nothing; texts are written unquoted from their position.
    case Kind::unset:
      return;
    case Kind::string:
    case Kind::file:
    case Kind::tag:
    case Kind::url:
    case Kind::email: {
      const std::u32string& c = v.series()->chars;
      std::size_t from = std::min(c.size(), static_cast<std::size_t>(v.index));
      out += utf8_encode(std::u32string_view(c).substr(from));
      return;
    }
    case Kind::char_:
      utf8_append(out, v.character());
      return;
    case Kind::list:
    case Kind::group:
    case Kind::hash: {
      Series* s = v.series();
      bool first = true;
      // Nested lists lose their delimiters: [1 [2 3]] forms "1 2 3".
      for (std::size_t i = static_cast<std::size_t>(v.index); i < s->cells.size(); ++i) {
        if (!first) out += ' ';
        first = false;
        form_into(rt, out, s->cells[i], depth + 1, elide);
      }
      return;
    }
    // Words lose their decoration: a: forms "a".
    case Kind::word:
    case Kind::set_word:
    case Kind::get_word:
    case Kind::lit_word:
      out += rt.name_of(v.symbol());
      return;
    case Kind::error:
      out += error_text_at(rt, v, depth);
      return;
    case Kind::object: {
      Context* c = v.context();
      bool first = true;
      for (std::size_t i = 0; i < c->names.size(); ++i) {
        // Self is skipped at any position here. Each other field goes on its own line, with its
        // value molded flat.
        if (rt.same_word(c->names[i], rt.sym.self)) continue;
        if (!first) out += '\n';
        first = false;
        out += rt.name_of(c->names[i]) + ": ";
        Molder m(rt, MoldOptions{.flat = true, .elide = elide}, depth + 1);
        m.mold(c->values[i], 0);
        out += m.out;
      }
      return;
    }
    default:
      // Every other kind forms as its source text.
      out += mold_at(rt, v, depth, elide);
      return;
  }
}

}  // namespace

std::string Runtime::form(const Value& v) {
  std::string out;
  // Starts at depth 0 with elide off, so too deep or too long values raise.
  form_into(*this, out, v, 0, false);
  return out;
}

std::string Runtime::error_message(const Value& error) {
  // The message alone, without the category and Where lines that error_text adds.
  return message_at(*this, error, 0);
}

std::string Runtime::error_text(const Value& error) {
  return error_text_at(*this, error, 0);
}

}  // namespace maskfmt::script
