import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// The "SERVICES" card: the catalog booking offers, each entry opening its edit dialog, and a
// service of the business's own added at the end.
SectionCard {
    id: card

    readonly property alias viewModel: vm

    padding: Theme.spacingS
    spacing: 0

    ServicesCardViewModel { id: vm }

    function openService(serviceId) {
        return AppContext.openDialog(Qt.resolvedUrl("EditServiceDialog.qml"),
                                     { serviceId: serviceId });
    }

    Repeater {
        model: vm.services
        delegate: ColumnLayout {
            id: row
            required property int index
            required property string serviceId
            required property string name
            required property string detail
            Layout.fillWidth: true
            spacing: 0
            Divider { visible: row.index > 0 }
            SettingsEntry {
                objectName: "serviceEntry" + row.index
                Layout.fillWidth: true
                iconName: "cleaning_services"
                title: row.name
                subtitle: row.detail
                onClicked: card.openService(row.serviceId)
                KilnIcon {
                    name: "chevron_right"
                    color: Theme.mutedText
                    size: 20 * Theme.uiScale
                }
            }
        }
    }

    Divider {}

    SettingsEntry {
        objectName: "addServiceEntry"
        iconName: "add"
        title: "Add Service"
        subtitle: "A service of your own for booking"
        onClicked: card.openService("")
    }
}
