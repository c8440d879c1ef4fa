#pragma once

#include "core/data/ClientDataSet.h"
#include "core/db/FbValue.h"
#include "incorporation/ResendMarking.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace audesp {
class FbAttachment;
class UserInteraction;
} // namespace audesp

// Marking the registers other entities sent, as the loader staged them in ADP_CAD_*, to be sent
// again in a month by the entity's re-send document. A mark is REENVIO = the two-digit month code
// ("01" to "13"); no mark is NULL. Marks are not tied to an entity: the lists show the rows of
// every entity, and the document keeps those of its own.
namespace audesp::incorporation {

// One register type of COMBOTIPO and its staging table.
struct StagingType {
    const char* item;  // "CADASTRO DE FORNECEDORES"
    const char* table; // "ADP_CAD_FORNECEDOR"
};

// The nine types, in COMBOTIPO's order.
const std::vector<StagingType>& stagingTypes();
// RzMes: "Janeiro" to "Dezembro" and "Encerramento".
QStringList stagingMonths();
// The month code of a position in stagingMonths(): "01" to "13"; empty for none.
QString stagingMonthCode(int position);

// TFrmAdpCad's work: one whole staging table, searchable on one of its columns, from which the user
// confirms one row. Lives for one "Adicionar". Database errors throw DbError.
class StagingPicker {
public:
    // Reads the table's columns and opens all its rows. `table` is one of stagingTypes()'.
    StagingPicker(FbAttachment& db, const QString& table);

    const QString& tabela() const { return m_table; }
    // RzCampo: an empty item, then the table's columns (trimmed) but REENVIO, MES, EXERC,
    // ENTIDADE_AUDESP and OPERACAO.
    const QStringList& columns() const { return m_columns; }
    ClientDataSet& CdsPesquisa() { return m_rows; }

    // "Localizar": the rows whose `column` contains `text` (its "%", "_" and "\" match
    // themselves); the whole table when no column of the list is chosen or the text is blank.
    void search(const QString& column, const QString& text);
    // The CODIGO of the current row; nothing when the list is empty.
    std::optional<FbValue> currentCodigo();

private:
    FbAttachment& m_db;
    QString m_table;
    QStringList m_columns;
    QStringList m_textColumns; // those a LIKE takes as they are
    ClientDataSet m_rows{QStringLiteral("CdsPesquisa")};
};

// TFrmRelacionaReenvio's work: the marked rows of the chosen month and type, and marking and
// unmarking, each statement committed on its own. The connection and the user outlive it.
// Database errors throw DbError.
class EntityResendSelection {
public:
    // Shows the picker modally: the CODIGO of the row confirmed, nothing when it was closed
    // without OK or had no row.
    using Picker = std::function<std::optional<FbValue>(StagingPicker&)>;

    EntityResendSelection(FbAttachment& db, UserInteraction& ui);

    ClientDataSet& CdsAux() { return m_list; }
    // COMBOTIPOChange: positions in the two lists (-1 for none); with both chosen the list is
    // opened again on the type's table.
    void setChoices(int month, int type);
    // TABELA: the staging table of the last type chosen with a month.
    const QString& tabela() const { return m_tabela; }
    QString monthCode() const { return stagingMonthCode(m_month); }

    // "Adicionar": the picker over the whole table; the row confirmed is marked for the month.
    MissingChoice add(const Picker& pick);
    // "Remover": the list's current row loses its mark, without a question.
    void remove();

private:
    void refresh();

    FbAttachment& m_db;
    UserInteraction& m_ui;
    ClientDataSet m_list{QStringLiteral("CdsAux")};
    int m_month = -1;
    int m_type = -1;
    QString m_tabela;
};

} // namespace audesp::incorporation
