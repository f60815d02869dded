// The invoice as a document to send or print: the business's header and logo, the client's name
// and billing address, number and dates, the lines, totals, payments and amount due, and the
// payment instructions. Painted page by page onto any paged device (a PDF file, a printer);
// long descriptions wrap, and lines that do not fit continue on a new page under the header
// and column headings again.
#pragma once

#include <QImage>
#include <QPageSize>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "models/models.h"
#include "services/business_profile.h"
#include "ui/documents/paged_document.h"

class QPagedPaintDevice;

namespace scrubline {

struct InvoiceDocument
{
    Invoice invoice;
    std::string clientName;             // "Unknown client" when the client is gone
    std::vector<std::string> billingAddress; // its lines; may be empty
    BusinessProfile business;
};

// The stored logo as a picture: a PNG or JPEG no larger than a logo is kept (twice 600 x 200,
// checked before it is decoded), else a null image. A restored backup can hold any bytes there.
QImage logoImage(const std::string &bytes);

// Paints every page; returns how many (0 when the device cannot be painted on).
int paintInvoiceDocument(QPagedPaintDevice &device, const InvoiceDocument &document);

// Writes the PDF whole or not at all; false, with the reason in *error, when it cannot.
bool writeInvoicePdf(const QString &path, const InvoiceDocument &document,
                     const QPageSize &pageSize, QString *error);

} // namespace scrubline
