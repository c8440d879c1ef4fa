/*
 * Brings an exercise's database up to what the program needs: adds or widens columns of tables
 * that already exist, then creates the program's own tables that are absent. Two lists declare the
 * wanted columns and tables, together with the Portuguese fragments that explain what depends on
 * them. An attempt that fails is not thrown to the caller: the list is worked through to its end
 * and the failures are gathered into warnings. The work is repeated at each call, while a set kept
 * for the process limits how often the user is told about it.
 */
#include "generation/OwnTables.h"

#include "core/app/UserInteraction.h"
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/Sql.h"
#include "generation/Queries.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>

namespace audesp::generation {

namespace {

// Why the program keeps a group of its tables, and what goes without them, as the user reads it.
struct Purpose {
    // Both texts are fragments of a sentence: this one follows "com que este programa" in the
    // notice of creation, the other follows "Sem ela," or "Sem elas," in the warning. They start
    // in lower case and have no final stop for that reason.
    const char16_t* keeps; // "com que este programa ..."
    const char16_t* without;
};

// The position is the key: 0 for the month and the written files, 1 for suppliers' bank accounts,
// 2 for the changed journal entries. OwnTable::purpose refers to these positions, so inserting or
// reordering entries means renumbering the tables below.
const Purpose kPurposes[] = {
    {u"reserva o mês em geração e registra os arquivos gravados e enviados",
     u"duas estações podem gerar o mesmo mês ao mesmo tempo e um arquivo da pasta de saída já enviado pode "
     u"ser substituído sem cópia"},
    {u"guarda as contas bancárias dos credores dos cadastros carregados de outras entidades, que o reenvio "
     u"dos cadastros da entidade envia de novo",
     u"um arquivo de cadastros de outra entidade com credor que tenha conta bancária é recusado ao ser "
     u"carregado"},
    {u"guarda os lançamentos do diário que uma geração excluiu ou alterou, com os valores de antes",
     u"uma geração que precise alterar o diário não o altera, e os arquivos que dependem disso não são "
     u"gerados"},
};

// A table to create when absent. An existing table of that name is accepted as it stands, so a
// change to the statement here does not reach databases that already have the table.
struct OwnTable {
    const char16_t* name;
    Sql::Literal create;
    int purpose; // in kPurposes
};

// As db/durv_ano.sql declares them.
const OwnTable kOwnTables[] = {
    {u"ADP_GERACAO",
     "CREATE TABLE ADP_GERACAO (EMPRESA INTEGER NOT NULL, EXERC VARCHAR(4) NOT NULL, MES "
     "VARCHAR(2) NOT NULL, CONSTRAINT PK_ADP_GERACAO PRIMARY KEY (EMPRESA, EXERC, MES))",
     0},
    {u"ADP_XML_GRAVADO",
     "CREATE TABLE ADP_XML_GRAVADO (ARQUIVO VARCHAR(120) NOT NULL, RESUMO CHAR(64) NOT NULL, ENVIADO CHAR(1) "
     "DEFAULT 'N' NOT NULL, DATA_GRAVACAO TIMESTAMP DEFAULT CURRENT_TIMESTAMP, CONSTRAINT PK_ADP_XML_GRAVADO "
     "PRIMARY KEY (ARQUIVO, RESUMO))",
     0},
    {u"ADP_CONCILIA_ENVIO",
     "CREATE TABLE ADP_CONCILIA_ENVIO (EMPRESA INTEGER NOT NULL, EXERC VARCHAR(4) NOT NULL, MES VARCHAR(2) "
     "NOT NULL, RESUMO CHAR(64) NOT NULL, ARQUIVO VARCHAR(100), DATA_ENVIO TIMESTAMP DEFAULT "
     "CURRENT_TIMESTAMP, CONSTRAINT PK_ADP_CONCILIA_ENVIO PRIMARY KEY (EMPRESA, EXERC, MES, RESUMO))",
     0},
    {u"ADP_CAD_FORNECEDOR_CONTA",
     "CREATE TABLE ADP_CAD_FORNECEDOR_CONTA (FORNECEDOR INTEGER NOT NULL, ORDEM INTEGER NOT NULL, BANCO "
     "VARCHAR(10), AGENCIA VARCHAR(20), DVAGENCIA VARCHAR(5), CONTACORRENTE VARCHAR(30), DVCONTACORRENTE "
     "VARCHAR(5), CONSTRAINT PK_ADP_CAD_FORNECEDOR_CONTA PRIMARY KEY (FORNECEDOR, ORDEM))",
     1},
    {u"ADP_DIARIO_ALTERADO",
     "CREATE TABLE ADP_DIARIO_ALTERADO (CODIGO INTEGER NOT NULL, DATA_ALTERACAO TIMESTAMP DEFAULT "
     "CURRENT_TIMESTAMP NOT NULL, USUARIO VARCHAR(63) DEFAULT CURRENT_USER, OPERACAO VARCHAR(10) NOT NULL, "
     "MOTIVO VARCHAR(250), ALTERACAO VARCHAR(1000), VALORES VARCHAR(4000), DESFAZER VARCHAR(4000))",
     2},
};

// The columns this program added to tables the suite makes, with what stops without them (in the
// words of the box that says it could not add them).
struct OwnColumn {
    // A column wanted in a table that must already exist. The type is pasted as written after ADD
    // or after TYPE. Where a length is given it has to equal the one in the type: a larger number
    // would find the column too narrow again at every call. With length 0 the column is added when
    // absent but never widened.
    const char16_t* table;
    const char16_t* column;
    Sql::Literal type;
    const char16_t* withoutIt;
    int length = 0; // a text column narrower on older databases is widened to it
};

// These phrases are shared by several columns. The warning lists each distinct phrase once, so
// columns with the same consequence must use the same text.
constexpr const char16_t* kTrialBalanceLoad =
    u"o balancete de outra entidade não é carregado e o pacote conjunto não é gerado";
constexpr const char16_t* kRegistersLoad =
    u"os cadastros de outra entidade não são carregados nem reenviados";
constexpr const char16_t* kDetailLoad =
    u"o detalhamento das contas correntes de outra entidade não é carregado";
constexpr const char16_t* kReconciliation =
    u"a conciliação de uma conta cuja agência tenha mais de 7 caracteres ou cujo dígito verificador tenha 2 "
    u"não é gerada";

// As db/durv_ano.sql declares them.
const OwnColumn kOwnColumns[] = {
    {u"CONPLA_TCE_MES", u"ENTIDADE_AUDESP", "INTEGER", kTrialBalanceLoad},
    {u"CONTRATOS", u"FUNDLEGAL", "VARCHAR(100)", u"o documento de cadastros não é gerado"},
    {u"ADP_CAD_CONVENIOINICIAL", u"VALOR", "VARCHAR(20)", kRegistersLoad},
    {u"ADP_CAD_CONTRATOINICIAL", u"VALOR", "VARCHAR(20)", kRegistersLoad},
    {u"ADP_CAD_ADCONVENIO", u"VALOR", "VARCHAR(20)", kRegistersLoad},
    {u"ADP_CAD_ADCONTRATO", u"VALOR", "VARCHAR(20)", kRegistersLoad},
    {u"ADP_CAD_CONTRATOINICIAL", u"VALORGARANTIA", "VARCHAR(20)", kRegistersLoad},
    {u"ADP_CAD_CONTRATOINICIAL", u"CODIGOCOMLICITACAO", "VARCHAR(10)", kRegistersLoad},
    {u"ADP_CAD_CONTRATOINICIAL", u"NUMEROLICITACAO", "VARCHAR(50)", kRegistersLoad},
    // As long as a file may carry it (the court's schema gives it no length).
    {u"ADP_CAD_CONTRATOINICIAL", u"DESPESASEMLICITACAO", "VARCHAR(255)", kRegistersLoad, 255},
    {u"ADP_CCR_EMISSAOEMPENHO", u"DESPESASEMLICITACAO", "VARCHAR(255)", kDetailLoad, 255},
    // An amendment's description whole, as long as an object (older databases cut it to 255).
    {u"ADP_CAD_ADCONVENIO", u"DESCRICAOALTERACAO", "VARCHAR(4000)", kRegistersLoad, 4000},
    {u"ADP_CAD_ADCONTRATO", u"DESCRICAOALTERACAO", "VARCHAR(4000)", kRegistersLoad, 4000},
    {u"ADP_CAD_HISTORICO", u"NUMEROPROCESSOORGAO", "VARCHAR(50)", kRegistersLoad},
    {u"ADP_CAD_FORNECEDOR", u"DDD", "VARCHAR(10)", kRegistersLoad},
    {u"ADP_CAD_FORNECEDOR", u"TELEFONE", "VARCHAR(30)", kRegistersLoad},
    // Staged as wide as the suite's bank register (DESCON) that they are copied from.
    {u"ADP_CONCILIA", u"DV_CONTA_XML", "VARCHAR(2)", kReconciliation, 2},
    {u"ADP_CONCILIA", u"AGENCIA_XML", "VARCHAR(10)", kReconciliation, 10},
    {u"ADP_CONCILIA", u"DV_AGENCIA_XML", "VARCHAR(2)", kReconciliation, 2},
};

// The declared length of a text column; nothing for a column the table lacks or one not a text.
std::optional<int> characterLength(FbAttachment& db, const QString& table, const QString& column) {
    // The engine keeps a column's type in the field definition that the column points to, hence
    // the join. The length is counted in characters, not bytes, so it compares directly with the n
    // of VARCHAR(n) whatever the character set. Types that are not text have no such length and
    // are filtered out.
    const std::optional<QString> length = query::firstText(
        db,
        Sql("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
            "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = ? AND RF.RDB$FIELD_NAME = "
            "? AND F.RDB$CHARACTER_LENGTH IS NOT NULL",
            table, column));
    if (!length)
        return std::nullopt;
    return length->toInt();
}

// The databases whose user was told in this process.
QSet<QString>& told() {
    // Lives as long as the process, so a restarted program tells the user again. The keys are the
    // database's name alone for tables, and the name with a suffix for columns.
    static QSet<QString> databases;
    return databases;
}

QString listed(const QStringList& names) {
    // The list must not be empty, since the last name is taken without a check. One name is
    // returned as it is; three give "A, B e C".
    if (names.size() == 1)
        return names[0];
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + names.back();
}

// Adds the columns of kOwnColumns a table of the database lacks (a table it lacks is not this
// program's to make) and widens those narrower than this program writes, and says once what it
// added or widened or could not.
void ensureOwnColumns(FbAttachment& db, UserInteraction& ui) {
    QStringList added;
    QStringList widened;
    QStringList refused;
    bool refusedAdding = false;
    bool refusedWidening = false;
    QStringList stopped;
    QString cause;
    // Each column is handled on its own: a failure is recorded and the loop goes on, so one
    // refused change does not keep the others from being made.
    for (const OwnColumn& own : kOwnColumns) {
        const QString table = QString::fromUtf16(own.table);
        const QString column = QString::fromUtf16(own.column);
        if (!query::tableExists(db, table))
            continue;
        const bool exists = query::columnExists(db, table, column);
        // Asks the database at each call rather than keeping the answer, because the catch below
        // needs the state after the failed change. A column without a character length counts as
        // not narrow and is left alone. With a wanted length of 10, a column of 7 is narrow, one
        // of 10 or 20 is not, so nothing is ever shortened.
        const auto narrow = [&] {
            const std::optional<int> length = characterLength(db, table, column);
            return length && *length < own.length;
        };
        // The length is looked up just for the columns that declare one, which spares a catalogue
        // query for the rest.
        if (exists && (own.length == 0 || !narrow()))
            continue;
        const QString name = table + QLatin1Char('.') + column;
        try {
            // Builds one of two statements, for example ALTER TABLE CONTRATOS ADD FUNDLEGAL
            // VARCHAR(100) for an absent column, or ALTER TABLE ADP_CONCILIA ALTER COLUMN
            // AGENCIA_XML TYPE VARCHAR(10) for a narrow one. The value of `exists` was read before
            // the change, so it also decides below which list the name goes into.
            db.executeImmediate("ALTER TABLE " + Sql::identifier(table) +
                                (exists ? Sql(" ALTER COLUMN ") : Sql(" ADD ")) + Sql::identifier(column) +
                                (exists ? Sql(" TYPE ") : Sql(" ")) + Sql(own.type));
            (exists ? widened : added) << name;
        } catch (const DbError& e) {
            if (query::columnExists(db, table, column) && (own.length == 0 || !narrow()))
                continue; // another workstation added or widened it meanwhile
            refused << name;
            (exists ? refusedWidening : refusedAdding) = true;
            // Each failure overwrites the one before, so a warning about several columns shows the
            // engine's message for the last of them.
            cause = e.message();
            const QString without = QString::fromUtf16(own.withoutIt);
            if (!stopped.contains(without))
                stopped << without;
        }
    }
    // Told once per database and process of what was added, and once of what could not be.
    const auto firstTime = [&db](const char* what) {
        // The suffix keeps the three column messages apart from one another and from the bare
        // database name that ensureOwnTables() uses, so telling one does not silence the next.
        const QString key = db.params().database + QLatin1Char('#') + QLatin1String(what);
        if (told().contains(key))
            return false;
        told().insert(key);
        return true;
    };
    // The emptiness test must come first: firstTime() records the key as it answers, and asked
    // with nothing to tell it would use up the message for a later call.
    if (!added.isEmpty() && firstTime("colunas criadas"))
        ui.information(
            QStringLiteral("O banco de dados do exercício não tinha ") +
            (added.size() == 1 ? QStringLiteral("a coluna ") : QStringLiteral("as colunas ")) +
            listed(added) + QStringLiteral(" de que este programa precisa: ") +
            (added.size() == 1 ? QStringLiteral("ela foi criada.") : QStringLiteral("elas foram criadas.")));
    if (!widened.isEmpty() && firstTime("colunas alargadas"))
        ui.information(QStringLiteral("O banco de dados do exercício tinha ") +
                       (widened.size() == 1 ? QStringLiteral("a coluna ") : QStringLiteral("as colunas ")) +
                       listed(widened) + QStringLiteral(" mais estreita") +
                       (widened.size() == 1 ? QString() : QStringLiteral("s")) +
                       QStringLiteral(" do que este programa grava: ") +
                       (widened.size() == 1 ? QStringLiteral("ela foi alargada.")
                                            : QStringLiteral("elas foram alargadas.")));
    if (!refused.isEmpty() && firstTime("colunas recusadas")) {
        const bool one = refused.size() == 1;
        // At least one of the two flags is set here, since a name enters `refused` together with
        // its flag. No refused widening therefore means that only additions failed, and the verb
        // is "criar"; both kinds give "criar ou alargar", and widenings alone "alargar".
        const QString verb = !refusedWidening ? QStringLiteral("criar")
                             : refusedAdding  ? QStringLiteral("criar ou alargar")
                                              : QStringLiteral("alargar");
        // The same three cases in the form needed after "Peça ao administrador do banco que".
        const QString ask = !refusedWidening ? QStringLiteral("crie")
                            : refusedAdding  ? QStringLiteral("crie ou alargue")
                                             : QStringLiteral("alargue");
        // With one refused addition the sentence runs "a coluna CONTRATOS.FUNDLEGAL (cause). Sem
        // ela, o documento de cadastros não é gerado." Once a widening is among the failures, "Sem
        // isso" replaces the pronoun, because the column itself exists and what is lacking is the
        // change.
        ui.warning(
            QStringLiteral("Não foi possível ") + verb + QStringLiteral(" no banco de dados do exercício ") +
            (one ? QStringLiteral("a coluna ") : QStringLiteral("as colunas ")) + listed(refused) +
            QStringLiteral(" (") + cause.trimmed() + QStringLiteral("). Sem ") +
            (refusedWidening ? QStringLiteral("isso")
             : one           ? QStringLiteral("ela")
                             : QStringLiteral("elas")) +
            QStringLiteral(", ") + listed(stopped) + QStringLiteral(". Peça ao administrador do banco que ") +
            (one ? QStringLiteral("a ") : QStringLiteral("as ")) + ask +
            QStringLiteral(" (db/durv_ano.sql)."));
    }
}

} // namespace

void ensureOwnTables(FbAttachment& db, UserInteraction& ui) {
    // Independent of the tables below: none of the columns in kOwnColumns belongs to a table in
    // kOwnTables, so neither step needs the other's result.
    ensureOwnColumns(db, ui);
    constexpr std::size_t kGroups = std::size(kPurposes);
    // Results are collected by purpose, so that tables serving the same end share one message: the
    // three of group 0 are named in one sentence, not in three boxes.
    std::array<QStringList, kGroups> created;
    std::array<QStringList, kGroups> refused;
    QString cause;
    for (const OwnTable& table : kOwnTables) {
        const QString name = QString::fromUtf16(table.name);
        if (query::tableExists(db, name))
            continue;
        const auto group = static_cast<std::size_t>(table.purpose);
        try {
            db.executeImmediate(Sql(table.create));
            created[group] << name;
        } catch (const DbError& e) {
            // Another workstation may have made it meanwhile.
            if (query::tableExists(db, name))
                continue;
            // A refused table does not stop the loop. As with the columns, the last error's text
            // stands for them all.
            refused[group] << name;
            cause = e.message();
        }
    }
    const auto none = [](const std::array<QStringList, kGroups>& lists) {
        return std::all_of(lists.begin(), lists.end(), [](const QStringList& l) { return l.isEmpty(); });
    };
    // Silences the messages only: the tables were already checked and created above, and one
    // refused earlier is tried again at each call. Returning before the insert when nothing
    // happened keeps the single message for a call that has something to say.
    if ((none(created) && none(refused)) || told().contains(db.params().database))
        return;
    // One key covers both the notices and the warnings below, so whichever are due in this call
    // are shown together and later calls for the same database stay silent about tables.
    told().insert(db.params().database);
    for (std::size_t group = 0; group < kGroups; ++group) {
        const QStringList& made = created[group];
        if (made.isEmpty())
            continue;
        // Singular and plural are chosen by the number of tables in this group, not by the total
        // created.
        ui.information(
            QStringLiteral("O banco de dados do exercício não tinha ") +
            (made.size() == 1 ? QStringLiteral("a tabela ") : QStringLiteral("as tabelas ")) + listed(made) +
            QStringLiteral(" com que este programa ") + QString::fromUtf16(kPurposes[group].keeps) +
            QStringLiteral(": ") +
            (made.size() == 1 ? QStringLiteral("ela foi criada.") : QStringLiteral("elas foram criadas.")));
    }
    // Warnings follow after all the notices, one for each group with a refused table. A group can
    // appear in both loops when some of its tables were made and others refused.
    for (std::size_t group = 0; group < kGroups; ++group) {
        const QStringList& lacking = refused[group];
        if (lacking.isEmpty())
            continue;
        // The consequence comes from the group and not from the table, so it reads the same
        // whether one of its tables is lacking or all of them.
        ui.warning(QStringLiteral("Não foi possível criar no banco de dados do exercício ") +
                   (lacking.size() == 1 ? QStringLiteral("a tabela ") : QStringLiteral("as tabelas ")) +
                   listed(lacking) + QStringLiteral(" (") + cause.trimmed() + QStringLiteral("). Sem ") +
                   (lacking.size() == 1 ? QStringLiteral("ela") : QStringLiteral("elas")) +
                   QStringLiteral(", ") + QString::fromUtf16(kPurposes[group].without) +
                   QStringLiteral(". Peça ao administrador do banco que ") +
                   (lacking.size() == 1 ? QStringLiteral("a crie") : QStringLiteral("as crie")) +
                   QStringLiteral(" (db/durv_ano.sql)."));
    }
}

} // namespace audesp::generation
