#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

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

// The statistic "min" of repeated runs, for ComputeStatistics("min", FastestOf).
inline double FastestOf(const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); }

// Keeps the fastest run of each repeated benchmark besides the usual times,
// keyed by its name and arguments ("BM_Paint/100/50").
class TFastestReporter : public TTimeReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        TTimeReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min" && run.iterations > 0) {
                std::string name = run.run_name.function_name;
                if (!run.run_name.args.empty())
                    name += "/" + run.run_name.args;
                Fastest[name] = run.real_accumulated_time / double(run.iterations);
            }
    }
    std::map<std::string, double> Fastest;
};
