#include "incorporation/ui/TFrmCarregaXML.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace audesp::incorporation {

TFrmCarregaXML::TFrmCarregaXML(CarregaXmlServices services, QWidget* parent)
    : QDialog(parent), m_services(std::move(services)),
      m_intake(m_services.ui, m_services.validator, m_services.settings) {
    setObjectName(QStringLiteral("FrmCarregaXML"));
    setWindowTitle(QStringLiteral("Carregar XML das Entidades"));
    auto* layout = new QVBoxLayout(this);
    auto* PnTitulo = new QLabel(QStringLiteral("   Carregar XML das Entidades (exceto Prefeitura)"));
    QFont bold = PnTitulo->font();
    bold.setBold(true);
    PnTitulo->setFont(bold);
    layout->addWidget(PnTitulo);

    auto* form = new QFormLayout;
    ArqRef = new QComboBox;
    ArqRef->addItems(itensTipoArquivo());
    MesRef = new QComboBox;
    MesRef->addItems(itensMes());
    form->addRow(QStringLiteral("Tipo de Arquivo"), ArqRef);
    form->addRow(QStringLiteral("Mês de Referência"), MesRef);
    EdtEntidade = new QLineEdit;
    EdtEntidade->setValidator(new QIntValidator(0, 999999, EdtEntidade));
    EdtEntidade->setMaximumWidth(90);
    LblEntidade = new QLabel;
    auto* entidade = new QHBoxLayout;
    entidade->addWidget(EdtEntidade);
    entidade->addWidget(LblEntidade, 1);
    form->addRow(QStringLiteral("Entidade"), entidade);
    EdtLocal = new QLineEdit;
    EdtLocal->setReadOnly(true);
    btnlocal = new QToolButton;
    btnlocal->setText(QStringLiteral("..."));
    auto* local = new QHBoxLayout;
    local->addWidget(EdtLocal, 1);
    local->addWidget(btnlocal);
    form->addRow(QStringLiteral("Arquivo XML"), local);
    layout->addLayout(form);

    MemoXml = new QPlainTextEdit;
    MemoXml->setReadOnly(true);
    MemoXml->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoXml->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(MemoXml, 1);

    BtnIncluir = new QPushButton(QStringLiteral("&Inserir"));
    BtnOk = new QPushButton(QStringLiteral("&Confirmar"));
    BtnCancel = new QPushButton(QStringLiteral("Fecha&r"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnIncluir);
    buttons->addStretch(1);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);

    connect(BtnIncluir, &QPushButton::clicked, this, &TFrmCarregaXML::btnincluirClick);
    connect(EdtEntidade, &QLineEdit::editingFinished, this, &TFrmCarregaXML::EdtEntidadeExit);
    connect(btnlocal, &QToolButton::clicked, this, &TFrmCarregaXML::btnlocalClick);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmCarregaXML::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmCarregaXML::BtnCancelClick);

    ArqRef->setCurrentIndex(-1);
    MesRef->setCurrentIndex(-1);
    setChoicesEnabled(false);
    resize(760, 560);
}

void TFrmCarregaXML::setChoicesEnabled(bool enabled) {
    for (QWidget* w :
         {static_cast<QWidget*>(ArqRef), static_cast<QWidget*>(MesRef), static_cast<QWidget*>(EdtEntidade),
          static_cast<QWidget*>(EdtLocal), static_cast<QWidget*>(btnlocal), static_cast<QWidget*>(BtnOk)})
        w->setEnabled(enabled);
    BtnIncluir->setEnabled(!enabled);
    BtnCancel->setText(enabled ? QStringLiteral("Cancela&r") : QStringLiteral("Fecha&r"));
}

void TFrmCarregaXML::btnincluirClick() {
    setChoicesEnabled(true);
    ArqRef->setFocus();
}

void TFrmCarregaXML::EdtEntidadeExit() {
    const QString empresa = EdtEntidade->text().trimmed();
    if (empresa.isEmpty())
        return;
    LblEntidade->setText(m_services.nomeEntidade(empresa).value_or(QString()));
}

void TFrmCarregaXML::btnlocalClick() {
    const QString escolhido = m_services.ui.chooseOpenFile(
        QStringLiteral("Abrir"), QFileInfo(EdtLocal->text()).path(), QStringLiteral("*.xml (*.xml)"));
    if (!escolhido.isEmpty())
        EdtLocal->setText(escolhido);
    if (EdtLocal->text().isEmpty())
        return;
    try {
        MemoXml->setPlainText(m_intake.carregaArquivo(EdtLocal->text()) ? m_intake.textoMemo() : QString());
    } catch (const xml::XmlReadError& e) {
        MemoXml->clear();
        m_services.ui.warning(QString::fromStdString(e.what()));
    }
}

void TFrmCarregaXML::BtnOkClick() {
    const EscolhasCarga escolhas{ArqRef->currentIndex(), MesRef->currentIndex(), EdtEntidade->text(),
                                 EdtLocal->text()};
    ConferenciaCarga conferencia;
    try {
        conferencia = confereInclusao(m_services.ui, m_intake, escolhas, m_services.codigoAudesp);
    } catch (const xml::XmlReadError& e) {
        m_services.ui.warning(QString::fromStdString(e.what()));
        return;
    }
    switch (conferencia.foco) {
    case CampoCarga::Tipo:
        ArqRef->setFocus();
        break;
    case CampoCarga::Mes:
        MesRef->setFocus();
        break;
    case CampoCarga::Entidade:
        EdtEntidade->setFocus();
        break;
    case CampoCarga::Arquivo:
        EdtLocal->setFocus();
        break;
    case CampoCarga::Nenhum:
        break;
    }
}

void TFrmCarregaXML::BtnCancelClick() {
    reject();
}

void TFrmCarregaXML::reject() {
    if (BtnIncluir->isEnabled()) {
        QDialog::reject();
        return;
    }
    setChoicesEnabled(false);
    ArqRef->setCurrentIndex(-1);
    MesRef->setCurrentIndex(-1);
    LblEntidade->clear();
    EdtEntidade->clear();
    EdtLocal->clear();
    MemoXml->clear();
}

} // namespace audesp::incorporation
