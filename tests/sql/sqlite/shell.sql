-- Integers, reals and exact decimal text through masks in several locales.
SELECT maskfmt_format(1234.5, '# ##0.00', 'de');
SELECT maskfmt_format(1234567, '# ##0.', 'fr');
SELECT maskfmt_format(-42, '0.00');
SELECT maskfmt_format('1234.125', '# ##0.00', 'en'), maskfmt_format(1234.125, '# ##0.00', 'en');
SELECT maskfmt_format(1234.5, 'std', 'de-CH');
SELECT maskfmt_format_money(1234.5, 'EUR', '$$# ##0.00', 'de');
SELECT maskfmt_format_money('-0.5', 'USD', '(0.00 $$$)');
-- parse: an integer, an exact decimal text, a real.
SELECT maskfmt_parse('1.234', '# ##0.', 'de'), typeof(maskfmt_parse('1.234', '# ##0.', 'de'));
SELECT maskfmt_parse('1.234,50', '# ##0.00', 'de'), typeof(maskfmt_parse('1.234,50', '# ##0.00', 'de'));
SELECT maskfmt_parse('1,5E-3', '0.0E0', 'de'), typeof(maskfmt_parse('1,5E-3', '0.0E0', 'de'));
SELECT maskfmt_parse(' 1234,5 ', '# ##0.00', 'de');
SELECT maskfmt_parse(' 1234,5 ', '# ##0.00', 'de', 1);
-- NULL in, NULL out.
SELECT maskfmt_format(NULL, '0.00') IS NULL, maskfmt_format(1, NULL) IS NULL, maskfmt_parse('1', '0', NULL) IS NULL;
-- Over a table, and in an index (the functions are deterministic).
CREATE TABLE t(id INTEGER PRIMARY KEY, x);
INSERT INTO t(x) VALUES (1), (2.5), ('3.125'), (NULL), (-1e6);
SELECT id, maskfmt_format(x, '# ##0.00', 'de') FROM t ORDER BY id;
CREATE INDEX t_text ON t(maskfmt_format(x, '0.00', 'en'));
SELECT id FROM t WHERE maskfmt_format(x, '0.00', 'en') = '2.50';
-- Errors.
SELECT maskfmt_format(1, '0.00', 'xx');
SELECT maskfmt_format(1, '0.0.0');
SELECT maskfmt_format('12abc', '0.00');
SELECT maskfmt_format(X'01', '0.00');
SELECT maskfmt_format_money(1, 'XYZ', '0 $$');
SELECT maskfmt_parse('12x', '0');
SELECT maskfmt_format(1, CAST(X'30FF' AS TEXT));
SELECT 'still running';
