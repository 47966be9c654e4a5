// `reshape`: templates processed line by line. A line runs from one term with the line-start
// flag to the next. A condition line starts with /if, /else or /do and sets whether the content
// lines after it are included; a content line may end with its own conditions and actions.
#include "util/reshape.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace maskfmt::util {

using script::Kind;
using script::MoldOptions;
using script::Runtime;
using script::Series;
using script::Value;

namespace {

enum class Mark : std::uint8_t { none, use, mixin, if_, else_, do_ };

// The marks' symbols, matched exactly (letter case counts).
struct MarkSymbols {
  std::uint32_t bang, at, use, mixin, if_, else_, do_;
  explicit MarkSymbols(Runtime& rt)
      : bang(rt.intern("!")),
        at(rt.intern("@")),
        use(rt.intern("use")),
        mixin(rt.intern("mixin")),
        if_(rt.intern("if")),
        else_(rt.intern("else")),
        do_(rt.intern("do")) {}

  Mark of(const Value& t) const {
    if (t.kind == Kind::word) {
      if (t.symbol() == bang) return Mark::use;
      if (t.symbol() == at) return Mark::mixin;
    } else if (t.kind == Kind::refinement) {
      if (t.symbol() == use) return Mark::use;
      if (t.symbol() == mixin) return Mark::mixin;
      if (t.symbol() == if_) return Mark::if_;
      if (t.symbol() == else_) return Mark::else_;
      if (t.symbol() == do_) return Mark::do_;
    }
    return Mark::none;
  }
};

bool is_condition(Mark m) {
  return m == Mark::if_ || m == Mark::else_ || m == Mark::do_;
}

bool is_nested(const Value& t) {
  return t.kind == Kind::list || t.kind == Kind::group;
}

constexpr std::size_t unbounded = static_cast<std::size_t>(-1);

// One call of reshape over one template. Every access to the template goes through its index
// and the current size, because evaluated groups and conditions may change the template.
class Templater {
 public:
  Templater(Runtime& rt, const MarkSymbols& marks, const Value& block, int depth)
      : rt_(rt), marks_(marks), block_(block), s_(block.series()), depth_(depth) {}

  Value run() {
    if (depth_ > rt_.max_value_depth)
      rt_.raise("too-deep", {script::integer_value(rt_.max_value_depth)});
    const std::size_t head = std::min(static_cast<std::size_t>(block_.index), size());
    std::size_t first = head;
    while (first < size() && !needs_templating(first)) ++first;
    if (first >= size()) return block_;

    std::size_t pos = first;
    while (pos > head && !s_->cells[pos].new_line()) --pos;
    result_ = rt_.make_list(block_.kind == Kind::group ? Kind::group : Kind::list);
    for (std::size_t k = head; k < pos; ++k) result_.series()->cells.push_back(s_->cells[k]);

    while (pos < size()) {
      const std::size_t line = pos;
      pos = process_line(line);
      if (pos <= line) raise_at("Internal Error: ", line, 0);
    }
    return result_;
  }

 private:
  Runtime& rt_;
  const MarkSymbols& marks_;
  Value block_;
  Series* s_;
  int depth_;
  Value result_;
  bool include_ = true;      // whether content lines are included (condition lines set it)
  bool global_test_ = true;  // the last /if of a condition line
  bool last_test_ = true;    // the last /if of a content line

  std::size_t size() const { return s_->cells.size(); }

  bool needs_templating(std::size_t k) const {
    const Value& t = s_->cells[k];
    return is_nested(t) || marks_.of(t) != Mark::none;
  }

  // The first term after `k` that starts a line, or the end.
  std::size_t line_end(std::size_t k) const {
    for (std::size_t i = k + 1; i < size(); ++i)
      if (s_->cells[i].new_line()) return i;
    return size();
  }

  [[noreturn]] void raise_at(const char* what, std::size_t k, std::size_t limit) {
    Value rest = block_;
    rest.flags = 0;
    rest.index = static_cast<std::int32_t>(std::min(k, size()));
    rt_.raise_user(what + rt_.mold(rest, MoldOptions{false, false, limit}));
  }

  // Evaluates the expression after the mark at `k` (up to `end`); `k` moves past it. A mark with
  // nothing after it is a syntax error.
  Value expression_after(std::size_t& k, std::size_t end) {
    const std::size_t mark = k++;
    if (k >= std::min(end, size())) raise_at("Invalid syntax at: ", mark, 40);
    return rt_.eval_one(s_, k, end);
  }

  // Processes the line starting at `line`; returns where the next line starts.
  std::size_t process_line(std::size_t line) {
    std::size_t end = line_end(line);
    std::size_t cond = line;
    while (cond < std::min(end, size()) && !is_condition(marks_.of(s_->cells[cond]))) ++cond;

    if (cond == line) {
      // A condition line: its expressions may run on over the following lines.
      std::size_t k = line;
      while (k < std::min(end, size())) {
        switch (marks_.of(s_->cells[k])) {
          case Mark::if_: {
            include_ = global_test_ = expression_after(k, unbounded).truthy();
            end = std::max(end, k);
            if (!include_) return end;
            break;
          }
          case Mark::else_:
            ++k;
            include_ = !global_test_;
            if (!include_) return end;
            break;
          case Mark::do_:
            expression_after(k, unbounded);
            end = std::max(end, k);
            break;
          default:
            raise_at("Invalid syntax at: ", k, 40);
        }
      }
      return end;
    }

    if (!include_) return end;
    // A content line: its conditions and actions, bounded by the line, run before its content
    // is expanded; a false condition drops the line and skips the rest of them.
    for (std::size_t k = cond; k < std::min(end, size());) {
      switch (marks_.of(s_->cells[k])) {
        case Mark::if_:
          last_test_ = expression_after(k, end).truthy();
          if (!last_test_) return end;
          break;
        case Mark::else_:
          ++k;
          if (last_test_) return end;
          break;
        case Mark::do_:
          expression_after(k, end);
          break;
        default:
          raise_at("Invalid syntax at: ", k, 40);
      }
    }
    expand(line, cond);
    return end;
  }

  void push(Value v) { result_.series()->cells.push_back(v); }

  // Copies the terms [from, to) into the result: marked groups computed, nested lists and
  // groups templated, every other term unchanged.
  void expand(std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < std::min(to, size());) {
      const Value t = s_->cells[k];
      const Mark mark = marks_.of(t);
      if ((mark == Mark::use || mark == Mark::mixin) && k + 1 < std::min(to, size()) &&
          s_->cells[k + 1].kind == Kind::group) {
        const Value code = Templater(rt_, marks_, s_->cells[k + 1], depth_ + 1).run();
        k += 2;
        Value v = rt_.do_list(code);
        if (mark == Mark::use) {
          v.set_new_line(t.new_line());
          push(v);
        } else if (v.kind == Kind::list || v.kind == Kind::group) {
          // The items are read by index: evaluating nothing here, the list cannot change.
          Series* items = v.series();
          for (auto i = static_cast<std::size_t>(v.index); i < items->cells.size(); ++i) {
            Value item = items->cells[i];
            if (i == static_cast<std::size_t>(v.index)) item.set_new_line(t.new_line());
            push(item);
          }
        } else if (v.kind != Kind::none && v.kind != Kind::unset) {
          v.set_new_line(t.new_line());
          push(v);
        }
      } else if (is_nested(t)) {
        Value inner = Templater(rt_, marks_, t, depth_ + 1).run();
        inner.flags = t.flags;
        push(inner);
        ++k;
      } else {
        push(t);
        ++k;
      }
    }
  }
};

Value n_reshape(Runtime& rt, Value* a) {
  return reshape(rt, a[0]);
}

const script::NativeDef reshape_natives[] = {
    {"reshape",
     R"(["Deeply replace construction patterns in the BLOCK"
         block [list! group!] "Will not be copied if does not contain any patterns"])",
     n_reshape},
};

}  // namespace

Value reshape(Runtime& rt, const Value& block) {
  const MarkSymbols marks(rt);
  return Templater(rt, marks, block, 0).run();
}

void install_reshape(Runtime& rt) {
  rt.define_natives(reshape_natives, std::size(reshape_natives));
}

}  // namespace maskfmt::util
