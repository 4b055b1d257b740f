#include "ZIVOPlayer/Core/AppIdentity.h"
#include "ZIVOPlayer/App/AppLanguage.h"
#include "ZIVOPlayer/App/AppLog.h"
#include "ZIVOPlayer/App/InterfaceLanguage.h"
#include "ZIVOPlayer/App/QmlModules.h"
#include "ZIVOPlayer/App/RunEnd.h"
#include "ZIVOPlayer/App/SceneGraphChoice.h"
#include "ZIVOPlayer/App/SingleInstance.h"
#include "ZIVOPlayer/App/TerminationSignals.h"
#include "ZIVOPlayer/App/ZIVOPlayerApp.h"
#include "ZIVOPlayer/Store/LibraryFileWriter.h"

#include "platform/base/AllocatorPolicy.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv)
{
    // Before anything else: a signal at any moment of the start ends the program as a later one does.
    zivo::TerminationSignals termination(&zivo::LibraryFileWriter::flushAll);
    zivo::base::applyAllocatorPolicy();
    zivo::applySceneGraphChoice();
    QGuiApplication application(argc, argv);
    QCoreApplication::setOrganizationName(zivo::organizationName);
    QCoreApplication::setApplicationName(zivo::applicationName);

    QTranslator translator;
    if (zivo::loadInterfaceTranslation(translator, zivo::AppLanguage::current(), QLocale::system().uiLanguages()))
        QCoreApplication::installTranslator(&translator);

    QCommandLineParser arguments;
    arguments.addHelpOption();
    const QCommandLineOption play(QStringLiteral("play"),
                                  QStringLiteral("Plays an audio or video file, adding it to the library when it is not in it."),
                                  QStringLiteral("file"));
    arguments.addOption(play);
    arguments.addPositionalArgument(QStringLiteral("files"),
                                    QStringLiteral("Files to add to the library and open; folders become playlists."),
                                    QStringLiteral("[files...]"));
    arguments.process(application);

    // A second launch hands its files to the program that runs and ends.
    const QList<QUrl> files = zivo::SingleInstance::openedFiles(arguments.positionalArguments(), QDir::currentPath());
    zivo::SingleInstance instance(zivo::SingleInstance::defaultServerName());
    if (const auto status = zivo::SingleInstance::exitStatus(instance.claim(files)))
        return *status;

    termination.quitEventLoopOnSignal();
    int status = 0;
    {
        zivo::ZIVOPlayerApp app;
        app.windows().launch();
        QObject::connect(&instance, &zivo::SingleInstance::filesOpened, &app.navigator(),
                         [&app](const QList<QUrl>& opened) { app.navigator().openURLs(opened); });
        if (!files.isEmpty())
            app.navigator().openURLs(files);
        if (arguments.isSet(play) && !app.navigator().playFile(arguments.value(play)))
            qCWarning(zivo::appLog, "%s is no audio or video file the library takes", qUtf8Printable(arguments.value(play)));
        status = QGuiApplication::exec();
        termination.eventLoopEnded();
        // Launches told that their files were taken find them in the library the quit saves; later ones serve next.
        app.library().importURLs(instance.stopServing());
    } // The library writes what is still waiting; the lock goes after it, with `instance`.
    return zivo::endRun(status);
}
