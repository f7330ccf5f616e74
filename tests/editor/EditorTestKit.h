// Test kit for the document window's commands: a main window over private folders, documents
// from files, answered message boxes and answered modal dialogs.
#pragma once

#include "app/SettingsStore.h"
#include "app/ufrmMain.h"
#include "base/MessageBox.h"
#include "editor/EditorView.h"
#include "editor/ufrmEditor.h"
#include "rlang/uDMSyn.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace kest::testkit {

// Answers message boxes from a queue (Cancel when it is empty) and records what they said.
struct Answers {
    QList<QMessageBox::StandardButton> queue;
    QList<MessageRequest> seen;
    Answers()
    {
        setMessageResponder([this](const MessageRequest& r) {
            seen << r;
            return queue.isEmpty() ? QMessageBox::Cancel : queue.takeFirst();
        });
    }
    ~Answers() { setMessageResponder(nullptr); }
    QStringList texts() const
    {
        QStringList t;
        for (const MessageRequest& r : seen)
            t << r.text;
        return t;
    }
};

// Calls act for every modal dialog that shows while it lives; act must close the dialog.
class ModalAnswerer {
public:
    explicit ModalAnswerer(std::function<void(QWidget*)> act)
        : m_act(std::move(act))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
                ++m_count;
                m_act(w);
            }
        });
        m_timer.start();
    }
    int count() const { return m_count; }

private:
    std::function<void(QWidget*)> m_act;
    QTimer m_timer;
    int m_count = 0;
};

// A main window with its own settings folder and a folder for the test's files.
class Frame {
public:
    explicit Frame(TdmSyn& syn)
        : m_store(m_config.filePath("Kest"))
    {
        syn.StartupDone = true;
        m_main = std::make_unique<TfrmKestMain>(m_store, syn);
        m_main->show();
        m_main->activateWindow();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(m_main.get());
    }
    ~Frame()
    {
        for (TfrmEditor* doc : m_main->documents())
            doc->grantClose();
    }

    TfrmKestMain* main() const { return m_main.get(); }
    QString path(const QString& name) const { return m_work.filePath(name); }
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path(name);
    }
    // Opens a file with these bytes; the window is the active document, its view has the focus.
    TfrmEditor* open(const QString& name, const QByteArray& bytes)
    {
        m_main->OpenFileAtLine(write(name, bytes), 0);
        TfrmEditor* doc = m_main->activeDocument();
        doc->synEditor()->setFocus();
        return doc;
    }

private:
    QTemporaryDir m_config;
    QTemporaryDir m_work;
    SettingsStore m_store;
    std::unique_ptr<TfrmKestMain> m_main;
};

// Byte positions for tests written against short texts.
inline void setCaret(EditorView* view, long pos)
{
    view->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(pos));
    view->SendScintilla(QsciScintillaBase::SCI_CHOOSECARETX);
}

inline void select(EditorView* view, long anchor, long caret)
{
    view->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
}

} // namespace kest::testkit
