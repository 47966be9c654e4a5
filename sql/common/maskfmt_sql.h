/* The C interface that the database extensions call: maskfmt's formatting and parsing behind
 * functions that never throw and never allocate memory the caller must free.
 *
 *   maskfmt_sql_str out;
 *   if (maskfmt_sql_format_float(1234.5, maskfmt_sql_cstr("# ##0.00"), maskfmt_sql_cstr("de"),
 *                                &out) == MASKFMT_SQL_OK)
 *     ... out.data[0 .. out.size) is "1.234,50" ...
 *   else
 *     ... maskfmt_sql_error() is maskfmt's message ...
 *
 * Every C++ exception stops here and becomes a status with a message, so a caller written in C
 * (a PostgreSQL backend, which leaves functions through longjmp) never has C++ frames between
 * its error handling and the failure. Result and message texts belong to the calling thread and
 * stay valid until its next call into this interface; callers copy them into their own memory.
 *
 * Texts in and out are UTF-8; a text that is not valid UTF-8 is refused with the status its role
 * calls for (a mask, locale or currency: MASKFMT_SQL_BAD_ARGUMENT; a text to parse or a decimal:
 * MASKFMT_SQL_BAD_TEXT). Compiled masks and resolved locales are cached per thread. */
#ifndef MASKFMT_SQL_H
#define MASKFMT_SQL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What a call came to. */
typedef enum maskfmt_sql_status {
  MASKFMT_SQL_OK = 0,
  MASKFMT_SQL_BAD_ARGUMENT = 1, /* a mask, locale or currency that cannot be used */
  MASKFMT_SQL_BAD_TEXT = 2,     /* a text that does not read as a number */
  MASKFMT_SQL_OUT_OF_RANGE = 3, /* a value beyond what the mask or the result can hold */
  MASKFMT_SQL_NO_MEMORY = 4,    /* an allocation failed */
  MASKFMT_SQL_INTERNAL = 5      /* any other failure (a fault of the library) */
} maskfmt_sql_status;

/* A text given by its bytes; not NUL-terminated. */
typedef struct maskfmt_sql_str {
  const char* data;
  size_t size;
} maskfmt_sql_str;

/* A NUL-terminated text as a maskfmt_sql_str. */
maskfmt_sql_str maskfmt_sql_cstr(const char* text);

/* The message of the last failed call on this thread: "Locale xx is not supported (...)". */
const char* maskfmt_sql_error(void);

/* Formatting. The mask is a mask, or the name of one of the locale's named formats when it is a
 * word of ASCII letters ("std", "dec"); the locale is a key, a BCP 47 tag or a POSIX name.
 * maskfmt_sql_format_decimal takes exact decimal text ("-1234.5", "1e-3", "NaN", "Infinity")
 * and keeps every digit; maskfmt_sql_format_money takes an amount in decimal text and a
 * three-letter currency code. */
maskfmt_sql_status maskfmt_sql_format_float(double value, maskfmt_sql_str mask,
                                            maskfmt_sql_str locale, maskfmt_sql_str* out);
maskfmt_sql_status maskfmt_sql_format_int(int64_t value, maskfmt_sql_str mask,
                                          maskfmt_sql_str locale, maskfmt_sql_str* out);
maskfmt_sql_status maskfmt_sql_format_decimal(maskfmt_sql_str decimal, maskfmt_sql_str mask,
                                              maskfmt_sql_str locale, maskfmt_sql_str* out);
maskfmt_sql_status maskfmt_sql_format_money(maskfmt_sql_str amount, maskfmt_sql_str currency,
                                            maskfmt_sql_str mask, maskfmt_sql_str locale,
                                            maskfmt_sql_str* out);

/* The kind of a value read by maskfmt_sql_parse. */
typedef enum maskfmt_sql_kind {
  MASKFMT_SQL_INTEGER = 0, /* a whole number within 64 bits: integer holds it */
  MASKFMT_SQL_DECIMAL = 1, /* an exact decimal: decimal holds it */
  MASKFMT_SQL_FLOAT = 2    /* a float (not-a-number, infinity, scientific masks): real holds it */
} maskfmt_sql_kind;

/* A value read by maskfmt_sql_parse. decimal is always set: the exact value as decimal text
 * without exponent ("-1234.5", "12", "0.00015"), the shortest text that reads back for a float,
 * and "NaN", "Infinity" or "-Infinity" for those floats. The currency a text names is kept in
 * currency (empty when none). */
typedef struct maskfmt_sql_value {
  maskfmt_sql_kind kind;
  int64_t integer;
  double real;
  maskfmt_sql_str decimal;
  maskfmt_sql_str currency;
} maskfmt_sql_value;

/* Reads a text written through a mask in a locale; strict accepts only the exact text that
 * formatting writes, lenient (strict = 0) also blanks around it, ASCII digits, left-out group
 * separators and padding. */
maskfmt_sql_status maskfmt_sql_parse(maskfmt_sql_str text, maskfmt_sql_str mask,
                                     maskfmt_sql_str locale, int strict, maskfmt_sql_value* out);

/* A mask explained part by part as lines of text (a refused mask explains its error). */
maskfmt_sql_status maskfmt_sql_explain(maskfmt_sql_str mask, maskfmt_sql_str* out);

/* The available locales: the built-in ones first, then every locale of the locale pack. */
typedef struct maskfmt_sql_locale_row {
  const char* key;  /* "de", "de-CH" */
  const char* name; /* the language's own name: "Deutsch" */
  int builtin;      /* 1 for the built-in locales */
} maskfmt_sql_locale_row;

/* The number of locale rows; rows are numbered from 0 and live as long as the process. */
size_t maskfmt_sql_locale_count(void);
maskfmt_sql_locale_row maskfmt_sql_locale_at(size_t index);

#ifdef __cplusplus
}
#endif

#endif /* MASKFMT_SQL_H */
