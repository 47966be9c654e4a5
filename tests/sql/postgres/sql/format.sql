CREATE EXTENSION maskfmt;
SELECT maskfmt.format(1234.5::numeric, '# ##0.00', 'de') AS numeric_de,
       maskfmt.format(1234.5::float8, '# ##0.00', 'fr') AS float8_fr,
       maskfmt.format(1234567::int8, '# ##0', 'en') AS int8_en,
       maskfmt.format(-42, '0.00') AS int4_default_en;
SELECT maskfmt.format(NULL::numeric, '0.00') IS NULL AS null_value,
       maskfmt.format(1.5, NULL) IS NULL AS null_mask;
SELECT maskfmt.format_money(1234.5, 'EUR', '$$# ##0.00', 'de') AS eur_de,
       maskfmt.format_money(-1234.5, 'USD', '(# ##0.00 $$$)', 'en') AS usd_en;
SELECT count(*) > 100 AS many, bool_or(key = 'de' AND builtin) AS has_de,
       bool_or(key = 'de-CH' AND NOT builtin) AS has_pack
FROM maskfmt.locales();
SELECT maskfmt.explain('# ##0.00');
