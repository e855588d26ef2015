#pragma once

#include "core/base/user_message.h"

#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace welmora {

class AppDatabase;
class GradeLibraryModel;

// The grade library tool of "更多功能" (材质库): papers, flutes and grades as tables edited in place,
// each with a form that adds one entry, and copy (grades) and delete for the selected row. Beside each
// grade stand its computed grammage, board price, caliper and edge crush. The page shows every outcome
// through toastRequested(); a refused entry saves nothing and its form keeps what was typed.
class GradeLibraryFeature : public QWidget
{
    Q_OBJECT

public:
    GradeLibraryFeature(AppDatabase& database, double s, QWidget* parent = nullptr);

    GradeLibraryModel& model() const { return *m_model; }
    QTableWidget* paperTable() const { return m_papers; }
    QTableWidget* fluteTable() const { return m_flutes; }
    QTableWidget* gradeTable() const { return m_grades; }
    // The fields of the add forms by name ("paperName", "paperGrammage", "paperPrice", "paperCrush",
    // "fluteLetter", "fluteTakeUp", "fluteCaliper", "gradeName", "gradeLayers", "gradeShare").
    QLineEdit* formField(const QString& name) const;
    // "添加纸张", "保存纸张", "复制材质", "删除材质" … by their object names ("addPaper", "savePaper",
    // "copyGrade", "deleteGrade", "deletePaper", "addFlute", "saveFlute", "deleteFlute", "addGrade",
    // "saveGrade").
    QPushButton* button(const QString& name) const;
    // Tests answer the delete question without a blocking window.
    void setDeleteConfirmation(std::function<bool(const QString&)> confirm)
    {
        m_confirmDelete = std::move(confirm);
    }

    // The grade library columns that the table computes.
    enum GradeColumn
    {
        kGradeName,
        kGradeLayers,
        kGradeShare,
        kGradeGsm,
        kGradePrice,
        kGradeCaliper,
        kGradeEct,
        kGradeNote,
        kGradeColumnCount,
    };

signals:
    void toastRequested(const welmora::UserMessage& message);

private:
    QWidget* buildSection(const QString& title, QTableWidget* table, const QString& addText,
                          const QString& addName, QWidget* form, const QList<QPushButton*>& actions);
    QWidget* buildForm(const QString& saveName, const QList<QPair<QString, QString>>& fields);
    void rebuild();
    void onPaperEdited(QTableWidgetItem* item);
    void onFluteEdited(QTableWidgetItem* item);
    void onGradeEdited(QTableWidgetItem* item);
    void addPaper();
    void addFlute();
    void addGrade();
    void deleteSelected(QTableWidget* table);
    void copySelectedGrade();

    GradeLibraryModel* m_model;
    double m_scale;
    QTableWidget* m_papers;
    QTableWidget* m_flutes;
    QTableWidget* m_grades;
    std::function<bool(const QString&)> m_confirmDelete;
};

} // namespace welmora
