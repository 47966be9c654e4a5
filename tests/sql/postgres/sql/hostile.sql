-- Hostile arguments: NULLs, values of the wrong type, huge numerics, masks, texts and locale
-- names, special values and empty strings. Each gives a result or an SQL error; the backend
-- goes on serving the session after each one.
CREATE FUNCTION pg_temp.failure(query text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE query;
  RETURN 'no error';
EXCEPTION WHEN others THEN
  RETURN SQLSTATE || ': ' || left(SQLERRM, 100);
END $$;
-- NULL in any position gives NULL.
SELECT maskfmt.format(NULL::numeric, '0') IS NULL AS value,
       maskfmt.format(1, NULL) IS NULL AS mask,
       maskfmt.format(1.5::float8, '0', NULL) IS NULL AS locale,
       maskfmt.format_money(1, NULL, '0') IS NULL AS currency,
       maskfmt.parse(NULL, '0') IS NULL AS text,
       maskfmt.parse('1', '0', 'en', NULL) IS NULL AS strict,
       maskfmt.explain(NULL) IS NULL AS explain;
SELECT q AS query, pg_temp.failure(q) AS failure
FROM (VALUES
  -- Values of the wrong type: PostgreSQL's own errors.
  ($q$SELECT maskfmt.format('abc', '0')$q$),
  ($q$SELECT maskfmt.format(true, '0')$q$),
  ($q$SELECT maskfmt.format(now(), '0')$q$),
  ($q$SELECT maskfmt.parse('1', '0', 'en', 'maybe')$q$),
  ($q$SELECT maskfmt.format_money(1, 'EUR', '0', 'en', 'x')$q$),
  -- Huge numerics, texts and amounts.
  ($q$SELECT maskfmt.format(('0.' || repeat('0', 16000) || '5')::numeric, '0.0E0', 'en')$q$),
  ($q$SELECT maskfmt.format_money(('1' || repeat('0', 99999))::numeric, 'EUR', '0.00', 'en')$q$),
  ($q$SELECT maskfmt.format_money(1e20, 'EUR', '0.00', 'en')$q$),
  ($q$SELECT maskfmt.parse(repeat('9', 2100000), '0.', 'en')$q$),
  ($q$SELECT maskfmt.parse(repeat('9', 1000), '0.', 'en')$q$),
  -- Huge masks and locale names.
  ($q$SELECT maskfmt.format(1, '0' || repeat('x', 1000000), 'en')$q$),
  ($q$SELECT maskfmt.format(1, '0', repeat('x', 1000000))$q$),
  ($q$SELECT maskfmt.parse('1', repeat('0.', 500000), 'en')$q$),
  -- Special values.
  ($q$SELECT maskfmt.format_money('Infinity'::numeric, 'EUR', '0.00', 'en')$q$),
  ($q$SELECT maskfmt.format_money(1, 'EUR', '0.00', 'xx')$q$),
  -- Empty strings.
  ($q$SELECT maskfmt.format(1, '', '')$q$),
  ($q$SELECT maskfmt.format_money(1, '', '', '')$q$),
  ($q$SELECT maskfmt.parse('', '', '')$q$),
  ($q$SELECT maskfmt.parse('1', '0', '')$q$)
) AS v(q);
-- Results: special values, extreme integers and floats, huge masks.
SELECT maskfmt.format('NaN'::numeric, '0.00') AS nan_numeric,
       maskfmt.format('Infinity'::numeric, '0.00') AS inf_numeric,
       maskfmt.format('-Infinity'::numeric, '0.0E0') AS minus_inf_numeric,
       maskfmt.format('NaN'::float8, '0.00') AS nan_float,
       maskfmt.format('-Infinity'::float8, '0.00') AS minus_inf_float;
SELECT maskfmt.format(-9223372036854775808, '# ##0.') AS int8_min,
       maskfmt.format((-2147483648)::int4, '# ##0.') AS int4_min,
       maskfmt.format(1.7976931348623157e308::float8, '0.') IS NOT NULL AS float8_max,
       maskfmt.format(4.9e-324::float8, '0.0E0') AS float8_min;
SELECT length(maskfmt.format(1, repeat('0', 1000000), 'en')) AS million_digit_mask,
       maskfmt.format(1, repeat('#', 1000000) || '0.', 'en') AS million_optional,
       length(maskfmt.explain(repeat('# ', 10000) || '0')) > 0 AS long_explain;
SELECT maskfmt.parse('NaN', '0.0', 'en') AS nan_text,
       maskfmt.parse('∞', '0.0', 'en') AS infinity_text,
       maskfmt.parse('-∞', '0.0', 'en') AS minus_infinity_text;
-- The session is still served.
SELECT maskfmt.format(1234.5, '# ##0.00', 'de') AS still_here;
