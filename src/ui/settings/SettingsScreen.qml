import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Scrubline

// The "Settings" section on one scrolling page: the look of the app, the data actions, sync,
// the calendar link, updates and what the product is.
Item {
    id: screen

    readonly property alias viewModel: vm

    SettingsViewModel { id: vm }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppHeader {
            Layout.fillWidth: true
            title: "Settings"
        }

        KilnScrollPage {
            id: body
            objectName: "settingsBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: column.implicitHeight + 2 * Theme.spacingL

            ColumnLayout {
                id: column
                x: Math.max(Theme.spacingL, (body.width - width) / 2)
                y: Theme.spacingL
                width: Math.min(body.width - 2 * Theme.spacingL, 760 * Theme.uiScale)
                spacing: Theme.spacingM

                SectionCard {
                    Layout.fillWidth: true
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacingL
                        KilnIcon {
                            name: "cleaning_services"
                            size: 40
                            color: Theme.accent
                        }
                        ColumnLayout {
                            spacing: 2
                            KilnText {
                                text: "Scrubline"
                                color: Theme.text
                                font.pixelSize: 20 * Theme.uiScale
                                font.weight: Font.Bold
                            }
                            KilnText {
                                objectName: "versionLine"
                                text: vm.versionLine
                                color: Theme.mutedText
                                font.pixelSize: Theme.labelMedium
                            }
                        }
                    }
                }

                SectionLabel { text: "APPEARANCE" }

                SectionCard {
                    Layout.fillWidth: true
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacingS
                        KilnText {
                            text: "Theme"
                            color: Theme.text
                            font.weight: Font.DemiBold
                        }
                        Flow {
                            objectName: "familyChips"
                            Layout.fillWidth: true
                            spacing: 6
                            Repeater {
                                model: Theme.families
                                delegate: ChoiceChip {
                                    required property var modelData
                                    objectName: "familyChip_" + modelData.id
                                    label: modelData.name
                                    showSwatch: true
                                    swatch: modelData.accent
                                    selected: Theme.familyId === modelData.id
                                    onClicked: Theme.setFamily(modelData.id)
                                }
                            }
                        }
                    }
                }

                SectionCard {
                    Layout.fillWidth: true
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacingS
                        KilnText {
                            text: "Variant"
                            color: Theme.text
                            font.weight: Font.DemiBold
                        }
                        SegmentedControl {
                            objectName: "variantSegments"
                            readonly property var names: ["dark", "light", "highContrast"]
                            Layout.fillWidth: true
                            model: ["Dark", "Light", "High Contrast"]
                            currentIndex: Math.max(0, names.indexOf(Theme.variant))
                            onActivated: (index) => Theme.setVariant(names[index])
                        }
                    }
                }

                SectionCard {
                    Layout.fillWidth: true
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacingXs
                        RowLayout {
                            Layout.fillWidth: true
                            KilnText {
                                Layout.fillWidth: true
                                text: "UI Scale"
                                color: Theme.text
                            }
                            KilnText {
                                objectName: "scalePercent"
                                text: vm.scalePercent(Theme.uiScale)
                                color: Theme.mutedText
                            }
                        }
                        KilnSlider {
                            objectName: "scaleSlider"
                            Layout.fillWidth: true
                            accessibleName: "UI Scale"
                            from: 0.5
                            to: 2.0
                            stepSize: 0.05
                            value: Theme.uiScale
                            valueText: vm.scalePercent(value)
                            onMoved: Theme.setUiScale(value)
                        }
                    }
                }

                SectionCard {
                    Layout.fillWidth: true
                    padding: Theme.spacingS
                    SettingsEntry {
                        objectName: "dyslexiaEntry"
                        iconName: "text_fields"
                        title: "Dyslexia-Friendly Font"
                        subtitle: "Atkinson Hyperlegible"
                        onClicked: Theme.setDyslexiaFont(!Theme.dyslexiaFont)
                        KilnSwitch {
                            objectName: "dyslexiaSwitch"
                            accessibleName: "Dyslexia-Friendly Font"
                            focusPolicy: Qt.NoFocus // the entry is the Tab stop
                            checked: Theme.dyslexiaFont
                            onToggled: Theme.setDyslexiaFont(checked)
                        }
                    }
                }

                SectionLabel { text: "BUSINESS" }

                SectionCard {
                    Layout.fillWidth: true
                    padding: Theme.spacingS
                    BusinessForm { id: business }
                    SettingsEntry {
                        objectName: "businessEntry"
                        iconName: "storefront"
                        title: "Business Details"
                        subtitle: business.summary
                        onClicked: {
                            const dialog = AppContext.openDialog(
                                Qt.resolvedUrl("BusinessDetailsDialog.qml"));
                            if (dialog)
                                dialog.closed.connect(business.reload);
                        }
                        KilnIcon {
                            name: "chevron_right"
                            color: Theme.mutedText
                        }
                    }
                }

                SectionLabel { text: "SERVICES" }

                ServicesCard { Layout.fillWidth: true }

                SectionLabel { text: "DATA" }

                DataCard { Layout.fillWidth: true }

                SectionLabel { text: "DATA SHARING" }

                SyncCards { Layout.fillWidth: true }

                SectionLabel { text: "CALENDAR" }

                CalendarCard { Layout.fillWidth: true }

                SectionLabel { text: "UPDATES" }

                UpdatesCard { Layout.fillWidth: true }

                SectionLabel { text: "ABOUT" }

                SectionCard {
                    Layout.fillWidth: true
                    KilnText {
                        Layout.fillWidth: true
                        text: "Scrubline is a privacy-first cleaning business management platform. All data is stored locally on your device. No cloud, no tracking, no vendor lock-in."
                        color: Theme.mutedText
                        font.pixelSize: 13 * Theme.uiScale
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
