#include "generation/ui/RunLogPages.h"

#include "core/report/ErrorLogReport.h"
#include "core/ui/ReportPreview.h"
#include "generation/Queries.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace audesp::generation::ui {

RunLogPages::RunLogPages(RunLog& log, StateImages images, int descriptionWidth, const QString& errorsHeading,
                         QWidget* parent)
    : QTabWidget(parent), m_log(log), m_images(std::move(images)) {
    setTabPosition(QTabWidget::South);
    lstArqs = new QTreeWidget;
    lstArqs->setRootIsDecorated(false);
    lstArqs->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstArqs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstArqs->setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Regs."), QStringLiteral("Descrição")});
    lstArqs->setColumnWidth(0, 320);
    lstArqs->setColumnWidth(2, descriptionWidth);
    addTab(lstArqs, QStringLiteral("Log Arquivos"));

    auto* errors = new QWidget;
    auto* layout = new QVBoxLayout(errors);
    auto* header = new QHBoxLayout;
    if (!errorsHeading.isEmpty())
        header->addWidget(new QLabel(errorsHeading), 1);
    else
        header->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("Imprimir Erros"));
    header->addWidget(BitBtn1);
    layout->addLayout(header);
    Memo1 = new QPlainTextEdit;
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1);
    addTab(errors, QStringLiteral("Log Erros"));

    connect(&m_log, &RunLog::cleared, this, [this] {
        lstArqs->clear();
        Memo1->clear();
    });
    connect(&m_log, &RunLog::rowAdded, this, [this](int row) {
        const FileLogRow& r = m_log.rows()[static_cast<std::size_t>(row)];
        auto* item = new QTreeWidgetItem(lstArqs, {r.name, r.records, r.description});
        item->setIcon(0, m_images[static_cast<std::size_t>(r.image)]);
        lstArqs->scrollToItem(item);
    });
    connect(&m_log, &RunLog::rowChanged, this, [this](int row) {
        if (QTreeWidgetItem* item = lstArqs->topLevelItem(row))
            item->setIcon(
                0, m_images[static_cast<std::size_t>(m_log.rows()[static_cast<std::size_t>(row)].image)]);
    });
    connect(&m_log, &RunLog::errorAdded, Memo1, &QPlainTextEdit::appendPlainText);
    connect(&m_log, &RunLog::tabRequested, this, &QTabWidget::setCurrentIndex);
}

QStringList RunLogPages::errorLines() const {
    const QString text = Memo1->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QLabel* makeHeading(const QString& text) {
    auto* heading = new QLabel(text);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    heading->setFont(font);
    return heading;
}

QWidget* makeStateLegend(const StateImages& images, const std::array<QString, 4>& captions) {
    auto* legend = new QWidget;
    auto* layout = new QVBoxLayout(legend);
    layout->setContentsMargins(0, 0, 0, 0);
    for (std::size_t n = 0; n < images.size(); ++n) {
        auto* row = new QHBoxLayout;
        auto* icon = new QLabel;
        icon->setPixmap(images[n].pixmap(16, 16));
        row->addWidget(icon);
        row->addWidget(new QLabel(captions[n]), 1);
        layout->addLayout(row);
    }
    return legend;
}

void printErrorLog(FbAttachment& db, const QStringList& lines, const QString& reference,
                   const ReportPreview& preview, QWidget* parent) {
    const query::ClientRow client = query::readClient(db);
    report::ReportContext context;
    context.client = {client.name, client.cnpj, client.address};
    const report::Report report = report::errorLogReport(lines, reference);
    if (preview)
        preview(report, context, parent);
    else
        audesp::ui::previewReport(report, context, parent);
}

} // namespace audesp::generation::ui
