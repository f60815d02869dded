// Work handed to a pool comes back on the window's thread, and only while its owner lives.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include <memory>
#include <optional>
#include <thread>

#include "services/background_work.h"
#include "support/core_application.h"

using namespace scrubline;

namespace {

// Hands one task to each of two pools and compares thread ids to see where the work ran and where
// its result was delivered, once with the owner alive and once with it deleted in between.
class BackgroundWork : public ::testing::Test
{
protected:
    // Results are delivered through the event loop, which needs an application object.
    static void SetUpTestSuite() { scrubline::testing::ensureCoreApplication(); }
};

TEST_F(BackgroundWork, ResultComesBackOnTheWindowThreadOnlyWhileItsOwnerLives)
{
    for (const bool ownerGoneFirst : {false, true}) {
        SCOPED_TRACE(ownerGoneFirst ? "owner deleted before delivery" : "owner alive");
        auto owner = std::make_unique<QObject>();
        std::optional<std::thread::id> ranOn;
        std::optional<std::thread::id> deliveredOn;
        for (const WorkPool pool : {WorkPool::files, WorkPool::general})
            runInBackground<std::thread::id>(
                owner.get(), pool, [] { return std::this_thread::get_id(); },
                [&](std::thread::id worker) {
                    ranOn = worker;
                    deliveredOn = std::this_thread::get_id();
                });
        waitForBackgroundWork();
        // The work is finished by now, but its results are only queued. That gap lets the owner be
        // deleted after the work and before the delivery.
        EXPECT_FALSE(deliveredOn) << "delivered before the event loop ran";
        if (ownerGoneFirst)
            owner.reset();
        // Runs the queued deliveries on this thread, which stands for the window's thread here.
        QCoreApplication::processEvents();
        if (ownerGoneFirst) {
            EXPECT_FALSE(deliveredOn);
        } else {
            ASSERT_TRUE(deliveredOn);
            EXPECT_EQ(*deliveredOn, std::this_thread::get_id());
            EXPECT_NE(*ranOn, std::this_thread::get_id());
        }
    }
}

} // namespace
