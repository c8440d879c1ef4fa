/*
 * Builds the entity row and the name row of a generation window, and lets the user pick an entity
 * from a lookup dialog. The two functions share no state: the caller keeps the widget pointers
 * from the first and puts the strings returned by the second into them itself.
 */
#include "generation/ui/EntityPanel.h"

#include "core/ui/ListLookupDialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace audesp::generation::ui {

EntityPanel addEntityPanel(QBoxLayout* layout) {
    EntityPanel p;
    p.PnEntidade = new QWidget;
    auto* entity = new QHBoxLayout(p.PnEntidade);
    entity->setContentsMargins(0, 0, 0, 0);
    entity->addWidget(new QLabel(QStringLiteral("Entidade")));
    p.editempresa = new QLineEdit;
    // The pattern also matches an empty text, so the edit can be cleared and whoever reads it must
    // expect no code at all.
    p.editempresa->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), p.editempresa));
    entity->addWidget(p.editempresa);
    p.btnconsultaPre = new QToolButton;
    p.btnconsultaPre->setText(QStringLiteral("..."));
    p.btnconsultaPre->setToolTip(QStringLiteral("Consulta tabela de Vinculos"));
    entity->addWidget(p.btnconsultaPre);
    // A long name wraps rather than being cut or widening the window's choices.
    p.labelempresa = new QLabel;
    p.labelempresa->setWordWrap(true);
    entity->addWidget(p.labelempresa, 1);
    layout->addWidget(p.PnEntidade);
    p.pnlNENTIDADE = new QWidget;
    auto* name = new QHBoxLayout(p.pnlNENTIDADE);
    name->setContentsMargins(0, 0, 0, 0);
    p.NENTIDADE = new QLabel;
    p.NENTIDADE->setWordWrap(true);
    name->addWidget(p.NENTIDADE, 1);
    layout->addWidget(p.pnlNENTIDADE);
    return p;
}

std::optional<PickedEntity> pickGeneratingEntity(FbAttachment& db, UserInteraction& ui, const QString& ano,
                                                 QWidget* parent) {
    TFrmPesquisaEmpresa lookup(LookupEnvironment{db, ui, {}, ano, nullptr}, parent);
    // The subselect is compared with "=", so CADCLI may give one row at most; with none the
    // comparison is null and only the entities with GERA_AUDESP = 'S' are listed.
    lookup.lookup().setStatement("SELECT * FROM TABEMPRESA WHERE (GERA_AUDESP = 'S' OR EMPRESA = "
                                 "(SELECT CADCLI.EMPRESA FROM CADCLI))");
    lookup.lookup().open();
    // The dialog can be accepted over an empty list, where there is no current row to read the
    // fields from.
    if (lookup.exec() != QDialog::Accepted || lookup.cdsLocEmpresa().isEmpty())
        return std::nullopt;
    return PickedEntity{lookup.cdsLocEmpresa().fieldByName(QStringLiteral("EMPRESA")).asString(),
                        lookup.cdsLocEmpresa().fieldByName(QStringLiteral("NOME")).asString()};
}

} // namespace audesp::generation::ui
