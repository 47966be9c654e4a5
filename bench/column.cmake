# The column API on a million values: doubles, and decimal texts of 30 digits (bench/column.cpp);
# bench/python_column.py sets the Python package beside it (scripts/bench-python runs both).
maskfmt_bench(bench_column SOURCES column.cpp LIBS maskfmt_core)
