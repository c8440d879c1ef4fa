#include "generation/ui/RunLogPages.h"

#include "core/report/ErrorLogReport.h"
#include "core/settings/AudespIni.h"
#include "core/ui/ReportPreview.h"
#include "generation/Queries.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace audesp::generation::ui {
namespace {

// A description too wide for the log goes on in further lines of its row, whole: its start says what
// it is, its end holds the amount, and a kind cut in its middle would name no kind.
class DescriptionDelegate : public QStyledItemDelegate {
public:
    explicit DescriptionDelegate(QTreeView* view) : QStyledItemDelegate(view), m_view(view) {}

    // A kind is one word of joined words ("DisponibilidadeFinanceira"): the lines may break where
    // one of them starts, as they break between words.
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        const QString text = QStyledItemDelegate::displayText(value, locale);
        QString shown;
        shown.reserve(text.size() + 8);
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (i > 0 && text[i].isUpper() && text[i - 1].isLower())
                shown += QChar(0x200B); // zero-width space: a place to break, nothing shown
            shown += text[i];
        }
        return shown;
    }

    // The row's height for the text wrapped in its column's width (the view asks without a width).
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem wrapped(option);
        wrapped.rect =
            QRect(0, 0, m_view->header()->sectionSize(index.column()), std::max(1, option.rect.height()));
        return QStyledItemDelegate::sizeHint(wrapped, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features |= QStyleOptionViewItem::WrapText;
        option->textElideMode = Qt::ElideNone;
    }

private:
    QTreeView* m_view;
};

// A document's name stays on one line, cut at its start where its column is narrower: its end says
// which document it is (wrapped at its hyphens, it showed only its first word).
class NameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features &= ~QStyleOptionViewItem::WrapText;
        option->textElideMode = Qt::ElideLeft;
    }
};

// The narrowest a description is cut to before the log scrolls.
constexpr int kNarrowestDescription = 120;

// The end of a document's name that says which document it is: from its last word of letters on
// (past the layout's "_A", a year, a number, ".XML"): "CONTAS-CORRENTES_A.XML" of
// "BALANCETE-ISOLADO_2016_03_Março_CONTAS-CORRENTES_A.XML", "CONJUNTO_2016.XML" of
// "AUDESP_BALANCO_CONJUNTO_2016.XML", "Balanço" of "Dados de Balanço".
QString kindOf(const QString& name) {
    static const QRegularExpression kind(QStringLiteral("[^_\\s]*[^\\W\\d_][^_\\s]+(?:[_\\s](?:A|\\d+))*"
                                                        "(?:\\.XML)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch found = kind.match(name);
    return found.hasMatch() ? found.captured() : name;
}

} // namespace

RunLogPages::RunLogPages(RunLog& log, StateImages images, int descriptionWidth, const QString& errorsHeading,
                         QWidget* parent)
    : QTabWidget(parent), m_log(log), m_images(std::move(images)),
      m_startingDescriptionWidth(descriptionWidth) {
    setTabPosition(QTabWidget::South);
    lstArqs = new QTreeWidget;
    lstArqs->setRootIsDecorated(false);
    lstArqs->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstArqs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstArqs->setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Regs."), QStringLiteral("Descrição")});
    // What tells the rows apart is their description (a section's kind, a value's amount at its end):
    // it is shown whole where it can be, and the name, the same on every row of a document, takes
    // the room left, whole where there is room, else cut at its start; it keeps room for the end
    // that says its kind (up to half the log), the description then going on in further lines of its
    // row, whole. Nothing is scrolled out of sight; the whole texts are the rows' tooltips.
    QHeaderView* titles = lstArqs->header();
    titles->setStretchLastSection(false);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lstArqs->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lstArqs->setTextElideMode(Qt::ElideLeft);
    lstArqs->setWordWrap(true);
    lstArqs->setItemDelegateForColumn(0, new NameDelegate(lstArqs));
    lstArqs->setItemDelegateForColumn(2, new DescriptionDelegate(lstArqs));
    lstArqs->viewport()->installEventFilter(this);
    connect(titles, &QHeaderView::sectionResized, this, [this](int column) {
        if (column == 1)
            fitColumns();
        // The rows' heights follow the description's width.
        else if (column == 2)
            lstArqs->doItemsLayout();
    });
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
        m_nameWidth = 0;
        m_nameWordWidth = 0;
        m_descriptionWidth = 0;
        fitColumns();
    });
    connect(&m_log, &RunLog::rowAdded, this, [this](int row) { addRows(row, 1); });
    connect(&m_log, &RunLog::rowsAdded, this, &RunLogPages::addRows);
    connect(&m_log, &RunLog::rowChanged, this, [this](int row) {
        if (QTreeWidgetItem* item = lstArqs->topLevelItem(row))
            item->setIcon(
                0, m_images[static_cast<std::size_t>(m_log.rows()[static_cast<std::size_t>(row)].image)]);
    });
    connect(&m_log, &RunLog::errorAdded, Memo1, &QPlainTextEdit::appendPlainText);
    // A warning stands among the errors, in its order, marked by its "AVISO: ".
    connect(&m_log, &RunLog::warningAdded, Memo1, &QPlainTextEdit::appendPlainText);
    connect(&m_log, &RunLog::noteAdded, Memo1, &QPlainTextEdit::appendPlainText);
    connect(&m_log, &RunLog::tabRequested, this, &QTabWidget::setCurrentIndex);
}

void RunLogPages::addRows(int first, int count) {
    QList<QTreeWidgetItem*> items;
    items.reserve(count);
    for (int row = first; row < first + count; ++row) {
        const FileLogRow& r = m_log.rows()[static_cast<std::size_t>(row)];
        auto* item = new QTreeWidgetItem({r.name, r.records, r.description});
        item->setIcon(0, m_images[static_cast<std::size_t>(r.image)]);
        item->setToolTip(0, r.name);
        item->setToolTip(2, r.description);
        items << item;
    }
    // Rows told together go in together: the view lays itself out and scrolls once, not per row (a
    // large journal's repair tells tens of thousands).
    lstArqs->addTopLevelItems(items);
    widenToShow(items);
    if (!items.isEmpty())
        lstArqs->scrollToItem(items.back());
}

void RunLogPages::widenToShow(const QList<QTreeWidgetItem*>& items) {
    // Measured on the new rows alone: a log of thousands of rows is not measured again at each row.
    // The rows of one document share their name, measured once.
    const QFontMetrics metrics(lstArqs->font());
    const int margins = 4 * lstArqs->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lstArqs) + 8;
    const int icon = lstArqs->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, lstArqs) + 4;
    QString lastName;
    for (const QTreeWidgetItem* item : items) {
        if (item->text(0) != lastName) {
            lastName = item->text(0);
            m_nameWidth = std::max(m_nameWidth, metrics.horizontalAdvance(lastName) + margins + icon);
            // An eliding text takes a little more than its characters' advance: room for a second "…".
            m_nameWordWidth =
                std::max(m_nameWordWidth,
                         metrics.horizontalAdvance(QStringLiteral("……") + kindOf(lastName)) + margins + icon);
        }
        m_descriptionWidth = std::max(m_descriptionWidth, metrics.horizontalAdvance(item->text(2)) + margins);
    }
    fitColumns();
}

void RunLogPages::fitColumns() {
    QHeaderView* titles = lstArqs->header();
    const int room = lstArqs->viewport()->width() - titles->sectionSize(1);
    const int wanted = m_descriptionWidth > 0 ? m_descriptionWidth : m_startingDescriptionWidth;
    const int nameTitle = titles->sectionSizeHint(0);
    const int narrowest = std::min(wanted, kNarrowestDescription);
    const int nameLeast =
        std::max(nameTitle, std::min({m_nameWordWidth, m_nameWidth, room / 2, room - narrowest}));
    const int name = std::clamp(room - wanted, nameLeast, std::max(m_nameWidth, nameLeast));
    titles->resizeSection(0, name);
    titles->resizeSection(2, std::max(room - name, narrowest));
}

bool RunLogPages::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstArqs->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QTabWidget::eventFilter(watched, event);
}

QStringList RunLogPages::errorLines() const {
    const QString text = Memo1->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void connectProgress(RunLog& log, QProgressBar* run, QProgressBar* section) {
    const auto show = [&log](QProgressBar* bar, int done, int total) {
        if (!bar)
            return;
        bar->setRange(0, std::max(1, total));
        bar->setValue(log.runComplete() ? bar->maximum() : std::min(done, bar->maximum()));
    };
    QObject* context = run ? static_cast<QObject*>(run) : section;
    QObject::connect(&log, &RunLog::progressChanged, context, [&log, run, section, show] {
        show(run, log.runDone(), log.runTotal());
        show(section, log.sectionDone(), log.sectionTotal());
    });
}

QLabel* makeHeading(const QString& text) {
    auto* heading = new QLabel(text);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    heading->setFont(font);
    return heading;
}

StateImages stateImages() {
    StateImages images;
    for (std::size_t n = 0; n < images.size(); ++n) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        switch (static_cast<LogImage>(n)) {
        case LogImage::Incorrect: {
            QPainterPath triangle;
            triangle.moveTo(8, 1);
            triangle.lineTo(15, 14);
            triangle.lineTo(1, 14);
            triangle.closeSubpath();
            p.fillPath(triangle, QColor(240, 190, 0));
            p.setPen(QPen(Qt::black, 2));
            p.drawLine(8, 5, 8, 10);
            p.drawPoint(8, 12);
            break;
        }
        case LogImage::Generated:
            p.setPen(QPen(QColor(0, 150, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygon({QPoint(3, 8), QPoint(7, 12), QPoint(13, 3)}));
            break;
        case LogImage::Filling:
            p.setPen(QPen(QColor(120, 80, 20), 1.5));
            p.setBrush(QColor(230, 200, 120));
            p.drawPolygon(QPolygon({QPoint(3, 2), QPoint(13, 2), QPoint(8, 8)}));
            p.drawPolygon(QPolygon({QPoint(8, 8), QPoint(13, 14), QPoint(3, 14)}));
            break;
        case LogImage::RetrievalProblem:
            p.setPen(QPen(Qt::darkGray, 1));
            p.setBrush(Qt::white);
            p.drawRect(3, 1, 10, 14);
            p.setPen(QPen(Qt::red, 2));
            p.drawLine(5, 5, 11, 11);
            p.drawLine(11, 5, 5, 11);
            break;
        }
        images[n] = QIcon(pixmap);
    }
    return images;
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

report::ReportContext clientContext(FbAttachment& db, const QString& cnpj) {
    const query::ClientRow client = query::readClient(db);
    report::ReportContext context;
    context.client = {client.name, client.cnpj, client.address};
    context.documentsFolder = CAMINHO(cnpj, QStringLiteral("DIR") + client.mexer.left(4));
    return context;
}

QString fileNameOf(const QString& words) {
    static const QRegularExpression breaking(QStringLiteral("[\\s/\\\\:]+"));
    return words.simplified().replace(breaking, QStringLiteral("_"));
}

void printErrorLog(FbAttachment& db, const QString& cnpj, const QStringList& lines, const QString& reference,
                   const QString& subject, const ReportPreview& preview, QWidget* parent) {
    const report::ReportContext context = clientContext(db, cnpj);
    report::Report report = report::errorLogReport(lines, reference);
    report.definition.pdfName = fileNameOf(QStringLiteral("Erros ") + subject + QLatin1Char(' ') + reference);
    if (preview)
        preview(report, context, parent);
    else
        audesp::ui::previewReport(report, context, parent);
}

} // namespace audesp::generation::ui
