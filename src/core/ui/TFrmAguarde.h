#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace audesp {

// The small "Aguarde..." window that long steps show while they work: borderless, on top of
// the others, centred on the screen. Callers create it with their window as parent, show it,
// set the message line, run the step and delete it (also after an error): ScopedAguarde does
// all of that.
class TFrmAguarde : public QWidget {
    Q_OBJECT
public:
    explicit TFrmAguarde(QWidget* parent = nullptr);

    // Sets the message line ("Salvando Arquivo...") and paints it at once, before the step
    // that follows keeps the event loop busy.
    void setMessage(const QString& text);

    QLabel* Label1() const { return m_label1; }
    QLabel* Label2() const { return m_label2; }
    QLabel* label_detalhe() const { return m_labelDetalhe; }
    QLabel* LARQ() const { return m_larq; }
    QLabel* Image1() const { return m_image1; }
    QProgressBar* progresso() const { return m_progresso; }
    QPushButton* cancelar() const { return m_cancelar; }

    // Shows the progress bar and the "Cancelar" button, which calls `onCancel`.
    void showProgress(std::function<void()> onCancel);

protected:
    void showEvent(QShowEvent* event) override;
    // Alt+F4 or the window manager's close button: the window stays until its step ends (it alone
    // takes input meanwhile), and with a "Cancelar" the close is that button's press.
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_labelDetalhe = nullptr;
    QLabel* m_larq = nullptr;
    QLabel* m_image1 = nullptr;
    QProgressBar* m_progresso = nullptr;
    QPushButton* m_cancelar = nullptr;
};

// The wait window for the length of one step: created owned by `owner`, shown with `message`
// (empty keeps "Calculando...") painted at once, and closed and freed when the scope ends, also
// when the step throws. Callers may change the message during the work. A step that lets the
// window's events run while a worker works shows it application-modal: only the wait window
// (and its cancel) takes the user's input, so nothing can replace what the worker reads.
class ScopedAguarde {
public:
    enum class Input { Free, OnlyWaitWindow };
    explicit ScopedAguarde(QWidget* owner, const QString& message = {}, Input input = Input::Free);
    ~ScopedAguarde();
    ScopedAguarde(const ScopedAguarde&) = delete;
    ScopedAguarde& operator=(const ScopedAguarde&) = delete;

    // The window, or null once its owner has been destroyed.
    TFrmAguarde* window() const { return m_window; }
    void setMessage(const QString& text);

private:
    QPointer<TFrmAguarde> m_window;
};

} // namespace audesp
