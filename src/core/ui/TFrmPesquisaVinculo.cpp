/*
 * Shows link groups as a two-level tree and keeps the lookup's record in step with the link
 * selected there. CARREGA reads the groups through m_lookup and rebuilds the items, storing their
 * keys as item data. A change of selection runs PEGA, which hands those keys back to m_lookup.
 * Clicks, double clicks and Enter first pass through clicked, which moves from a group to its
 * first link. The data set belongs to the dialog, so a caller has to read it before the dialog is
 * destroyed.
 */
#include "core/ui/TFrmPesquisaVinculo.h"

#include "core/app/ErrorTranslation.h"
#include "core/app/UserInteraction.h"
#include "core/ui/LookupGrid.h"
#include "core/ui/LookupWidgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace audesp {

namespace {
// The keys are kept in item data, apart from the text on show. A link item carries both roles, a
// group item only GroupRole, and the code below relies on that difference.
constexpr int GroupRole = Qt::UserRole + 1;
constexpr int LinkRole = Qt::UserRole + 2;
} // namespace

TFrmPesquisaVinculo::TFrmPesquisaVinculo(const LookupEnvironment& env, QWidget* parent)
    : QDialog(parent), m_env(env), m_lookup(env.db) {
    setWindowTitle(QStringLiteral("Pesquisa de Vínculos"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setStyleSheet(
        QStringLiteral("QTreeWidget { background-color: rgb(239, 239, 230); "
                       "selection-background-color: rgb(247, 222, 156); selection-color: black; }"));
    applyLookupSelectionColours(m_tree);
    m_tree->installEventFilter(this);
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancela"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn1"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addLayout(buttons);
    resize(480, 420);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // clicked may change the current item; the new selection then reaches PEGA through
    // itemSelectionChanged, so clicked need not call it.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { clicked(item); });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { PEGA(); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        clicked(item);
        accept();
    });
}

TFrmPesquisaVinculo::~TFrmPesquisaVinculo() {
    m_lookup.cdsLocVinculo().close();
}

bool TFrmPesquisaVinculo::event(QEvent* e) {
    // Coming back to a visible dialog reads the groups again. The isVisible test leaves out
    // activations that arrive while it is hidden.
    if (e->type() == QEvent::WindowActivate && isVisible())
        CARREGA();
    return QDialog::event(e);
}

void TFrmPesquisaVinculo::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Platforms that do not activate a window shown off screen still get their tree.
    if (!m_lookup.cdsLocVinculo().active())
        CARREGA();
}

bool TFrmPesquisaVinculo::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_tree && e->type() == QEvent::KeyPress) {
        if (isEnterKey(e)) {
            // clicked ignores a null item. With a group current, its first link becomes current
            // before accept closes the dialog.
            clicked(m_tree->currentItem());
            accept();
            // Returning true ends the key press here, so neither the tree nor the default button
            // acts on it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TFrmPesquisaVinculo::CARREGA() {
    // A reload keeps the link the user had chosen.
    QString chosenGroup, chosenLink;
    if (const QTreeWidgetItem* current = m_tree->currentItem()) {
        chosenGroup = current->data(0, GroupRole).toString();
        chosenLink = current->data(0, LinkRole).toString();
    }
    guardedLookup(m_env, [this] {
        // Reading comes before clearing: if this call throws, the old items stay in the tree.
        const std::vector<LinkGroupNode> tree = m_lookup.CARREGA();
        // Clearing the tree drops the selection, and PEGA would answer that with its message. The
        // blocker ends with the lambda, so the selection restored afterwards does reach PEGA.
        const QSignalBlocker quiet(m_tree);
        m_tree->clear();
        QFont bold = m_tree->font();
        bold.setFamily(QStringLiteral("Arial"));
        bold.setBold(true);
        for (const LinkGroupNode& group : tree) {
            auto* root = new QTreeWidgetItem(m_tree, {group.node.text});
            root->setData(0, GroupRole, group.node.group);
            root->setFont(0, bold);
            root->setForeground(0, Qt::white);
            root->setBackground(0, QColor(51, 98, 115));
            for (const LinkNode& link : group.links) {
                auto* item = new QTreeWidgetItem(root, {link.text});
                item->setData(0, GroupRole, link.group);
                item->setData(0, LinkRole, link.link);
            }
        }
        // The whole tree shows open.
        m_tree->expandAll();
    });
    // chosenLink is empty when a group or nothing was current, and then the loop does not run.
    // Otherwise both keys must match: with group 02 and link 5 chosen, a link 5 under group 01 is
    // passed over.
    for (int i = 0; i < m_tree->topLevelItemCount() && !chosenLink.isEmpty(); ++i) {
        QTreeWidgetItem* root = m_tree->topLevelItem(i);
        for (int j = 0; j < root->childCount(); ++j)
            if (root->child(j)->data(0, GroupRole).toString() == chosenGroup &&
                root->child(j)->data(0, LinkRole).toString() == chosenLink)
                m_tree->setCurrentItem(root->child(j));
    }
    m_tree->setFocus();
}

void TFrmPesquisaVinculo::clicked(QTreeWidgetItem* item) {
    // A group stands for its first link.
    if (item && !item->parent() && item->childCount() > 0)
        m_tree->setCurrentItem(item->child(0));
}

void TFrmPesquisaVinculo::PEGA() {
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    if (selected.isEmpty()) {
        m_env.ui.information(QStringLiteral("Clique duas vezes sobre o grupo e escolha o vínculo!"));
        m_tree->setFocus();
        return;
    }
    const QTreeWidgetItem* item = selected.first();
    // A top-level item has no link key, so selecting a group leaves the lookup's record alone.
    if (item->parent())
        m_lookup.PEGA(item->data(0, GroupRole).toString(), item->data(0, LinkRole).toString());
}

} // namespace audesp
