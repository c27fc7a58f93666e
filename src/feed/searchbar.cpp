/*
 * Builds the bar's widgets by hand and keeps a grey prompt in the search field while it is empty
 * and unfocused. userText records whether the field holds words the user typed rather than the
 * prompt. A focus-in on the prompt clears it, and a focus-out on an empty field puts it back.
 * onSearch emits only typed text. relayout stretches the field under the search button on every
 * resize and paint.
 */
#include "searchbar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

SearchBar::SearchBar(QWidget* parent)
    : QFrame(parent)
{
    setupForm();
    // The prompt is still empty here, so the field only gets the grey style; setTexts supplies the
    // prompt.
    showPromptIfEmpty();
    connect(m_btFlush, &QPushButton::clicked, this, &SearchBar::flush);
    connect(m_btDownloadAll, &QPushButton::clicked, this, &SearchBar::downloadAll);
    connect(m_searchEdit, &QLineEdit::returnPressed, this, &SearchBar::onSearch);
    connect(m_search, &QPushButton::clicked, this, &SearchBar::onSearch);
    // The filter watches the field's focus changes to swap the prompt in and out.
    m_searchEdit->installEventFilter(this);
    m_searchEdit->setFrame(false);
}

void SearchBar::setupForm()
{
    setObjectName(QStringLiteral("SearchBar"));
    resize(736, 72);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    m_frameWrap = new QFrame(this);
    m_frameWrap->setObjectName(QStringLiteral("frameWrap"));
    m_frameWrap->setFrameShape(QFrame::NoFrame);
    m_frameWrap->setFrameShadow(QFrame::Raised);
    auto* horizontalLayout_4 = new QHBoxLayout(m_frameWrap);
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    horizontalLayout_4->setContentsMargins(6, 0, 6, 0);

    m_wrapFrame = new QFrame(m_frameWrap);
    m_wrapFrame->setObjectName(QStringLiteral("wrapFrame"));
    m_wrapFrame->setMinimumWidth(200);
    m_wrapFrame->setFrameShape(QFrame::NoFrame);
    m_wrapFrame->setFrameShadow(QFrame::Raised);
    auto* horizontalLayout = new QHBoxLayout(m_wrapFrame);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    m_btFlush = new QPushButton(m_wrapFrame);
    m_btFlush->setObjectName(QStringLiteral("btFlush"));
    m_btFlush->setFocusPolicy(Qt::NoFocus);
    horizontalLayout->addWidget(m_btFlush);
    m_btDownloadAll = new QPushButton(m_wrapFrame);
    m_btDownloadAll->setObjectName(QStringLiteral("btDownloadAll"));
    m_btDownloadAll->setFocusPolicy(Qt::NoFocus);
    horizontalLayout->addWidget(m_btDownloadAll);
    horizontalLayout->addItem(new QSpacerItem(2, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_4->addWidget(m_wrapFrame);

    // Created without a parent; addLayout below makes it part of horizontalLayout_4.
    auto* horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(0);
    m_searchEdit = new QLineEdit(m_frameWrap);
    m_searchEdit->setObjectName(QStringLiteral("searchEdit"));
    // Only a click focuses the field, so only a click clears the prompt.
    m_searchEdit->setFocusPolicy(Qt::ClickFocus);
    m_searchEdit->setFrame(false);
    horizontalLayout_2->addWidget(m_searchEdit);
    m_search = new QPushButton(m_frameWrap);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setFocusPolicy(Qt::NoFocus);
    horizontalLayout_2->addWidget(m_search);
    horizontalLayout_4->addLayout(horizontalLayout_2);
    verticalLayout->addWidget(m_frameWrap);
    retranslateForm();
}

void SearchBar::retranslateForm()
{
    setWindowTitle(tr("Form"));
    m_btFlush->setText(tr("Refresh"));
    m_btDownloadAll->setText(tr("Download All"));
}

void SearchBar::setTexts(const QStringList& texts, const QStringList& tips)
{
    // Lists with fewer than three texts change nothing; a missing tip gives an empty tooltip.
    if (texts.size() >= 3) {
        m_btFlush->setText(texts[0]);
        m_btDownloadAll->setText(texts[1]);
        // The field shows the (new) prompt, never words the user typed.
        m_searchEdit->setText(texts[2]);
        m_searchEdit->setStyleSheet(QStringLiteral("color:#666;"));
        // The new prompt text must not count as a search.
        userText = false;
        m_btFlush->setToolTip(tips.value(0));
        m_btDownloadAll->setToolTip(tips.value(1));
        prompt = texts[2];
    }
    update();
}

void SearchBar::showPromptIfEmpty()
{
    // Typed text is kept as it is on focus-out.
    if (!m_searchEdit->text().isEmpty())
        return;
    m_searchEdit->setStyleSheet(QStringLiteral("color:#666;"));
    m_searchEdit->setText(prompt);
    userText = false;
}

bool SearchBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_searchEdit) {
        if (event->type() == QEvent::FocusOut) {
            showPromptIfEmpty();
        } else if (event->type() == QEvent::FocusIn && m_searchEdit->text() == prompt) {
            m_searchEdit->clear();
            m_searchEdit->setStyleSheet(QStringLiteral("color:black;"));
            userText = true;
        }
    }
    // The base filter still sees every event, so focus handling goes on as usual.
    return QFrame::eventFilter(watched, event);
}

void SearchBar::onSearch()
{
    const QString text = m_searchEdit->text();
    // The prompt and an empty field emit nothing.
    if (!text.isEmpty() && userText)
        emit search(text);
    relayout();
}

void SearchBar::relayout()
{
    // The field runs on under the search button, which stays drawn above it
    // inside the field's right end.
    QRect edit = m_searchEdit->geometry();
    // One pixel short of the button's right edge, so the button covers the field's right end.
    edit.setRight(m_search->geometry().right() - 1);
    m_searchEdit->setGeometry(edit);
    m_search->move(m_search->x(), m_searchEdit->y());
}

void SearchBar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    relayout();
}

void SearchBar::paintEvent(QPaintEvent* event)
{
    // Repeated on every paint because each layout pass gives both widgets their own places again.
    relayout();
    QFrame::paintEvent(event);
}

void SearchBar::changeEvent(QEvent* event)
{
    // retranslateForm replaces the button texts that setTexts set with its own translations.
    if (event->type() == QEvent::LanguageChange)
        retranslateForm();
    QFrame::changeEvent(event);
}
