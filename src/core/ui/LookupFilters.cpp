/*
 * Serves searches whose filters are filled from lookups. Each lookup runs modally and its chosen
 * record is copied out before the dialog is destroyed; the entity filter opens its lookup by
 * itself when the typed code proves unknown. Lists of kinds are filled here and read back as pairs
 * of text and tick.
 */
#include "core/ui/LookupFilters.h"

#include "core/ui/ListLookupDialog.h"
#include "core/ui/TFrmPesquisaVinculo.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QToolButton>

namespace audesp {

QToolButton* lookupButton(QWidget* parent, const QString& toolTip, std::function<void()> open) {
    auto* button = new QToolButton(parent);
    button->setText(QStringLiteral("..."));
    button->setToolTip(toolTip);
    // With the parent as context the connection ends when the parent goes, so `open` cannot run
    // after that.
    QObject::connect(button, &QToolButton::clicked, parent, std::move(open));
    return button;
}

void chooseEntity(const LookupEnvironment& env, QWidget* parent, QLineEdit* edit) {
    TFrmPesquisaEmpresa lookup(env, parent);
    // OK on an empty list accepts without a record, and the edit then keeps its text.
    if (lookup.exec() == QDialog::Accepted && !lookup.cdsLocEmpresa().isEmpty())
        edit->setText(lookup.cdsLocEmpresa().fieldByName(QStringLiteral("EMPRESA")).asString());
}

void leaveEntityFilter(const LookupEnvironment& env, QWidget* parent, QLineEdit* edit,
                       const std::function<bool(const QString&)>& exists) {
    if (edit->text().trimmed().isEmpty())
        return;
    // The lookup opens only when guardedLookup gives true and `exists` answered no.
    bool known = true;
    if (guardedLookup(env, [&] { known = exists(edit->text()); }) && !known)
        chooseEntity(env, parent, edit);
}

std::optional<ChosenLink> chooseLink(const LookupEnvironment& env, QWidget* parent) {
    TFrmPesquisaVinculo lookup(env, parent);
    if (lookup.exec() != QDialog::Accepted || lookup.cdsLocVinculo().isEmpty())
        return std::nullopt;
    ClientDataSet& links = lookup.cdsLocVinculo();
    const auto text = [&links](const char* field) {
        return links.fieldByName(QLatin1String(field)).asString();
    };
    return ChosenLink{.group = text("VINGRUPO"),
                      .code = text("VINCODIGO"),
                      .groupName = text("VINGRUPONOME"),
                      .codeName = text("VINCODIGONOME")};
}

void fillCheckList(QListWidget* list, const std::vector<QString>& texts) {
    // Setting flags and ticks makes the list report changed items; blocked signals keep the
    // filling from passing for the user's own ticks.
    const QSignalBlocker quiet(list);
    for (const QString& text : texts) {
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

std::vector<CheckItem> checkItems(const QListWidget* list) {
    std::vector<CheckItem> items;
    for (int i = 0; i < list->count(); ++i)
        items.push_back({list->item(i)->text(), list->item(i)->checkState() == Qt::Checked});
    return items;
}

} // namespace audesp
