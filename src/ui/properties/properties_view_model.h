// The properties list: every property with its icon, address, owner and size; delete and add.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "models/models.h"
#include "ui/lists/record_index.h"
#include "ui/lists/record_list_model.h"

namespace scrubline {

class AppContainer;
class ClientListNotifier;
class PropertyListNotifier;

class PropertiesViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(RecordListModelBase *properties READ properties CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    // Why the list itself could not be loaded (drawn in place of the list), or "".
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // What the shown rows lack because a list they look into failed to load, or "".
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)

public:
    enum Role { PropertyId, Name, Address, ClientLine, SizeText, IconName, DeleteMessage };

    explicit PropertiesViewModel(QObject *parent = nullptr);
    explicit PropertiesViewModel(AppContainer &container, QObject *parent = nullptr);
    ~PropertiesViewModel() override;

    RecordListModelBase *properties() { return m_model; }
    const RecordListModel<Property> &model() const { return *m_model; }
    bool isEmpty() const { return m_model->rowCount() == 0; }
    // The add dialog's client choices when it opens: {text: fullName, value: id}, in the
    // clients list's order.
    Q_INVOKABLE QVariantList clientChoices() const;
    QString errorText() const { return m_errorText; }
    QString noticeText() const { return m_noticeText; }

    // The add button: true when the dialog may open; with no clients it shows
    // "Add a client first" and returns false.
    Q_INVOKABLE bool requestAdd();
    Q_INVOKABLE void removeProperty(const QString &id);

signals:
    void changed();

private:
    void rebuild();
    QVariant rowData(const Property &p, int role) const;

    ClientListNotifier *m_clientHolder;
    PropertyListNotifier *m_propertyHolder;
    std::shared_ptr<const RecordIndex<Client>> m_clientIndex;
    ListRef<Property> m_propertyList;
    RecordListModel<Property> *m_model;
    QString m_errorText, m_noticeText;
};

} // namespace scrubline
