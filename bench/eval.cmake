# The script evaluator: a counting loop with an addition and an assignment per round; the capture
# utilities (attempt, trap) against a bare do, and composite.
maskfmt_bench(bench_eval SOURCES eval.cpp LIBS maskfmt_script)
