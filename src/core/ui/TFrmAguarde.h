#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace audesp {

// The small "Aguarde..." window that long steps show while they work: borderless, on top of
// the others, centred on the screen. Callers create it with their window as parent, show it,
// set the message line, run the step and delete it (also after an error).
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

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_labelDetalhe = nullptr;
    QLabel* m_larq = nullptr;
    QLabel* m_image1 = nullptr;
    QProgressBar* m_progresso = nullptr;
};

} // namespace audesp
