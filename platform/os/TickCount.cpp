/*
 * Returns steady-clock milliseconds unless a replacement source is installed; without one, the
 * atomic flag spares the lock.
 */
#include "TickCount.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace {

std::mutex sourceLock;
std::function<quint64()> source;
std::atomic<bool> hasSource {false};

} // namespace

namespace TickCount {

quint64 Milliseconds()
{
    if (hasSource.load(std::memory_order_acquire)) {
        std::lock_guard lock(sourceLock);
        // The source may have been cleared since the flag was read. It runs under the lock, so it
        // must not call back into TickCount.
        if (source)
            return source();
    }
    using namespace std::chrono;
    return quint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SetTickSource(std::function<quint64()> newSource)
{
    std::lock_guard lock(sourceLock);
    source = std::move(newSource);
    hasSource.store(bool(source), std::memory_order_release);
}

} // namespace TickCount
