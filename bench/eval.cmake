# The script evaluator: a counting loop with an addition and an assignment per round, loops that
# allocate in every round, iteration by spec, and the capture utilities against a bare do.
maskfmt_bench(bench_eval SOURCES eval.cpp eval_iteration.cpp eval_capture.cpp LIBS maskfmt_script)
