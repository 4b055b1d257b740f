// Starts as the player starts, with none of its windows, so that a test can launch dozens at once:
//   single_instance_probe <busy ms> <patience ms> [files...]
// It claims the player's socket for its files as the player does. Serving, it prints "serving", stays
// busy for <busy ms> without taking connections, as a player that builds its windows, and then prints
// its own files and each file a later launch hands it, one path a line, until it is ended. Handing over,
// it ends with 0; finding nobody to take its files within <patience ms>, with 1.
#include "ZIVOPlayer/App/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <cstdio>

namespace {

void print(const QList<QUrl>& files)
{
    for (const QUrl& file : files)
        std::printf("%s\n", qUtf8Printable(file.toLocalFile()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3)
        return 2;
    const QList<QUrl> files = zivo::SingleInstance::openedFiles(arguments.mid(3), QDir::currentPath());
    zivo::SingleInstance instance(zivo::SingleInstance::defaultServerName());
    if (const auto status = zivo::SingleInstance::exitStatus(
            instance.claim(files, std::chrono::milliseconds(arguments[2].toLongLong()))))
        return *status;
    std::printf("serving\n");
    std::fflush(stdout);
    QThread::msleep(arguments[1].toULong());
    print(files);
    QObject::connect(&instance, &zivo::SingleInstance::filesOpened, &print);
    return QCoreApplication::exec();
}
