/*
 * Runs QML screens in a real window for tests and turns the warnings they print into failures. The
 * first SetUp installs a process-wide message handler; each SetUp makes a fresh engine. show
 * builds the item under test and hands it to a new window, and the colour helpers then judge the
 * pixels that grab returns. Handler and tests share one list of messages, guarded by a mutex
 * because messages may come from other threads. TearDown destroys window and engine before it
 * reads that list.
 */
#include "tests/screens/ScreenTest.h"

#include "ZIVOPlayer/Style/Theme.h"

#include "Kordo/PiP/PiPVideoView.h"

#include <QGuiApplication>
#include <QMutex>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QSGRendererInterface>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cmath>

#include "tests/support/TestSupport.h"

#include "ZIVOPlayer/App/QmlModules.h"

using namespace Qt::StringLiterals;

namespace zivo::test {

namespace {

QMutex warningsLock;
QStringList* collected = nullptr;
QtMessageHandler previousHandler = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg) {
        const QMutexLocker lock(&warningsLock);
        // Null between tests: a message then goes to the previous handler alone.
        if (collected)
            collected->append(message);
    }
    previousHandler(type, context, message);
}

} // namespace

void ScreenTest::SetUp()
{
    static QStringList warnings;
    {
        const QMutexLocker lock(&warningsLock);
        warnings.clear();
        collected = &warnings;
    }
    // previousHandler doubles as the mark of the first run. Installing again would make
    // collectWarnings its own previous handler, which would recurse without end.
    if (!previousHandler) {
        previousHandler = qInstallMessageHandler(collectWarnings);
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        // Once for the process: the controls refuse a style set after they first loaded.
        QQuickStyle::setStyle(u"Basic"_s);
    }
    QGuiApplication::setPalette(Theme::darkPalette());
    Theme::loadBundledFonts();
    kordo::registerPiPQmlTypes();
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(u"qrc:/"_s);
}

void ScreenTest::TearDown()
{
    m_window.reset();
    // Delegates that a list let go of during the test are deleted later: now, while their engine exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_engine.reset();
    // Checked after the engine is gone, so that warnings printed during teardown count too.
    const QMutexLocker lock(&warningsLock);
    EXPECT_TRUE(collected->isEmpty()) << collected->join(u'\n').toStdString();
    collected = nullptr;
}

QStringList& ScreenTest::warnings()
{
    return *collected;
}

QQuickItem* ScreenTest::show(const QString& source, const QVariantMap& properties, QSize windowSize)
{
    QQmlComponent component(m_engine.get());
    component.setData(source.toUtf8(), QUrl(u"qrc:/ZIVOPlayer/tests/Screen.qml"_s));
    // Qt 6.4 crashes making a component that did not load.
    EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
    if (!component.isReady())
        return nullptr;
    std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
    auto* item = qobject_cast<QQuickItem*>(object.get());
    EXPECT_NE(item, nullptr) << component.errorString().toStdString();
    if (!item)
        return nullptr;
    // Ownership moves to the window, through setParent below; setParentItem only places the item
    // in the scene.
    object.release();
    m_window = std::make_unique<QQuickWindow>();
    m_window->setColor(Qt::black);
    m_window->resize(windowSize);
    item->setParentItem(m_window->contentItem());
    item->setParent(m_window.get());
    m_root = item;
    m_window->show();
    EXPECT_TRUE(waitUntil([&] { return m_window->isExposed(); }));
    return item;
}

QImage ScreenTest::grab()
{
    QCoreApplication::processEvents();
    return m_window->grabWindow();
}

QColor ScreenTest::colourAt(const QImage& image, const QQuickItem* item, QPointF point)
{
    const QPointF inWindow = item->mapToScene(point);
    // Floor picks the pixel that holds the point: x = 10.7 lies in pixel 10.
    return image.pixelColor(qFloor(inWindow.x()), qFloor(inWindow.y()));
}

bool ScreenTest::near(QColor colour, QColor expected, int tolerance)
{
    // Alpha is not compared. With a tolerance of 12, an expected 100 takes 88 to 112.
    return std::abs(colour.red() - expected.red()) <= tolerance && std::abs(colour.green() - expected.green()) <= tolerance
        && std::abs(colour.blue() - expected.blue()) <= tolerance;
}

double ScreenTest::contrast(QColor first, QColor second)
{
    const auto luminance = [](QColor colour) {
        const auto linear = [](double channel) { return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    const double one = luminance(first);
    const double other = luminance(second);
    // The lighter colour goes on top, so the order of the arguments does not matter. White and
    // black give 1.05 / 0.05 = 21.
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

} // namespace zivo::test
