#pragma once

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

// Small measuring tools shared by the benchmarks: medians of repeated runs and the peak memory of a run.
namespace bench {

inline double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double medianMilliseconds(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        times.push_back(millisecondsOf(work));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The medians of OURS and RAW run in turn, so that a change in the machine's load falls on both alike.
inline std::pair<double, double> medianPairMilliseconds(int runs, const std::function<void()>& ours,
                                                        const std::function<void()>& raw)
{
    std::vector<double> ourTimes;
    std::vector<double> rawTimes;
    for (int run = 0; run < runs; ++run) {
        ourTimes.push_back(millisecondsOf(ours));
        rawTimes.push_back(millisecondsOf(raw));
    }
    std::sort(ourTimes.begin(), ourTimes.end());
    std::sort(rawTimes.begin(), rawTimes.end());
    return {ourTimes[ourTimes.size() / 2], rawTimes[rawTimes.size() / 2]};
}

inline long statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
        }
    }
    return 0;
}

// Megabytes the process grew to, at its peak, while WORK ran.
inline double peakMegabytesOf(const std::function<void()>& work)
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5"); // resets the peak to the present size
        clear.close();
    }
    const long before = statusKilobytes("VmRSS:");
    work();
    return double(statusKilobytes("VmHWM:") - before) / 1024.0;
}

} // namespace bench
