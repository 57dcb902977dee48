#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

// Prints the usual console report and keeps each benchmark's mean real time
// per iteration in seconds, keyed by its name ("BM_Read/1000"), so a program
// can print ratios between benchmarks of the same run.
class TTimeReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                Times[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
    }
    std::map<std::string, double> Times;
};
