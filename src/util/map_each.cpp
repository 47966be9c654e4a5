// `map-each` and `remove-each`: the loop of for-each building a result list. Matched windows
// are replaced by what the body returns (map-each) or dropped when the body returns a truthy
// value (remove-each); the items between matched windows (skipped regions) are copied
// unchanged unless /drop is given. In-place results are written back after the loop only, so
// an error raised during the loop leaves the input as it was.
#include <algorithm>
#include <string>

#include "eval/natives.h"
#include "eval/text.h"
#include "util/iteration.h"

namespace maskfmt::util {

using script::Kind;
using script::on;
using script::Runtime;
using script::Series;
using script::Value;

namespace {

std::int64_t input_items(const Value& input) {
  switch (input.kind) {
    case Kind::integer:
      return std::max<std::int64_t>(0, input.integer());
    case Kind::pair:
      return input.pair().x <= 0 || input.pair().y <= 0
                 ? 0
                 : static_cast<std::int64_t>(input.pair().x) * input.pair().y;
    case Kind::map:
      return static_cast<std::int64_t>(input.map()->items.size());
    default:
      return static_cast<std::int64_t>(script::series_length(input));
  }
}

Value new_result(Runtime& rt, const Value& input) {
  Value result = rt.make_list();
  // Room for one value per input item, up to the longest result (a larger range fails as it
  // grows).
  result.series()->cells.reserve(
      static_cast<std::size_t>(std::min(input_items(input), max_result_items)));
  return result;
}

// ---- writing a result back into the input

// A map emptied and refilled from key, value, key, value ... (a key without value gets none;
// a key met again replaces the earlier value).
void refill_map(Runtime& rt, const Value& map, const std::vector<Value>& values) {
  std::vector<Value> items;
  for (std::size_t k = 0; k < values.size(); k += 2) {
    Value key = values[k];
    if (key.kind == Kind::set_word) key.kind = Kind::word;
    key.flags = 0;
    Value value = k + 1 < values.size() ? values[k + 1] : script::none_value();
    value.flags = 0;
    bool replaced = false;
    for (std::size_t j = 0; j < items.size() && !replaced; j += 2) {
      if (rt.equal(items[j], key, false)) {
        items[j + 1] = value;
        replaced = true;
      }
    }
    if (!replaced) {
      items.push_back(key);
      items.push_back(value);
    }
  }
  map.map()->items = std::move(items);
}

std::string bytes_of(Runtime& rt, const Value& v) {
  if (v.kind == Kind::binary) {
    const std::string& b = v.series()->bytes;
    return b.substr(std::min(b.size(), static_cast<std::size_t>(v.index)));
  }
  if (v.kind == Kind::integer) {
    if (v.integer() < 0 || v.integer() > 255) rt.raise("out-of-range", {v});
    return std::string(1, static_cast<char>(v.integer()));
  }
  if (v.kind == Kind::char_) {
    std::string out;
    script::utf8_append(out, v.character());
    return out;
  }
  if (script::is_string(v.kind)) return script::string_text(v);
  rt.raise("invalid-arg", {v});
}

// The values a vector or an image takes from one result value.
void cells_of(Runtime& rt, const Value& v, Kind into, std::vector<Value>& out) {
  if (v.kind == into) {
    const std::vector<Value>& c = v.series()->cells;
    out.insert(out.end(),
               c.begin() + static_cast<std::ptrdiff_t>(
                               std::min(c.size(), static_cast<std::size_t>(v.index))),
               c.end());
    return;
  }
  const bool fits = into == Kind::vector ? script::is_number(v.kind) : v.kind == Kind::tuple;
  if (!fits) rt.raise("invalid-arg", {v});
  Value item = v;
  item.flags = 0;
  out.push_back(item);
}

// Replaces the input's content from its position to its end by the values of `result`: a
// string takes their display texts, a byte string their bytes, a vector their numbers, an
// image their pixels (as many as it had), a map is refilled. The new content is complete
// before the input changes.
void write_back(Runtime& rt, const Value& input, const Value& result) {
  const std::vector<Value>& values = result.series()->cells;
  if (input.kind == Kind::map) {
    refill_map(rt, input, values);
    return;
  }
  Series* s = input.series();
  const auto at = static_cast<std::size_t>(input.index);
  if (script::is_string(input.kind)) {
    std::u32string text;
    for (const Value& v : values) {
      if (v.kind == Kind::char_) {
        text += v.character();
      } else if (script::is_string(v.kind)) {
        const std::u32string& c = v.series()->chars;
        text.append(c, std::min(c.size(), static_cast<std::size_t>(v.index)));
      } else {
        text += script::utf8_decode(rt.form(v));
      }
    }
    s->chars.replace(std::min(at, s->chars.size()), std::u32string::npos, text);
    return;
  }
  if (input.kind == Kind::binary) {
    std::string bytes;
    for (const Value& v : values) bytes += bytes_of(rt, v);
    s->bytes.replace(std::min(at, s->bytes.size()), std::string::npos, bytes);
    return;
  }
  std::vector<Value> cells;
  if (input.kind == Kind::vector || input.kind == Kind::image) {
    for (const Value& v : values) cells_of(rt, v, input.kind, cells);
  } else {
    cells = values;
  }
  const std::size_t from = std::min(at, s->cells.size());
  if (input.kind == Kind::image && cells.size() != s->cells.size() - from)
    rt.raise_user("An image keeps its size: " + std::to_string(s->cells.size() - from) +
                  " pixels expected, " + std::to_string(cells.size()) + " given");
  s->cells.resize(from);
  s->cells.insert(s->cells.end(), cells.begin(), cells.end());
}

// ---- map-each

// Evaluates every expression of `code` into `target` (emptied first).
void reduce_into(Runtime& rt, const Value& code, const Value& target) {
  target.series()->cells.clear();
  auto pos = static_cast<std::size_t>(code.index);
  while (pos < code.series()->cells.size()) {
    const Value v = rt.do_next(code, pos);
    target.series()->cells.push_back(v);
  }
}

// Appends what the body returned: with /only as one value; otherwise a list's values one by
// one and any other value (none included) as one value. A body that yields no value adds
// nothing (its window still counts as consumed).
void append_part(Runtime& rt, const Value& result, const Value& part, bool only) {
  if (part.kind == Kind::unset) return;
  std::vector<Value>& out = result.series()->cells;
  const bool one = only || part.kind != Kind::list;
  const auto n = one ? 1 : static_cast<std::int64_t>(script::series_length(part));
  if (static_cast<std::int64_t>(out.size()) + n > max_result_items)
    rt.raise("too-long", {script::integer_value(max_result_items)});
  if (one) {
    out.push_back(part);
    return;
  }
  if (n == 0) return;
  const std::vector<Value>& items = part.series()->cells;
  out.insert(out.end(), items.begin() + part.index, items.end());
}

// map-each spec series code /only /eval /drop /case /same /self
Value n_map_each(Runtime& rt, Value* a) {
  const Value input = a[1];
  const bool only = on(a[3]), eval = on(a[4]), drop = on(a[5]), self = on(a[8]);
  if (self && (input.kind == Kind::integer || input.kind == Kind::pair))
    rt.raise_user("/self is only allowed when iterating over series or map");
  const Value result = new_result(rt, input);
  IterationInfo info(rt);
  if (fill_info(rt, info, a[0], input, a[2], false, on(a[6]), on(a[7]))) {
    const Value scratch = eval && !only ? rt.make_list() : script::none_value();
    std::int64_t consumed = info.offset;
    std::int64_t window = 0;
    Value part;
    for_each_core(
        rt, info,
        [&] {
          window = info.offset;
          part = script::unset_value();
          part = rt.do_list(info.code);
          if (eval && part.kind == Kind::list) {
            const Value target = only ? rt.make_list() : scratch;
            reduce_into(rt, part, target);
            part = target;
          }
        },
        [&] {
          if (!drop && window > consumed) copy_to(rt, result, info, consumed, window - consumed);
          append_part(rt, result, part, only);
          // Consumed items stay consumed: a position moved backwards does not copy them again.
          consumed = std::max({consumed, window, info.offset});
        });
    if (!drop && items_left(info) - consumed >= 1) copy_to(rt, result, info, consumed, -1);
  }
  if (!self) return result;
  write_back(rt, input, result);
  return input;
}

// ---- remove-each

// remove-each spec series code /drop /case /same
Value n_remove_each(Runtime& rt, Value* a) {
  const Value input = a[1];
  const bool drop = on(a[3]);
  const bool in_place = script::is_series(input.kind) || input.kind == Kind::map;
  IterationInfo info(rt);
  if (!fill_info(rt, info, a[0], input, a[2], false, on(a[4]), on(a[5])))
    return in_place ? input : rt.make_list();
  const Value result = new_result(rt, input);
  std::int64_t consumed = info.offset;
  std::int64_t window = 0;
  Value verdict;
  for_each_core(
      rt, info,
      [&] {
        window = info.offset;
        verdict = script::unset_value();
        verdict = rt.do_list(info.code);
      },
      [&] {
        if (!drop && window > consumed) copy_to(rt, result, info, consumed, window - consumed);
        // The window's items run from its start to where the loop goes on: the step, or as far
        // as the body moved the position. They are kept or removed together.
        const std::int64_t from = std::max(window, consumed);
        const std::int64_t to = std::max(from, info.offset);
        if (!verdict.truthy()) copy_to(rt, result, info, from, to - from);
        consumed = std::max(consumed, info.offset);
      });
  if (!drop && items_left(info) - consumed >= 1) copy_to(rt, result, info, consumed, -1);
  if (!in_place) return result;
  write_back(rt, input, result);
  return input;
}

const script::NativeDef mapping_natives[] = {
    {"map-each",
     R"~(["Map SERIES into a new one and return it"
         'spec [word! list!] "Words & index to set, values/types to match"
         series [series! map! pair! integer!] "Series, map or range"
         code [list!] "Should return the new item(s)"
         /only "Treat block returned by CODE as a single item"
         /eval "Reduce block returned by CODE (else includes it as is)"
         /drop "Discard regions that didn't match SPEC (else includes them unmodified)"
         /case "Values are matched using strict comparison"
         /same "Values are matched using sameness comparison"
         /self "Map series into itself (incompatible with ranges)"])~",
     n_map_each},
    {"remove-each",
     R"~(["Remove parts of SERIES that match SPEC and return a truthy value"
         'spec [word! list!] "Words & index to set, values/types to match"
         series [series! map! pair! integer!] "Series, map or range"
         code [list!] "A truthy result removes the match"
         /drop "Discard regions that didn't match SPEC (else includes them unmodified)"
         /case "Values are matched using strict comparison"
         /same "Values are matched using sameness comparison"])~",
     n_remove_each},
};

}  // namespace

void install_mapping(Runtime& rt) {
  rt.define_natives(mapping_natives, std::size(mapping_natives));
}

}  // namespace maskfmt::util
