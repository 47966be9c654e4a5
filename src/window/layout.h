// Flow layout of the tester window: widgets go into rows from left to right, starting at (10, 10)
// with 10 pixels between widgets and between rows. Plain C++, no toolkit types, so the geometry
// of the window is computed and tested without a display.
#pragma once

namespace maskfmt::app {

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int right() const { return x + width; }
  int bottom() const { return y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Places widgets row by row. place() puts a widget at the cursor and moves the cursor right by its
// width plus the spacing; row_break() starts the next row at x = 10, 10 pixels below the tallest
// widget of the row; shift() moves the cursor (at the start of a row it moves the whole row).
// Example: place({80,25}) → (10,10); place({150,25}) → (100,10); row_break(); shift(30,-10);
// place({200,25}) → (40,35).
class FlowLayout {
 public:
  static constexpr int origin = 10;
  static constexpr int spacing = 10;
  static constexpr int margin = 50;  // right and bottom margin of the client area

  Rect place(Size size);
  void row_break();
  void shift(int dx, int dy);

  // The furthest bottom-right corner of all widgets placed so far plus the margin of 50.
  Size client_size() const;

 private:
  int x_ = origin;
  int y_ = origin;
  int row_bottom_ = 0;  // lowest bottom edge in the current row; 0 while the row is empty
  bool row_empty_ = true;
  int max_right_ = 0;
  int max_bottom_ = 0;
};

// Minimum sizes of the window's widgets.
inline constexpr Size min_label_size{80, 25};
inline constexpr int field_height = 25;
inline constexpr int field_width = 150;
inline constexpr Size result_size{300, 30};
inline constexpr Size min_legend_size{80, 80};
inline constexpr int legend_growth = 40;  // added to both sides once the legend box exists

// A label: at least 80 by 25 and large enough for its text.
Size label_size(Size text);
// An edit field or the language list: the given width, 25 high or the text's height if higher.
Size field_size(int width, int text_height);
// The legend box before it grows: at least 80 by 80 and large enough for its text.
Size legend_size(Size text);

// Text sizes measured by the platform, the inputs of the window's layout.
struct TesterMetrics {
  Size mask_label;            // "Mask:"
  Size mask_hint;             // "Can be one of [...]"
  Size number_label;          // "Number:"
  Size number_hint;           // "A number! or money! value"
  Size result_label;          // "Result:"
  Size language_label;        // "Language:"
  int field_text_height = 0;  // height an edit field or the list needs for its text
  Size legend_text;
};

// Where each widget of the window goes, and the client size of the window.
struct TesterGeometry {
  Rect mask_label, mask_field, mask_hint;
  Rect number_label, number_field, number_hint;
  Rect result_label, result_line;
  Rect language_label, language_list;
  Rect legend;  // already grown by 40 x 40
  Size client;  // measured before the legend box grows
};

// The window's rows: mask, its hint (indented by 30 and pulled up by 10), number, its hint,
// result (the two rows after a hint pulled up by 10), language, and the legend row pulled up
// by 25 so that the legend box starts 15 pixels above the bottom of the language row.
TesterGeometry tester_layout(const TesterMetrics& metrics);

}  // namespace maskfmt::app
