CREATE EXTENSION maskfmt;
-- One value of each type through masks in several locales.
SELECT v.mask, v.locale,
       maskfmt.format(1234567.891::numeric, v.mask, v.locale) AS "numeric",
       maskfmt.format(1234567.891::float8, v.mask, v.locale) AS "float8",
       maskfmt.format(-1234567::int8, v.mask, v.locale) AS "int8",
       maskfmt.format(-42, v.mask, v.locale) AS "int4"
FROM (VALUES ('# ##0.00', 'en'), ('# ##0.00', 'de'), ('# ##0.00', 'fr'), ('# ##0.00', 'de-CH'),
             ('# ##0.', 'ar'), ('0.00E0', 'de'), ('(# ##0.00)', 'en'), ('std', 'de'),
             ('dec', 'de_DE.UTF-8')) AS v(mask, locale);
-- The locale defaults to English.
SELECT maskfmt.format(1234.5, '# ##0.00') AS "numeric", maskfmt.format(1234.5::float8, '# ##0.00') AS "float8";
-- numeric keeps its digits where float8 cannot.
SELECT maskfmt.format(12345678901234567.25::numeric, '# ##0.00', 'en') AS "numeric",
       maskfmt.format(12345678901234567.25::float8, '# ##0.00', 'en') AS "float8";
SELECT maskfmt.format(x, '0.0', 'en') AS "numeric", maskfmt.format(x::float8, '0.0', 'en') AS "float8"
FROM (VALUES ('NaN'::numeric), ('Infinity'), ('-Infinity')) AS v(x);
-- Extreme integers.
SELECT maskfmt.format(x, '# ##0.', 'en') FROM (VALUES ('-9223372036854775808'::int8), (9223372036854775807)) AS v(x);
SELECT maskfmt.format('-2147483648'::int4, '# ##0.', 'de');
-- NULL in any argument gives NULL.
SELECT maskfmt.format(NULL::numeric, '0.00') IS NULL AS "value",
       maskfmt.format(1.5, NULL) IS NULL AS "mask",
       maskfmt.format(1.5::float8, '0.00', NULL) IS NULL AS "locale",
       maskfmt.format_money(NULL, 'EUR', '0.00') IS NULL AS "amount",
       maskfmt.parse(NULL, '0.00') IS NULL AS "text",
       maskfmt.explain(NULL) IS NULL AS "explain";
-- Money: the currency's symbol, code or name from the mask's "$" runs.
SELECT v.currency, v.mask, v.locale, maskfmt.format_money(v.amount, v.currency, v.mask, v.locale)
FROM (VALUES (1234.5, 'EUR', '$$# ##0.00', 'de'), (-1234.5, 'USD', '(# ##0.00 $$$)', 'en'),
             (1234.5, 'CHF', '# ##0.00 $$', 'de-CH'), (1, 'USD', '0 $$$$', 'en'),
             (2, 'USD', '0 $$$$', 'en'), (1234.5, 'JPY', 'std', 'ja'),
             (0.125, 'eur', '0.00 $$$', 'fr')) AS v(amount, currency, mask, locale);
SELECT maskfmt.format_money(1234.5, 'EUR', '# ##0.00 $$');
-- The locales: the built-in ones first, then the locale pack.
SELECT key, name, builtin FROM maskfmt.locales() LIMIT 8;
SELECT count(*) > 300 AS "many", count(DISTINCT key) = count(*) AS "distinct",
       bool_or(key = 'de-CH' AND NOT builtin) AS "de-CH"
FROM maskfmt.locales();
SELECT maskfmt.explain('# ##0.00');
SELECT maskfmt.explain('0.0.0');
-- What the functions promise the planner.
SELECT p.proname, pg_get_function_identity_arguments(p.oid) AS args, p.provolatile, p.proisstrict, p.proparallel
FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
WHERE n.nspname = 'maskfmt' ORDER BY 1, 2;
