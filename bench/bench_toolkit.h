// The toolkit started in-process for the benchmarks of windows, as the
// programs start it, with the toolkit's assertions and log messages on the
// terminal: a modal box would stall the run.
#ifndef BRENNIC_BENCH_BENCH_TOOLKIT_H
#define BRENNIC_BENCH_BENCH_TOOLKIT_H

namespace brennic::bench {

// False, with the reason on the terminal, when the toolkit cannot start
// (no display: run under xvfb-run -a).
bool StartToolkit(int& argc, char** argv);
void StopToolkit();

}  // namespace brennic::bench

#endif
