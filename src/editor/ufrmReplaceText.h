// TfrmReplaceText: the "Replace text" dialog — the search dialog with a replacement box.
#pragma once

#include "editor/ufrmSearchText.h"

namespace kest {

class TfrmReplaceText : public TfrmSearchText {
    Q_OBJECT
public:
    explicit TfrmReplaceText(QWidget* parent = nullptr);

    QString replaceText() const;
    void setReplaceText(const QString& text);
    // The replacement history; replaceHistory() reads back at most the first 10.
    void setReplaceHistory(const QStringList& history);
    QStringList replaceHistory() const;

    QComboBox* replaceBox() const { return replaceRow(); }
};

} // namespace kest
