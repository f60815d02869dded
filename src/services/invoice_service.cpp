#include "services/invoice_service.h"

#include "core/storage/errors.h"
#include "core/time/ids.h"
#include "models/json_read.h"
#include "services/deletion_markers.h"

namespace scrubline {

namespace {
constexpr std::string_view kCollection = "invoices";
std::int64_t byCreatedAt(const Invoice &i)
{
    return i.createdAt.micros();
}
} // namespace

InvoiceService::InvoiceService(StorageService &storage, const Clock &clock)
    : m_storage(storage), m_clock(clock), m_cache(storage, kCollection, byCreatedAt, true)
{}

RecordList<Invoice> InvoiceService::getAll() const
{
    return *m_cache.all();
}

std::shared_ptr<const RecordList<Invoice>> InvoiceService::getAllShared() const
{
    return m_cache.all();
}

std::shared_ptr<const void> InvoiceService::prepareList(const storage::Box &box)
{
    return detail::RecordCache<Invoice>::prepare(box, byCreatedAt, true);
}

std::string InvoiceService::generateInvoiceNumber() const
{
    const int year = Stamp::nowLocal(m_clock).fields().year;
    const std::int64_t millis = Stamp::nowLocal(m_clock).millis();
    std::vector<std::string> existing;
    detail::forEachEntry(m_cache.box(), [&](const storage::BoxEntry &entry) {
        try {
            existing.push_back(detail::decodeEntry<Invoice>(entry)->invoiceNumber);
        } catch (const FormatError &) {
            if (auto number = json_read::peekStringMember(entry.value(), "invoiceNumber"))
                existing.push_back(std::move(*number));
        }
    });
    return detail::nextFreeNumber("INV-", year, millis, existing);
}

Invoice InvoiceService::create(InvoiceDraft draft)
{
    Invoice inv;
    inv.id = newRecordId();
    inv.invoiceNumber = generateInvoiceNumber();
    inv.clientId = std::move(draft.clientId);
    inv.lineItems = std::move(draft.lineItems);
    inv.subtotal = draft.subtotal;
    inv.tax = draft.tax;
    inv.total = draft.total;
    inv.status = InvoiceStatus::draft;
    inv.dueDate = draft.dueDate;
    inv.createdAt = Stamp::nowLocal(m_clock);
    inv.updatedAt = Stamp::nowLocal(m_clock);
    m_storage.put(kCollection, inv.id, inv.toJson());
    return inv;
}

void InvoiceService::remove(std::string_view id)
{
    removeRecord(m_storage, kCollection, id, m_clock);
}

} // namespace scrubline
