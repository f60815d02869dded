#pragma once

// Makes chosen operations of the store's file layer fail the way a full or
// failing disk does (ENOSPC, EIO), for as long as the injector lives.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "core/storage/file_io.h"

class FaultInjector
{
public:
    using FileOp = scrubline::storage::FileOp;

    struct Rule
    {
        // The operations that count; empty counts every kind.
        std::initializer_list<FileOp> ops = {};
        // Only paths whose file name ends so count ("" counts every path).
        std::string suffix;
        // The first counted operation to fail (1-based); 0 never fails: count only.
        long failAt = 0;
        // How many fail from there on; 0: every one after it (a disk that stays full).
        long failCount = 1;
        int error = ENOSPC;
    };

    explicit FaultInjector(Rule rule)
    {
        state() = State{};
        state().suffix = rule.suffix;
        for (FileOp op : rule.ops)
            state().opMask |= 1u << static_cast<unsigned>(op);
        state().failAt = rule.failAt;
        state().failCount = rule.failCount;
        state().error = rule.error;
        scrubline::storage::setFaultHook(&hook);
    }
    ~FaultInjector() { scrubline::storage::setFaultHook(nullptr); }
    FaultInjector(const FaultInjector &) = delete;
    FaultInjector &operator=(const FaultInjector &) = delete;

    // Counted operations so far, and how many of them failed.
    long counted() const { return state().counted; }
    long failed() const { return state().failed; }

private:
    struct State
    {
        std::string suffix;
        unsigned opMask = 0;
        long failAt = 0;
        long failCount = 1;
        int error = ENOSPC;
        long counted = 0;
        long failed = 0;
    };
    static State &state()
    {
        static State s;
        return s;
    }

    static void hook(FileOp op, const std::filesystem::path &path)
    {
        State &s = state();
        if (s.opMask != 0 && !(s.opMask & (1u << static_cast<unsigned>(op))))
            return;
        const std::string name = path.filename().string();
        if (!s.suffix.empty() &&
            (name.size() < s.suffix.size() ||
             name.compare(name.size() - s.suffix.size(), s.suffix.size(), s.suffix) != 0))
            return;
        const long n = ++s.counted;
        if (s.failAt <= 0 || n < s.failAt || (s.failCount > 0 && n >= s.failAt + s.failCount))
            return;
        ++s.failed;
        throw scrubline::storage::IoError("Injected failure on " + path.string() + ": " +
                                          std::strerror(s.error));
    }
};
