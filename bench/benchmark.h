// How a benchmark is declared and timed. Each sets our work against a reference measured in the same run.
#pragma once

#include <QString>

#include <functional>
#include <map>

namespace vellum::bench {

struct Figure
{
    double oursMs = 0;
    double referenceMs = 0;
    QString remark; // printed behind the ratio
};

// Declare one at namespace scope: const Benchmark listFill("list-fill", MeasureListFill);
class Benchmark
{
public:
    Benchmark(const char* name, std::function<Figure()> measure);

    static std::map<QString, std::function<Figure()>>& All();
};

double TimeMs(const std::function<void()>& work);

// `run` does its own untimed set-up and returns the TimeMs() of the part that counts.
double MedianMs(int runs, const std::function<double()>& run);

} // namespace vellum::bench
