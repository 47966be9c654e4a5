-- Each failure as its SQLSTATE and message.
CREATE FUNCTION pg_temp.failure(query text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE query;
  RETURN 'no error';
EXCEPTION WHEN others THEN
  RETURN SQLSTATE || ': ' || SQLERRM;
END $$;
SELECT q AS query, pg_temp.failure(q) AS failure
FROM (VALUES
  ($q$SELECT maskfmt.format(1.5, '', 'en')$q$),
  ($q$SELECT maskfmt.format(1.5, '0.0.0', 'en')$q$),
  ($q$SELECT maskfmt.format(1.5, 'abc', 'en')$q$),
  ($q$SELECT maskfmt.format(1.5::float8, '0.00', 'xx')$q$),
  ($q$SELECT maskfmt.format(1, '0.00', '')$q$),
  ($q$SELECT maskfmt.format_money(1.5, 'XYZ', '0.00 $$', 'en')$q$),
  ($q$SELECT maskfmt.format_money(1.5, '', '0.00 $$', 'en')$q$),
  ($q$SELECT maskfmt.format_money('NaN', 'EUR', '0.00 $$', 'en')$q$),
  ($q$SELECT maskfmt.parse('12x', '0', 'en')$q$),
  ($q$SELECT maskfmt.parse('', '0.00', 'en')$q$),
  ($q$SELECT maskfmt.parse('1234,5', '# ##0.00', 'de', true)$q$),
  ($q$SELECT maskfmt.parse('1.5', '0.0.0', 'en')$q$),
  ($q$SELECT maskfmt.parse('1.5', '0.0', 'xx')$q$),
  ($q$SELECT maskfmt.explain('')$q$)
) AS v(q);
-- Huge numerics: every digit of the library's decimals (10^100000), beyond that an error.
SELECT length(maskfmt.format(('9' || repeat('0', 1000) || '.5')::numeric, '0.', 'en')) AS thousand_digits,
       maskfmt.format(('0.' || repeat('0', 16000) || '5')::numeric, '0.00', 'en') AS tiny;
SELECT pg_temp.failure($q$SELECT maskfmt.format(('0.' || repeat('0', 16000) || '5')::numeric, '0.0E0', 'en')$q$) AS exponent;
SELECT length(maskfmt.format(('1' || repeat('0', 99999))::numeric, '# ##0.', 'en')) AS largest;
SELECT pg_temp.failure($q$SELECT maskfmt.format(('1' || repeat('0', 131071))::numeric, '# ##0.', 'en')$q$) AS beyond;
SELECT maskfmt.format(1.5, repeat('#', 100000) || '0.00', 'en') IS NOT NULL AS long_mask;
-- A database whose bytes are not checked: invalid UTF-8 reaches the extension.
CREATE DATABASE maskfmt_ascii ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0;
\c maskfmt_ascii
CREATE EXTENSION maskfmt;
CREATE FUNCTION pg_temp.failure(query text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE query;
  RETURN 'no error';
EXCEPTION WHEN others THEN
  RETURN SQLSTATE || ': ' || SQLERRM;
END $$;
SELECT q AS query, pg_temp.failure(q) AS failure
FROM (VALUES
  ($q$SELECT maskfmt.format(1.5, E'0.0\xff', 'en')$q$),
  ($q$SELECT maskfmt.format(1.5, '0.0', E'd\xc3')$q$),
  ($q$SELECT maskfmt.format_money(1.5, E'EU\xe2\x82', '0.0', 'en')$q$),
  ($q$SELECT maskfmt.parse(E'1\xed\xa0\x80', '0', 'en')$q$),
  ($q$SELECT maskfmt.explain(E'\xc0\xaf')$q$)
) AS v(q);
SELECT maskfmt.format(1234.5, '# ##0.00', 'fr') AS utf8_bytes;
-- A LATIN1 database: arguments and results are converted.
CREATE DATABASE maskfmt_latin1 ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0;
\c maskfmt_latin1
SET client_encoding = 'UTF8';
CREATE EXTENSION maskfmt;
SELECT maskfmt.format(1234.5, '# ##0.00 ¤', 'de') AS latin1_literal,
       maskfmt.format_money(1234.5, 'GBP', '$# ##0.00', 'en') AS pound;
SELECT maskfmt.format_money(1234.5, 'EUR', '$# ##0.00', 'en');
\c maskfmt_regress
DROP DATABASE maskfmt_ascii;
DROP DATABASE maskfmt_latin1;
