// Times a piece of work and takes its peak memory, each measurement in a
// child process of its own, so that its peak memory is its own (POSIX only).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct Measure {
    double medianMs;
    long peakKb;
};

// Runs `work` `rounds` times in a child process, each time after `prepare`
// (untimed, where given); the median time of one run and the child's peak
// resident memory.
inline Measure measure(int rounds, const std::function<void()>& work, const std::function<void()>& prepare = {})
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        std::abort();
    }
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<double> times;
        for (int round = 0; round < rounds; ++round) {
            if (prepare) {
                prepare();
            }
            const auto start = std::chrono::steady_clock::now();
            work();
            const auto elapsed = std::chrono::steady_clock::now() - start;
            times.push_back(std::chrono::duration<double, std::milli>(elapsed).count());
        }
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        (void)!::write(pipeEnds[1], &median, sizeof median);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    double median = 0;
    (void)!::read(pipeEnds[0], &median, sizeof median);
    ::close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    return {median, usage.ru_maxrss};
}
