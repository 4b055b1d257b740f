#include "ZIVOPlayer/App/AppIdentity.h"
#include "ZIVOPlayer/App/AppLanguage.h"
#include "ZIVOPlayer/App/InterfaceLanguage.h"
#include "ZIVOPlayer/App/ZIVOPlayerApp.h"

#include <QGuiApplication>
#include <QLocale>
#include <QTranslator>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(ZIVOPlayerPlugin)

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    QCoreApplication::setOrganizationName(zivo::organizationName);
    QCoreApplication::setApplicationName(zivo::applicationName);

    QTranslator translator;
    if (zivo::loadInterfaceTranslation(translator, zivo::AppLanguage::current(), QLocale::system().uiLanguages()))
        QCoreApplication::installTranslator(&translator);

    zivo::ZIVOPlayerApp app;
    app.windows().launch();
    return QGuiApplication::exec();
}
