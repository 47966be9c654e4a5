-- What format writes, read back leniently (the default) and strictly.
SELECT v.value, v.mask, v.locale, t.text,
       maskfmt.parse(t.text, v.mask, v.locale) AS lenient,
       maskfmt.parse(t.text, v.mask, v.locale, strict => true) AS strict
FROM (VALUES (1234.5, '# ##0.00', 'de'), (1234.5, '# ##0.00', 'fr'), (-1234.5, '(# ##0.00)', 'en'),
             (0.0015, '0.0E0', 'de'), (0.125, '0.0%', 'en'), (-1234.5, 'std', 'de'),
             (-42, '0.', 'ar'), (1234.5, '# ##0.00', 'de-CH')) AS v(value, mask, locale),
     LATERAL (SELECT maskfmt.format(v.value, v.mask, v.locale) AS text) AS t;
-- What only lenient reading accepts: blanks around, a plain space for fr's narrow no-break
-- space, left-out separators and padding, U+2212 for the minus sign.
SELECT v.input, v.locale, maskfmt.parse(v.input, '# ##0.00', v.locale) AS lenient
FROM (VALUES ('  1.234,50  ', 'de'), ('1 234,50', 'fr'), ('1234,5', 'de'), ('1234', 'de'),
             ('−1.234,50', 'de')) AS v(input, locale);
-- Money keeps its digits.
SELECT maskfmt.parse('123.456.789.012,34567', '# ##0.00000', 'de') AS "numeric";
-- A round trip through format and parse.
SELECT count(*) AS mismatches
FROM generate_series(-2000, 2000) AS i,
     LATERAL (SELECT (i * 12345.67)::numeric(20, 2) AS x) AS v
WHERE maskfmt.parse(maskfmt.format(v.x, '# ##0.00', 'de'), '# ##0.00', 'de', true) <> v.x;
