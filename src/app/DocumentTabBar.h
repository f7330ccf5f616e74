// DocumentTabBar: the tab strip pgFiles — one tab per document window, each with its stored
// path, its highlighter mark and a direct link to its window.
#pragma once

#include <QPointer>
#include <QTabBar>

namespace kest {

class TfrmEditor;

class DocumentTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit DocumentTabBar(QWidget* parent = nullptr);

    int addDocumentTab(TfrmEditor* document, const QString& caption, const QString& storedPath);
    TfrmEditor* document(int tab) const;
    int tabOfDocument(const TfrmEditor* document) const;
    QString storedPath(int tab) const;
    void setStoredPath(int tab, const QString& path);
    // -1: the highlighter follows the extension; otherwise a position in the highlighter set.
    int highlighterMark(int tab) const;
    void setHighlighterMark(int tab, int mark);

    // 0 tabs, 1 buttons, 2 flat buttons.
    void setTabStyle(int style);

private:
    struct TabInfo {
        QPointer<TfrmEditor> document;
        QString storedPath;
        int mark = -1;
    };
    TabInfo info(int tab) const;
    void setInfo(int tab, const TabInfo& info);
};

} // namespace kest
