/* maskfmt in PostgreSQL: the SQL functions of the extension over the C interface of
 * maskfmt_sql.h.
 *
 * No C++ code runs in the frames that ereport leaves through longjmp: the C++ side catches its
 * own exceptions and answers a status, and errors are raised here, after it returned, with
 * maskfmt's message copied by ereport. Arguments reach the library as UTF-8 (converted from the
 * database's encoding when that is neither UTF-8 nor SQL_ASCII) and results go back the same
 * way. */
#include "postgres.h"

#include <stdlib.h>
#include <unistd.h>

#include "fmgr.h"
#include "funcapi.h"
#include "mb/pg_wchar.h"
#include "miscadmin.h"
#include "utils/builtins.h"
#include "utils/numeric.h"
#include "utils/tuplestore.h"

#include "maskfmt_sql.h"

PG_MODULE_MAGIC;

void _PG_init(void);

/* The locale pack that make install puts into PostgreSQL's share folder is the library's
 * unless the environment names another. */
void _PG_init(void) {
  char share[MAXPGPATH];
  char pack[MAXPGPATH + 32];
  const char* env = getenv("MASKFMT_LOCALE_PACK");
  if (env != NULL && env[0] != '\0') return;
  get_share_path(my_exec_path, share);
  snprintf(pack, sizeof pack, "%s/maskfmt/locales.pack", share);
  if (access(pack, R_OK) == 0) setenv("MASKFMT_LOCALE_PACK", pack, 0);
}

/* Raises the error of a failed call with its SQLSTATE. */
static void pg_attribute_noreturn() raise_status(maskfmt_sql_status status) {
  const char* message = maskfmt_sql_error();
  switch (status) {
    case MASKFMT_SQL_BAD_ARGUMENT:
      ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("%s", message)));
      break;
    case MASKFMT_SQL_BAD_TEXT:
      ereport(ERROR, (errcode(ERRCODE_INVALID_TEXT_REPRESENTATION), errmsg("%s", message)));
      break;
    case MASKFMT_SQL_OUT_OF_RANGE:
      ereport(ERROR, (errcode(ERRCODE_NUMERIC_VALUE_OUT_OF_RANGE), errmsg("%s", message)));
      break;
    case MASKFMT_SQL_NO_MEMORY:
      ereport(ERROR, (errcode(ERRCODE_OUT_OF_MEMORY), errmsg("out of memory in maskfmt")));
      break;
    default:
      ereport(ERROR, (errcode(ERRCODE_INTERNAL_ERROR), errmsg("%s", message)));
      break;
  }
  pg_unreachable();
}

/* True when the database's text is handed to the library as it is: UTF-8, or SQL_ASCII, whose
 * bytes the library checks as UTF-8 itself. */
static bool passes_through(void) {
  const int encoding = GetDatabaseEncoding();
  return encoding == PG_UTF8 || encoding == PG_SQL_ASCII;
}

/* The bytes of a text argument in UTF-8. */
static maskfmt_sql_str utf8_of(text* t) {
  maskfmt_sql_str s;
  const char* data = VARDATA_ANY(t);
  const int size = VARSIZE_ANY_EXHDR(t);
  if (passes_through()) {
    s.data = data;
    s.size = (size_t)size;
  } else {
    char* converted = pg_server_to_any(data, size, PG_UTF8);
    s.data = converted;
    s.size = converted == data ? (size_t)size : strlen(converted);
  }
  return s;
}

static maskfmt_sql_str cstring_utf8_of(const char* cstring) {
  return maskfmt_sql_cstr(cstring); /* numeric_out writes ASCII */
}

/* A text datum of a UTF-8 result, in the database's encoding. */
static text* text_of(maskfmt_sql_str s) {
  if (!passes_through()) {
    char* converted = pg_any_to_server(s.data, (int)s.size, PG_UTF8);
    if (converted != s.data) return cstring_to_text(converted);
  }
  return cstring_to_text_with_len(s.data, (int)s.size);
}

#define MASK_ARG(n) utf8_of(PG_GETARG_TEXT_PP(n))

PG_FUNCTION_INFO_V1(maskfmt_format_numeric);
Datum maskfmt_format_numeric(PG_FUNCTION_ARGS) {
  Numeric value = PG_GETARG_NUMERIC(0);
  const char* digits = DatumGetCString(DirectFunctionCall1(numeric_out, NumericGetDatum(value)));
  maskfmt_sql_str out;
  const maskfmt_sql_status status =
      maskfmt_sql_format_decimal(cstring_utf8_of(digits), MASK_ARG(1), MASK_ARG(2), &out);
  /* numeric_out writes decimals the library reads, so a number it refuses is out of range. */
  if (status == MASKFMT_SQL_BAD_TEXT) raise_status(MASKFMT_SQL_OUT_OF_RANGE);
  if (status != MASKFMT_SQL_OK) raise_status(status);
  PG_RETURN_TEXT_P(text_of(out));
}

PG_FUNCTION_INFO_V1(maskfmt_format_float8);
Datum maskfmt_format_float8(PG_FUNCTION_ARGS) {
  maskfmt_sql_str out;
  const maskfmt_sql_status status =
      maskfmt_sql_format_float(PG_GETARG_FLOAT8(0), MASK_ARG(1), MASK_ARG(2), &out);
  if (status != MASKFMT_SQL_OK) raise_status(status);
  PG_RETURN_TEXT_P(text_of(out));
}

PG_FUNCTION_INFO_V1(maskfmt_format_int8);
Datum maskfmt_format_int8(PG_FUNCTION_ARGS) {
  maskfmt_sql_str out;
  const maskfmt_sql_status status =
      maskfmt_sql_format_int(PG_GETARG_INT64(0), MASK_ARG(1), MASK_ARG(2), &out);
  if (status != MASKFMT_SQL_OK) raise_status(status);
  PG_RETURN_TEXT_P(text_of(out));
}

PG_FUNCTION_INFO_V1(maskfmt_format_int4);
Datum maskfmt_format_int4(PG_FUNCTION_ARGS) {
  maskfmt_sql_str out;
  const maskfmt_sql_status status =
      maskfmt_sql_format_int(PG_GETARG_INT32(0), MASK_ARG(1), MASK_ARG(2), &out);
  if (status != MASKFMT_SQL_OK) raise_status(status);
  PG_RETURN_TEXT_P(text_of(out));
}

PG_FUNCTION_INFO_V1(maskfmt_format_money);
Datum maskfmt_format_money(PG_FUNCTION_ARGS) {
  Numeric amount = PG_GETARG_NUMERIC(0);
  const char* digits = DatumGetCString(DirectFunctionCall1(numeric_out, NumericGetDatum(amount)));
  maskfmt_sql_str out;
  const maskfmt_sql_status status = maskfmt_sql_format_money(
      cstring_utf8_of(digits), MASK_ARG(1), MASK_ARG(2), MASK_ARG(3), &out);
  if (status == MASKFMT_SQL_BAD_TEXT) raise_status(MASKFMT_SQL_OUT_OF_RANGE);
  if (status != MASKFMT_SQL_OK) raise_status(status);
  PG_RETURN_TEXT_P(text_of(out));
}

PG_FUNCTION_INFO_V1(maskfmt_parse);
Datum maskfmt_parse(PG_FUNCTION_ARGS) {
  maskfmt_sql_value value;
  char* decimal;
  const maskfmt_sql_status status =
      maskfmt_sql_parse(MASK_ARG(0), MASK_ARG(1), MASK_ARG(2), PG_GETARG_BOOL(3), &value);
  if (status != MASKFMT_SQL_OK) raise_status(status);
  decimal = pnstrdup(value.decimal.data, value.decimal.size);
  PG_RETURN_DATUM(DirectFunctionCall3(numeric_in, CStringGetDatum(decimal),
                                      ObjectIdGetDatum(InvalidOid), Int32GetDatum(-1)));
}

PG_FUNCTION_INFO_V1(maskfmt_explain);
Datum maskfmt_explain(PG_FUNCTION_ARGS) {
  maskfmt_sql_str out;
  const maskfmt_sql_status status = maskfmt_sql_explain(MASK_ARG(0), &out);
  if (status != MASKFMT_SQL_OK) raise_status(status);
  PG_RETURN_TEXT_P(text_of(out));
}

PG_FUNCTION_INFO_V1(maskfmt_locales);
Datum maskfmt_locales(PG_FUNCTION_ARGS) {
  ReturnSetInfo* rsinfo = (ReturnSetInfo*)fcinfo->resultinfo;
  const size_t count = maskfmt_sql_locale_count();
  size_t i;
  InitMaterializedSRF(fcinfo, 0);
  for (i = 0; i < count; ++i) {
    const maskfmt_sql_locale_row row = maskfmt_sql_locale_at(i);
    Datum values[3];
    bool nulls[3] = {false, false, false};
    values[0] = PointerGetDatum(text_of(maskfmt_sql_cstr(row.key)));
    values[1] = PointerGetDatum(text_of(maskfmt_sql_cstr(row.name)));
    values[2] = BoolGetDatum(row.builtin != 0);
    tuplestore_putvalues(rsinfo->setResult, rsinfo->setDesc, values, nulls);
  }
  return (Datum)0;
}
