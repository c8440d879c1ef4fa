/*
 * Edits two kinds of settings in one window, each with its own moment of saving. The folders and
 * the municipality are loaded into the fields on the first show and saved on close, with the
 * loaded copy in m_read handed to the save. The three grids work directly on the data module's
 * datasets through a DataSetTableModel each, so a cell is written as soon as its edit ends. The
 * entity grid also has a popup that switches GERA_AUDESP for the current row and then reads the
 * dataset again.
 */
#include "core/ui/ConfiguracoesIniciaisWindow.h"

#include "core/app/ConfiguracoesIniciais.h"
#include "core/app/DataModule.h"
#include "core/app/ErrorTranslation.h"
#include "core/app/UserInteraction.h"
#include "core/settings/AudespIni.h"
#include "core/settings/FileWrite.h"
#include "core/settings/IniFile.h"
#include "core/settings/Municipios.h"
#include "core/settings/SuiteFolders.h"
#include "core/ui/DataSetTableModel.h"
#include "core/ui/FieldNavigation.h"
#include "core/ui/ParametrosAudespDialog.h"
#include "core/ui/WindowTeardown.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace audesp {
namespace {

// The layout makes both widgets children of the new row, which has no parent itself: the caller
// must put it in a layout, as the form does. The edit takes all spare width.
QWidget* withButton(QLineEdit* edit, QPushButton* button) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    return row;
}

} // namespace

Tfrmpath::Tfrmpath(TDM& dm, UserInteraction& ui, QWidget* parent) : QWidget(parent), m_dm(dm), m_ui(ui) {
    setObjectName(QStringLiteral("frmpath"));
    setWindowTitle(QStringLiteral("Configurações Iniciais"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;

    rzcaminho = new QLineEdit;
    auto* pickFolder = new QPushButton(QStringLiteral("..."));
    connect(pickFolder, &QPushButton::clicked, this, [this] {
        const QString folder = m_ui.chooseFolder(
            QStringLiteral("Selecione a Pasta onde os arquivos XML serão salvos"), rzcaminho->text());
        // An empty answer leaves the field as it was. Otherwise the folder gets exactly one
        // closing slash: "/srv/xml" becomes "/srv/xml/", while "/srv/xml/" stays.
        if (!folder.isEmpty())
            rzcaminho->setText(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
    });
    form->addRow(QStringLiteral("Caminho da Pasta onde os arquivos XML serão salvos..."),
                 withButton(rzcaminho, pickFolder));

    Rzcaminhofile2 = new QLineEdit;
    auto* pickCollector = new QPushButton(QStringLiteral("..."));
    connect(pickCollector, &QPushButton::clicked, this, [this] {
        const QString file = m_ui.chooseOpenFile(QStringLiteral("Coletor Audesp"), Rzcaminhofile2->text(),
                                                 QStringLiteral("Coletor (*.sh *.bat)"));
        // The user picks the script but the field keeps its folder: "/opt/coletor/run.sh" gives
        // "/opt/coletor/".
        if (!file.isEmpty())
            Rzcaminhofile2->setText(QFileInfo(file).absolutePath() + QLatin1Char('/'));
    });
    form->addRow(QStringLiteral("Caminho do arquivo do coletor (AMBIENTE DE PRODUÇÃO) ..."),
                 withButton(Rzcaminhofile2, pickCollector));

    SIAFI = new QComboBox;
    SIAFI->setEditable(true);
    // Without this, Enter would add the typed text to the list, and FormClose would then find it
    // there and take it for a listed municipality.
    SIAFI->setInsertPolicy(QComboBox::NoInsert);
    SIAFI->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    SIAFI->addItems(listaMunicipiosSiafi());
    form->addRow(QStringLiteral("Código do Município definido pelo SIAFI"), SIAFI);
    layout->addLayout(form);

    auto* params = new QPushButton(QStringLiteral("Parâmetros do Audesp"));
    connect(params, &QPushButton::clicked, this, [this] {
        guarded(m_ui, m_dm, [&] {
            TFrmParametrosAudesp dialog(m_dm, m_ui, &m_dm, this);
            dialog.exec();
            // popupForCurrentEntity opens QrCliente again by itself when it needs it.
            m_dm.QrCliente.close();
        });
    });
    layout->addWidget(params, 0, Qt::AlignLeft);

    layout->addWidget(new QLabel(QStringLiteral(
        "Relação das Entidades e Unidades do DURV com o cadastro de Entidades definido pelo Tribunal.")));
    RzPageControl1 = new QTabWidget;
    // The order of these three calls fixes the tab numbers, which reopen uses to pick a dataset: 0
    // entities, 1 budget units, 2 executing units.
    gridEntidade = addGrid(QStringLiteral("ENTIDADE"), m_dm.CdsEntidade, QStringLiteral("EMPRESA"));
    addGrid(QStringLiteral("UNIDADE ORÇAMENTÁRIA"), m_dm.CDS_UO, QStringLiteral("UO"));
    addGrid(QStringLiteral("UNIDADE EXECUTORA"), m_dm.CDS_UE, QStringLiteral("CODLO"));
    layout->addWidget(RzPageControl1, 1);
    connect(RzPageControl1, &QTabWidget::currentChanged, this, [this](int tab) {
        // Until the first show is over, tab changes read nothing; FormShow opens all three
        // datasets itself.
        if (m_shown)
            guarded(m_ui, m_dm, [&] { reopen(tab); });
    });

    POPACAO = new QMenu(this);
    // The text stays empty until popupForCurrentEntity sets it, and that method takes the menu's
    // first action, so this one must remain first.
    QAction* item = POPACAO->addAction(QString());
    connect(item, &QAction::triggered, this, [this] { guarded(m_ui, m_dm, [&] { toggleGeraAudesp(); }); });
    gridEntidade->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridEntidade, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = nullptr;
        guarded(m_ui, m_dm, [&] { menu = popupForCurrentEntity(); });
        // The menu stays null when the lookup declines or fails. A scroll area reports the
        // position in viewport coordinates, hence the mapping through the viewport.
        if (menu)
            menu->popup(gridEntidade->viewport()->mapToGlobal(at));
    });
}

Tfrmpath::~Tfrmpath() {
    // Runs while everything still exists: the models in m_models are destroyed right after this
    // body, but the child views not until the QWidget base goes.
    silenceChildren(this);
}

// Builds one tab with a read-only code and name and an editable CODAUDESP. RzPageControl1 must
// already exist, as it takes over the view; the model has no Qt parent and belongs to m_models, so
// it is moved there after its last use here.
QTableView* Tfrmpath::addGrid(const QString& tab, SqlDataSet& dataSet, const QString& codeField) {
    auto model = std::make_unique<DataSetTableModel>(
        dataSet, std::vector<GridColumn>{{codeField, QStringLiteral("COD.DURV"), false},
                                         {QStringLiteral("NOME"), QStringLiteral("NOME"), false},
                                         {QStringLiteral("CODAUDESP"), QStringLiteral("COD.AUDESP"), true}});
    auto* view = new QTableView;
    view->setStyleSheet(QStringLiteral("QTableView { selection-background-color: rgb(255, 204, 102); "
                                       "selection-color: black; }"));
    bindGrid(view, model.get());
    model->setEditErrorHandler(
        [this](std::exception_ptr error) { TfrmAppException(m_ui, &m_dm).AppException(error); });
    // A court code is a whole number the column holds, or none: told in Portuguese before the
    // database would refuse it in its own words, or store a sign the court never gives.
    model->setEditCheck([](const QString& field, const QString& text) {
        // Nine digits at most keep the number within a 32-bit integer. " 12 " passes because it is
        // trimmed first, and a blank passes as no code; "-5" and "1234567890" are refused.
        static const QRegularExpression kCode(QStringLiteral("^[0-9]{1,9}$"));
        if (field != u"CODAUDESP" || text.trimmed().isEmpty() || kCode.match(text.trimmed()).hasMatch())
            return QString();
        return QStringLiteral("Código Audesp \"%1\" inválido: informe um número inteiro de 0 a 999999999, "
                              "sem sinal, ou deixe-o em branco.")
            .arg(text);
    });
    connect(model.get(), &DataSetTableModel::editRejected, this,
            [this](const QString& message) { m_ui.warning(message); });
    // Needs the model bound first, since an empty header has no column 1 (NOME) to resize.
    view->setColumnWidth(1, 420);
    view->horizontalHeader()->setStretchLastSection(true);
    RzPageControl1->addTab(view, tab);
    m_models.push_back(std::move(model));
    return view;
}

void Tfrmpath::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Loads on the first show alone: a window restored from minimised gets another show event, and
    // loading again would overwrite what the user has typed.
    if (!m_shown)
        guarded(m_ui, m_dm, [&] { FormShow(); });
    m_shown = true;
}

void Tfrmpath::closeEvent(QCloseEvent* event) {
    // AUDESP.INI that cannot be saved keeps the window open with what the user typed, unless the
    // user chooses to close it without saving; one box says why.
    // A grid cell still being edited is written before the window goes.
    takeTypedValue(this);
    std::optional<QString> refused;
    try {
        FormClose();
    } catch (const IniFileError& e) {
        refused = QString::fromStdString(e.what());
    } catch (const FileWriteError& e) {
        refused = QString::fromStdString(e.what());
    } catch (const FileReadError& e) {
        refused = QString::fromStdString(e.what());
    }
    // The box appears only when the save was refused. Button 1 is "Fechar sem salvar"; any other
    // answer ignores the event and so keeps the window open.
    if (refused && m_ui.askChoice(MessageIcon::Warning, QStringLiteral("Atenção"),
                                  QStringLiteral("As configurações não foram salvas.\r\r") + *refused,
                                  {QStringLiteral("&Voltar às configurações"),
                                   QStringLiteral("&Fechar sem salvar")}) != 1) {
        event->ignore();
        return;
    }
    event->accept();
}

void Tfrmpath::FormShow() {
    RzPageControl1->setCurrentIndex(0);
    const PathSettings s = PathSettings::load(audespIniPath(programFolder()), m_dm.CNPJ_CLIENTE,
                                              m_dm.ANO_EXERCICIO, RETORNA_DIRETORIO(QStringLiteral("D")));
    m_read = s;
    rzcaminho->setText(s.dir);
    Rzcaminhofile2->setText(s.fileProducao);
    // An index outside the list becomes -1, no choice. The stored code is set as text afterwards
    // because choosing -1 clears the edit field.
    SIAFI->setCurrentIndex(s.siafiItem >= 0 && s.siafiItem < SIAFI->count() ? s.siafiItem : -1);
    if (s.siafiItem < 0)
        SIAFI->setEditText(s.siafiCodigo);
    for (int tab = 0; tab < 3; ++tab)
        reopen(tab);
}

void Tfrmpath::FormClose() {
    PathSettings s;
    s.dir = rzcaminho->text();
    // No field shows fileTeste, so the value read at the start is carried over.
    s.fileTeste = m_read ? m_read->fileTeste : QString();
    s.fileProducao = Rzcaminhofile2->text();
    s.siafiCodigo = SIAFI->currentText();
    // A typed text that is not one of the list's items counts as none chosen.
    s.siafiItem = SIAFI->findText(s.siafiCodigo, Qt::MatchExactly);
    s.save(audespIniPath(programFolder()), m_dm.CNPJ_CLIENTE, m_dm.ANO_EXERCICIO, m_read);
    rzcaminho->setText(s.dir);
}

void Tfrmpath::reopen(int tab) {
    SqlDataSet* sets[] = {&m_dm.CdsEntidade, &m_dm.CDS_UO, &m_dm.CDS_UE};
    // A tab widget reports -1 when no tab is current, which must not reach the array.
    if (tab < 0 || tab > 2)
        return;
    sets[tab]->close();
    sets[tab]->open();
}

// Looks at the dataset's current record, which bindGrid keeps on the grid's current row. QrCliente
// is read afresh on each call; if its EMPRESA is 1, the row with EMPRESA 1 gets no menu, and
// neither does an empty grid.
QMenu* Tfrmpath::popupForCurrentEntity() {
    ClientDataSet& entities = m_dm.CdsEntidade;
    if (!entities.active() || entities.isEmpty())
        return nullptr;
    m_dm.QrCliente.close();
    m_dm.QrCliente.open();
    const int mainEntity = m_dm.QrCliente.fieldByName(QStringLiteral("EMPRESA")).asInteger();
    if (entities.fieldByName(QStringLiteral("EMPRESA")).asInteger() == mainEntity)
        return nullptr;
    POPACAO->actions().front()->setText(
        captionGeraAudesp(entities.fieldByName(QStringLiteral("GERA_AUDESP")).asString()));
    return POPACAO;
}

void Tfrmpath::toggleGeraAudesp() {
    ClientDataSet& entities = m_dm.CdsEntidade;
    // The key is taken before reopen, because closing the dataset loses the current record; locate
    // then uses it to return to the same entity.
    const int empresa = entities.fieldByName(QStringLiteral("EMPRESA")).asInteger();
    gravaGeraAudesp(m_dm.qrAtualiza, empresa,
                    proximoGeraAudesp(entities.fieldByName(QStringLiteral("GERA_AUDESP")).asString()));
    reopen(0);
    entities.locate(QStringLiteral("EMPRESA"), {FieldValue(std::int64_t{empresa})});
}

} // namespace audesp
