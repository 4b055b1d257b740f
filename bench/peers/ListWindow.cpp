// A trivial Qt Quick window the size of the player's main window, with a list of 10,000 rows: what starting
// Qt Quick and showing a long list costs, beside which the player's start and memory are measured.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick

Window {
    width: 540
    height: 680
    visible: true

    ListView {
        anchors.fill: parent
        model: 10000
        delegate: Text {
            required property int index
            width: ListView.view.width
            height: 44
            verticalAlignment: Text.AlignVCenter
            text: "song " + index + ".mp3"
        }
    }
}
)");
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}
