/*
 * Installs Qt's translations into the running application and checks the words that standard
 * dialogs then show, then removes the translators and checks that English is back. The dialogs
 * take their words when they are built, so each one is created after the install or removal it is
 * to reflect.
 */
#include "app/qt_translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace welmora {
namespace {

// The texts of the labels and buttons below the widget, at whatever depth, so that lookups do not
// depend on how Qt nests them.
QStringList texts(const QWidget& root)
{
    QStringList all;
    for (const QLabel* label : root.findChildren<QLabel*>())
        all << label->text();
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>())
        all << button->text();
    return all;
}

TEST(QtTranslationsTest, StandardDialogsSpeakChineseOnceInstalled)
{
    auto& app = *QApplication::instance();
    const QStringList folders = QtTranslations::searchFolders();
    // Fatal, because the two entries are read by index.
    ASSERT_EQ(folders.size(), 2);
    EXPECT_TRUE(folders[0].endsWith("/translations")); // beside the program first
    EXPECT_EQ(folders[1], QLibraryInfo::path(QLibraryInfo::TranslationsPath));

    const QString folder = QtTranslations::install(app);
    ASSERT_EQ(folder, QLibraryInfo::path(QLibraryInfo::TranslationsPath));

    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), "取消");
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), "保存");

    // Qt's own file dialog, the one the program shows where the desktop has none.
    QFileDialog dialog(nullptr, "导出");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList shown = texts(dialog);
    for (const char* word : {"查找范围：", "文件名称(&N)：", "保存(&S)", "取消"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(word)))
            << word << " not in " << shown.join('|').toStdString();
    // Chinese words could stand beside leftover English ones, so these must be gone too.
    for (const char* english : {"Look in:", "File &name:", "&Save", "Cancel"})
        EXPECT_FALSE(shown.contains(QString::fromUtf8(english))) << english;

    // The context menu of every text field.
    EXPECT_EQ(QCoreApplication::translate("QWidgetTextControl", "&Copy"), "复制(&C)");

    // Translators act on the whole process, so they are taken out again for later tests; this
    // finds them as children of the application.
    for (QTranslator* translator : app.findChildren<QTranslator*>())
        QCoreApplication::removeTranslator(translator);
    EXPECT_EQ(QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text(), "Cancel");
}

} // namespace
} // namespace welmora
