// The "Business Details" dialog of Settings: name, address, phone, e-mail, tax rate, payment
// instructions and a logo (PNG or JPEG, scaled down to fit 600 x 200 and kept under the size
// cap). Saving stores them as one write; invoices and their documents use them from then on.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <string>

namespace scrubline {

class AppContainer;

class BusinessForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString address MEMBER m_address NOTIFY changed)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY changed)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY changed)
    Q_PROPERTY(QString taxRate READ taxRate WRITE setTaxRate NOTIFY changed)
    Q_PROPERTY(QString taxRateError READ taxRateError NOTIFY changed)
    Q_PROPERTY(QString paymentInstructions MEMBER m_paymentInstructions NOTIFY changed)
    Q_PROPERTY(bool hasLogo READ hasLogo NOTIFY changed)
    // A data: URL of the logo for the preview, or "".
    Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY changed)
    // Why the chosen file was not taken, or "".
    Q_PROPERTY(QString logoError READ logoError NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    // The Settings entry's subtitle: the name (else "Not set") and the tax rate.
    Q_PROPERTY(QString summary READ summary NOTIFY changed)

public:
    explicit BusinessForm(QObject *parent = nullptr);
    explicit BusinessForm(AppContainer &container, QObject *parent = nullptr);

    QString taxRate() const { return m_taxRate; }
    void setTaxRate(const QString &text);
    QString taxRateError() const;
    bool hasLogo() const { return !m_logo.empty(); }
    QString logoUrl() const;
    QString logoError() const { return m_logoError; }
    bool canSave() const { return taxRateError().isEmpty(); }
    QString summary() const;

    // Reads a PNG or JPEG file (a regular file of at most 20 MB) and keeps it scaled down; false,
    // with logoError set, when it is not a picture of those kinds.
    Q_INVOKABLE bool chooseLogo(const QUrl &file);
    Q_INVOKABLE void removeLogo();
    // Reads what is stored again (a dialog opened afresh).
    Q_INVOKABLE void reload();
    // Stores everything; false, with the reason on the snack bar, when the write fails.
    Q_INVOKABLE bool save();

    // The picture as kept: at most 600 x 200 px and kMaxLogoBytes, PNG (JPEG when a PNG
    // would be too big). Empty when the bytes are not a PNG or JPEG picture.
    static std::string scaledLogo(const QByteArray &bytes);

signals:
    void changed();

private:
    AppContainer &m_container;
    QString m_name, m_address, m_phone, m_email, m_taxRate, m_paymentInstructions, m_logoError;
    std::string m_logo;
};

} // namespace scrubline
