CREATE TABLE t AS SELECT i, (i * 1234.5678)::numeric(20, 4) AS x FROM generate_series(1, 200000) i;
ANALYZE t;
SET parallel_setup_cost = 0;
SET parallel_tuple_cost = 0;
SET min_parallel_table_scan_size = 0;
SET max_parallel_workers_per_gather = 2;
EXPLAIN (COSTS OFF)
SELECT sum(length(maskfmt.format(x, '# ##0.00', 'de'))) FROM t;
