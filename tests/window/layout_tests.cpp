#include "window/layout.h"

#include <gtest/gtest.h>

namespace maskfmt::app {
namespace {

// Typical text sizes: labels narrower than 80, hints wider, a 19-line legend.
TesterMetrics typical_metrics() {
  TesterMetrics m;
  m.mask_label = {38, 17};
  m.mask_hint = {262, 17};
  m.number_label = {55, 17};
  m.number_hint = {170, 17};
  m.result_label = {45, 17};
  m.language_label = {65, 17};
  m.field_text_height = 17;
  m.legend_text = {420, 330};
  return m;
}

TEST(TesterLayout, WidgetsComeOutAtTheirPlaces) {
  const TesterGeometry g = tester_layout(typical_metrics());
  struct Case {
    const char* widget;
    Rect actual;
    Rect expected;
  };
  const Case cases[] = {
      {"Mask: label", g.mask_label, {10, 10, 80, 25}},
      {"mask field", g.mask_field, {100, 10, 150, 25}},
      {"mask hint", g.mask_hint, {40, 35, 262, 25}},
      {"Number: label", g.number_label, {10, 60, 80, 25}},
      {"number field", g.number_field, {100, 60, 150, 25}},
      {"number hint", g.number_hint, {40, 85, 170, 25}},
      {"Result: label", g.result_label, {10, 110, 80, 25}},
      {"result line", g.result_line, {100, 110, 300, 30}},
      {"Language: label", g.language_label, {10, 150, 80, 25}},
      {"language list", g.language_list, {100, 150, 150, 25}},
      // The legend's own size, then 40 x 40 larger; it starts 15 above the language row's bottom.
      {"legend box", g.legend, {10, 160, 460, 370}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.widget);
    EXPECT_EQ(c.actual, c.expected);
  }
  // Furthest corner before the legend grows (430, 490) plus the margin of 50.
  EXPECT_EQ(g.client, (Size{480, 540}));
}

TEST(TesterLayout, SizesFollowTheTexts) {
  struct Case {
    const char* name;
    TesterMetrics metrics;
    Rect TesterGeometry::*widget;
    Rect expected;
    Size client;
  };
  TesterMetrics wide_label = typical_metrics();
  wide_label.number_label = {95, 17};  // pushes the number field to the right
  TesterMetrics tall_text = typical_metrics();
  tall_text.field_text_height = 31;  // fields grow to their text; the rows below move down
  TesterMetrics small_legend = typical_metrics();
  small_legend.legend_text = {30, 20};  // at least 80 x 80 before growing
  small_legend.mask_hint = {600, 17};   // the widest widget sets the client width
  const Case cases[] = {
      {"wide label", wide_label, &TesterGeometry::number_field, {115, 60, 150, 25}, {480, 540}},
      {"tall field text",
       tall_text,
       &TesterGeometry::language_list,
       {100, 162, 150, 31},
       {480, 558}},
      {"tall field text moves the hint",
       tall_text,
       &TesterGeometry::mask_hint,
       {40, 41, 262, 25},
       {480, 558}},
      {"small legend", small_legend, &TesterGeometry::legend, {10, 160, 120, 120}, {690, 290}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TesterGeometry g = tester_layout(c.metrics);
    EXPECT_EQ(g.*c.widget, c.expected);
    EXPECT_EQ(g.client, c.client);
  }
}

TEST(FlowLayout, RowsBreakBelowTheTallestWidgetAndShiftsMoveTheCursor) {
  FlowLayout flow;
  EXPECT_EQ(flow.place({80, 25}), (Rect{10, 10, 80, 25}));
  EXPECT_EQ(flow.place({50, 40}), (Rect{100, 10, 50, 40}));
  flow.shift(5, 0);  // inside a row: only the next widget moves
  EXPECT_EQ(flow.place({10, 10}), (Rect{165, 10, 10, 10}));
  flow.row_break();  // tallest of the row is 40 high
  flow.shift(30, -10);
  EXPECT_EQ(flow.place({20, 20}), (Rect{40, 50, 20, 20}));
  flow.row_break();
  flow.row_break();  // an empty row adds only the spacing
  EXPECT_EQ(flow.place({20, 20}), (Rect{10, 90, 20, 20}));
  EXPECT_EQ(flow.client_size(), (Size{225, 160}));
}

}  // namespace
}  // namespace maskfmt::app
