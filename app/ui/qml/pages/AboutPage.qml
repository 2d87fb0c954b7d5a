import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellicor

// What the application is: logo, name, tagline, version, ownership line, the maker's site,
// description, availability, and the licences, terms and privacy links.
Page {
    id: page

    objectName: "aboutPage"
    background: Rectangle { color: Theme.surface }
    header: PageTopBar { title: Tr.common.about }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * 15
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column

            x: Math.max((scroller.width - 540) / 2, 15)
            y: 15
            width: scroller.width - 2 * x
            spacing: Theme.spacing

            AppLogo {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Math.min(256, column.width)
                Layout.preferredHeight: Layout.preferredWidth
            }

            AboutText {
                text: Tr.productName
                font: Theme.headlineLarge
                color: Theme.onSurface
            }

            AboutText {
                text: Tr.about.tagline
                font: Theme.titleMedium
                color: Theme.onSurfaceVariant
            }

            AboutText {
                objectName: "aboutVersion"
                visible: Version.available
                text: Tr.value(Tr.about.version, Version.version)
                font: Theme.bodyMedium
                color: Theme.onSurfaceVariant
            }

            AboutText {
                objectName: "ownershipLine"
                // The year is the local clock's, each time the page is made.
                text: Version.ownershipLine()
                font: Theme.bodyMedium
                color: Theme.onSurfaceVariant
            }

            LinkButton {
                objectName: "siteButton"
                Layout.alignment: Qt.AlignHCenter
                text: SettingsActions.links.webSiteLabel()
                onClicked: SettingsActions.links.openWebPage("site")
            }

            AboutText {
                Layout.topMargin: Theme.spacing
                text: Tr.about.description
                font: Theme.bodyMedium
                color: Theme.onSurface
            }

            AboutText {
                text: Tr.about.availability
                font: Theme.bodyMedium
                color: Theme.onSurfaceVariant
            }

            Flow {
                id: links

                Layout.fillWidth: true
                Layout.topMargin: Theme.spacing
                spacing: 5
                // Centred rows: the flow is as wide as its widest row, placed in the middle.
                Layout.maximumWidth: childrenRect.width
                Layout.alignment: Qt.AlignHCenter

                LinkButton {
                    objectName: "licencesButton"
                    width: Math.min(implicitWidth, column.width)
                    text: Tr.about.licenses
                    onClicked: Navigator.push("LicencesPage")
                }
                LinkButton {
                    objectName: "termsButton"
                    width: Math.min(implicitWidth, column.width)
                    text: Tr.about.termsOfUse
                    onClicked: SettingsActions.links.openWebPage("terms")
                }
                LinkButton {
                    objectName: "privacyButton"
                    width: Math.min(implicitWidth, column.width)
                    text: Tr.about.privacyPolicy
                    onClicked: SettingsActions.links.openWebPage("privacy")
                }
            }
        }
    }
}
