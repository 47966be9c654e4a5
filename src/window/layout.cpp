/*
 * Computes the tester window's widget rectangles without a display: tester_layout passes the
 * measured text sizes through the sizing helpers into one FlowLayout, places the rows with breaks
 * and shifts between them, and reads the client size from the furthest corner before it enlarges
 * the legend box.
 */
#include "window/layout.h"

#include <algorithm>

namespace maskfmt::app {

Rect FlowLayout::place(Size size) {
  Rect r{x_, y_, size.width, size.height};
  x_ += size.width + spacing;
  // The first widget of a row sets the row's bottom outright, so the previous row's bottom never
  // carries over; later widgets in the row can only push it lower.
  row_bottom_ = row_empty_ ? r.bottom() : std::max(row_bottom_, r.bottom());
  row_empty_ = false;
  // These extents only grow, so client_size covers every widget placed so far, shifted ones
  // included.
  max_right_ = std::max(max_right_, r.right());
  max_bottom_ = std::max(max_bottom_, r.bottom());
  return r;
}

void FlowLayout::row_break() {
  // An empty row has no height: the next row starts one spacing further down.
  y_ = (row_empty_ ? y_ : row_bottom_) + spacing;
  x_ = origin;
  row_empty_ = true;
}

void FlowLayout::shift(int dx, int dy) {
  x_ += dx;
  y_ += dy;
}

Size FlowLayout::client_size() const {
  return {max_right_ + margin, max_bottom_ + margin};
}

Size label_size(Size text) {
  return {std::max(min_label_size.width, text.width), std::max(min_label_size.height, text.height)};
}

Size field_size(int width, int text_height) {
  return {width, std::max(field_height, text_height)};
}

Size legend_size(Size text) {
  return {std::max(min_legend_size.width, text.width),
          std::max(min_legend_size.height, text.height)};
}

TesterGeometry tester_layout(const TesterMetrics& m) {
  const Size field = field_size(field_width, m.field_text_height);
  TesterGeometry g;
  FlowLayout flow;

  g.mask_label = flow.place(label_size(m.mask_label));
  g.mask_field = flow.place(field);
  flow.row_break();

  flow.shift(30, -10);
  g.mask_hint = flow.place(label_size(m.mask_hint));
  flow.row_break();

  flow.shift(0, -10);
  g.number_label = flow.place(label_size(m.number_label));
  g.number_field = flow.place(field);
  flow.row_break();

  flow.shift(30, -10);
  g.number_hint = flow.place(label_size(m.number_hint));
  flow.row_break();

  flow.shift(0, -10);
  g.result_label = flow.place(label_size(m.result_label));
  g.result_line = flow.place(result_size);
  flow.row_break();

  g.language_label = flow.place(label_size(m.language_label));
  g.language_list = flow.place(field);
  flow.row_break();

  flow.shift(0, -25);
  g.legend = flow.place(legend_size(m.legend_text));

  // Taken before the legend grows, so the 40 pixels added to the legend's width and height do not
  // enlarge the client area.
  g.client = flow.client_size();
  g.legend.width += legend_growth;
  g.legend.height += legend_growth;
  return g;
}

}  // namespace maskfmt::app
