// Screens under test: QML components of the ZIVOPlayer module made offscreen with the software
// renderer, in a window of their own, against real models. Every warning a screen prints (a QML
// error, an unknown symbol name) fails the test.
#pragma once

#include "tests/screens/QuickItems.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace zivo::test {

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes a component from QML source (which imports what it needs) and shows it in a window of
    // the given size. Fails the test when it cannot be made.
    QQuickItem* show(const QString& source, const QVariantMap& properties = {}, QSize windowSize = {200, 200});

    // The object of that name below the shown item.
    template <typename T = QQuickItem>
    T* find(const char* objectName) const
    {
        return qobject_cast<T*>(findShown(m_root, QString::fromLatin1(objectName)));
    }

    // What the window shows now, after the scene graph has drawn the latest changes.
    QImage grab();

    // The colour at a point of an item, in window pixels.
    static QColor colourAt(const QImage& image, const QQuickItem* item, QPointF point);

    // Each channel within the tolerance (drawing rounds and blends edges).
    static bool near(QColor colour, QColor expected, int tolerance = 12);

    // How far apart two colours read (1 to 21): the ratio of their relative luminances, each lifted by 0.05.
    static double contrast(QColor first, QColor second);

    QQmlEngine& engine() { return *m_engine; }
    QQuickWindow& window() { return *m_window; }
    QStringList& warnings();

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_root = nullptr;
};

} // namespace zivo::test
