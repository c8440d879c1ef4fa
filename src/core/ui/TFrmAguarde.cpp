/*
 * Builds a small frameless wait window and ties its life to a scope through ScopedAguarde. Its
 * texts are painted at once, since the step that follows may not return to the event loop. The
 * progress bar and the cancel button exist from the start but stay hidden until showProgress, and
 * a request to close the window becomes a press of that button.
 */
#include "core/ui/TFrmAguarde.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace audesp {
namespace {

QLabel* whiteLabel(QWidget* parent, const QString& text, const QRect& geometry, Qt::Alignment alignment) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

} // namespace

TFrmAguarde::TFrmAguarde(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FrmAguarde"));
    setFixedSize(238, 51);
    setWindowOpacity(220.0 / 255.0);
    // A plain dark background where the suite shows its picture.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0x20, 0x2a, 0x3a));
    setPalette(background);

    m_image1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setGeometry(2, 2, 48, 48);

    m_label2 =
        whiteLabel(this, QStringLiteral("Aguarde..."), QRect(150, 2, 84, 14), Qt::AlignRight | Qt::AlignTop);
    m_label2->setObjectName(QStringLiteral("Label2"));
    QFont bold = m_label2->font();
    bold.setBold(true);
    m_label2->setFont(bold);

    m_label1 = whiteLabel(this, QStringLiteral("Calculando..."), QRect(50, 17, 186, 16), Qt::AlignCenter);
    m_label1->setObjectName(QStringLiteral("Label1"));
    QFont boldItalic = bold;
    boldItalic.setItalic(true);
    m_label1->setFont(boldItalic);

    m_labelDetalhe = whiteLabel(this, QString(), QRect(50, 33, 186, 16), Qt::AlignCenter);
    m_labelDetalhe->setObjectName(QStringLiteral("label_detalhe"));

    // Placed at 60, below the window's height of 51, so it is out of sight until showProgress
    // raises the height to 74.
    m_larq = whiteLabel(this, QString(), QRect(2, 60, 234, 14), Qt::AlignLeft);
    m_larq->setObjectName(QStringLiteral("LARQ"));

    m_progresso = new QProgressBar(this);
    m_progresso->setObjectName(QStringLiteral("progresso"));
    m_progresso->setRange(0, 100);
    // Covers the same strip as the detail label, which is why showProgress hides that label.
    m_progresso->setGeometry(50, 36, 186, 12);
    m_progresso->hide();

    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("cancelar"));
    m_cancelar->setGeometry(162, 52, 74, 20);
    m_cancelar->hide();
}

// Call it once for a window: each call adds another connection, and one click would then run every
// callback.
void TFrmAguarde::showProgress(std::function<void()> onCancel) {
    setFixedSize(238, 74);
    m_labelDetalhe->hide();
    m_progresso->setValue(0);
    m_progresso->show();
    connect(m_cancelar, &QPushButton::clicked, this, [this, onCancel = std::move(onCancel)] {
        // Disabled before the callback runs, so a second click or a close cannot ask for the
        // cancel again.
        m_cancelar->setEnabled(false);
        onCancel();
    });
    m_cancelar->show();
}

void TFrmAguarde::setMessage(const QString& text) {
    m_label1->setText(text);
    m_label1->repaint();
}

void TFrmAguarde::showEvent(QShowEvent* event) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // Subtracting the window's own centre gives its top left corner: an area of 1920 x 1040 at
        // the origin puts a 238 x 51 window at 841, 494.
        move(area.center() - rect().center());
    }
    QWidget::showEvent(event);
}

void TFrmAguarde::closeEvent(QCloseEvent* event) {
    event->ignore();
    // isHidden looks at the button's own state, so it tells whether showProgress was called.
    if (!m_cancelar->isHidden() && m_cancelar->isEnabled())
        m_cancelar->click();
}

ScopedAguarde::ScopedAguarde(QWidget* owner, const QString& message, Input input)
    : m_window(new TFrmAguarde(owner)) {
    // Set before show, because Qt does not apply a new modality to a window already visible.
    if (input == Input::OnlyWaitWindow)
        m_window->setWindowModality(Qt::ApplicationModal);
    m_window->show();
    if (!message.isEmpty())
        m_window->Label1()->setText(message);
    m_window->repaint();
}

ScopedAguarde::~ScopedAguarde() {
    // The pointer is null if the owner has already deleted the window, and deleting null does
    // nothing.
    delete m_window.data();
}

void ScopedAguarde::setMessage(const QString& text) {
    if (m_window)
        m_window->setMessage(text);
}

} // namespace audesp
