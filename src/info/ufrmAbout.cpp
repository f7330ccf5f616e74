// TfrmAbout: a logo beside the facts, and OK.
#include "info/ufrmAbout.h"

#include "base/Folders.h"
#include "info/AboutText.h"

#include <Qsci/qsciglobal.h>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace kest {

// Builds the About box in its constructor: the text is gathered in m_lines first, then each line
// becomes a label beside the logo. The layout goes by position, with the first line as the title
// and the last as the licence, so new facts belong between them. The memory figures are those of
// the moment the box is created.
TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmAbout");
    setWindowTitle(tr("About Kest-R"));

    m_lines << about::programName() + ' ' + about::version()
            << tr("A script editor for the R language")
            << tr("Built on %1").arg(about::buildDate())
            << about::qtVersionLine() + ", QScintilla " + QString::fromLatin1(QSCINTILLA_VERSION_STR);
    m_lines += about::memoryLines(currentMemoryStatus());
    m_lines << about::licenceLine();

    auto* logo = new QLabel(this);
    logo->setObjectName("imgLogo");
    const QPixmap pixmap(installFolder() + "res/Kest-R.png");
    // A missing or unreadable image gives a null pixmap; the logo label then stays empty and the
    // box still opens.
    if (!pixmap.isNull())
        logo->setPixmap(pixmap.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignTop);

    auto* facts = new QVBoxLayout;
    for (int i = 0; i < m_lines.size(); ++i) {
        auto* label = new QLabel(m_lines[i], this);
        // The number follows the position in m_lines, so the licence label's name depends on how
        // many memory lines come before it.
        label->setObjectName(QStringLiteral("lblAbout%1").arg(i));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (i == 0) {
            QFont big = label->font();
            big.setPointSizeF(big.pointSizeF() * 1.6);
            big.setBold(true);
            label->setFont(big);
        }
        if (i == m_lines.size() - 1) {
            label->setWordWrap(true);
            facts->addSpacing(8);
        }
        facts->addWidget(label);
    }
    auto* row = new QHBoxLayout;
    row->addWidget(logo);
    row->addSpacing(12);
    row->addLayout(facts, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // Done last, because the size hint counts the labels and buttons only once they are in the
    // layout.
    setFixedWidth(std::max(sizeHint().width(), 440));
}

} // namespace kest
