-- Lenient reading (the default) and strict reading.
SELECT v.input, v.mask, v.locale,
       maskfmt.parse(v.input, v.mask, v.locale) AS lenient,
       maskfmt.parse(v.input, v.mask, v.locale, strict => true) AS strict
FROM (VALUES ('1.234,50', '# ##0.00', 'de'), ('1 234,50', '# ##0.00', 'fr'),
             ('(1,234.50)', '(# ##0.00)', 'en'), ('1,5E-3', '0.0E0', 'de'),
             ('12.5%', '0.0%', 'en'), ('1.234,50 €', 'std', 'de'),
             ('-42', '0', 'en')) AS v(input, mask, locale);
-- What only lenient reading accepts.
SELECT v.input, maskfmt.parse(v.input, '# ##0.00', 'de') AS lenient
FROM (VALUES ('  1.234,50  '), ('1234,5'), ('1234'), ('−1.234,50')) AS v(input);
-- Exact beyond the digits of a float.
SELECT maskfmt.parse('12.345.678.901.234.567,25', '# ##0.00', 'de') AS "numeric";
-- A round trip through format and parse.
SELECT count(*) AS mismatches
FROM generate_series(-2000, 2000) AS i,
     LATERAL (SELECT (i * 12345.67)::numeric(20, 2) AS x) AS v
WHERE maskfmt.parse(maskfmt.format(v.x, '# ##0.00', 'de'), '# ##0.00', 'de', true) <> v.x;
