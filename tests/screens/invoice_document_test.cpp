// The invoice document read back as a PDF reader sees it (pdftotext): the number, the client,
// every line and the amount due; a long invoice continues on further pages under its header.
#include <QImage>
#include <QBuffer>

#include "screens_fixture.h"
#include "services/business_profile.h"
#include "support/pdf_text.h"
#include "support/temp_dir.h"
#include "ui/invoices/invoice_document.h"
#include "ui/settings/business_form.h"

namespace scrubline::testing {
namespace {

InvoiceDocument sample(int lines)
{
    InvoiceDocument doc;
    Invoice &inv = doc.invoice;
    inv.invoiceNumber = "INV-2025-104201";
    inv.createdAt = Stamp::fromLocal(2025, 3, 5, 9, 0);
    inv.dueDate = Stamp::fromLocal(2025, 4, 4, 9, 0);
    double subtotal = 0;
    for (int i = 0; i < lines; ++i) {
        InvoiceItem item;
        item.id = std::to_string(i);
        item.description = "Line " + std::to_string(i + 1) + " deep clean of the kitchen";
        if (i == 1)
            item.description += ", including the oven, the fridge inside and out, the range hood "
                                "filters, every cupboard front and the tiles behind the sink";
        item.quantity = 2;
        item.unitPrice = 40.25;
        item.total = 80.5;
        item.order = i;
        subtotal += 80.5;
        inv.lineItems.push_back(item);
    }
    inv.subtotal = subtotal;
    inv.tax = std::round(subtotal * 5.5) / 100.0;
    inv.total = inv.subtotal + inv.tax;
    Payment p;
    p.id = "p1";
    p.amount = 50;
    p.paymentMethod = PaymentMethod::check;
    p.transactionId = "1042";
    p.receivedAt = Stamp::fromLocal(2025, 3, 10, 12, 0);
    inv.payments.push_back(p);
    doc.clientName = "Ada Lovelace";
    doc.billingAddress = {"1 Shore Rd", "Bath, ME 04530"};
    doc.business.name = "Sparkle & Co";
    doc.business.address = "12 Main St\nPortland, ME 04101";
    doc.business.paymentInstructions = "Checks payable to Sparkle & Co.";
    return doc;
}

TEST(InvoiceDocument, ShortInvoiceReadsBack)
{
    TempDir dir;
    const QString path = QString::fromStdString((dir.path() / "short.pdf").string());
    QString error;
    const InvoiceDocument doc = sample(2);
    ASSERT_TRUE(writeInvoicePdf(path, doc, QPageSize(QPageSize::Letter), &error)) << error.toStdString();
    const QString text = pdfText(path);
    for (const char *expected :
         {"INVOICE", "INV-2025-104201", "Ada Lovelace", "1 Shore Rd", "Sparkle & Co",
          "Line 1 deep clean of the kitchen", "Line 2 deep clean", "behind the sink",
          "$161.00", "$8.86", "$169.86", "Amount Due", "$119.86", "#1042",
          "Checks payable to Sparkle & Co.", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
}

TEST(InvoiceDocument, ManyLinesContinueOnNewPagesInBothPaperSizes)
{
    TempDir dir;
    for (const auto size : {QPageSize::Letter, QPageSize::A4}) {
        const QString path = QString::fromStdString((dir.path() / "long.pdf").string());
        QString error;
        ASSERT_TRUE(writeInvoicePdf(path, sample(70), QPageSize(size), &error));
        const QString text = pdfText(path);
        const int pages = text.count(QLatin1Char('\f')) + (text.endsWith(QLatin1Char('\f')) ? 0 : 1);
        EXPECT_GE(pages, 3) << int(size);
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(pages))) << int(size);
        EXPECT_EQ(text.count(QStringLiteral("(continued)")), pages - 1);
        // The column headings head every page of lines, and no line is lost or doubled.
        EXPECT_GE(text.count(QStringLiteral("Unit Price")), pages - 1);
        for (int i = 1; i <= 70; ++i)
            EXPECT_EQ(text.count(QStringLiteral("Line %1 deep clean").arg(i)), 1) << i;
        EXPECT_TRUE(text.contains(QStringLiteral("$5,635.00")) ||
                    text.contains(QStringLiteral("$5635.00")));
    }
}

TEST(InvoiceDocument, AFolderThatCannotBeWrittenIsReported)
{
    QString error;
    EXPECT_FALSE(writeInvoicePdf(QStringLiteral("/nonexistent-folder/x.pdf"), sample(1),
                                 QPageSize(QPageSize::A4), &error));
    EXPECT_FALSE(error.isEmpty());
}

// The logo is kept small whatever is chosen; what is not a PNG or JPEG is refused.
TEST(InvoiceDocument, LogoScaledDownAndCapped)
{
    QImage big(3000, 1500, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(big.save(&buffer, "PNG"));
    const std::string kept = BusinessForm::scaledLogo(png);
    ASSERT_FALSE(kept.empty());
    EXPECT_LE(kept.size(), kMaxLogoBytes);
    QImage back;
    ASSERT_TRUE(back.loadFromData(QByteArray::fromStdString(kept)));
    EXPECT_EQ(back.size(), QSize(400, 200));
    EXPECT_TRUE(BusinessForm::scaledLogo(QByteArray("GIF89a not a logo")).empty());
    EXPECT_TRUE(BusinessForm::scaledLogo(QByteArray()).empty());

    // What a document or the form takes from the store: a kept logo reads; a picture larger
    // than any kept logo (a backup's) is refused before it is decoded, and so is anything else.
    EXPECT_EQ(logoImage(kept).size(), QSize(400, 200));
    EXPECT_TRUE(logoImage(png.toStdString()).isNull());
    EXPECT_TRUE(logoImage("\x89PNG not really").isNull());
    EXPECT_TRUE(logoImage("").isNull());
}

} // namespace
} // namespace scrubline::testing
