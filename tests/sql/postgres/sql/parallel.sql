-- A table big enough for parallel workers, and plans that use them.
CREATE TABLE t AS
SELECT i, (i * 1234.5678)::numeric(20, 4) AS x, (i * 1234.5678)::float8 AS f
FROM generate_series(1, 300000) AS i;
ANALYZE t;
CREATE TEMP TABLE serial AS
SELECT sum(length(maskfmt.format(x, '# ##0.00', 'de'))) AS numeric_len,
       sum(length(maskfmt.format(f, '# ##0.00', 'de'))) AS float8_len,
       sum(maskfmt.parse(maskfmt.format(x, '# ##0.00', 'de'), '# ##0.00', 'de')) AS parsed,
       count(*) FILTER (WHERE maskfmt.format(x, '# ##0.00', 'de') = maskfmt.format(f, '# ##0.00', 'de')) AS same
FROM t;
SET parallel_setup_cost = 0;
SET parallel_tuple_cost = 0;
SET min_parallel_table_scan_size = 0;
SET max_parallel_workers_per_gather = 2;
SET parallel_leader_participation = off;
EXPLAIN (COSTS OFF)
SELECT sum(length(maskfmt.format(x, '# ##0.00', 'de'))) FROM t;
CREATE FUNCTION pg_temp.workers_launched(query text) RETURNS int LANGUAGE plpgsql AS $$
DECLARE
  plan json;
BEGIN
  EXECUTE 'EXPLAIN (ANALYZE, FORMAT JSON) ' || query INTO plan;
  RETURN (plan -> 0 -> 'Plan' -> 'Plans' -> 0 ->> 'Workers Launched')::int;
END $$;
SELECT pg_temp.workers_launched($q$SELECT sum(length(maskfmt.format(x, '# ##0.00', 'de'))) FROM t$q$);
-- The workers' results equal the serial ones.
SELECT p.*, s.* = p.* AS same_as_serial
FROM serial AS s,
     (SELECT sum(length(maskfmt.format(x, '# ##0.00', 'de'))) AS numeric_len,
             sum(length(maskfmt.format(f, '# ##0.00', 'de'))) AS float8_len,
             sum(maskfmt.parse(maskfmt.format(x, '# ##0.00', 'de'), '# ##0.00', 'de')) AS parsed,
             count(*) FILTER (WHERE maskfmt.format(x, '# ##0.00', 'de') = maskfmt.format(f, '# ##0.00', 'de')) AS same
      FROM t) AS p;
