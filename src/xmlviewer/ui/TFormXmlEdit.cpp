/*
 * Runs the viewer's window: it loads a chosen file into an XmlIndex and shows it as text and as a
 * tree, with search, validation and a data report on top. Opening replaces the document under both
 * views at once, and the views hold plain pointers to it, so they are detached before it is
 * replaced or dropped. Steps that run long work keep their own shared pointer and compare it with
 * m_document afterwards. Validation, report and tree first go through makeCurrent, so that they
 * work on what the disk holds now.
 */
#include "xmlviewer/ui/TFormXmlEdit.h"

#include "core/app/DataModule.h"
#include "core/app/ProgramLauncher.h"
#include "core/settings/AudespIni.h"
#include "core/settings/SuiteFolders.h"
#include "core/ui/ReportPreview.h"
#include "generation/Queries.h"
#include "xmlviewer/DataReport.h"
#include "xmlviewer/ViewerFiles.h"
#include "xmlviewer/ui/XmlTextView.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace audesp::xmlviewer {
namespace {

// Above this size a search runs on a worker, with progress and cancel.
constexpr qint64 kSearchOnWorker = qint64(4) << 20;
// Above this size the document is let go while its data report is made and shown.
constexpr qint64 kLetGoWhileReporting = qint64(16) << 20;

// What a large document and its data report free is many blocks the allocator keeps for the
// process; handed back to the system, they do not add to the next read of the document.
void handBackFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

QPushButton* button(const QString& name, const QString& text, const QString& hint, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    // In a dialog push buttons are auto-default, and Enter in a text field would press one of them
    // besides the field's own action.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFormXmlEdit::TFormXmlEdit(ViewerServices services, QWidget* parent)
    : QDialog(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("FormXmlEdit"));
    setWindowTitle(QStringLiteral("Editor de Xml"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Editor de XML"), this);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    heading->setFont(font);
    layout->addWidget(heading);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Arquivo Xml"), this));
    EditXmlFile = new QComboBox(this);
    EditXmlFile->setObjectName(QStringLiteral("EditXmlFile"));
    EditXmlFile->setEditable(true);
    // Names typed and confirmed with Enter are not added to the list, which holds what the
    // recent-files list gave.
    EditXmlFile->setInsertPolicy(QComboBox::NoInsert);
    EditXmlFile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fileRow->addWidget(EditXmlFile, 1);
    BitBtn1 = button(QStringLiteral("BitBtn1"), QStringLiteral("..."), QStringLiteral("Localiza Arquivo XML"),
                     this);
    fileRow->addWidget(BitBtn1);
    layout->addLayout(fileRow);

    auto* actionRow = new QHBoxLayout;
    actionRow->addWidget(new QLabel(QStringLiteral("Localizar Palavra "), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    actionRow->addWidget(Edit1);
    BTNCONSULTA = button(QStringLiteral("BTNCONSULTA"), QStringLiteral("Localizar"),
                         QStringLiteral("Localiza Texto no Arquivo XML"), this);
    actionRow->addWidget(BTNCONSULTA);
    BitBtn2 = button(QStringLiteral("BitBtn2"), QStringLiteral("Validar"),
                     QStringLiteral("Valida Arquivo XML conforme o \"Schema\""), this);
    BitBtn3 = button(QStringLiteral("BitBtn3"), QStringLiteral("Visualizar dados"),
                     QStringLiteral("Visualiza os Dados do XML"), this);
    BtnCompara = button(QStringLiteral("BtnCompara"), QStringLiteral("Analisador de Saldos"),
                        QStringLiteral("Analisador de Saldos"), this);
    RzBitBtn1 = button(QStringLiteral("RzBitBtn1"), QStringLiteral("Comparar 2 XMLs"),
                       QStringLiteral("Compara XMLs do mesmo mês"), this);
    for (QPushButton* b : {BitBtn2, BitBtn3, BtnCompara, RzBitBtn1})
        actionRow->addWidget(b);
    layout->addLayout(actionRow);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* editPage = new QWidget(PageControl1);
    auto* editLayout = new QVBoxLayout(editPage);
    MemoXml = new XmlTextView(editPage);
    MemoXml->setObjectName(QStringLiteral("MemoXml"));
    editLayout->addWidget(MemoXml, 1);
    auto* bar = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        xmlBar[i] = new QLabel(editPage);
        xmlBar[i]->setObjectName(QStringLiteral("xmlBar%1").arg(i));
        xmlBar[i]->setFrameShape(QFrame::StyledPanel);
        bar->addWidget(xmlBar[i], i == 2 ? 1 : 0);
    }
    xmlBar[0]->setMinimumWidth(120);
    xmlBar[1]->setMinimumWidth(140);
    editLayout->addLayout(bar);
    PageControl1->addTab(editPage, QStringLiteral("Editar XML"));

    auto* treePage = new QWidget(PageControl1);
    auto* treeLayout = new QVBoxLayout(treePage);
    auto* treeRow = new QHBoxLayout;
    treeRow->addWidget(new QLabel(QStringLiteral("Arquivo Selecionado:"), treePage));
    lblArquivo = new QLabel(QStringLiteral("..."), treePage);
    lblArquivo->setObjectName(QStringLiteral("lblArquivo"));
    treeRow->addWidget(lblArquivo, 1);
    BitBtn5 = button(QStringLiteral("BitBtn5"), QStringLiteral("Atualizar"), {}, treePage);
    treeRow->addWidget(BitBtn5);
    treeLayout->addLayout(treeRow);
    XmlTree = new QTreeView(treePage);
    XmlTree->setObjectName(QStringLiteral("XmlTree"));
    XmlTree->setModel(&m_tree);
    // With equal heights the view measures one row instead of all of them, which matters for nodes
    // with many children.
    XmlTree->setUniformRowHeights(true);
    XmlTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    treeLayout->addWidget(XmlTree, 1);
    PageControl1->addTab(treePage, QStringLiteral("Ver XML"));
    layout->addWidget(PageControl1, 1);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // `activated` comes from a choice by the user, not from text set by code, so setEditText does
    // not start a load.
    connect(EditXmlFile, &QComboBox::activated, this, [this] { btnLoadClick(); });
    connect(EditXmlFile->lineEdit(), &QLineEdit::returnPressed, this, [this] { btnLoadClick(); });
    connect(BTNCONSULTA, &QPushButton::clicked, this, [this] { LOCALIZA_PALAVRA(Edit1->text()); });
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { LOCALIZA_PALAVRA(Edit1->text()); });
    connect(MemoXml, &XmlTextView::findNextRequested, this, [this] { LOCALIZA_PALAVRA(Edit1->text()); });
    // The view counts rows and columns from 0, the status bar from 1. Rows are counted here, so
    // past a cut long line the number exceeds the line of the file.
    connect(MemoXml, &XmlTextView::caretMoved, this, [this](int line, int column) {
        xmlBar[0]->setText(QStringLiteral("Pos: %1.%2").arg(line + 1).arg(column + 1));
    });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BtnCompara, &QPushButton::clicked, this, [this] {
        ABRE_PROGRAMA(QStringLiteral("vetrisko.exe"), QStringLiteral("TfrmVetrisko"), m_services.ui);
    });
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] {
        ABRE_PROGRAMA(QStringLiteral("VetriskoPar.exe"), QStringLiteral("TfrmVetrisko"), m_services.ui);
    });
    // Going back to page 0 raises this signal again; that second call leaves at the first test.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page != 1)
            return;
        if (!QFileInfo(EditXmlFile->currentText()).isFile()) {
            m_services.ui.warning(QStringLiteral("Nenhum arquivo para exibir!"));
            PageControl1->setCurrentIndex(0);
            return;
        }
        TabVerEnter();
    });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { TabVerEnter(); });
    // Over the area it is given (the frame's work area), as the work windows fill it.
    if (parent)
        setGeometry(QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size()));
    else
        resize(900, 640);
}

// MemoXml is a child widget, deleted by the base class after the members of this class are gone,
// so it would otherwise outlive the document it points to.
TFormXmlEdit::~TFormXmlEdit() {
    // The views let go of the file before it is unmapped.
    m_tree.setIndex(nullptr);
    MemoXml->setIndex(nullptr);
}

void TFormXmlEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window can be shown again after being hidden; the recent list is read the first time
    // only.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFormXmlEdit::FormShow() {
    // Clearing and refilling the box changes its edit text, so a name already typed is kept aside
    // and put back.
    const QString typed = EditXmlFile->currentText();
    EditXmlFile->clear();
    EditXmlFile->addItems(recentFiles(m_services.cdsRecente, m_services.recentList));
    EditXmlFile->setEditText(typed);
}

void TFormXmlEdit::BitBtn1Click() {
    const QString chosen = m_services.ui.chooseOpenFile(QStringLiteral("Abrir"), m_services.outputFolder,
                                                        QStringLiteral("Arquivos XML (*.[Xx][Mm][Ll])"));
    if (chosen.isEmpty())
        return;
    EditXmlFile->setEditText(chosen);
    btnLoadClick();
}

bool TFormXmlEdit::btnLoadClick() {
    const QString fileName = EditXmlFile->currentText();
    if (const auto refusal = loadRefusal(fileName)) {
        // The name in the box goes back to the document still on view, so that name and content
        // agree.
        showShownName();
        m_services.ui.warning(*refusal);
        return false;
    }
    return open(fileName);
}

// The new index is built completely before the old one is touched: a failed or cancelled load
// leaves the document on view, and both are in memory for a while.
bool TFormXmlEdit::open(const QString& fileName) {
    std::unique_ptr<XmlIndex> opened;
    bool finished = false;
    try {
        finished =
            m_services.ui.runWork(QStringLiteral("Carregando Arquivo..."), [&](WorkProgress& progress) {
                opened = XmlIndex::open(fileName, progress);
            });
    } catch (const xml::XmlReadError& e) {
        showShownName();
        m_services.ui.error(QString::fromStdString(e.what()));
        return false;
    }
    // A cancel shows either as unfinished work or as a null index, so both are tested.
    if (!finished || !opened) {
        showShownName();
        m_services.ui.information(
            QStringLiteral("A abertura do arquivo \"%1\" foi cancelada.").arg(fileName));
        return false;
    }
    // Both views let go first, since the assignment can destroy the old index they point to.
    m_tree.setIndex(nullptr);
    MemoXml->setIndex(nullptr);
    m_document = std::move(opened);
    MemoXml->setIndex(m_document.get());
    m_tree.setIndex(m_document.get());
    showStatus();
    return true;
}

void TFormXmlEdit::showShownName() {
    // Without a document there is nothing to go back to, and the typed name stays for correction.
    if (m_document)
        EditXmlFile->setEditText(m_document->path());
}

void TFormXmlEdit::showStatus() {
    // Needs a document. The position shown is the problem's own, in lines of the file, and may
    // differ from the row counted in the first panel.
    if (const auto& problem = m_document->problem()) {
        xmlBar[1]->setText(QStringLiteral("Erro em: %1.%2").arg(problem->line).arg(problem->column));
        xmlBar[2]->setText(problem->lineText + QStringLiteral(": ") + problem->reason);
    } else {
        xmlBar[1]->setText(QStringLiteral("OK"));
        xmlBar[2]->clear();
    }
}

// True means that the document on view has the name in the box and was found equal to the file on
// disk, or was just read from it. On false the caller stops; m_document may be null then.
bool TFormXmlEdit::makeCurrent() {
    if (!m_document || m_document->path() != EditXmlFile->currentText())
        return btnLoadClick();
    // The step works on the bytes on disk now, read again and compared with those shown.
    const std::shared_ptr<const XmlIndex> shown = m_document;
    std::optional<bool> same;
    const bool finished =
        m_services.ui.runWork(QStringLiteral("Carregando Arquivo..."),
                              [&](WorkProgress& progress) { same = shown->matchesDisk(progress); });
    // `same` is empty after a cancel. A document replaced during the comparison makes the answer
    // worthless, as it was about the other one.
    if (!finished || !same || shown != m_document)
        return false;
    if (*same)
        return true;
    // Another program rewrote the file: the step works on what is on disk now, shown first with
    // the caret where it was.
    const int line = MemoXml->caretLine();
    const int column = MemoXml->caretColumn();
    if (!open(m_document->path()))
        return false;
    // The file may have become shorter, so the row is limited to the last one there is.
    MemoXml->select(std::min(line, m_document->lineCount() - 1), column);
    // Added after open(), because showStatus writes this panel anew; a problem text found there is
    // kept behind the notice.
    xmlBar[2]->setText(
        (QStringLiteral("Arquivo alterado no disco: recarregado. ") + xmlBar[2]->text()).trimmed());
    return true;
}

// Takes the row from 0 and the column from 1, the way WordHit gives them: a hit at row 4, column 7
// selects column 6. A row outside the document is ignored.
void TFormXmlEdit::Find(int LINHA, int COLUNA) {
    if (!m_document || LINHA < 0 || LINHA >= m_document->lineCount())
        return;
    MemoXml->setFocus();
    MemoXml->select(LINHA, std::max(0, COLUNA - 1), 1);
}

void TFormXmlEdit::LOCALIZA_PALAVRA(const QString& word) {
    if (!m_document || word.isEmpty())
        return;
    const std::shared_ptr<const XmlIndex> searched = m_document;
    // Starting below the caret's row makes a repeated search move on from the last hit instead of
    // finding it again.
    const int from = MemoXml->caretLine() + 1;
    std::optional<WordHit> hit;
    // A small document is searched at once without a progress window, and so without a way to
    // cancel.
    if (searched->size() > kSearchOnWorker)
        m_services.ui.runWork(QStringLiteral("Localizando..."), [&](WorkProgress& progress) {
            hit = findWord(*searched, word, from, &progress);
        });
    else
        hit = findWord(*searched, word, from);
    // A hit in a document no longer shown would put the caret in an unrelated place.
    if (searched != m_document)
        return;
    if (hit) {
        Find(hit->line, hit->column);
        return;
    }
    m_services.ui.warning(QStringLiteral("Fim da busca!"));
    // A document of one row has no row 1; the limit gives 0 then.
    MemoXml->select(std::min(1, m_document->lineCount() - 1), 0);
}

void TFormXmlEdit::BitBtn2Click() {
    if (!QFileInfo(EditXmlFile->currentText()).isFile()) {
        m_services.ui.warning(QStringLiteral("Informe qual xml você deseja validar!"));
        // The chosen file is loaded but not validated; that takes another press of the button.
        BitBtn1Click();
        return;
    }
    const QString collector = RETORNA_CAMINHO_AUDESP(m_services.settings, m_services.ui);
    if (!makeCurrent())
        return;
    // Taken after makeCurrent, which may have replaced m_document by a fresh reading.
    const std::shared_ptr<const XmlIndex> validated = m_document;
    const ValidationOutcome outcome =
        validateOpenFile(*validated, collector, m_services.settings, m_services.validator, m_services.ui);
    // The caret moves only if the document checked is still the one on view.
    if (outcome.problem && validated == m_document) {
        PageControl1->setCurrentIndex(0);
        const auto shown = validated->rowOf(outcome.problem->line - 1, outcome.problem->column - 1);
        Find(shown.row, shown.column + 1);
    }
}

void TFormXmlEdit::BitBtn3Click() {
    if (!QFileInfo(EditXmlFile->currentText()).isFile()) {
        m_services.ui.warning(QStringLiteral("Informe qual xml você deseja visualizar!"));
        BitBtn1Click();
        return;
    }
    // Asked here as for a validation; the report needs no schema.
    RETORNA_CAMINHO_AUDESP(m_services.settings, m_services.ui);
    if (!makeCurrent())
        return;
    // Not const, because letting the document go means resetting this pointer as well.
    std::shared_ptr<const XmlIndex> reported = m_document;
    if (const auto& problem = reported->problem()) {
        m_services.ui.warning(xml::invalidFileMessage(*problem));
        return;
    }
    // A copy, not a reference: the path belongs to the index and goes with it, while the name is
    // needed for the report and for opening again.
    const QString fileName = reported->path();
    // Asked before the document is let go: one without a report to make stays as it is shown.
    const auto plan = chooseDataReport(fileName, documentMarks(*reported), m_services.ui);
    if (!plan)
        return;
    // The byte array shares its buffer with the index, so nothing is copied, and the text lives on
    // when the index is let go.
    QByteArray text = reported->text();
    // A large document is let go while its report is made and shown, and read again afterwards:
    // the document, the report's rows and its pages held together would take several times the file.
    const bool letGo = reported->size() > kLetGoWhileReporting;
    // Read before the view is emptied, since the caret's place is lost with its document.
    const int line = MemoXml->caretLine();
    const int column = MemoXml->caretColumn();
    // The index is freed when its last owner goes: the views are detached, then both shared
    // pointers reset. From here until the file is opened again m_document is null.
    if (letGo) {
        m_tree.setIndex(nullptr);
        MemoXml->setIndex(nullptr);
        m_document.reset();
        reported.reset();
        handBackFreedMemory();
    }
    // The text is handed over by move, so this method does not hold on to it while the report is
    // shown. Without a report the code goes straight on to bring the document back.
    if (auto report = makeDataReport(*plan, std::move(text), m_services.ui)) {
        report::ReportContext context;
        // The client's data is asked for only once there is a report to put it on; without this
        // service the context keeps its default.
        if (m_services.client)
            context.client = m_services.client();
        context.fileName = fileName;
        context.documentsFolder = m_services.outputFolder;
        if (m_services.preview)
            m_services.preview(*report, context, this);
        else
            ui::previewReport(*report, context, this, &m_services.ui);
    }
    if (!letGo)
        return;
    handBackFreedMemory();
    // If the file cannot be opened again, the views stay empty and open() has told the user.
    if (open(fileName))
        MemoXml->select(std::min(line, m_document->lineCount() - 1), column);
}

void TFormXmlEdit::TabVerEnter() {
    lblArquivo->setText(EditXmlFile->currentText());
    // The tree shows the file as it is now on disk; the one shown is read again only when it
    // changed there.
    if (!makeCurrent() || !m_tree.canFetchMore({}))
        return;
    // The order matters: index(0, 0) is invalid until the top level has rows, and the root's
    // children are made before it is expanded.
    m_tree.fetchMore({});
    const QModelIndex root = m_tree.index(0, 0);
    m_tree.fetchMore(root);
    XmlTree->expand(root);
}

void showXmlViewer(TDM& dm, UserInteraction& ui, xml::SchemaValidator& validator, QWidget* parent) {
    TFormXmlEdit viewer({ui,
                         validator,
                         {DIRETORIO_INI(QStringLiteral("AUDESP.INI")), dm.ANO_EXERCICIO, dm.NOMES_XSD},
                         dm.cdsRecente,
                         RETORNA_DIRETORIO(QStringLiteral("D")) + QStringLiteral("ARQAUDESPRECENTE.XML"),
                         CAMINHO(dm.CNPJ_CLIENTE, QStringLiteral("DIR") + dm.ANO_EXERCICIO),
                         [&dm]() -> report::ClientData {
                             const auto client = generation::query::readClient(dm.Conexao.attachment());
                             return {client.name, client.cnpj, client.address};
                         },
                         {}},
                        parent);
    // exec() blocks until the window is closed, so the viewer on the stack and the references it
    // was given last as long as they are used.
    viewer.exec();
}

} // namespace audesp::xmlviewer
