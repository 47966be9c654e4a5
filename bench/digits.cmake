maskfmt_bench(bench_digits SOURCES digits.cpp LIBS maskfmt_core)
