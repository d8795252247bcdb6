// garden-siege-bench: every benchmark of the project in one program.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
