# The script evaluator: a counting loop with an addition and an assignment per round, and loops
# that allocate in every round.
maskfmt_bench(bench_eval SOURCES eval.cpp LIBS maskfmt_script)
