// A QCoreApplication for test suites whose code posts events or runs a Qt event loop, made once
// per process and kept until it ends (gtest runs the suites of one executable in one process).
#pragma once

#include <QCoreApplication>

namespace scrubline::testing {

inline void ensureCoreApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "scrubline_tests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

} // namespace scrubline::testing
