// The script reader: text → list of terms with line-start flags. Number forms come from the
// number-text scanner; every other written form is recognised here (see README "Script syntax").
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "eval/runtime.h"
#include "eval/text.h"
#include "values/number_text.h"

namespace maskfmt::script {

class Reader {
 public:
  Reader(Runtime& rt, std::string_view text) : rt_(rt), text_(text) {}

  // The next value from `pos` (blanks and comments skipped); unset at the end of the text.
  Value read_next(std::size_t& pos) {
    // Copies the caller's position into the cursor and writes the end position back only after a
    // successful read, so a caller can walk a text one value at a time and, when a read raises,
    // its position stays where it was.
    pos_ = pos;
    skip_space();
    if (pos_ >= text_.size()) {
      pos = pos_;
      return unset_value();
    }
    // At the top level no list is open, so a closing bracket or parenthesis has nothing to end.
    // `read_one` has no case for these characters, so they are rejected here.
    if (text_[pos_] == ']' || text_[pos_] == ')') raise_invalid_character(text_, pos_);
    // Depth starts at 0 here, and every bracket inside the value counts one level from it.
    Value v = read_one(0);
    pos = pos_;
    return v;
  }

  Value read_all() {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // a byte-order mark
    std::vector<Value> items;
    // A closing character of 0 means the text is read to its end, so at this level any `]` or `)`
    // is reported as invalid.
    read_items(items, 0, 0, 0);
    return rt_.make_list(Kind::list, std::move(items));
  }

 private:
  // The runtime allocates every series, word and map built here and takes ownership of it.
  Runtime& rt_;
  std::string_view text_;
  // A byte offset into `text_`, shared by all the read methods, which each advance it past what
  // they consume.
  std::size_t pos_ = 0;
  // Set by `skip_space` when it passes a line break and consumed by `read_items`, which marks the
  // next value as starting a line. Opening and closing a block clear it, so a break seen before a
  // bracket is not applied to a value inside or after the block.
  bool pending_line_ = false;

  // Returns '\0' past the end, so lookahead needs no bounds check. A NUL byte inside the text
  // looks the same as the end.
  char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }
  // The end of the text counts as a delimiter, just as any character accepted by `ends_value`
  // does.
  bool ends(std::size_t i) const { return i >= text_.size() || ends_value(text_[i]); }

  // Reports the limit as the error argument, plus a message with the line and an excerpt taken at
  // `at_pos`. `raise_value` throws, so this never returns.
  [[noreturn]] void too_deep(std::size_t at_pos) {
    Value err = rt_.make_error("too-deep", {integer_value(rt_.max_read_depth)});
    err.error()->message = "(line " + std::to_string(line_of(text_, at_pos)) +
                           ") nesting deeper than " + std::to_string(rt_.max_read_depth) +
                           " levels at " + error_excerpt(text_, at_pos);
    rt_.raise_value(err);
  }

  // Skips blanks, line breaks and comments; notes whether a line break was passed.
  void skip_space() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\n') {
        pending_line_ = true;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == ';') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }

  // Reads values until `closing` (0: end of text). `open_pos` is where the list started.
  void read_items(std::vector<Value>& items, char closing, std::size_t open_pos, int depth) {
    // The check runs on entry, so with a limit of 2 the text "[[[ ]]]" reaches depths 1, 2 and 3,
    // and the third opening bracket raises. The error points at that bracket.
    if (depth > rt_.max_read_depth) too_deep(open_pos);
    for (;;) {
      skip_space();
      if (pos_ >= text_.size()) {
        // Inside a block, reaching the end is reported at the opening character. At the top level
        // it simply ends the read.
        if (closing) raise_missing(closing, text_, open_pos);
        return;
      }
      char c = text_[pos_];
      if (c == ']' || c == ')') {
        // A closer that does not match, as the `)` in "[1)", is rejected at its own position.
        if (c != closing) raise_invalid_character(text_, pos_);
        ++pos_;
        pending_line_ = false;
        return;
      }
      // The flag is captured before reading, because nested blocks inside `read_one` reset
      // `pending_line_`.
      bool line = pending_line_;
      pending_line_ = false;
      Value v = read_one(depth);
      v.set_new_line(line);
      items.push_back(v);
    }
  }

  // The cursor is on the opening character on entry. `start` keeps that position, so a missing
  // closer is reported there.
  Value read_block(Kind kind, char closing, int depth) {
    std::size_t start = pos_;
    ++pos_;
    pending_line_ = false;
    std::vector<Value> items;
    read_items(items, closing, start, depth + 1);
    return rt_.make_list(kind, std::move(items));
  }

  // Picks the form from the first character. The cursor must be on a character that is not blank,
  // inside the text, which the callers ensure through `skip_space`.
  Value read_one(int depth) {
    std::size_t start = pos_;
    char c = text_[pos_];
    switch (c) {
      case '[':
        return read_block(Kind::list, ']', depth);
      case '(':
        return read_block(Kind::group, ')', depth);
      case '"':
        return rt_.make_series(Kind::string, string_series(read_quoted()));
      case '{':
        return rt_.make_series(Kind::string, string_series(read_braced()));
      case '}':
        raise_invalid_character(text_, pos_);
      case '#':
        return read_hash(depth);
      case '%':
        return read_file();
      case '<':
        // A `<` opens a tag only before a letter, `/`, `!`, `?` or a non-ASCII byte, so "<" and
        // "<=" fall through and are read as words.
        if (is_tag_start(at(pos_ + 1))) return read_tag();
        break;
      case '\'':
        // A quote before a word or path makes a lit-word or lit-path. A lone `'` and `''` are
        // rejected.
        if (!ends(pos_ + 1) && at(pos_ + 1) != '\'') {
          ++pos_;
          Value w = read_word_or_path(depth);
          return retag(w, Kind::lit_word, Kind::lit_path, start);
        }
        raise_invalid_character(text_, pos_);
      case ':':
        // A colon before a word or path makes a get-word or get-path. A lone `:` and `::` are
        // rejected.
        if (!ends(pos_ + 1) && at(pos_ + 1) != ':') {
          ++pos_;
          Value w = read_word_or_path(depth);
          return retag(w, Kind::get_word, Kind::get_path, start);
        }
        raise_invalid_character(text_, pos_);
      case '/':
        return read_slash(depth);
      default:
        break;
    }
    // Control bytes, DEL and the comma cannot start any value.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == ',')
      raise_invalid_character(text_, pos_);
    // Numbers and forms that start like numbers.
    NumberScan scan = scan_number(text_, pos_);
    // A complete number is taken as read, and the cursor moves to where the scanner stopped.
    if (scan.status == NumberScan::Status::number) {
      pos_ = scan.end;
      return from_number(scan.value);
    }
    // If the scanner rejects the text, the whole token is tried once more as a pair, time, date or
    // tuple. Only when that also fails is the scanner's error raised, naming the kind it was
    // reading. Any other status means the token is read as a word.
    if (scan.status == NumberScan::Status::invalid) {
      std::size_t end = token_end(text_, pos_);
      Value v;
      if (read_number_like(text_.substr(pos_, end - pos_), v)) {
        pos_ = end;
        return v;
      }
      raise_invalid(scan.kind, text_, pos_);
    }
    return read_word_or_path(depth);
  }

  static bool is_tag_start(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '/' || c == '!' || c == '?' ||
           static_cast<unsigned char>(c) >= 0x80;
  }

  // Only plain words and paths can take a prefix. For example, "'a:" yields a set-word and is
  // rejected at the quote.
  Value retag(Value v, Kind word_kind, Kind path_kind, std::size_t start) {
    if (v.kind == Kind::word) {
      v.kind = word_kind;
    } else if (v.kind == Kind::path) {
      v.kind = path_kind;
    } else {
      raise_invalid_character(text_, start);
    }
    return v;
  }

  Series* string_series(std::u32string chars) {
    Series* s = rt_.new_series();
    s->chars = std::move(chars);
    return s;
  }

  // One character after "^" in a string or character literal.
  char32_t read_escape(std::size_t start) {
    char c = at(pos_);
    ++pos_;
    switch (c) {
      case '/':
        return U'\n';
      case '-':
        return U'\t';
      case '^':
        return U'^';
      case '"':
        return U'"';
      case '{':
        return U'{';
      case '}':
        return U'}';
      case '@':
        return 0;
      case '[':
        return 27;
      case '(': {
        // The search for `)` runs over the rest of the text and is not limited to the current
        // line.
        std::size_t close = text_.find(')', pos_);
        if (close == std::string_view::npos) raise_invalid("string!", text_, start);
        std::string_view inner = text_.substr(pos_, close - pos_);
        pos_ = close + 1;
        if (inner == "tab") return U'\t';
        if (inner == "line") return U'\n';
        if (inner == "null") return 0;
        if (inner == "esc") return 27;
        if (inner == "back") return 8;
        if (inner == "del") return 127;
        char32_t cp = 0;
        // Since at most six hex digits are allowed, `cp` stays below 0x1000000 before the
        // scalar-range check.
        if (inner.empty() || inner.size() > 6) raise_invalid("string!", text_, start);
        for (char h : inner) {
          int d = std::isdigit(static_cast<unsigned char>(h)) ? h - '0'
                  : (h >= 'A' && h <= 'F')                    ? h - 'A' + 10
                  : (h >= 'a' && h <= 'f')                    ? h - 'a' + 10
                                                              : -1;
          if (d < 0) raise_invalid("string!", text_, start);
          cp = cp * 16 + static_cast<char32_t>(d);
        }
        if (!is_unicode_scalar(cp)) raise_invalid("string!", text_, start);
        return cp;
      }
      default:
        if (c >= 'A' && c <= 'Z') return static_cast<char32_t>(c - 'A' + 1);
        if (c >= 'a' && c <= 'z') return static_cast<char32_t>(c - 'a' + 1);
        // `at` returned '\0', which here means the text ended right after the caret.
        if (c == '\0') raise_invalid("string!", text_, start);
        // Steps back onto the escaped byte, so that a multi-byte character after the caret is
        // decoded whole.
        --pos_;
        return read_utf8_char(start);
    }
  }

  // One UTF-8 character (U+FFFD written out is one too; bytes that are not UTF-8 are not).
  char32_t read_utf8_char(std::size_t start) {
    // A length of 0 means the bytes at the cursor do not form a UTF-8 character. The error points
    // at the literal's start.
    const std::size_t n = maskfmt::utf8_length(text_, pos_);
    if (n == 0) raise_invalid_character(text_, start);
    std::u32string cs = utf8_decode(text_.substr(pos_, n));
    pos_ += n;
    return cs[0];
  }

  // A quoted string must end on the line it starts: a line break or the end of the text before the
  // closing quote is reported as a missing `"` at the opening quote.
  std::u32string read_quoted() {
    std::size_t start = pos_;
    ++pos_;
    std::u32string out;
    for (;;) {
      if (pos_ >= text_.size() || text_[pos_] == '\n') raise_missing('"', text_, start);
      char c = text_[pos_];
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c == '^') {
        ++pos_;
        out += read_escape(start);
      } else {
        out += read_utf8_char(start);
      }
    }
  }

  // Braces nest and may span lines. Inner braces are kept, and only the `}` that brings the count
  // back to 0 ends the string, so "{a{b}c}" reads as "a{b}c". After a caret, the brace is consumed
  // by `read_escape`, so "^}" never changes the count.
  std::u32string read_braced() {
    std::size_t start = pos_;
    ++pos_;
    int nest = 1;
    std::u32string out;
    for (;;) {
      if (pos_ >= text_.size()) raise_missing('}', text_, start);
      char c = text_[pos_];
      if (c == '}' && --nest == 0) {
        ++pos_;
        return out;
      }
      if (c == '{') ++nest;
      if (c == '^') {
        ++pos_;
        out += read_escape(start);
      } else {
        out += read_utf8_char(start);
      }
    }
  }

  // Handles three forms. `#"..."` must hold exactly one character after escapes (#"^-" is a tab,
  // #"ab" is rejected). `#{...}` turns pairs of hex digits into bytes, skipping blanks. `#(...)`
  // builds a map from key and value pairs.
  Value read_hash(int depth) {
    std::size_t start = pos_;
    char next = at(pos_ + 1);
    if (next == '"') {
      ++pos_;
      std::u32string s = read_quoted();
      if (s.size() != 1) raise_invalid("char!", text_, start);
      return char_value(s[0]);
    }
    if (next == '{') {
      pos_ += 2;
      std::string bytes;
      int nibble = -1;
      for (;;) {
        if (pos_ >= text_.size()) raise_missing('}', text_, start);
        char c = text_[pos_++];
        if (c == '}') break;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                                                            : -1;
        if (d < 0) raise_invalid("binary!", text_, start);
        if (nibble < 0) {
          nibble = d;
        } else {
          // Two digits make one byte, so "#{0A ff}" gives the bytes 0x0A and 0xFF.
          bytes += static_cast<char>(nibble * 16 + d);
          nibble = -1;
        }
      }
      // A digit left without a partner, as in "#{ABC}", is rejected.
      if (nibble >= 0) raise_invalid("binary!", text_, start);
      Series* s = rt_.new_series();
      s->bytes = std::move(bytes);
      return rt_.make_series(Kind::binary, s);
    }
    if (next == '(') {
      ++pos_;
      // The map's body is read as an ordinary list closed by `)`. Its cells are then taken two at
      // a time.
      Value list = read_block(Kind::list, ')', depth);
      std::vector<Value>& cells = list.series()->cells;
      if (cells.size() % 2 != 0) raise_invalid("map!", text_, start);
      MapObj* m = rt_.new_map();
      for (std::size_t i = 0; i < cells.size(); i += 2) {
        Value k = cells[i];
        // A key written as a set-word, as in "#(a: 1)", is stored as a plain word. Flags are
        // cleared so that line-start marks from the text are not carried into the map.
        if (k.kind == Kind::set_word) k.kind = Kind::word;
        k.flags = 0;
        Value v = cells[i + 1];
        v.flags = 0;
        bool replaced = false;
        // Each key is compared against every stored key, so a repeated key keeps its first slot
        // with the later value: "#(a: 1 a: 2)" holds only `a` with 2.
        for (std::size_t j = 0; j < m->items.size(); j += 2) {
          if (rt_.equal(m->items[j], k, false)) {
            m->items[j + 1] = v;
            replaced = true;
          }
        }
        if (!replaced) {
          m->items.push_back(k);
          m->items.push_back(v);
        }
      }
      Value mv;
      mv.kind = Kind::map;
      mv.b.map = m;
      return mv;
    }
    raise_invalid_character(text_, pos_);
  }

  // `%"..."` takes a quoted name with escapes. Otherwise the name runs to the end of the token.
  Value read_file() {
    std::size_t start = pos_;
    ++pos_;
    if (at(pos_) == '"') return rt_.make_series(Kind::file, string_series(read_quoted()));
    std::size_t end = token_end(text_, pos_);
    // Nothing follows the `%`, so it is read again from the `%` itself as a word, and a lone "%"
    // becomes a word.
    if (end == pos_) {
      pos_ = start;
      return read_plain_word();
    }
    check_token_bytes(text_.substr(pos_, end - pos_), pos_);
    std::u32string name = utf8_decode(text_.substr(pos_, end - pos_));
    pos_ = end;
    return rt_.make_series(Kind::file, string_series(std::move(name)));
  }

  // Scans for `>` while skipping quoted parts, so <a href=">"> ends at the last `>`. A line break
  // outside quotes leaves the tag unfinished.
  Value read_tag() {
    std::size_t start = pos_;
    std::size_t close = start + 1;
    char quote = 0;
    for (; close < text_.size(); ++close) {
      char c = text_[close];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        break;
      } else if (c == '\n') {
        // Setting `close` to the text size makes the check that follows report a missing `>`.
        close = text_.size();
        break;
      }
    }
    if (close >= text_.size()) raise_missing('>', text_, start);
    // Tags are allowed to hold control characters, but must still be valid UTF-8.
    check_token_bytes(text_.substr(start + 1, close - start - 1), start + 1, true);
    std::u32string inner = utf8_decode(text_.substr(start + 1, close - start - 1));
    pos_ = close + 1;
    return rt_.make_series(Kind::tag, string_series(std::move(inner)));
  }

  // A run of slashes followed by a delimiter, or two or more slashes in a row, is read as one word
  // up to the token's end, so "/", "//" and "//x" are words. A single slash before a word makes a
  // refinement ("/foo"). Anything else after the slash, such as a path, is rejected.
  Value read_slash(int depth) {
    std::size_t start = pos_;
    std::size_t p = pos_;
    while (at(p) == '/') ++p;
    if (ends(p) || p - start > 1) {  // "/" or "//": words
      std::size_t end = token_end(text_, start);
      pos_ = end;
      return rt_.make_word(text_.substr(start, end - start));
    }
    ++pos_;
    Value w = read_word_or_path(depth);
    if (w.kind != Kind::word) raise_invalid_character(text_, start);
    w.kind = Kind::refinement;
    return w;
  }

  Value read_plain_word() {
    std::size_t end = token_end(text_, pos_);
    Value w = rt_.make_word(text_.substr(pos_, end - pos_));
    pos_ = end;
    return w;
  }

  // The end of a path segment or word: a value ending or "/".
  std::size_t segment_end(std::size_t p) const {
    while (p < text_.size() && !ends_value(text_[p]) && text_[p] != '/') ++p;
    return p;
  }

  // Control characters, the byte-order mark (skipped at the start of a text, so a word of it
  // would not read back) and bytes that are not UTF-8 cannot be part of a word, path, file
  // name, URL or e-mail address; a tag may hold control characters (tabs), but only UTF-8.
  void check_token_bytes(std::string_view token, std::size_t at_pos, bool controls = false) {
    for (std::size_t k = 0; k < token.size();) {
      auto c = static_cast<unsigned char>(token[k]);
      if (!controls && (c < 0x20 || c == 0x7F)) raise_invalid_character(text_, at_pos + k);
      const std::size_t n = maskfmt::utf8_length(token, k);
      if (n == 0 || (!controls && token.substr(k, 3) == "\xEF\xBB\xBF"))
        raise_invalid_character(text_, at_pos + k);
      k += n;
    }
  }

  // The tests run in order. First the whole token is checked as a URL: it contains "://", or it
  // starts with a letter and has a `:` before its last byte but no `/` (so "a:b" is a URL). Next
  // it is checked as an e-mail address, with an `@` anywhere but first. Only after that is it read
  // as a word, set-word or path.
  Value read_word_or_path(int depth) {
    std::size_t start = pos_;
    std::size_t tok = token_end(text_, pos_);
    std::string_view whole = text_.substr(pos_, tok - pos_);
    check_token_bytes(whole, pos_);
    if (whole.find("://") != std::string_view::npos ||
        (whole.find(':') != std::string_view::npos && whole.find(':') + 1 < whole.size() &&
         whole.find('/') == std::string_view::npos &&
         std::isalpha(static_cast<unsigned char>(whole[0])))) {
      pos_ = tok;
      return rt_.make_series(Kind::url, string_series(utf8_decode(whole)));
    }
    if (whole.find('@') != std::string_view::npos && whole[0] != '@') {
      pos_ = tok;
      return rt_.make_series(Kind::email, string_series(utf8_decode(whole)));
    }
    std::size_t end = segment_end(pos_);
    if (end == pos_) raise_invalid_character(text_, pos_);
    std::string_view first = text_.substr(pos_, end - pos_);
    pos_ = end;
    // A `/` continues a path only when something other than a delimiter follows it, or when `(`
    // follows. So "a/" before a blank is the word "a/", while "a/(b)" is a path.
    if (at(pos_) != '/' || (ends(pos_ + 1) && at(pos_ + 1) != '(')) {
      if (first.size() > 1 && first.back() == ':') {
        // "a:b:" followed by "/" is no set-word: no word holds ":".
        if (first.find(':') + 1 < first.size()) raise_invalid_character(text_, start);
        // A trailing colon makes a set-word, so "ab:" becomes the set-word "ab".
        return rt_.make_word(first.substr(0, first.size() - 1), Kind::set_word);
      }
      if (first.find(':') != std::string_view::npos) raise_invalid_character(text_, start);
      if (at(pos_) == '/') {  // a word followed by a lone "/": part of the word, as in "a/"
        ++pos_;
        return rt_.make_word(text_.substr(start, pos_ - start));
      }
      return rt_.make_word(first);
    }
    if (first.find(':') != std::string_view::npos) raise_invalid_character(text_, start);
    std::vector<Value> segs;
    // The first segment is always a word, even when its text would scan as a number.
    segs.push_back(rt_.make_word(first));
    Kind kind = Kind::path;
    while (at(pos_) == '/') {
      ++pos_;
      char c = at(pos_);
      // A parenthesised segment is read as a group. `read_block` counts it one level deeper.
      if (c == '(') {
        segs.push_back(read_block(Kind::group, ')', depth));
        continue;
      }
      bool get = false;
      // A segment written as ":x" is a get-word, and is never taken as a number.
      if (c == ':') {
        get = true;
        ++pos_;
      }
      std::size_t e = segment_end(pos_);
      if (e == pos_) raise_invalid("path!", text_, start);
      std::string_view seg = text_.substr(pos_, e - pos_);
      bool set = false;
      // A trailing colon ends the path as a set-path, as in "a/b:". In "a/b:/c" the colon is
      // followed by `/`, so the segment keeps the colon and is rejected below.
      if (seg.size() > 1 && seg.back() == ':' && (ends(e) || at(e) != '/')) {
        seg.remove_suffix(1);
        set = true;
      }
      pos_ = e;
      NumberScan num = scan_number(seg, 0);
      // A segment becomes a number only if the whole segment scans as one: "a/1" holds the integer
      // 1, while "a/1x" holds a word.
      if (!get && num.status == NumberScan::Status::number && num.end == seg.size()) {
        segs.push_back(from_number(num.value));
      } else {
        if (seg.find(':') != std::string_view::npos) raise_invalid("path!", text_, start);
        segs.push_back(rt_.make_word(seg, get ? Kind::get_word : Kind::word));
      }
      if (set) {
        kind = Kind::set_path;
        break;
      }
    }
    // A colon still at the cursor after the segments makes the path a set-path.
    if (kind == Kind::path && at(pos_) == ':') {
      ++pos_;
      kind = Kind::set_path;
    }
    // Anything left in the token that does not end the value makes the whole path invalid.
    if (!ends(pos_)) raise_invalid("path!", text_, start);
    return rt_.make_list(kind, std::move(segs));
  }

  // Dates: day, month and an optional year joined by "/" or "-" ("1/2/2024", "1-Feb-2024",
  // "15-March", "1/2"), or year, month and day with a four-digit year first ("2024-03-15").
  // The month is a number or an English month name of at least three letters.
  static bool read_date(std::string_view t, Value& out) {
    // If any `/` is present, it is the separator. Otherwise `-` is. Exactly two or three parts are
    // accepted.
    const char sep = t.find('/') != std::string_view::npos ? '/' : '-';
    if (t.find(sep) == std::string_view::npos) return false;
    std::vector<std::string_view> parts;
    for (std::size_t p = 0;;) {
      const std::size_t q = t.find(sep, p);
      parts.push_back(t.substr(p, q == std::string_view::npos ? q : q - p));
      if (q == std::string_view::npos) break;
      p = q + 1;
    }
    if (parts.size() < 2 || parts.size() > 3) return false;
    // Accepts only ASCII digits and at most `max_digits` of them, so the day is capped at 2 digits
    // and the year at 4.
    const auto number = [](std::string_view s, std::size_t max_digits, int& v) {
      if (s.empty() || s.size() > max_digits) return false;
      v = 0;
      for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
      }
      return true;
    };
    const auto month_of = [&](std::string_view s, int& m) {
      if (number(s, 2, m)) return true;
      static constexpr std::string_view names[] = {"january",   "february", "march",    "april",
                                                   "may",       "june",     "july",     "august",
                                                   "september", "october",  "november", "december"};
      // A name matches when the input, at least three letters long and in any case, is a prefix of
      // a month name. "Feb" and "march" match, "ma" does not. The first match in calendar order
      // wins.
      if (s.size() < 3) return false;
      for (int i = 0; i < 12; ++i) {
        const std::string_view name = names[i];
        if (s.size() <= name.size() &&
            std::equal(s.begin(), s.end(), name.begin(), [](char a, char b) {
              return std::tolower(static_cast<unsigned char>(a)) == b;
            })) {
          m = i + 1;
          return true;
        }
      }
      return false;
    };
    int day = 0, month = 0, year = 0;
    // Three parts with a four-letter first part are read as year, month and day ("2024-03-15").
    // All other dates are read day first.
    const bool iso = parts.size() == 3 && parts[0].size() == 4;
    const std::string_view day_part = iso ? parts[2] : parts[0];
    if (!number(day_part, 2, day) || !month_of(parts[1], month)) return false;
    if (parts.size() == 3 && !number(iso ? parts[0] : parts[2], 4, year)) return false;
    const bool has_year = parts.size() == 3;
    static constexpr int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month table allows February 29, so "29/2" is accepted without a year. With a year, the
    // leap-year rule below decides, and "31/4/2024" fails because April has 30 days.
    if (month < 1 || month > 12 || day < 1 || day > days[month - 1]) return false;
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (has_year && month == 2 && day == 29 && !leap) return false;
    out = date_value(day, month, has_year, year);
    return true;
  }

  // Pairs "1x2", times "12:30" / "1:02:03.5", tuples "1.2.3", dates "1/2/2024" (read_date).
  static bool read_number_like(std::string_view t, Value& out) {
    // The order matters: a token with `x` or `X` is only ever tried as a pair, one with `:` only
    // as a time, and only then are the date and tuple forms tried.
    auto digits = [](std::string_view s) {
      return !s.empty() &&
             std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Up to 10 digits with an optional sign, which must fit in 32 bits: "-3x4" gives the pair (-3,
    // 4).
    auto signed_int = [&](std::string_view s, std::int64_t& v) {
      bool neg = false;
      if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
      }
      if (!digits(s) || s.size() > 10) return false;
      v = std::stoll(std::string(s));
      if (neg) v = -v;
      return v >= INT32_MIN && v <= INT32_MAX;
    };
    std::size_t x = t.find_first_of("xX");
    if (x != std::string_view::npos) {
      std::int64_t a = 0, b = 0;
      if (signed_int(t.substr(0, x), a) && signed_int(t.substr(x + 1), b)) {
        out = pair_value(static_cast<std::int32_t>(a), static_cast<std::int32_t>(b));
        return true;
      }
      return false;
    }
    // The parts are counted in base 60, and only the third of three parts may have a fraction.
    // "1:02:03.5" gives (1*60+2)*60+3.5 = 3723.5 seconds.
    if (t.find(':') != std::string_view::npos) {
      bool neg = !t.empty() && t[0] == '-';
      std::string_view s = (neg || (!t.empty() && t[0] == '+')) ? t.substr(1) : t;
      std::vector<std::string_view> parts;
      std::size_t p = 0;
      for (;;) {
        std::size_t q = s.find(':', p);
        parts.push_back(s.substr(p, q == std::string_view::npos ? q : q - p));
        if (q == std::string_view::npos) break;
        p = q + 1;
      }
      if (parts.size() > 3) return false;
      double secs = 0;
      for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        double v = 0;
        if (i == parts.size() - 1 && parts.size() == 3) {
          std::size_t dot = part.find('.');
          std::string_view whole = part.substr(0, dot);
          if (!digits(whole) || whole.size() > 9) return false;
          if (dot != std::string_view::npos && !digits(part.substr(dot + 1))) return false;
          v = std::stod(std::string(part));
        } else {
          if (!digits(part) || part.size() > 9) return false;
          v = std::stod(std::string(part));
        }
        secs = secs * 60 + v;
      }
      // Two parts are hours and minutes, so "12:30" becomes (12*60+30)*60 = 45000 seconds.
      if (parts.size() == 2) secs *= 60;
      if (!is_time_seconds(secs)) return false;
      Value tv;
      tv.kind = Kind::time;
      tv.a.d = neg ? -secs : secs;
      out = tv;
      return true;
    }
    if (read_date(t, out)) return true;
    // Two or more dots make a tuple of 1 to 8 parts, each holding at most 3 digits and at most
    // 255. "1.2.3" gives the bytes 1, 2, 3 with a count of 3 in `extra`.
    if (std::count(t.begin(), t.end(), '.') >= 2) {
      Value tv;
      tv.kind = Kind::tuple;
      std::size_t p = 0;
      int n = 0;
      for (;;) {
        std::size_t q = t.find('.', p);
        std::string_view part = t.substr(p, q == std::string_view::npos ? q : q - p);
        if (!digits(part) || part.size() > 3 || n >= 8) return false;
        int v = std::stoi(std::string(part));
        if (v > 255) return false;
        tv.a.bytes[n++] = static_cast<std::uint8_t>(v);
        if (q == std::string_view::npos) break;
        p = q + 1;
      }
      tv.extra = static_cast<std::uint16_t>(n);
      out = tv;
      return true;
    }
    return false;
  }
};

// Each call uses a fresh reader over the whole text. Errors thrown as `maskfmt::Error` by the
// shared text and number helpers are turned into script errors here, while script errors raised
// through the runtime pass through unchanged.
Value Runtime::read(std::string_view text) {
  try {
    Reader r(*this, text);
    return r.read_all();
  } catch (const maskfmt::Error& e) {
    raise_value(from_core_error(e));
  }
}

Value Runtime::read_next(std::string_view text, std::size_t& pos) {
  try {
    Reader r(*this, text);
    return r.read_next(pos);
  } catch (const maskfmt::Error& e) {
    raise_value(from_core_error(e));
  }
}

// A text holding exactly one value returns that value, with its line-start mark cleared, so "1"
// and "\n1" give the same integer. Any other count, including none, returns the whole list.
Value Runtime::read_value(std::string_view text) {
  Value list = read(text);
  if (list.series()->cells.size() == 1) {
    Value v = list.series()->cells[0];
    v.flags &= static_cast<std::uint8_t>(~Value::line_start);
    return v;
  }
  return list;
}

}  // namespace maskfmt::script
