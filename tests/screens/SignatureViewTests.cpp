/*
 * Checks the signature mark from outside: by the pixels it draws, by a click sent through it, by
 * its accessibility setting and by its word under a Spanish translator. Each test loads a small
 * QML scene of its own and then inspects the resulting items or a grabbed image.
 */
#include "ZIVOPlayer/Style/TextOutline.h"

#include "tests/screens/ScreenTest.h"

#include <QQmlExpression>
#include <QTest>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

class SignatureScreen : public zivo::test::ScreenTest {};

TEST_F(SignatureScreen, DrawsTheWordInSilverWithAShadow)
{
    QQuickItem* mark = show(uR"(
        import QtQuick
        import ZIVOPlayer
        Rectangle {
            color: "#808080"
            width: 200; height: 80
            SignatureView { objectName: "mark"; size: 40; x: 10; y: 10 }
        }
    )"_s);
    ASSERT_NE(mark, nullptr);
    QQuickItem* signature = find("mark");
    ASSERT_GT(signature->width(), 60);
    ASSERT_GT(signature->height(), 20);

    // Lettering brighter than the grey behind it, and shadow darker than it, both inside the mark.
    const QImage image = grab();
    // The background's level of 0x80 lies between the two thresholds, 0x50 and 0xa0, so plain
    // background adds to neither count.
    int lighter = 0;
    int darker = 0;
    int brightest = 0;
    for (int y = 0; y < signature->height(); ++y) {
        for (int x = 0; x < signature->width(); ++x) {
            // The added half aims at the middle of a pixel instead of the border between two.
            const int level = colourAt(image, signature, {x + 0.5, y + 0.5}).lightness();
            lighter += level > 0xa0 ? 1 : 0;
            darker += level < 0x50 ? 1 : 0;
            brightest = std::max(brightest, level);
        }
    }
    EXPECT_GT(lighter, 50);
    EXPECT_GT(darker, 10);
    // 0.95 of 255 is about 242; the bound of 0xe0, or 224, leaves room for softened edges.
    EXPECT_GE(brightest, 0xe0) << "the gradient starts at white level 0.95";
}

TEST_F(SignatureScreen, ClicksPassThroughAndScreenReadersSkipIt)
{
    QQuickItem* root = show(uR"(
        import QtQuick
        import ZIVOPlayer
        Item {
            width: 200; height: 80
            property int clicks: 0
            MouseArea { anchors.fill: parent; onClicked: parent.clicks += 1 }
            SignatureView { objectName: "mark"; size: 40; anchors.centerIn: parent }
        }
    )"_s);
    ASSERT_NE(root, nullptr);
    QQuickItem* signature = find("mark");
    // The mark is declared after the MouseArea and so lies above it. The click is counted only if
    // the mark lets it through.
    QTest::mouseClick(&window(), Qt::LeftButton, {}, signature->mapToScene({signature->width() / 2, signature->height() / 2}).toPoint());
    EXPECT_EQ(root->property("clicks").toInt(), 1);

    // Accessible is an attached property, which property() can't read by its dotted name, so an
    // expression is evaluated in the item's own context.
    QQmlExpression ignored(engine().contextForObject(signature), signature, u"Accessible.ignored"_s);
    EXPECT_TRUE(ignored.evaluate().toBool());
}

TEST_F(SignatureScreen, TheWordIsTheSameInEveryLanguage)
{
    QTranslator spanish;
    ASSERT_TRUE(spanish.load(u":/i18n/ZIVOPlayer_es.qm"_s));
    QCoreApplication::installTranslator(&spanish);
    show(uR"(
        import QtQuick
        import ZIVOPlayer
        SignatureView { size: 22 }
    )"_s);
    // Searches by type, as the scene gives its view no object name; the check below makes sure
    // there is just one match.
    const auto outlines = window().findChildren<zivo::TextOutline*>();
    QCoreApplication::removeTranslator(&spanish);
    ASSERT_EQ(outlines.size(), 1);
    EXPECT_EQ(outlines.first()->text(), u"Tolvar"_s);
}

} // namespace
