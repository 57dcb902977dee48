#pragma once

#include <csignal>

#include <sys/resource.h>

// While it lives, no file of the process grows beyond limit bytes, as on a
// disk that is full; the signal such a write raises is ignored, as the
// program's writers expect, so the write fails with EFBIG instead.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_FSIZE, &FSaved);
        FSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit reduced = FSaved;
        reduced.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &reduced);
    }
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FSignal);
    }
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

private:
    rlimit FSaved {};
    void (*FSignal)(int) = SIG_DFL;
};
