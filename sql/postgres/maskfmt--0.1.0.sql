-- maskfmt: numbers and money formatted and read through masks, in any CLDR locale.
\echo Use "CREATE EXTENSION maskfmt" to load this file. \quit

CREATE FUNCTION format(value numeric, mask text, locale text DEFAULT 'en')
RETURNS text AS 'MODULE_PATHNAME', 'maskfmt_format_numeric'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION format(numeric, text, text) IS
  'a numeric through a mask ("# ##0.00") or named format ("std") in a locale, every digit kept';

CREATE FUNCTION format(value double precision, mask text, locale text DEFAULT 'en')
RETURNS text AS 'MODULE_PATHNAME', 'maskfmt_format_float8'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION format(double precision, text, text) IS
  'a float through a mask or named format in a locale';

CREATE FUNCTION format(value bigint, mask text, locale text DEFAULT 'en')
RETURNS text AS 'MODULE_PATHNAME', 'maskfmt_format_int8'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION format(bigint, text, text) IS
  'an integer through a mask or named format in a locale';

CREATE FUNCTION format(value integer, mask text, locale text DEFAULT 'en')
RETURNS text AS 'MODULE_PATHNAME', 'maskfmt_format_int4'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION format(integer, text, text) IS
  'an integer through a mask or named format in a locale';

CREATE FUNCTION format_money(amount numeric, currency text, mask text, locale text DEFAULT 'en')
RETURNS text AS 'MODULE_PATHNAME', 'maskfmt_format_money'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION format_money(numeric, text, text, text) IS
  'an amount of a currency (ISO code) through a mask whose "$" runs show the currency';

CREATE FUNCTION parse(input text, mask text, locale text DEFAULT 'en', strict boolean DEFAULT false)
RETURNS numeric AS 'MODULE_PATHNAME', 'maskfmt_parse'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION parse(text, text, text, boolean) IS
  'the number a text written through a mask shows; strict accepts only the exact text format writes';

CREATE FUNCTION explain(mask text)
RETURNS text AS 'MODULE_PATHNAME', 'maskfmt_explain'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION explain(text) IS 'what each character or run of a mask does';

CREATE FUNCTION locales(OUT key text, OUT name text, OUT builtin boolean)
RETURNS SETOF record AS 'MODULE_PATHNAME', 'maskfmt_locales'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE ROWS 800;
COMMENT ON FUNCTION locales() IS
  'the available locales: the built-in ones, then every locale of the CLDR locale pack';
