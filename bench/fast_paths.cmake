# The per-value paths by magnitude, mask shape and locale name, beside std::to_chars.
maskfmt_bench(bench_fast_paths SOURCES fast_paths.cpp LIBS maskfmt_core)
