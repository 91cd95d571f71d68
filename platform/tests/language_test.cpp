// The language of the layer's own texts and of Qt's dialogs and buttons:
// Korean whatever the locale, English when PLATFORM_LANGUAGE=en asks for it.
// CTest runs this under an English, a C and a Korean-by-default locale,
// and once with English asked for; EXPECTED_LANGUAGE says which to find.
#include "Language.h"
#include "graph/GraphWidget.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Compares texts read from live Qt widgets and from GraphWidget with the Korean or English wording
// that EXPECTED_LANGUAGE selects. An unset variable, or a value other than exactly "en", means
// Korean. Both tests get their expected text from this one choice, so a run must set the variable
// to match the language the program was started with.
bool expectKorean()
{
    const char *expected = std::getenv("EXPECTED_LANGUAGE");
    return !expected || std::string(expected) != "en";
}

std::string korean(const char *ko, const char *en) { return expectKorean() ? ko : en; }

TEST(Language, QtButtonsAndDialogs)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("t"), QStringLiteral("m"), QMessageBox::Ok | QMessageBox::Cancel);
    QString ok = box.button(QMessageBox::Ok)->text();
    // The accelerator mark is dropped so that a text such as "&OK" still compares equal to "OK".
    ok.remove(QLatin1Char('&'));
    EXPECT_EQ(ok.toStdString(), korean("확인", "OK"));

    QFileDialog dialog(nullptr, QStringLiteral("t"));
    // A native dialog would have none of the named child widgets, so this must come before the
    // findChild calls.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
    auto *fileName = dialog.findChild<QLabel *>(QStringLiteral("fileNameLabel"));
    ASSERT_TRUE(lookIn && fileName);
    const std::string english = "Look in:";
    if (expectKorean()) {
        EXPECT_NE(lookIn->text().toStdString(), english);
        EXPECT_NE(fileName->text().toStdString().find("파일"), std::string::npos) << fileName->text().toStdString();
        const auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        ASSERT_TRUE(buttons);
        EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().toStdString(), "취소");
    } else {
        EXPECT_EQ(lookIn->text().toStdString(), english);
    }
}

TEST(Language, TheLayersOwnTexts)
{
    EXPECT_EQ(platform::englishTexts(), !expectKorean());
    platform::GraphWidget graph;
    graph.resize(300, 200);
    graph.show();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 50), graph.mapToGlobal(QPoint(50, 50)));
    // sendEvent returns after the handler has run, so the menu's action can be looked up on the
    // next line.
    QApplication::sendEvent(&graph, &event);
    auto *copy = graph.findChild<QAction *>(QStringLiteral("graphCopyPicture"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->text().toStdString(), korean("그림 복사", "Copy picture"));
    // The menu is closed here because an open popup would keep taking the application's input.
    if (QWidget *menu = QApplication::activePopupWidget())
        menu->close();
    EXPECT_EQ(platform::GraphWidget::helpText().startsWith(QStringLiteral("Mouse wheel")), !expectKorean());
}

// Counts read alike in every locale and language: groups of three.
TEST(Language, CountsAreWrittenInGroupsOfThree)
{
    const struct {
        unsigned long long n;
        const char *text;
    } cases[] = {
        {0, "0"},           {7, "7"},
        {999, "999"},       {1000, "1,000"},
        {12345, "12,345"},  {100000, "100,000"},
        {1048575, "1,048,575"}, {75000000, "75,000,000"},
        {18446744073709551615ull, "18,446,744,073,709,551,615"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::countText(c.n).toStdString(), c.text);
}

} // namespace
