// TfrmSearchInFiles: the "Search in files" dialog — the search text with its history, the
// options, where to search, and the folder, mask and subfolder choice of a folder search.
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QToolButton;

namespace kest {

// Modal, fixed size, centred on the screen. The regular-expression box rules the whole-words and
// case boxes; the folder group is enabled only while "Search in directories" is checked. On OK
// the search text and (for a folder search) the folder and the mask go to the top of their
// histories.
class TfrmSearchInFiles : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSearchInFiles(QWidget* parent = nullptr);

    QString searchText() const;
    void setSearchText(const QString& text);
    // Histories as the boxes hold them; the getters read back at most the first 10 entries.
    void setSearchHistory(const QStringList& history);
    QStringList searchHistory() const;
    void setFolderHistory(const QStringList& history);
    QStringList folderHistory() const;
    void setMaskHistory(const QStringList& history);
    QStringList maskHistory() const;

    bool regularExpression() const;
    void setRegularExpression(bool on);
    bool wholeWords() const;
    void setWholeWords(bool on);
    bool caseSensitive() const;
    void setCaseSensitive(bool on);
    bool openDocuments() const;
    void setOpenDocuments(bool on);
    bool folderSearch() const;
    void setFolderSearch(bool on);
    bool subfolders() const;
    void setSubfolders(bool on);
    QString folder() const;
    void setFolder(const QString& folder);
    QString mask() const;

    QComboBox* searchBox() const { return m_search; }
    QComboBox* folderBox() const { return m_folders; }
    QComboBox* maskBox() const { return m_masks; }
    QToolButton* browseButton() const { return m_browse; }

    // The folder browser; tests answer in its place (given the title and the start folder,
    // return the chosen folder or nothing).
    using FolderBrowser = std::function<QString(const QString& title, const QString& start)>;
    static void setFolderBrowser(FolderBrowser browser);
    static QString browseTitle();

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void browse();
    void regularExpressionToggled(bool on);

    QComboBox* m_search = nullptr;
    QCheckBox* m_case = nullptr;
    QCheckBox* m_wholeWords = nullptr;
    QCheckBox* m_regex = nullptr;
    QCheckBox* m_openFiles = nullptr;
    QCheckBox* m_directories = nullptr;
    QGroupBox* m_folderGroup = nullptr;
    QComboBox* m_folders = nullptr;
    QToolButton* m_browse = nullptr;
    QComboBox* m_masks = nullptr;
    QCheckBox* m_subfolders = nullptr;
};

} // namespace kest
