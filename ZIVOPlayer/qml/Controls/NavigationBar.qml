import QtQuick
import QtQuick.Layouts
import ZIVOPlayer

// The bar at the top of a screen: its title in the middle, the screen's buttons at either end.
Item {
    id: bar

    property string title
    // Buttons at the leading and at the trailing end.
    default property alias trailing: trailingRow.data
    property alias leading: leadingRow.data

    implicitHeight: 52

    Row {
        id: leadingRow
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
    }

    Text {
        objectName: "navigationTitle"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * Math.max(leadingRow.width, trailingRow.width) - 40)
        text: bar.title
        font: Theme.headline
        color: Theme.primaryText
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.Heading
    }

    Row {
        id: trailingRow
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
    }
}
