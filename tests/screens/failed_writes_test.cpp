// A write the disk refuses is told on the snack bar with its cause; the screen keeps what is stored.
#include <gtest/gtest.h>

#include <functional>

#include "screens_fixture.h"
#include "support/fault_injection.h"
#include "ui/cleaners/cleaners_view_model.h"
#include "ui/clients/client_detail_view_model.h"
#include "ui/clients/clients_view_model.h"
#include "ui/properties/properties_view_model.h"

namespace scrubline::testing {
namespace {

// Drives three deletions and one status change through their view models while a fault injector is
// alive, then reads the snack bar and the container's lists. The cases share one client, property
// and cleaner, which works because each refused action leaves its record in place for the next.
class FailedWrites : public ScreensFixture
{
};

TEST_F(FailedWrites, AreReportedWithTheirCause)
{
    const Client ann = client("Ann", "Lee");
    const Property home = property(ann.id, "Home");
    const Cleaner kim = cleaner("Kim", "Park");
    store(ann, home, kim);
    ClientsViewModel clients(*container);
    PropertiesViewModel properties(*container);
    CleanersViewModel cleaners(*container);
    ClientDetailViewModel detail(*container);
    detail.setClientId(QString::fromStdString(ann.id));

    struct Case
    {
        const char *box;
        std::function<void()> act;
        QString message;
        // Asks the container's list, not the view model under test, whether the record is still as
        // it was.
        std::function<bool()> unchanged;
    };
    // The last case relies on the fixture's client starting as a lead, so a status that slipped
    // through as active would show.
    const std::vector<Case> cases = {
        {"clients.box", [&] { clients.removeClient(QString::fromStdString(ann.id)); },
         "Could not delete the client: ", [&] { return container->clientList().size() == 1; }},
        {"properties.box", [&] { properties.removeProperty(QString::fromStdString(home.id)); },
         "Could not delete the property: ", [&] { return container->propertyList().size() == 1; }},
        {"cleaners.box", [&] { cleaners.removeCleaner(QString::fromStdString(kim.id)); },
         "Could not delete the cleaner: ", [&] { return container->cleanerList().size() == 1; }},
        {"clients.box", [&] { detail.setStatus(static_cast<int>(ClientStatus::active)); },
         "Could not change the status: ",
         [&] { return container->clientList().list().front()->status == ClientStatus::lead; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // A message left by the previous case could otherwise satisfy the checks below.
        clearSnacks();
        {
            FaultInjector full({{FaultInjector::FileOp::Write}, c.box, 1, 0, ENOSPC});
            c.act();
            // Shows that the action really ran into the injected fault.
            EXPECT_GE(full.failed(), 1);
        }
        EXPECT_TRUE(snack().startsWith(c.message)) << snack().toStdString();
        // The system's text for ENOSPC, the error number handed to the injector above.
        EXPECT_TRUE(snack().contains("No space left on device")) << snack().toStdString();
        EXPECT_TRUE(c.unchanged());
    }
    clearSnacks();
}

} // namespace
} // namespace scrubline::testing
