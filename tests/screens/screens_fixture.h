// A temp store with the state container over it, and small record makers (each made record is
// newer than the one before, so make records whose order matters in separate statements: call
// arguments have no order of evaluation). Each record is written
// as stored JSON (so tests can set what the services never set: statuses, payments, empty
// names, odd weekdays) and the holder is refreshed, as a sync or an import would.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

#include <csignal>
#include <memory>
#include <string>

#include "core/storage/storage_service.h"
#include "core/time/clock.h"
#include "providers/providers.h"
#include "providers/list_holders.h"
#include "services/sync/sync_service.h"
#include "support/temp_dir.h"
#include "ui/app_context.h"

namespace scrubline::testing {

// While it lives every write that would grow a file fails (EFBIG), as on a full disk: the store
// reports the failure and keeps its files as they were.
class WritesFail
{
public:
    WritesFail()
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit tight = m_old;
        tight.rlim_cur = 1;
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~WritesFail()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }
    WritesFail(const WritesFail &) = delete;
    WritesFail &operator=(const WritesFail &) = delete;

private:
    rlimit m_old{};
    void (*m_signal)(int) = nullptr;
};

// 2025-03-05T14:07:09.123 local (TZ=America/New_York).
constexpr std::int64_t kNow = 1741201629123000;
constexpr std::int64_t kDay = 86400LL * 1000000;

class ScreensFixture : public ::testing::Test
{
protected:
    ScreensFixture()
    {
        storage = std::make_unique<StorageService>(dir.path(), [](std::string_view) {});
        storage->init();
        sync = std::make_unique<SyncService>(*storage);
        container = std::make_unique<AppContainer>(*storage, *sync, clock);
    }

    // The snack-bar queue is app-wide: tests that read messages start and end with it empty.
    static void clearSnacks()
    {
        SnackBarQueue *q = AppContext::instance()->snackBar();
        while (q->showing())
            q->dismiss();
    }
    static QString snack() { return AppContext::instance()->snackBar()->text(); }

    std::string nextId() { return "00000000-0000-4000-8000-" + pad(++m_ids); }

    Client client(std::string first, std::string last, std::string email = "a@b.c",
                  std::string phone = "555", ClientStatus status = ClientStatus::lead,
                  std::optional<std::string> business = std::nullopt)
    {
        Client c;
        c.id = nextId();
        c.firstName = std::move(first);
        c.lastName = std::move(last);
        c.email = std::move(email);
        c.phone = std::move(phone);
        c.status = status;
        c.businessName = std::move(business);
        c.createdAt = c.updatedAt = stamp(m_ids); // later records are newer
        return c;
    }
    Property property(std::string clientId, std::string name,
                      PropertyType type = PropertyType::house)
    {
        Property p;
        p.id = nextId();
        p.clientId = std::move(clientId);
        p.name = std::move(name);
        p.address = "1 Main St";
        p.city = "Portland";
        p.zipCode = "04101";
        p.propertyType = type;
        p.createdAt = p.updatedAt = stamp(m_ids);
        return p;
    }
    Job job(std::string clientId, std::string propertyId, JobStatus status, int dayOffset = 0,
            std::vector<Id> cleaners = {})
    {
        Job j;
        j.id = nextId();
        j.jobNumber = "JOB-2025-" + pad(m_ids).substr(6);
        j.clientId = std::move(clientId);
        j.propertyId = std::move(propertyId);
        j.status = status;
        j.scheduledDate = Stamp(kNow + dayOffset * kDay, false);
        j.scheduledTime = "09:00-11:00";
        j.assignedCleanerIds = std::move(cleaners);
        j.createdAt = j.updatedAt = stamp(m_ids);
        return j;
    }
    Invoice invoice(std::string clientId, InvoiceStatus status, double total,
                    std::vector<double> payments = {})
    {
        Invoice i;
        i.id = nextId();
        i.invoiceNumber = "INV-2025-" + pad(m_ids).substr(6);
        i.clientId = std::move(clientId);
        i.status = status;
        i.total = i.subtotal = total;
        i.dueDate = Stamp(kNow + 14 * kDay, false);
        for (double amount : payments) {
            Payment p;
            p.id = nextId();
            p.invoiceId = i.id;
            p.amount = amount;
            p.receivedAt = Stamp(kNow, false);
            p.createdBy = "test";
            i.payments.push_back(p);
        }
        i.createdAt = i.updatedAt = stamp(m_ids);
        return i;
    }
    Cleaner cleaner(std::string first, std::string last,
                    CleanerStatus status = CleanerStatus::active)
    {
        Cleaner c;
        c.id = nextId();
        c.userId = nextId();
        c.firstName = std::move(first);
        c.lastName = std::move(last);
        c.status = status;
        c.createdAt = c.updatedAt = stamp(m_ids);
        return c;
    }

    // Writes records and refreshes their holder.
    template <class... R>
    void store(const R &...records)
    {
        (put(records), ...);
        container->refreshAll();
    }
    void erase(const char *collection, const std::string &id)
    {
        storage->remove(collection, id);
        container->refreshAll();
    }

    // The values of one role down a model.
    static QStringList column(const QAbstractItemModel &model, const char *role)
    {
        const int r = model.roleNames().key(role, -1);
        EXPECT_GE(r, 0) << "no role " << role;
        QStringList out;
        for (int i = 0; i < model.rowCount(); ++i)
            out << model.data(model.index(i, 0), r).toString();
        return out;
    }
    static QVariant cell(const QAbstractItemModel &model, int row, const char *role)
    {
        return model.data(model.index(row, 0), model.roleNames().key(role, -1));
    }

    TempDir dir;
    FixedClock clock{kNow};
    std::unique_ptr<StorageService> storage;
    std::unique_ptr<SyncService> sync;
    std::unique_ptr<AppContainer> container;

private:
    static std::string pad(int n)
    {
        std::string s = std::to_string(n);
        return std::string(12 - s.size(), '0') + s;
    }
    static Stamp stamp(int n) { return Stamp(kNow - 1000000LL * (1000 - n), false); }

    void put(const Client &c) { storage->put("clients", c.id, c.toJson()); }
    void put(const Property &p) { storage->put("properties", p.id, p.toJson()); }
    void put(const Job &j) { storage->put("jobs", j.id, j.toJson()); }
    void put(const Invoice &i) { storage->put("invoices", i.id, i.toJson()); }
    void put(const Cleaner &c) { storage->put("cleaners", c.id, c.toJson()); }

    int m_ids = 0;
};

} // namespace scrubline::testing
