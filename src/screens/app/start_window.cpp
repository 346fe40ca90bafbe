/*
 * Builds a plain window with a large centred title, the start problems one per line beneath it,
 * and a stretch that keeps both at the top. With no problems the label is hidden and takes no
 * room.
 */
#include "start_window.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

StartWindow::StartWindow(const QStringList &startProblems, QWidget *parent)
    : QMainWindow(parent)
    , m_problems(new QLabel(this))
{
    setWindowTitle(u"Trabbet"_s);
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *title = new QLabel(u"Trabbet"_s, central);
    QFont titleFont = title->font();
    titleFont.setPointSize(titleFont.pointSize() * 2);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    m_problems->setWordWrap(true);
    m_problems->setText(startProblems.join(u'\n'));
    m_problems->setVisible(!startProblems.isEmpty());
    layout->addWidget(m_problems);
    layout->addStretch();
    setCentralWidget(central);
    resize(480, 320);
}

// A label counts as visible only once its window is, so this stays empty before show().
QString StartWindow::shownProblems() const
{
    return m_problems->isVisible() ? m_problems->text() : QString();
}
