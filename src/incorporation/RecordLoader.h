#pragma once

#include "bindings/ReverseBinder.h"
#include "core/db/FbValue.h"
#include "core/text/Decimal.h"
#include "incorporation/LoadTables.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The loaders of records: per record element of a file type, the routine that turns one bound
// record into the column values of its staging row. The loaders name no element: they reach the
// record's leaves by row handles (TXMLCC_EmissaoEmpenho_t::TipoEmpenhoRow()).
namespace audesp::incorporation {

// CONTA_CORRELACAO and CORRELACAO_INVERTE of the data module with the flag "N": the previous
// exercise's accounts carried into the current chart, and whether an account's origin inverts.
struct Correlacao {
    std::function<QString(const QString& conta, const QString& uf, const QString& ano)> conta;
    std::function<QString(const QString& conta, const QString& uf, const QString& ano)> inverte;
};

// What a loader is told of the document and the run.
struct RecordContext {
    TipoArquivo tipo = TipoArquivo::CadastrosContabeis;
    QString exerc;          // the document's exercise year
    bool conjunto = false;  // a joint document
    int entidadeAudesp = 0; // the court code the header gave
    int entidadeDurv = 0;   // the company code the rows are stamped with
    QString est;            // CADCLI.EST
    QString anoAtual;       // CADCLI.MEXER
    bool exercicioAnterior = false;
    const Correlacao* correlacao = nullptr; // set in the previous-exercise mode
};

// Where a value was read: the element, and the attribute of it that held the value, if any.
struct ValueOrigin {
    xml::BoundElement element;
    const char* attribute = nullptr;
};

// One staging row as a loader gives it; the walk stamps the entity, month and exercise.
struct StagedRow {
    std::vector<std::pair<QString, FbValue>> columns; // column names are plain identifiers
    // Where the text of a column was read, for a value its column cannot hold; the last one of a
    // column is its value's.
    std::vector<std::pair<QString, ValueOrigin>> origins;
    // The court code of the record's own entity (a current-account item, a trial-balance line):
    // in a joint document only the chosen entity's rows are written.
    std::optional<qint32> entidadeAudesp;
    // A trial-balance line is written only when all its values were read.
    bool gravar = true;
    // The nature letters of a trial-balance line's opening and closing balances ("D" or "C").
    QString natInicial;
    QString natFinal;
    // Set when the record cannot become a row (a value that is no number or does not fit its
    // column): its document line, element and why. The file is then refused whole.
    QString refusal;

    // Rows of another table that belong to this one (a creditor's bank accounts), written right after
    // it, each with the new row's CODIGO in `parentColumn`; a row not written takes them along.
    struct Dependent {
        Sql::Literal table;
        const char* parentColumn;
        std::vector<std::vector<std::pair<QString, FbValue>>> rows;
    };
    std::vector<Dependent> dependents;

    void set(const QString& column, FbValue value) { columns.emplace_back(column, std::move(value)); }
};

// The refusal of a text wider than its column, read at `where` ("Agencia", "gen:CNPJ@Tipo") on
// `line`: "Linha 13, Agencia: valor de 13 caracteres, maior que os 10 de CODIGOAGENCIA".
QString overWide(const QString& where, int line, qsizetype length, int width, const QString& column);

// An amount as a NUMERIC(`digits`, `places`) column holds it exactly: the value, or why it cannot be
// one ("não é um valor", too many places, too many digits before them), with the text as written.
struct AmountRead {
    std::optional<Decimal> value;
    QString why;
};
AmountRead readAmount(const QString& text, int digits, int places);

// The rules a trial-balance line and a current-account item share, so that both loaders read one
// format one way.
// An account fits its column (BALCO, CONTACONTABIL) or is refused: a code cut would be another one.
inline constexpr int kAccountWidth = 18;
// Why `conta` cannot be stored as written; empty when it can.
QString accountRefusal(const QString& conta);
// An amount as the court writes it: without sign, its nature giving the side (a sign would turn it
// twice); a signed zero is zero.
AmountRead readUnsignedAmount(const QString& text, int digits, int places);
// Why `nature` is no nature ("D" or "C"); empty when it is one.
QString natureRefusal(const QString& nature);
// The closing balance must follow from the line's own opening balance and movements; why it does
// not, empty when it does.
QString closingRefusal(const Decimal& saldoInicial, const QString& natInicial, const Decimal& credito,
                       const Decimal& debito, const Decimal& saldoFinal, const QString& natFinal);

using RecordLoad = std::function<StagedRow(const xml::BoundElement& record, const RecordContext& context)>;

// The registry of loaders, by record row. A file type can be loaded only when every record
// element of it has a loader: a file is never taken in part.
class RecordLoaders {
public:
    void add(RowHandle row, RecordLoad load) { m_rows.emplace_back(&row(), std::move(load)); }

    const RecordLoad* find(const xml::ElementDecl& row) const {
        for (const auto& [r, load] : m_rows)
            if (r == &row)
                return &load;
        return nullptr;
    }
    bool loads(TipoArquivo tipo) const {
        for (const RecordKind& kind : fileType(tipo).records)
            if (!find(kind.row()))
                return false;
        return true;
    }

private:
    std::vector<std::pair<const xml::ElementDecl*, RecordLoad>> m_rows;
};

// The loaders this build has; the later loaders add their rows here.
const RecordLoaders& recordLoaders();

} // namespace audesp::incorporation
