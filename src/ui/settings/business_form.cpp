/*
 * Holds the business details as editable text between the stored profile and the settings page.
 * reload() fills the fields from storage, and save() parses the tax rate, writes the whole profile
 * and reloads. A chosen logo is decoded, shrunk and encoded again before it is kept in m_logo, and
 * it reaches storage only with the next save().
 */
#include "business_form.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include "providers/providers.h"
#include "services/business_profile.h"
#include "ui/invoices/invoice_document.h"
#include "ui/app_context.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

namespace {
constexpr qint64 kMaxLogoFileBytes = 20 * 1024 * 1024;
constexpr int kLogoWidth = 600, kLogoHeight = 200;
// Larger pictures are refused before they are decoded (a small file can claim a vast size).
constexpr int kMaxSourcePixels = 40'000'000;
} // namespace

BusinessForm::BusinessForm(QObject *parent) : BusinessForm(AppContext::container(), parent) {}

BusinessForm::BusinessForm(AppContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    reload();
}

void BusinessForm::reload()
{
    const BusinessProfile p = readBusinessProfile(m_container.storage());
    m_name = qs(p.name);
    m_address = qs(p.address);
    m_phone = qs(p.phone);
    m_email = qs(p.email);
    m_taxRate = qs(taxRateText(p.taxBasisPoints));
    m_paymentInstructions = qs(p.paymentInstructions);
    // Shown and saved again only when it reads as a logo (a restored backup may hold anything).
    m_logo = logoImage(p.logo).isNull() ? std::string() : p.logo;
    m_logoError.clear();
    emit changed();
}

void BusinessForm::setTaxRate(const QString &text)
{
    // The same text again emits nothing, so a binding that writes the value back does not set off
    // another round.
    if (text == m_taxRate)
        return;
    m_taxRate = text;
    emit changed();
}

QString BusinessForm::taxRateError() const
{
    return parseTaxRate(m_taxRate.toStdString())
               ? QString()
               : QStringLiteral("A percentage such as 5.5 (up to 50)");
}

QString BusinessForm::logoUrl() const
{
    if (m_logo.empty())
        return {};
    const QByteArray bytes(m_logo.data(), static_cast<qsizetype>(m_logo.size()));
    // The escape ends after 89, as P is no hex digit. A logo without this PNG signature is
    // labelled JPEG.
    const bool png = bytes.startsWith("\x89PNG");
    return QStringLiteral("data:image/") + (png ? QStringLiteral("png") : QStringLiteral("jpeg")) +
           QStringLiteral(";base64,") + QString::fromLatin1(bytes.toBase64());
}

QString BusinessForm::summary() const
{
    // Built from the fields as they stand, saved or not: an empty name and "5.5" give "Not set ·
    // Tax 5.5%".
    const QString name = m_name.trimmed();
    return (name.isEmpty() ? QStringLiteral("Not set") : name) + QStringLiteral(" · Tax ") +
           m_taxRate.trimmed() + QLatin1Char('%');
}

std::string BusinessForm::scaledLogo(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format is read from the content, so a misleading file extension does not matter.
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg")
        return {};
    // The header gives the size without decoding the pixels. The product is taken in 64 bits,
    // since two large int sides could overflow.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxSourcePixels)
        return {};
    // Must be set before read(). The picture fits the box with its proportions kept, so 1200 x 800
    // becomes 300 x 200; a smaller one is not enlarged.
    if (size.width() > kLogoWidth || size.height() > kLogoHeight)
        reader.setScaledSize(size.scaled(kLogoWidth, kLogoHeight, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    // PNG comes first because it is lossless and keeps transparency. JPEG at quality 85 is tried
    // when the PNG fails or exceeds kMaxLogoBytes; when neither fits, the result is empty.
    for (const char *kind : {"PNG", "JPEG"}) {
        QByteArray out;
        QBuffer sink(&out);
        sink.open(QIODevice::WriteOnly);
        if (image.save(&sink, kind, std::string_view(kind) == "JPEG" ? 85 : -1) &&
            out.size() <= static_cast<qsizetype>(kMaxLogoBytes))
            return out.toStdString();
    }
    return {};
}

bool BusinessForm::chooseLogo(const QUrl &file)
{
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    const QFileInfo info(path);
    m_logoError.clear();
    std::string logo;
    if (!info.isFile() || info.isSymLink() || info.size() > kMaxLogoFileBytes) {
        m_logoError = QStringLiteral("Choose a PNG or JPEG picture of at most 20 MB.");
    } else {
        QFile in(path);
        // The read is capped too, as the file may have grown since its size was checked.
        if (in.open(QIODevice::ReadOnly))
            logo = scaledLogo(in.read(kMaxLogoFileBytes));
        if (logo.empty())
            m_logoError = QStringLiteral("This file is not a PNG or JPEG picture.");
    }
    // A refused file leaves the earlier logo in place and only sets the error.
    if (!logo.empty())
        m_logo = std::move(logo);
    emit changed();
    return m_logoError.isEmpty();
}

void BusinessForm::removeLogo()
{
    m_logo.clear();
    m_logoError.clear();
    emit changed();
}

bool BusinessForm::save()
{
    // An unreadable rate stops the save before anything is written; taxRateError() holds the text
    // for it.
    const auto rate = parseTaxRate(m_taxRate.toStdString());
    if (!rate)
        return false;
    BusinessProfile p;
    p.name = m_name.trimmed().toStdString();
    p.address = m_address.trimmed().toStdString();
    p.phone = m_phone.trimmed().toStdString();
    p.email = m_email.trimmed().toStdString();
    p.taxBasisPoints = *rate;
    p.paymentInstructions = m_paymentInstructions.trimmed().toStdString();
    p.logo = m_logo;
    try {
        writeBusinessProfile(m_container.storage(), p);
    } catch (const std::exception &e) {
        // The fields keep what was typed, so the save can be tried again.
        AppContext::instance()->snackBar()->show(
            QStringLiteral("Could not save the business details: ") + QString::fromUtf8(e.what()));
        return false;
    }
    // Shows what was stored: trimmed texts and the rate in its standard form.
    reload();
    return true;
}

} // namespace scrubline
