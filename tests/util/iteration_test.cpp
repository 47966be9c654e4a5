// Iteration where a load-time list cannot show it: the fast search for value filters against
// the plain loop over every spec shape and many generated inputs, and the room that map-each
// reserves for its result.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "eval/eval_fixture.h"
#include "util/iteration.h"

namespace {

using maskfmt::script::Kind;
using maskfmt::script::Runtime;
using maskfmt::script::Value;
using maskfmt::script::testing::run;

struct Shape {
  int places;  // 1 to 3
  int filter;  // the place with the value filter
  int pipe;    // the number of places before the pipe, -1 without pipe
  int marker;  // 0 none, 1 index marker, 2 position marker
  bool reverse;
  bool move;  // the body moves the position marker one item further
};

// The loop over `list` whose value filter on 2 sits at shape.filter (fast: the filter as written;
// plain: a name tested in the body), logging the marker and the named items of every match.
std::string loop_text(const Shape& shape, const std::string& list, bool fast) {
  const char* names[] = {"a", "b", "c"};
  std::string spec = shape.marker == 1 ? "/i " : shape.marker == 2 ? "p: " : "";
  std::string logged = shape.marker == 1 ? "i " : shape.marker == 2 ? "index? p " : "";
  for (int k = 0; k < shape.places; ++k) {
    if (k == shape.pipe) spec += "| ";
    if (k == shape.filter) {
      spec += fast ? "(2) " : "z ";
    } else {
      spec += std::string(names[k]) + " ";
      logged += std::string(names[k]) + " ";
    }
  }
  if (shape.pipe == shape.places) spec += "|";
  std::string body = "append log reduce [" + logged + "]";
  if (shape.move) body += " p: next p";
  if (!fast) body = "if z = 2 [" + body + "]";
  return std::string("log: copy [] for-each") + (shape.reverse ? "/reverse" : "") + " [" + spec +
         "] " + list + " [" + body + "] log";
}

std::vector<Shape> every_shape() {
  std::vector<Shape> shapes;
  for (int places = 1; places <= 3; ++places)
    for (int filter = 0; filter < places; ++filter)
      for (int pipe = -1; pipe <= places; ++pipe)
        for (int marker = 0; marker <= 2; ++marker)
          for (bool reverse : {false, true})
            for (bool move : {false, true}) {
              // Step 0 has no fast search; moving forwards in reverse may never end.
              if (pipe == 0 || (move && (marker != 2 || reverse))) continue;
              shapes.push_back({places, filter, pipe, marker, reverse, move});
            }
  return shapes;
}

TEST(ForEach, ValueFilterSearchVisitsTheWindowsOfThePlainLoop) {
  Runtime rt;
  maskfmt::util::install_iteration(rt);
  std::mt19937 random(13);
  std::vector<std::string> lists = {"[]", "[2]", "[1]", "next [2 2 1 2]", "at [1 2 3 2 2] 3"};
  for (int n = 0; n < 24; ++n) {
    std::string list = "[";
    const int length = static_cast<int>(random() % 10);
    for (int k = 0; k < length; ++k) list += std::to_string(1 + random() % 3) + " ";
    lists.push_back(list + "]");
  }
  int compared = 0;
  for (const Shape& shape : every_shape()) {
    for (const std::string& list : lists) {
      const std::string fast = loop_text(shape, list, true);
      const std::string plain = loop_text(shape, list, false);
      ASSERT_EQ(run(rt, fast), run(rt, plain)) << fast << "\n" << plain;
      ++compared;
    }
  }
  EXPECT_GT(compared, 3000);
}

TEST(MapEach, ReservesItsResultOnceForEveryItem) {
  struct Case {
    const char* code;
    std::size_t room;
  } cases[] = {
      {"map-each x 1000 [x]", 1000},
      {"map-each [x y] 25x40 [x]", 1000},
      {"l: copy [] loop 1000 [append l 1] map-each x next l [x]", 999},
      {"map-each [k v] make map! [a 1 b 2 c 3] [v]", 6},
      {"map-each/eval x 1000 [[x]]", 1000},
  };
  for (const Case& c : cases) {
    Runtime rt;
    maskfmt::util::install_iteration(rt);
    const Value result = rt.do_text(c.code);
    ASSERT_EQ(result.kind, Kind::list) << c.code;
    EXPECT_EQ(result.b.ser->cells.capacity(), c.room) << c.code;
  }
}

}  // namespace
