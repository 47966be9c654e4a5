// maskfmt in SQLite: a loadable extension with the SQL functions
//
//   maskfmt_format(value, mask [, locale])                   → text
//   maskfmt_format_money(amount, currency, mask [, locale])  → text
//   maskfmt_parse(text, mask [, locale [, strict]])          → integer, text or real
//
// Integers and reals are formatted as they are; text is read as an exact decimal ("1234.5",
// "1e-3"), so a value stored as text keeps every digit. parse answers an integer when the value
// is whole and fits 64 bits, an exact decimal text otherwise (SQLite has no decimal type, and a
// real would round it), and a real for floats (scientific masks, not-a-number, infinity).
// A NULL argument gives NULL; errors are SQL errors with maskfmt's message.
#include <sqlite3ext.h>

#include <cstring>

#include "maskfmt_sql.h"

SQLITE_EXTENSION_INIT1

namespace {

// A text argument, converted from a number by SQLite where needed.
maskfmt_sql_str text_arg(sqlite3_value* v) {
  const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(v));
  const int size = sqlite3_value_bytes(v);
  return maskfmt_sql_str{data == nullptr ? "" : data,
                         data == nullptr ? 0u : static_cast<size_t>(size)};
}

bool any_null(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i) {
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
  }
  return false;
}

// The locale argument at index, or English when the call has none.
maskfmt_sql_str locale_arg(int argc, sqlite3_value** argv, int index) {
  return index < argc ? text_arg(argv[index]) : maskfmt_sql_cstr("en");
}

void answer(sqlite3_context* ctx, maskfmt_sql_status status, maskfmt_sql_str out) {
  switch (status) {
    case MASKFMT_SQL_OK:
      sqlite3_result_text(ctx, out.data, static_cast<int>(out.size), SQLITE_TRANSIENT);
      return;
    case MASKFMT_SQL_NO_MEMORY:
      sqlite3_result_error_nomem(ctx);
      return;
    default:
      sqlite3_result_error(ctx, maskfmt_sql_error(), -1);
      return;
  }
}

// maskfmt_format(value, mask [, locale])
void format_fn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) {
    sqlite3_result_null(ctx);
    return;
  }
  const maskfmt_sql_str mask = text_arg(argv[1]);
  const maskfmt_sql_str locale = locale_arg(argc, argv, 2);
  maskfmt_sql_str out{nullptr, 0};
  maskfmt_sql_status status;
  switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
      status = maskfmt_sql_format_int(sqlite3_value_int64(argv[0]), mask, locale, &out);
      break;
    case SQLITE_FLOAT:
      status = maskfmt_sql_format_float(sqlite3_value_double(argv[0]), mask, locale, &out);
      break;
    case SQLITE_TEXT:
      status = maskfmt_sql_format_decimal(text_arg(argv[0]), mask, locale, &out);
      break;
    default:
      sqlite3_result_error(ctx, "maskfmt_format: the value is a blob, not a number", -1);
      return;
  }
  answer(ctx, status, out);
}

// maskfmt_format_money(amount, currency, mask [, locale])
void format_money_fn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) {
    sqlite3_result_null(ctx);
    return;
  }
  if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) {
    sqlite3_result_error(ctx, "maskfmt_format_money: the amount is a blob, not a number", -1);
    return;
  }
  // Integers and text are exact as SQLite writes them; a real goes through its shortest text,
  // which is the amount the user wrote.
  maskfmt_sql_str out{nullptr, 0};
  const maskfmt_sql_status status = maskfmt_sql_format_money(
      text_arg(argv[0]), text_arg(argv[1]), text_arg(argv[2]), locale_arg(argc, argv, 3), &out);
  answer(ctx, status, out);
}

// maskfmt_parse(text, mask [, locale [, strict]])
void parse_fn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) {
    sqlite3_result_null(ctx);
    return;
  }
  const int strict = argc > 3 ? sqlite3_value_int(argv[3]) : 0;
  maskfmt_sql_value value;
  const maskfmt_sql_status status = maskfmt_sql_parse(text_arg(argv[0]), text_arg(argv[1]),
                                                      locale_arg(argc, argv, 2), strict, &value);
  if (status != MASKFMT_SQL_OK) {
    answer(ctx, status, maskfmt_sql_str{nullptr, 0});
    return;
  }
  switch (value.kind) {
    case MASKFMT_SQL_INTEGER:
      sqlite3_result_int64(ctx, value.integer);
      break;
    case MASKFMT_SQL_FLOAT:
      sqlite3_result_double(ctx, value.real);
      break;
    default:
      sqlite3_result_text(ctx, value.decimal.data, static_cast<int>(value.decimal.size),
                          SQLITE_TRANSIENT);
      break;
  }
}

struct Function {
  const char* name;
  int min_args, max_args;
  void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

constexpr Function kFunctions[] = {
    {"maskfmt_format", 2, 3, format_fn},
    {"maskfmt_format_money", 3, 4, format_money_fn},
    {"maskfmt_parse", 2, 4, parse_fn},
};

}  // namespace

extern "C" {

// The entry point that ".load maskfmt_sqlite" looks for.
#ifdef _WIN32
__declspec(dllexport)
#else
__attribute__((visibility("default")))
#endif
    int sqlite3_maskfmtsqlite_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
  (void)error;
  SQLITE_EXTENSION_INIT2(api);
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  for (const Function& f : kFunctions) {
    for (int n = f.min_args; n <= f.max_args; ++n) {
      const int rc = sqlite3_create_function(db, f.name, n, flags, nullptr, f.fn, nullptr, nullptr);
      if (rc != SQLITE_OK) return rc;
    }
  }
  return SQLITE_OK;
}

}  // extern "C"
